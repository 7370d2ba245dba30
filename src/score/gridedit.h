#pragma once

#include "score/pagegrid.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

#include <memory>
#include <optional>

// One user change of the page grid, as the undo stack keeps it: the cells it writes, each with the
// code it held before and the code it holds after. Applying it (redo) writes the after codes, undoing
// it writes the before codes back; either way the grid tells its observers in one notification, so
// the picture draws the changed cells again.
//
// The named constructors work out the cells from the grid as it stands; the command is then pushed
// on the page's history (PageEdits), which applies it.
class GridEdit : public QUndoCommand {
public:
    enum class Kind {
        Place,         // a symbol into one cell
        Erase,         // a cell emptied by a press with nothing chosen
        PickUp,        // the right button took a symbol out of its cell
        KeySign,       // a key sharp or flat with its copies over the row block
        RemoveKeySign, // a key sign and its copies taken away
        MoveNote,      // a note moved to another row of its column
        EraseColumns,  // the selected columns emptied
        Cut,           // the selected columns copied and emptied
        Paste,         // columns written from the clipboard
        InsertColumn,  // an empty column put in, the columns after it moved right
        RemoveColumn,  // a column taken out, the columns after it moved left
        Transpose,     // the notes of the selection moved by a semitone or an octave
        Clear,         // every symbol of the page taken away
        Cells,         // any other set of cells
    };
    struct Change {
        int row = 0;
        int column = 0;
        int before = 0;
        int after = 0;
        friend bool operator==(const Change&, const Change&) = default;
    };

    // `code` into (row, column); 0 erases the cell.
    static std::unique_ptr<GridEdit> place(PageGrid& grid, int code, int row, int column);
    // The key sign `code` (28 or 29) in column 1 of every row of `row`'s row block whose note letter
    // is that of `row`, and of `row` itself when it lies below row 2.
    static std::unique_ptr<GridEdit> keySign(PageGrid& grid, int code, int row);
    // The symbol of (row, column) taken out.
    static std::unique_ptr<GridEdit> pickUp(PageGrid& grid, int row, int column);
    // The key sign of (row, column) taken out of `column` in every row of its row block with the same
    // note letter.
    static std::unique_ptr<GridEdit> removeKeySign(PageGrid& grid, int row, int column);

    // Every symbol of the grid taken away, the key signs and what a press left outside the saved
    // page included; the labels stay.
    static std::unique_ptr<GridEdit> clearPage(PageGrid& grid);

    // Cells to write, each once; a cell whose code would not change is left out.
    GridEdit(PageGrid& grid, Kind kind, const QList<Change>& changes, const QString& text);

    Kind kind() const { return m_kind; }
    const QList<Change>& changes() const { return m_changes; }
    // True when applying it would change no cell.
    bool changesNothing() const { return m_changes.isEmpty(); }

    // Whether a page file was selected when the edit was made: notes written while none was are in no
    // file, and loading a page would drop them.
    bool madeOnPage() const { return m_madeOnPage; }
    void setMadeOnPage(bool onPage) { m_madeOnPage = onPage; }

    // Where typing went on after the edit (a letter, a rest or a bar line typed, a click that placed a
    // symbol), so that a redo leaves the cursor there too and the next key does what it did then.
    struct Cell {
        int row = 0;
        int column = 0;
    };
    const std::optional<Cell>& cursorAfter() const { return m_cursorAfter; }
    void setCursorAfter(int row, int column) { m_cursorAfter = Cell{row, column}; }

    void redo() override;
    void undo() override;

private:
    PageGrid& m_grid;
    Kind m_kind;
    QList<Change> m_changes;
    bool m_madeOnPage = true;
    std::optional<Cell> m_cursorAfter;
};
