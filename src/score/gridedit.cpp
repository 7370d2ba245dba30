/*
 * Builds one undoable change of the page grid and writes it in either direction. The named
 * constructors only read the grid and list cells with their codes before and after; the GridEdit
 * constructor filters that list, and redo and undo write one side of it. The before codes are
 * those found when the command was built, so the grid should not change between building and
 * applying it. The command holds a reference, so the grid must outlive it.
 */
#include "score/gridedit.h"

#include "score/staffgeometry.h"
#include "score/symbolcodes.h"

namespace {

// Every row of the row block of `row` whose note letter is that of `row`.
QList<int> letterRows(const PageGrid& grid, int row) {
    QList<int> rows;
    const QChar letter = grid.noteLetter(row);
    const StaffGeometry::Rows block = StaffGeometry::rowBlock(row);
    for (int i = block.first; i <= block.last; ++i)
        if (grid.noteLetter(i) == letter) rows.append(i);
    return rows;
}

QString keySignText(const PageGrid& grid, int code, int row) {
    const QChar letter = grid.noteLetter(row);
    QString text = SymbolCodes::meaning(code);
    // A row without a note letter gets the meaning of the sign alone.
    if (!letter.isNull() && letter != u' ') text += QStringLiteral(" on ") + letter;
    return text;
}

} // namespace

GridEdit::GridEdit(PageGrid& grid, Kind kind, const QList<Change>& changes, const QString& text)
    : QUndoCommand(text), m_grid(grid), m_kind(kind) {
    for (const Change& c : changes) {
        // The grid ignores writes into the labels and outside itself.
        const bool writable =
            c.row >= 0 && c.row < PageGrid::Rows && c.column >= 1 && c.column < PageGrid::Columns;
        if (!writable || c.before == c.after) continue;
        // The first entry for a cell wins and later ones are dropped, so undo has one code to put
        // back per cell. The named constructors may therefore list a cell twice.
        bool seen = false;
        for (const Change& kept : std::as_const(m_changes))
            seen |= kept.row == c.row && kept.column == c.column;
        if (!seen) m_changes.append(c);
    }
}

std::unique_ptr<GridEdit> GridEdit::place(PageGrid& grid, int code, int row, int column) {
    const QList<Change> changes{{row, column, grid.code(row, column), code}};
    if (code == 0) return std::make_unique<GridEdit>(grid, Kind::Erase, changes, QStringLiteral("erase"));
    return std::make_unique<GridEdit>(grid, Kind::Place, changes,
                                      QStringLiteral("place ") + SymbolCodes::meaning(code));
}

std::unique_ptr<GridEdit> GridEdit::keySign(PageGrid& grid, int code, int row) {
    QList<Change> changes;
    for (int i : letterRows(grid, row))
        changes.append({i, 1, grid.code(i, 1), code});
    // If letterRows has already listed this row, the constructor drops the repeat.
    if (row > 2) changes.append({row, 1, grid.code(row, 1), code});
    return std::make_unique<GridEdit>(grid, Kind::KeySign, changes,
                                      QStringLiteral("place ") + keySignText(grid, code, row));
}

std::unique_ptr<GridEdit> GridEdit::pickUp(PageGrid& grid, int row, int column) {
    const int code = grid.code(row, column);
    return std::make_unique<GridEdit>(grid, Kind::PickUp, QList<Change>{{row, column, code, 0}},
                                      QStringLiteral("pick up ") + SymbolCodes::meaning(code));
}

std::unique_ptr<GridEdit> GridEdit::removeKeySign(PageGrid& grid, int row, int column) {
    const int code = grid.code(row, column);
    QList<Change> changes;
    // Each of these cells is set to 0 whatever code it holds; those already empty are filtered out
    // by the constructor.
    for (int i : letterRows(grid, row))
        changes.append({i, column, grid.code(i, column), 0});
    changes.append({row, column, code, 0});
    return std::make_unique<GridEdit>(grid, Kind::RemoveKeySign, changes,
                                      QStringLiteral("remove ") + keySignText(grid, code, row));
}

std::unique_ptr<GridEdit> GridEdit::clearPage(PageGrid& grid) {
    QList<Change> changes;
    // Columns start at 1 because column 0 holds the labels.
    for (int r = 0; r < PageGrid::Rows; ++r)
        for (int c = 1; c < PageGrid::Columns; ++c)
            if (const int code = grid.code(r, c)) changes.append({r, c, code, 0});
    return std::make_unique<GridEdit>(grid, Kind::Clear, changes, QStringLiteral("clear the page"));
}

void GridEdit::redo() {
    PageGrid::ChangeScope scope(m_grid);
    for (const Change& c : std::as_const(m_changes))
        m_grid.set(c.row, c.column, c.after);
}

void GridEdit::undo() {
    PageGrid::ChangeScope scope(m_grid);
    // Goes backwards to mirror redo; since each cell stands in the list once, the order does not
    // decide the codes it ends with.
    for (auto it = m_changes.crbegin(); it != m_changes.crend(); ++it)
        m_grid.set(it->row, it->column, it->before);
}
