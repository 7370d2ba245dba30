/*
 * Builds buttons and labels with their object name, colours and font, and turns twips into pixels.
 * button has made pick the widget class for a Look, then applies what that Look needs on top;
 * label creates a QLabel and passes it through dress, which also serves labels made elsewhere. The
 * parent given to a new control owns it.
 */
#include "windows/formkit.h"

#include "windows/captionbutton.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace FormKit {

namespace {

// Paints itself entirely, so neither the style nor a palette has a say in its look; the face is
// fixed when it is made.
class FlatButton : public QPushButton {
public:
    FlatButton(const QString& text, const QColor& face, QWidget* parent)
        : QPushButton(text, parent), m_face(face) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool enabled = isEnabled();
        p.fillRect(rect(), enabled ? m_face : QColor(0xe0, 0xe0, 0xe0));
        p.setPen(QColor(0x70, 0x70, 0x70));
        // One pixel less each way: a one-pixel pen draws the right and bottom edges at x + width
        // and y + height, which would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(enabled ? Qt::black : QColor(0x90, 0x90, 0x90));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_face;
};

// Chooses the class only. The face matters here to Flat alone; the other looks get theirs
// afterwards in button, and those that are neither Filled nor Flat share CaptionButton.
QPushButton* made(QWidget* parent, const QString& caption, const QColor& face, Look look) {
    switch (look) {
    case Look::Filled:
        return new QPushButton(caption, parent);
    case Look::Flat:
        return new FlatButton(caption, face, parent);
    default:
        return new CaptionButton(caption, parent);
    }
}

} // namespace

QFont windowFont(qreal pointSize, bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QFont narrowFont(qreal pointSize) {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    f.setPointSizeF(pointSize);
    return f;
}

// Sets both palette roles, as widgets differ in which one they paint their background from;
// without autoFillBackground a plain label would stay transparent.
void setFace(QWidget* control, const QColor& colour) {
    control->setAutoFillBackground(true);
    QPalette p = control->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    control->setPalette(p);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QColor& face,
                    Look look, qreal pointSize) {
    QPushButton* b = made(parent, caption, face, look);
    b->setObjectName(name);
    switch (look) {
    case Look::Filled:
    case Look::FilledWrapping:
        if (face.isValid()) setButtonFace(b, face);
        break;
    case Look::Bordered:
        // Outside a dialog a QPushButton has this off and then ignores Enter.
        b->setAutoDefault(true);
        b->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: black; border: 1px solid gray; }"
                           "QPushButton:pressed { border: 2px inset gray; }")
                .arg(face.name()));
        break;
    case Look::Washed: {
        // A style sheet face hides the style's own disabled look, so it gets one of its own: the colour
        // washed out towards grey, the caption grey.
        const QColor grey(0xC8, 0xC8, 0xC8);
        // One part face to three parts grey, channel by channel: a red of 255 becomes (255 + 600)
        // / 4 = 213, and a blue of 0 becomes 150.
        const QColor washed((face.red() + 3 * grey.red()) / 4, (face.green() + 3 * grey.green()) / 4,
                            (face.blue() + 3 * grey.blue()) / 4);
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black; }"
                                        "QPushButton:disabled { background-color: %2; color: #7a7a7a; }")
                             .arg(face.name(), washed.name()));
        break;
    }
    case Look::Flat:
        b->setFocusPolicy(Qt::NoFocus);
        break;
    }
    if (pointSize > 0) b->setFont(windowFont(pointSize));
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QFont& font,
              const QColor& face, Qt::Alignment align) {
    return dress(new QLabel(text, parent), name, font, face, align);
}

QLabel* dress(QLabel* label, const QString& name, const QFont& font, const QColor& face,
              Qt::Alignment align) {
    label->setObjectName(name);
    if (face.isValid()) setFace(label, face);
    label->setAlignment(align);
    label->setFont(font);
    return label;
}

QRect pixels(const QRect& twips, double scale) {
    // Fractions are kept until toRect rounds them: 100 twips at scale 1.5 are exactly 10 pixels.
    const auto at = [scale](int t) { return t * scale / 15; };
    return QRectF(at(twips.x()), at(twips.y()), at(twips.width()), at(twips.height())).toRect();
}

void place(QWidget* control, const QRect& twips) {
    // Takes the overload without a scale, in whole numbers: 100 twips give (100 + 7) / 15 = 7
    // pixels.
    control->setGeometry(pixels(twips));
}

} // namespace FormKit
