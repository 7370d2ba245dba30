/*
 * Paints a square-cornered or rounded outline just inside the widget's edges and leaves the
 * interior unfilled.
 */
#include "windows/shapebox.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

ShapeBox::ShapeBox(Kind kind, QColor borderColor, int borderWidth, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_borderColor(borderColor), m_borderWidth(borderWidth) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_borderColor, m_borderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on the path it draws, so the box shrinks by half the pen on each side to
    // keep the whole stroke inside the widget: a width of 3 gives an inset of 1.5.
    const qreal inset = m_borderWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_kind == Kind::RoundedRectangle) {
        // The radius is the outline's outer edge; the pen runs half its width inside.
        const qreal radius = m_radius >= 0 ? std::max<qreal>(0, m_radius - inset)
                                           : std::min(box.width(), box.height()) / 8;
        painter.drawRoundedRect(box, radius, radius);
    } else {
        painter.drawRect(box);
    }
}
