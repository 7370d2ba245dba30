#pragma once

#include <QColor>
#include <QWidget>

// A drawn box that frames a group of controls: a plain or rounded rectangle outline. It takes no
// mouse input, so the controls it frames stay usable.
class ShapeBox : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, RoundedRectangle };

    ShapeBox(Kind kind, QColor borderColor, int borderWidth, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QColor borderColor() const { return m_borderColor; }
    int borderWidth() const { return m_borderWidth; }
    // The corners' radius of a rounded box, in pixels; unset, an eighth of its shorter side.
    void setRadius(qreal radius) { m_radius = radius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QColor m_borderColor;
    int m_borderWidth;
    qreal m_radius = -1;
};
