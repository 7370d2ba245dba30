#pragma once

#include "score/pitch.h"

#include <QList>

#include <array>

// Where the four staves of a page lie: which page-grid rows each one covers, which rows carry its
// lines, where its symbols snap to, and where rows and columns stand on the drawing surface in twips.
// Row r lies at y = 73.5 r, half the line spacing of 147; even rows are line positions, odd rows the
// spaces between them.
namespace StaffGeometry {

constexpr double LineSpacing = 147;
constexpr double RowHeight = LineSpacing / 2;
constexpr double StaffOffset = 40; // y of line position 0
constexpr double ColumnWidth = 300;

constexpr int StaffCount = 4;
constexpr int KeyColumn = 1;
constexpr int FirstMusicColumn = 2;
constexpr int LastMusicColumn = 37;
constexpr int LastPageRow = 98;
constexpr int TopSeparatorRow = 2; // the separator line above staff 0

enum class Clef { G, F };

// A range of rows, first..last inclusive.
struct Rows {
    int first = 0;
    int last = -1;
    bool contains(int row) const { return row >= first && row <= last; }
    int count() const { return last - first + 1; }
    bool operator==(const Rows&) const = default;
};

struct Staff {
    int index = 0; // 0..3 from the top
    Clef clef = Clef::G;
    // The range a key sign is copied over and removed from.
    Rows block;
    // The rows a bar line, repeat mark or rest placed in snaps from.
    Rows noteRows;
    std::array<int, 5> lineRows{};        // the five staff lines, top first
    std::array<int, 3> ledgerRowsAbove{}; // top first
    std::array<int, 3> ledgerRowsBelow{}; // top first
    // How far below a note its ledger lines reach: 1 on staves 1 to 3, whose spaces just below the
    // staff (rows 43, 67, 91) take the first ledger line, as the page has always been drawn.
    int ledgerReachBelow = 0;
    int separatorRow = 0; // the separator line below the staff
    int barLineRow = 0;   // where a bar line is stored
    int markRow = 0;      // where a repeat mark or rest is stored
    Rows keySignRows;     // where a key sign in column 1 is drawn: one octave
    Rows labelRows;       // the rows whose labels the staff's clef writes

    // 0 for staves 0 and 1, 1 for staves 2 and 3.
    int pair() const { return index / 2; }
    // The rows the compiler reads as this staff's: its note rows and the separator below them.
    Rows compiledRows() const { return {noteRows.first, separatorRow}; }
    // The line the clef names and its pitch: G0 on the second line from the bottom of a G clef,
    // F-1 on the second line from the top of an F clef.
    int clefRow() const { return clef == Clef::G ? lineRows[3] : lineRows[1]; }
    Pitch clefPitch() const;
    // The unaltered pitch the clef gives a row (any row, also outside the staff).
    Pitch pitchOfRow(int row) const;
};

const Staff& staff(int index);

// The staff whose row block holds the row: below 27 staff 0, 27..50 staff 1, 51..74 staff 2, from
// 75 on staff 3.
int staffOfBlock(int row);
Rows rowBlock(int row);
// The staff whose note rows hold the row, or -1 (rows 0..2, 26, 50, 74, 98 and beyond).
int staffOfNoteRow(int row);
// The staff whose compiled rows hold the row (3..26, 27..50, 51..74, 75..98), or -1.
int staffOfCompiledRow(int row);

// Rows 2, 26, 50, 74 and 98.
bool isSeparatorRow(int row);
// Rows of the twenty staff lines.
bool isStaffLineRow(int row);
// The ledger lines a note on the row needs: those of its staff from the note's row (on staves 1 to 3
// from one row below it) to the staff, top first. None for rows inside a staff or outside the note
// rows.
QList<int> ledgerRows(int row);

// Where a bar line and a repeat mark or rest pressed on a row are stored: the staff's row for a row
// of its note rows, the row itself elsewhere.
int snappedBarLineRow(int row);
int snappedMarkRow(int row);

// Where the decoder puts notes by pitch: octaves 0 and up on staff 0 (its rows from the top down to
// A0), octaves below 0 on staff 1 (from G-1 down to its separator). Searched in this order.
QList<Rows> decodedRows();

// x of a column's symbols and y of a row, in twips.
double columnX(int column);
double rowY(int row);
// y of the line drawn along an even row (row 2k: line position k).
double lineY(int row);

// The cell under a surface position: x rounded to a whole twip then divided by 300, y divided by the
// row height and truncated. A row height of 0 (no layout yet) gives row 0.
int columnAt(double x);
int rowAt(double y, double rowHeight = RowHeight);

// A page-grid cell, as a press or a move over the surface finds it.
struct Cell {
    int row = 0;
    int column = 0;
    bool operator==(const Cell&) const = default;
};
Cell cellAt(double x, double y, double rowHeight = RowHeight);

} // namespace StaffGeometry
