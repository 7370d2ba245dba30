#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The windows' buttons and labels as their tables lay them out: each with its control name as object
// name (which the tests find it by), its face colour and font, placed in twips (15 to a pixel at 100 %).
namespace FormKit {

// How a button wears its face colour.
enum class Look {
    // The style's own button filled with the colour, its caption drawn by the style.
    Filled,
    // The same, the caption wrapping onto several lines where the button is narrow ("Save It ").
    FilledWrapping,
    // The colour flat in a thin grey border, sunk while pressed; Enter presses it when it has the focus.
    Bordered,
    // The colour flat, washed out towards grey while disabled.
    Washed,
    // Painted flat for a low strip: the colour in a thin grey border, greyed when disabled; it takes no
    // focus, so that the keys stay where they were.
    Flat,
};

// The face the windows' texts were laid out in, and the narrow sans serif (or a condensed face where it
// is missing) that keeps captions inside small controls.
QFont windowFont(qreal pointSize, bool bold = false);
QFont narrowFont(qreal pointSize);

// A control's background filled with the colour (a label's, a click label's).
void setFace(QWidget* control, const QColor& colour);

// An invalid face leaves a filled button the style's own colours. pointSize 0 keeps the font the button has
// from its window.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QColor& face,
                    Look look, qreal pointSize = 0);
// A label with its font and alignment; an invalid face leaves the window's own behind it.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QFont& font,
              const QColor& face = QColor(), Qt::Alignment align = Qt::AlignCenter);
// The same for a label of another class, made by the caller.
QLabel* dress(QLabel* label, const QString& name, const QFont& font, const QColor& face = QColor(),
              Qt::Alignment align = Qt::AlignCenter);

// Twips to pixels at 100 %, each figure rounded to the nearest pixel.
constexpr int pixels(int twips) {
    return (twips + 7) / 15;
}
constexpr QRect pixels(const QRect& twips) {
    return QRect(pixels(twips.x()), pixels(twips.y()), pixels(twips.width()), pixels(twips.height()));
}
// At a window's scale (1.0 is 15 twips to a pixel), as a resizable window places its controls.
QRect pixels(const QRect& twips, double scale);
// Puts a control of a window of fixed size at its place in twips.
void place(QWidget* control, const QRect& twips);

} // namespace FormKit
