/*
 * Answers questions about page rows and columns from one constant table of the four staves. Row
 * lookups walk the table from the top staff down, and the snapping, ledger and pitch functions
 * build on them; the drawing functions are plain arithmetic in twips. Nothing here changes after
 * start, so calls may come in any order.
 */
#include "score/staffgeometry.h"

#include "shell/numbers.h"

#include <cmath>

namespace StaffGeometry {

namespace {

// Treble, bass, treble, bass. Staff 1 writes the label of the separator row above it (26 becomes
// "B+1"), staff 3 does not (74 keeps staff 2's "D-1").
// clang-format off
const Staff kStaves[StaffCount] = {
// Index, clef, block, note rows, staff lines, ledgers above, ledgers below, their reach below;
// separator, bar-line row, repeat-mark and rest row, key-sign rows, label rows.
    {0, Clef::G, {0, 26},  {3, 25},  {10, 12, 14, 16, 18}, {4, 6, 8},    {20, 22, 24}, 0,
     26, 4,  14, {9, 15},  {3, 26}},
    {1, Clef::F, {27, 50}, {27, 49}, {34, 36, 38, 40, 42}, {28, 30, 32}, {44, 46, 48}, 1,
     50, 30, 37, {35, 41}, {26, 50}},
    {2, Clef::G, {51, 74}, {51, 73}, {58, 60, 62, 64, 66}, {52, 54, 56}, {68, 70, 72}, 1,
     74, 54, 61, {57, 63}, {51, 74}},
    {3, Clef::F, {75, 98}, {75, 97}, {82, 84, 86, 88, 90}, {76, 78, 80}, {92, 94, 96}, 1,
     98, 78, 85, {83, 89}, {75, 98}},
};
// clang-format on

} // namespace

Pitch Staff::clefPitch() const {
    return clef == Clef::G ? Pitch::natural(u'G', 0) : Pitch::natural(u'F', -1);
}

// On staff 0 the clef row is 16 (G0), so row 22 is six letters lower: A0.
Pitch Staff::pitchOfRow(int row) const {
    // One row up is one letter up.
    return clefPitch().stepped(clefRow() - row);
}

const Staff& staff(int index) {
    // An index outside 0..3 gives staff 0.
    return kStaves[index >= 0 && index < StaffCount ? index : 0];
}

int staffOfBlock(int row) {
    // Relies on the blocks being in ascending order: the first one ending at or after the row
    // wins, so negative rows fall to staff 0.
    for (const Staff& s : kStaves)
        if (row <= s.block.last) return s.index;
    return StaffCount - 1;
}

Rows rowBlock(int row) {
    return kStaves[staffOfBlock(row)].block;
}

int staffOfNoteRow(int row) {
    for (const Staff& s : kStaves)
        if (s.noteRows.contains(row)) return s.index;
    return -1;
}

// Unlike staffOfNoteRow it counts the separator below: row 26 gives 0 here and -1 there.
int staffOfCompiledRow(int row) {
    for (const Staff& s : kStaves)
        if (s.compiledRows().contains(row)) return s.index;
    return -1;
}

bool isSeparatorRow(int row) {
    if (row == TopSeparatorRow) return true;
    for (const Staff& s : kStaves)
        if (row == s.separatorRow) return true;
    return false;
}

bool isStaffLineRow(int row) {
    for (const Staff& s : kStaves)
        for (int line : s.lineRows)
            if (row == line) return true;
    return false;
}

QList<int> ledgerRows(int row) {
    QList<int> rows;
    const int index = staffOfNoteRow(row);
    if (index < 0) return rows;
    const Staff& s = kStaves[index];
    for (int ledger : s.ledgerRowsAbove)
        if (ledger >= row) rows.append(ledger);
    for (int ledger : s.ledgerRowsBelow)
        if (ledger <= row + s.ledgerReachBelow) rows.append(ledger);
    return rows;
}

// Row 20 gives 4; separator row 26 stays 26.
int snappedBarLineRow(int row) {
    const int index = staffOfNoteRow(row);
    return index < 0 ? row : kStaves[index].barLineRow;
}

int snappedMarkRow(int row) {
    const int index = staffOfNoteRow(row);
    return index < 0 ? row : kStaves[index].markRow;
}

// With the present table this yields rows 3..22 and 35..50.
QList<Rows> decodedRows() {
    QList<Rows> ranges;
    for (int index : {0, 1}) {
        const Staff& s = kStaves[index];
        const Rows rows = s.compiledRows();
        const bool treble = s.clef == Clef::G;
        Rows taken;
        for (int row = rows.first; row <= rows.last; ++row) {
            if ((s.pitchOfRow(row).octave() >= 0) != treble) continue;
            // A fresh Rows counts 0, so only the first matching row sets the start. Pitch falls
            // steadily down the rows, which keeps the matches in one unbroken run.
            if (taken.count() <= 0) taken.first = row;
            taken.last = row;
        }
        ranges.append(taken);
    }
    return ranges;
}

double columnX(int column) {
    return ColumnWidth * column + 50;
}

double rowY(int row) {
    return RowHeight * row;
}

double lineY(int row) {
    return StaffOffset + RowHeight * row;
}

// Column 1 is drawn at x = 350, and 350 / 300 gives 1 again. The result is not limited to the
// page's columns.
int columnAt(double x) {
    return static_cast<int>(Numbers::roundHalfEven(x)) / static_cast<int>(ColumnWidth);
}

int rowAt(double y, double rowHeight) {
    // Guards the division, and covers negative heights as well.
    if (rowHeight <= 0) return 0;
    return static_cast<int>(std::trunc(y / rowHeight));
}

Cell cellAt(double x, double y, double rowHeight) {
    return {rowAt(y, rowHeight), columnAt(x)};
}

} // namespace StaffGeometry
