/*
 * Turns recorded drawing operations into QPainter calls, mapping their positions from twips to
 * device pixels. Operations are painted in list order, so a later one covers an earlier one where
 * they overlap. The painter's pen stays as the last operation set it.
 */
#include "picture/surfacepainter.h"

#include "picture/musicfont.h"

#include <QPainter>
#include <QPen>

QPen SurfacePainter::pen(const QColor& colour) const {
    // At scale 2, a width of 15 twips gives a pen 2 pixels wide.
    return QPen(colour, m_lineWidthTwips * m_scale / 15);
}

void SurfacePainter::paintLine(QPainter& painter, QPointF fromTwips, QPointF toTwips,
                               const QColor& colour) const {
    painter.setPen(pen(colour));
    painter.drawLine(pixelsOf(fromTwips), pixelsOf(toTwips));
}

void SurfacePainter::paintOp(QPainter& painter, const Surface::Op& op) const {
    switch (op.kind) {
    case Surface::Op::Kind::Point:
        // The point only moves the text position; marked, it would leave specks beside symbols.
        break;
    case Surface::Op::Kind::Text:
        painter.setPen(op.colour);
        MusicFont::drawText(painter, pixelsOf(op.from), op.text, op.fontSize, m_scale);
        break;
    case Surface::Op::Kind::Line:
        paintLine(painter, op.from, op.to, op.colour);
        break;
    case Surface::Op::Kind::Rect:
        painter.setPen(pen(op.colour));
        // The fill is black whatever the operation's colour, which reaches only the outline.
        painter.setBrush(Qt::black);
        // Corners may be recorded in either order; normalized() turns a negative width or height
        // positive.
        painter.drawRect(QRectF(pixelsOf(op.from), pixelsOf(op.to)).normalized());
        painter.setBrush(Qt::NoBrush);
        break;
    }
}

void SurfacePainter::paintOps(QPainter& painter, const QList<Surface::Op>& ops) const {
    for (const Surface::Op& op : ops)
        paintOp(painter, op);
}
