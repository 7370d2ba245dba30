#pragma once

#include <QColor>
#include <QPushButton>

// The windows' coloured buttons: the style's own button, filled with the face colour, with a black
// caption.
void setButtonFace(QPushButton* button, const QColor& face);

// A push button whose caption wraps onto several lines when the button is narrower than the text,
// as the window's small square buttons need ("Save It ", "PIC Link").
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    explicit CaptionButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
