#include "picture/staffdrawing.h"

#include "picture/surface.h"
#include "score/cantorixmodule.h"
#include "score/staffgeometry.h"
#include "score/symbolcodes.h"

#include <QColor>

namespace StaffDrawing {
namespace {

const QColor kLightGrey(192, 192, 192);
const QColor kRed(255, 0, 0);

// Surface items: the four clefs first, then the cells column by column as RedrawNotes draws them,
// then the mark of a picked-up symbol over everything.
constexpr quint32 kClefItem = 1;
constexpr quint32 kFirstCellItem = 16;
constexpr quint32 kPickedUpItem = kFirstCellItem + PageGrid::Rows * PageGrid::Columns;

// Dot rectangle of a dotted code: left, top, right, bottom from (x, RowHeight r).
struct Dot {
    int code;
    double left, top, right, bottom;
};
const Dot kDots[] = {
    {8, 260, -20, 320, 60},  {9, 180, 0, 240, 80},    {10, 260, 0, 320, 80},   {11, 180, 0, 220, 80},
    {12, 120, 0, 160, 80},   {13, 180, 0, 220, 80},   {14, 260, 0, 320, 80},   {40, 340, -20, 400, 60},
    {41, 240, -40, 300, 40}, {42, 340, -40, 400, 40}, {43, 260, -40, 320, 80}, {44, 260, 0, 320, 80},
    {45, 280, 0, 340, 80},   {46, 340, 0, 400, 80},   {72, 320, -20, 380, 60}, {73, 260, -40, 320, 40},
    {74, 260, 0, 320, 80},   {75, 260, 0, 320, 80},   {76, 200, 0, 260, 80},   {77, 280, 0, 340, 80},
    {78, 340, 0, 400, 80},   {87, 260, -20, 320, 60}, {88, 180, 0, 240, 80},   {89, 260, 0, 320, 80},
    {90, 180, 0, 220, 80},   {91, 180, 0, 220, 80},   {92, 180, 0, 220, 80},   {93, 260, 0, 320, 80},
};

// The staff whose mark or rest a row draws: its note rows, but for the first row of staff 1 (27),
// which the page has always left undrawn for these symbols.
int markStaff(int r) {
    return r == StaffGeometry::staff(1).noteRows.first ? -1 : StaffGeometry::staffOfNoteRow(r);
}

// The row a repeat mark of a staff is printed from (the staff's marks stand a little lower than its
// notes' rows would put them), or a negative value for no staff.
double sectionRow(int r) {
    static constexpr double kPrintRows[StaffGeometry::StaffCount] = {9, 33.2, 57, 81};
    const int s = markStaff(r);
    return s < 0 ? -1 : kPrintRows[s];
}

// A rest is printed from the first note row of its staff.
int restRow(int r) {
    const int s = markStaff(r);
    return s < 0 ? -1 : StaffGeometry::staff(s).noteRows.first;
}

int ledgerBlockPosition(int r) {
    if (r >= 3 && r <= 9) return 2;
    if (r >= 20 && r <= 25) return 10;
    if (r >= 28 && r <= 30) return 14;
    if (r >= 40 && r <= 49) return 22;
    if (r >= 51 && r <= 58) return 26;
    if (r >= 66 && r <= 73) return 34;
    if (r >= 75 && r <= 81) return 38;
    if (r >= 83 && r <= 97) return 46;
    return -1;
}

bool keySignatureShown(int r) {
    return StaffGeometry::staff(StaffGeometry::staffOfBlock(r)).keySignRows.contains(r);
}

void drawDot(Surface& surface, int code, int row, double x) {
    const double by = StaffGeometry::rowY(row);
    for (const Dot& d : kDots) {
        if (d.code == code) {
            surface.filledRect({x + d.left, by + d.top}, {x + d.right, by + d.bottom});
            return;
        }
    }
}

void printMark(Surface& surface, int row, double x, const char* glyph) {
    using namespace StaffGeometry;
    const double v = sectionRow(row);
    if (v < 0) return;
    surface.plotPoint({x, v * RowHeight + StaffOffset}, surface.drawingColour());
    surface.print(QString::fromLatin1(glyph));
}

} // namespace

double glyphY(const PageGrid&, int row) {
    return StaffGeometry::rowY(row) - 520;
}

quint32 cellItem(int row, int column) {
    return kFirstCellItem + static_cast<quint32>(column * PageGrid::Rows + row);
}

bool cellOfItem(quint32 item, int& row, int& column) {
    if (item < kFirstCellItem || item >= kPickedUpItem) return false;
    row = static_cast<int>((item - kFirstCellItem) % PageGrid::Rows);
    column = static_cast<int>((item - kFirstCellItem) / PageGrid::Rows);
    return true;
}

void RedrawNotes(Surface& surface, const PageGrid& page) {
    // Row 98, the separator below staff 3, holds nothing a press can put there.
    for (int c = StaffGeometry::KeyColumn; c <= StaffGeometry::LastMusicColumn; ++c)
        for (int r = 0; r < StaffGeometry::LastPageRow; ++r)
            DrawCell(surface, page, r, c);
}

void DrawCell(Surface& surface, const PageGrid& page, int row, int column) {
    if (row < 0 || row >= PageGrid::Rows || column < 1 || column >= PageGrid::Columns) return;
    const int code = page.code(row, column);
    surface.beginItem(cellItem(row, column));
    if (code != 0) {
        // Each cell at the surface's own size, so that a cell looks the same whatever was drawn
        // before it (a rest leaves the size at 20).
        surface.setFontSize(Surface::InitialFontSize);
        surface.setDrawingColour(Qt::black);
        DrawLedgerLines(surface, page, code, row, column);
        DrawSymbol(surface, page, code, row, column);
    }
    surface.endItem();
}

void DrawPickedUp(Surface& surface, const PageGrid& page, int code, int row, int column) {
    surface.beginItem(kPickedUpItem);
    surface.setFontSize(Surface::InitialFontSize);
    surface.setDrawingColour(kRed);
    DrawLedgerLines(surface, page, code, row, column);
    DrawSymbol(surface, page, code, row, column);
    DrawLedgerLines(surface, page, code, row, column);
    surface.setDrawingColour(Qt::black);
    surface.endItem();
}

void RemovePickedUp(Surface& surface) {
    surface.removeItem(kPickedUpItem);
}

void DrawSymbol(Surface& surface, const PageGrid& page, int code, int row, int column) {
    using namespace SymbolCodes;
    const double x = StaffGeometry::columnX(column);
    const double y = glyphY(page, row);
    surface.plotPoint({x, y}, kLightGrey);

    switch (code) {
    case BarLine:
        DrawBarLine(surface, page, row, x);
        return;
    case LedgerBlock:
        DrawLedgerBlock(surface, page, row, x);
        return;
    case SectionStart:
        DrawSectionStart(surface, page, row, x);
        return;
    case SectionEnd:
        DrawSectionEnd(surface, page, row, x);
        return;
    case Rest:
        DrawRest(surface, page, row, x);
        return;
    case KeySharp:
    case KeyFlat:
        if (!keySignatureShown(row)) return;
        surface.plotPoint({row % 2 == 0 ? x + 50 : x - 50, y}, kLightGrey);
        surface.print(glyphText(code));
        return;
    default:
        break;
    }
    if (!isNote(code)) return;
    // An accidental is printed ahead of the note, so the text starts left of the column.
    double shift = 0;
    switch (family(code)) {
    case Family::Flat:
        shift = code == 46 ? -100 : -60;
        break;
    case Family::Sharp:
        shift = -95;
        break;
    case Family::Natural:
        shift = -60;
        break;
    default:
        break;
    }
    if (shift != 0) surface.plotPoint({x + shift, y}, kLightGrey);
    surface.print(glyphText(code));
    if (isDotted(code)) drawDot(surface, code, row, x);
}

void DrawLedgerLines(Surface& surface, const PageGrid&, int code, int row, int column) {
    using namespace SymbolCodes;
    if (code == Empty || code == BarLine || code == KeySharp || code == KeyFlat) return;
    const double x = StaffGeometry::columnX(column);
    // A ledger line stands a little above the line position it stands for.
    for (int ledger : StaffGeometry::ledgerRows(row)) {
        const double y = StaffGeometry::lineY(ledger) - 3;
        surface.line({x - 60, y}, {x + 180, y}, Qt::black);
    }
}

void DrawBarLine(Surface& surface, const PageGrid&, int row, double x) {
    double top, bottom;
    using StaffGeometry::staff;
    // Staves 0 and 1 share one bar line, as do staves 2 and 3; staff 3's own rows draw none.
    if (row >= staff(0).noteRows.first && row <= staff(1).noteRows.last) {
        top = 2 * StaffGeometry::LineSpacing + StaffGeometry::StaffOffset - 100;
        bottom = 11 * StaffGeometry::LineSpacing + StaffGeometry::StaffOffset + 2020;
    } else if (staff(2).noteRows.contains(row)) {
        top = 27 * StaffGeometry::LineSpacing + StaffGeometry::StaffOffset - 200;
        bottom = 35 * StaffGeometry::LineSpacing + StaffGeometry::StaffOffset + 2020;
    } else {
        return;
    }
    surface.line({x + 80, top}, {x + 80, bottom}, surface.drawingColour());
}

void DrawLedgerBlock(Surface& surface, const PageGrid&, int row, double x) {
    const int v = ledgerBlockPosition(row);
    if (v < 0) return;
    const double y0 = v * StaffGeometry::LineSpacing + StaffGeometry::StaffOffset;
    for (double y : {y0, y0 + StaffGeometry::LineSpacing + 20, y0 + 2 * StaffGeometry::LineSpacing + 20})
        surface.line({x - 100, y}, {x + 200, y}, Qt::black);
}

void DrawSectionStart(Surface& surface, const PageGrid&, int row, double x) {
    printMark(surface, row, x, "]");
}

void DrawSectionEnd(Surface& surface, const PageGrid&, int row, double x) {
    printMark(surface, row, x, "}");
}

void DrawRest(Surface& surface, const PageGrid&, int row, double x) {
    const int v = restRow(row);
    if (v < 0) return;
    surface.setFontSize(36);
    surface.plotPoint({x + 40, StaffGeometry::lineY(v)}, surface.drawingColour());
    surface.print(QStringLiteral("g"));
    surface.setFontSize(20);
}

void DrawGclef(Surface& surface, CantorixModule& module) {
    // Row labels: the treble sequence for staves 0 and 2, then the bass sequence, which puts "B+1"
    // into row 26.
    module.StaffClef[0] = 1;
    module.StaffClef[2] = 1;
    module.StaffClef[1] = 2;
    module.StaffClef[3] = 2;
    module.PageGrid.writeRowLabels();
    DrawClefs(surface);
}

void DrawClefs(Surface& surface) {
    const double ls = StaffGeometry::LineSpacing;
    const double off = StaffGeometry::StaffOffset;
    const QColor colour = surface.drawingColour();
    const struct {
        double y;
        const char* glyph;
    } clefs[] = {
        {5 * ls + off, "&"}, {29 * ls + off, "&"}, {16 * ls + off + 40, "?"}, {40 * ls + off + 40, "?"}};
    quint32 item = kClefItem;
    // At the surface's own size, whatever a rest left it at, so the clefs look the same every time.
    surface.setFontSize(Surface::InitialFontSize);
    for (const auto& c : clefs) {
        surface.beginItem(item++);
        surface.plotPoint({0, c.y}, colour);
        surface.print(QString::fromLatin1(c.glyph));
        surface.endItem();
    }
}

} // namespace StaffDrawing
