#pragma once

#include "score/editcursor.h"
#include "score/gridedit.h"

#include <QList>

class PageGrid;

// Whole columns of staves: emptied, put in and taken out. A staff's column is every cell of its row
// block in that column (rows 0..26, 27..50, 51..74, 75..98), so nothing a page file can hold is left
// behind when columns move. Only the music columns 2..37 move; the key column 1 never does.
namespace ColumnEdits {

struct Result {
    QList<GridEdit::Change> changes;
    // Symbols that would be pushed past the last music column and lost.
    int lost = 0;
};

// Empties the columns of the selection on its staves.
QList<GridEdit::Change> erase(const PageGrid& grid, const EditCursor::Selection& columns);
// An empty column at `column` on staves firstStaff..lastStaff; the columns from there move one to the
// right, and what stood in column 37 falls off the page (counted in `lost`).
Result insertColumn(const PageGrid& grid, int firstStaff, int lastStaff, int column);
// Column `column` of staves firstStaff..lastStaff taken out; the columns after it move one to the left
// and column 37 is left empty.
Result removeColumn(const PageGrid& grid, int firstStaff, int lastStaff, int column);

} // namespace ColumnEdits
