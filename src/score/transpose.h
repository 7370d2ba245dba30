#pragma once

#include "score/editcursor.h"
#include "score/gridedit.h"
#include "score/pagegrid.h"

#include <QList>

// Notes moved up or down by a semitone or an octave, each within its own staff and column. A note is
// spelt on the row where it then needs the least: no accidental of its own under the row's key sign
// if one row gives it so, else a natural, else a sharp going up and a flat going down. A sharp is
// never written on a row with a key flat, nor a flat on a row with a key sharp. An octave keeps the
// letter. A note that would leave its staff, or land on a cell that stays filled, stays where it is.
namespace Transpose {

struct Moved {
    PageGrid::Cell from;
    PageGrid::Cell to;
};

struct Result {
    QList<GridEdit::Change> changes;
    QList<Moved> moved;
    // Notes that could not move.
    int stuck = 0;
};

// The cells of the selected columns of the selected staves that hold notes.
QList<PageGrid::Cell> notesIn(const PageGrid& grid, const EditCursor::Selection& columns);

// The notes among `cells` moved by `semitones` (one up when positive); with `octave`, by that many
// octaves, keeping their letters. Other symbols among the cells stay as they are.
Result move(const PageGrid& grid, const QList<PageGrid::Cell>& cells, int steps, bool octave);

} // namespace Transpose
