#include "score/mouseediting.h"

#include "score/cantorixmodule.h"
#include "score/gridedit.h"
#include "score/pagedocument.h"
#include "score/pageedits.h"
#include "score/pitchdisplay.h"
#include "score/staffgeometry.h"
#include "score/symbolcodes.h"

namespace MouseEditing {
namespace {

bool isKeySign(int code) {
    return code == SymbolCodes::KeySharp || code == SymbolCodes::KeyFlat;
}

void place(CantorixModule& module, PageEdits& edits, EditingView& view, PressResult& result) {
    const int row = result.row;
    const int column = result.column;
    PageGrid& grid = module.PageGrid;
    const int chosen = module.SelectedSymbol;
    int r = row;
    std::unique_ptr<GridEdit> edit;

    if (chosen == SymbolCodes::BarLine || chosen == SymbolCodes::SectionStart ||
        chosen == SymbolCodes::SectionEnd || chosen == SymbolCodes::Rest) {
        r = snappedRow(chosen, r);
        edit = GridEdit::place(grid, chosen, r, column);
    } else {
        if (isKeySign(chosen)) {
            if (column > 1) return edits.markChanged();
            edit = GridEdit::keySign(grid, chosen, r);
        } else if (column < 2) {
            return edits.markChanged();
        } else if (r > 2) {
            edit = GridEdit::place(grid, chosen, r, column);
        }
        if (r > 2) {
            const QChar letter = grid.noteLetter(r);
            view.showNoteName(letter.isNull() ? QString() : QString(letter));
        }
    }

    if (edit) {
        result.placed = chosen != 0;
        result.note = SymbolCodes::isNote(chosen);
        result.placedRow = r;
        // A click that placed a symbol moves the cursor on, as typing does.
        if (result.placed) edit->setCursorAfter(row, column + 1);
        edits.push(std::move(edit));
    } else {
        edits.markChanged();
    }
    view.showPlacedRow(r);
    module.SavedSymbol = module.SelectedSymbol;
    // After a key sign the page is drawn again, which also brings back a picture cleared by Clear.
    if (isKeySign(chosen)) view.redrawNotes();
}

void pickUp(CantorixModule& module, PageEdits& edits, EditingView& view, int column) {
    PageGrid& grid = module.PageGrid;
    const int mouseRow = module.MouseRow;
    const int mouseColumn = module.MouseColumn;
    if (mouseColumn == 0) {
        // A press the history does not hear of: it still counts as a change.
        return edits.markChangedBesideHistory();
    }

    const int under = grid.code(mouseRow, mouseColumn);
    if (isKeySign(under)) {
        // The sign goes from every row of its letter, and the cell under the pointer is emptied: one
        // edit for the press.
        auto removal = GridEdit::removeKeySign(grid, mouseRow, column);
        QList<GridEdit::Change> changes = removal->changes();
        changes.append({mouseRow, mouseColumn, under, 0});
        edits.push(std::make_unique<GridEdit>(grid, GridEdit::Kind::RemoveKeySign, changes, removal->text()));
        view.clearCommand();
        redrawPage(module, view);
    } else {
        if (under == 0) {
            module.SelectedSymbol = 0;
            module.SavedSymbol = 0;
            module.SymbolUnderCursor = 0;
            view.clearHighlights();
        }
        edits.push(GridEdit::pickUp(grid, mouseRow, mouseColumn));
    }

    module.SelectedSymbol = module.SymbolUnderCursor;
    module.SavedSymbol = module.SelectedSymbol;
    if (module.SelectedSymbol == 0)
        view.redrawNotes();
    else
        view.showSelection(module.SelectedSymbol);

    // The symbol now in hand shows in red where it came from.
    if (module.SymbolUnderCursor != 0) view.showPickedUp(module.SymbolUnderCursor, mouseRow, mouseColumn);
}

} // namespace

bool pageSelected(CantorixModule& module) {
    return PageDocument::hasFile(module.selectedPath());
}

// KeyboardEditing calls this too, so a typed rest or bar line lands on the same row as a clicked
// one.
int snappedRow(int code, int row) {
    if (code == SymbolCodes::BarLine) return StaffGeometry::snappedBarLineRow(row);
    if (code == SymbolCodes::SectionStart || code == SymbolCodes::SectionEnd || code == SymbolCodes::Rest)
        return StaffGeometry::snappedMarkRow(row);
    return row;
}

PressResult press(CantorixModule& module, PageEdits& edits, EditingView& view, int button, double x,
                  StaffGeometry::Cell cell) {
    PressResult result;
    result.column = cell.column;
    result.row = cell.row;
    if (!isKeySign(module.SelectedSymbol) && x < KeySignatureAreaEnd) {
        view.showNoteName(QString());
        return result;
    }
    // Every press from here on changes the page, whether or not a cell then changes: the history
    // records it (an edit, or PageEdits::markChanged; the label column beside it), and ChangesUnsaved
    // follows the history.

    view.showPressedRow(result.row);

    if (button == RightButton)
        pickUp(module, edits, view, result.column);
    else
        place(module, edits, view, result);
    return result;
}

void redrawPage(CantorixModule& module, EditingView& view) {
    if (module.GridShown) module.GridShown = false;
    module.SavedSymbol = module.SelectedSymbol;
    view.redrawPage();
}

} // namespace MouseEditing
