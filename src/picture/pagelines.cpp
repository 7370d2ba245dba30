/*
 * Holds the fixed lines of a page in twips and paints those marked visible. layOut sets positions
 * and colours from the staff geometry, showGrid changes only the visibility of the grid lines, and
 * paintLines hands each visible line to the SurfacePainter. Entries start invisible with zero end
 * points, so layOut comes before painting.
 */
#include "picture/pagelines.h"

#include "picture/surfacepainter.h"
#include "score/staffgeometry.h"

namespace {

const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);

// The picture's size in twips; the staff and grid lines span it.
constexpr double kWidth = 11655;
constexpr double kHeight = 7455;

void paintLine(QPainter& painter, const SurfacePainter& surfacePainter, const LineObject& line) {
    if (line.visible) surfacePainter.paintLine(painter, line.p1, line.p2, line.colour);
}

} // namespace

void PageLines::layOut() {
    using namespace StaffGeometry;
    for (LineObject& l : Line1)
        l.visible = false;
    // Line position i is row 2 * i, so 0..49 cover rows 0 to 98. A row that is neither separator
    // nor staff line stays hidden from the reset above.
    for (int i = 0; i <= 49; ++i) {
        LineObject& l = Line1[i];
        const int row = 2 * i;
        l.p1 = QPointF(0, lineY(row));
        l.p2 = QPointF(kWidth, lineY(row));
        if (isSeparatorRow(row)) {
            l.colour = kBlue;
            l.visible = true;
        } else if (isStaffLineRow(row)) {
            l.colour = Qt::black;
            l.visible = true;
        }
    }
    // The double line at the left of the staves.
    Line2[0] = {QPointF(480, 0), QPointF(480, 7440), Qt::black, true};
    Line3[0] = {QPointF(520, 0), QPointF(520, 7440), Qt::black, true};

    // A grid line stands right of each column's symbols; the last one closes the page.
    const double top = LineSpacing + 60;
    const double bottom = kHeight - 2 * LineSpacing + 20;
    for (int i = 1; i <= LastMusicColumn; ++i) {
        LineObject& l = Line6[i];
        // With columnX(37) = 11150 the last line stands at 11504, inside the width of 11655.
        const double x = columnX(i) + 354;
        l.p1 = QPointF(x, top);
        l.p2 = QPointF(x, bottom);
        l.colour = i == LastMusicColumn ? kBlue : kGreen;
    }
}

void PageLines::showGrid(bool shown) {
    for (int i = 1; i <= StaffGeometry::LastMusicColumn; ++i)
        Line6[i].visible = shown;
}

void PageLines::paintLines(QPainter& painter, const SurfacePainter& surfacePainter) const {
    for (const LineObject& l : Line1)
        paintLine(painter, surfacePainter, l);
    paintLine(painter, surfacePainter, Line2[0]);
    paintLine(painter, surfacePainter, Line3[0]);
    // Entry 0 is never laid out. Coming last, the grid lies over the staff lines it crosses.
    for (std::size_t i = 1; i < Line6.size(); ++i)
        paintLine(painter, surfacePainter, Line6[i]);
}
