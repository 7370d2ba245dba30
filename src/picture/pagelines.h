#pragma once

#include <QColor>
#include <QPointF>

#include <array>

class QPainter;
class SurfacePainter;

// A line object over the picture: end points in twips, colour, visibility.
struct LineObject {
    QPointF p1;
    QPointF p2;
    QColor colour = Qt::black;
    bool visible = false;
};

// The fixed lines that lie over a page's picture, as line objects lie over a picture: the staff
// lines and separators along the line positions, the double line at the left of the staves and the
// grid lines between the columns.
struct PageLines {
    std::array<LineObject, 71> Line1{}; // line positions 0..49 used
    std::array<LineObject, 1> Line2{};
    std::array<LineObject, 1> Line3{};
    std::array<LineObject, 38> Line6{}; // 1..37 used

    // Every line where the staff geometry puts it: staff lines and separators shown, the other line
    // positions hidden, the double line shown. The grid lines keep whether they are shown.
    void layOut();
    void showGrid(bool shown);
    // The visible lines, at the painter's scale.
    void paintLines(QPainter& painter, const SurfacePainter& surfacePainter) const;
};
