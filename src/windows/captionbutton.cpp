/*
 * Recolours push buttons through their palette and draws captions separately from the style, so
 * that long ones wrap.
 */
#include "windows/captionbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void setButtonFace(QPushButton* button, const QColor& face) {
    QPalette p = button->palette();
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::Window, face); // the style draws the outline from it
    p.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(p);
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Emptied so the style draws only the button; otherwise the caption would appear twice, once
    // unwrapped.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, caption.trimmed());
}
