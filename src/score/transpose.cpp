/*
 * Works out how notes move in pitch without touching the grid: the answer is a list of cell
 * changes. For each note, candidates lists the rows and spellings that give the wanted pitch, best
 * first, and move takes the first whose cell is free. Cells already decided are kept in an overlay
 * over the grid, so later notes see where earlier ones went. Smaller row numbers are higher in
 * pitch throughout.
 */
#include "score/transpose.h"

#include "score/columnedits.h"
#include "score/pitch.h"
#include "score/staffgeometry.h"
#include "score/symbolcodes.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace Transpose {
namespace {

using Accidental = Pitch::Accidental;
using Family = SymbolCodes::Family;

Accidental keySignOf(const PageGrid& grid, int row) {
    switch (grid.code(row, StaffGeometry::KeyColumn)) {
    case SymbolCodes::KeySharp:
        return Accidental::Sharp;
    case SymbolCodes::KeyFlat:
        return Accidental::Flat;
    default:
        return Accidental::None;
    }
}

Accidental accidentalOf(Family family) {
    switch (family) {
    case Family::Sharp:
        return Accidental::Sharp;
    case Family::Flat:
        return Accidental::Flat;
    case Family::Natural:
        return Accidental::Natural;
    default:
        return Accidental::None;
    }
}

// The family a note needs on a row with that key sign to sound `alteration` away from the row's
// letter (Sharp, Flat or None); nothing where only a mixed sign would do.
std::optional<Family> familyFor(Accidental alteration, Accidental keySign) {
    if (alteration == keySign) return Family::Plain;
    if (alteration == Accidental::None) return Family::Natural;
    // Here the two differ and the note must sound altered, so on a row without a key sign it
    // carries the accidental itself; a sharp against a key flat falls through to nothing.
    if (keySign == Accidental::None) return alteration == Accidental::Sharp ? Family::Sharp : Family::Flat;
    return std::nullopt;
}

// A lower rank is a better spelling: 0 plain on its letter, 1 plain through the key sign, 2
// natural, 3 an accidental in the direction of the move, 4 one against it.
struct Candidate {
    int row = 0;
    int code = 0;
    int rank = 0;
};

// Where a note of (row, code) may go, best first.
QList<Candidate> candidates(const PageGrid& grid, int row, int code, int steps, bool octave) {
    const StaffGeometry::Rows rows = StaffGeometry::staff(StaffGeometry::staffOfBlock(row)).noteRows;
    const int base = SymbolCodes::baseCode(code);
    const Pitch now =
        Pitch::fromLabel(grid.label(row), accidentalOf(SymbolCodes::family(code)), keySignOf(grid, row));
    QList<Candidate> found;
    if (octave) {
        // An octave is seven rows: one up from row 20 is row 13. The range is tested before the
        // letter is read, and an empty list leaves the note stuck.
        const int to = row - 7 * steps;
        if (!rows.contains(to) || grid.noteLetter(to) != grid.noteLetter(row)) return found;
        if (const auto f = familyFor(now.alteration(), keySignOf(grid, to)))
            found.append({to, SymbolCodes::withFamily(base, *f), 0});
        return found;
    }
    // From key 60 one step up is 61: the row of 60 offers a sharp (difference 1, rank 3) and the
    // row of 62 a flat (difference -1, rank 4), so without key signs the sharp wins.
    const int target = now.midiKey() + steps;
    for (int r = rows.first; r <= rows.last; ++r) {
        const Pitch plain = Pitch::fromLabel(grid.label(r));
        if (!plain.hasLabel()) continue;
        const int diff = target - plain.midiKey();
        if (std::abs(diff) > 1) continue;
        const Accidental alteration = diff > 0   ? Accidental::Sharp
                                      : diff < 0 ? Accidental::Flat
                                                 : Accidental::None;
        const auto f = familyFor(alteration, keySignOf(grid, r));
        if (!f) continue;
        int rank = 0;
        if (*f == Family::Plain)
            rank = diff == 0 ? 0 : 1;
        else if (*f == Family::Natural)
            rank = 2;
        else
            rank = (*f == Family::Sharp) == (steps > 0) ? 3 : 4;
        found.append({r, SymbolCodes::withFamily(base, *f), rank});
    }
    std::stable_sort(found.begin(), found.end(), [row](const Candidate& a, const Candidate& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        return std::abs(a.row - row) < std::abs(b.row - row);
    });
    return found;
}

} // namespace

QList<PageGrid::Cell> notesIn(const PageGrid& grid, const EditCursor::Selection& columns) {
    QList<PageGrid::Cell> cells;
    for (int s = columns.firstStaff; s <= columns.lastStaff; ++s)
        for (int c = columns.firstColumn; c <= columns.lastColumn; ++c)
            for (int r = StaffGeometry::staff(s).block.first; r <= StaffGeometry::staff(s).block.last; ++r)
                if (SymbolCodes::isNote(grid.code(r, c))) cells.append({r, c});
    return cells;
}

Result move(const PageGrid& grid, const QList<PageGrid::Cell>& cells, int steps, bool octave) {
    Result result;
    if (steps == 0) return result;
    QList<PageGrid::Cell> notes;
    for (const PageGrid::Cell& cell : cells)
        if (SymbolCodes::isNote(grid.code(cell.row, cell.column))) notes.append(cell);
    // The note ahead in the direction of the move goes first, so that a chord moves as a whole: the
    // cells it leaves are free for the notes behind it.
    std::sort(notes.begin(), notes.end(), [steps](const PageGrid::Cell& a, const PageGrid::Cell& b) {
        if (a.column != b.column) return a.column < b.column;
        return steps > 0 ? a.row < b.row : a.row > b.row;
    });

    QHash<int, int> after; // cell key -> code, for every cell written
    const auto key = [](int row, int column) { return row * PageGrid::Columns + column; };
    const auto codeNow = [&](int row, int column) {
        const auto it = after.constFind(key(row, column));
        return it != after.cend() ? it.value() : grid.code(row, column);
    };
    for (const PageGrid::Cell& note : notes) {
        const int code = grid.code(note.row, note.column);
        bool placed = false;
        for (const Candidate& c : candidates(grid, note.row, code, steps, octave)) {
            // The note's own cell is filled but may be reused, as when it stays on its row and
            // only gains a sharp.
            if (c.row != note.row && codeNow(c.row, note.column) != 0) continue;
            // Clear before writing: when the row stays the same both lines hit one cell, and the
            // other order would erase the note.
            after[key(note.row, note.column)] = 0;
            after[key(c.row, note.column)] = c.code;
            result.moved.append({note, {c.row, note.column}});
            placed = true;
            break;
        }
        // A stuck note writes nothing, so its cell stays filled and can stop the notes behind it
        // in turn.
        if (!placed) ++result.stuck;
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const int row = it.key() / PageGrid::Columns;
        const int column = it.key() % PageGrid::Columns;
        // A cell left by one note and filled by another with the same code ends as it began and is
        // no change.
        if (grid.code(row, column) != it.value())
            result.changes.append({row, column, grid.code(row, column), it.value()});
    }
    // The hash has no fixed order; sorting gives the list one by column, then row.
    std::sort(result.changes.begin(), result.changes.end(),
              [](const GridEdit::Change& a, const GridEdit::Change& b) {
                  return a.column != b.column ? a.column < b.column : a.row < b.row;
              });
    return result;
}

} // namespace Transpose
