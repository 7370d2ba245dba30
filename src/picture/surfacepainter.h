#pragma once

#include "picture/surface.h"

#include <QList>
#include <QPointF>

class QPainter;

// Paints what a surface recorded onto any painter: the editor's picture, a PDF page, a printer's
// sheet. The scale is that of the screen: 1.0 is 15 twips to a device pixel.
class SurfacePainter {
public:
    // Lines and rectangle outlines are hairlines of one device pixel with a line width of 0, as on
    // screen; paper asks for a width in twips, so that lines grow with the glyphs.
    explicit SurfacePainter(double scale, double lineWidthTwips = 0)
        : m_scale(scale), m_lineWidthTwips(lineWidthTwips) {}

    double scale() const { return m_scale; }
    QPointF pixelsOf(QPointF twips) const { return twips * (m_scale / 15); }

    void paintOp(QPainter& painter, const Surface::Op& op) const;
    void paintOps(QPainter& painter, const QList<Surface::Op>& ops) const;
    // Everything the surface holds, in the order it keeps it.
    void paint(QPainter& painter, const Surface& surface) const { paintOps(painter, surface.ops()); }
    void paintLine(QPainter& painter, QPointF fromTwips, QPointF toTwips, const QColor& colour) const;

private:
    class QPen pen(const QColor& colour) const;

    double m_scale;
    double m_lineWidthTwips;
};
