#include "score/mouseediting.h"

#include "score/pitchdisplay.h"
#include "picture/staffdrawing.h"
#include "picture/surface.h"
#include "score/symbolcodes.h"
#include "score/cantorixmodule.h"

#include <QColor>

namespace MouseEditing {
namespace {

bool isKeySign(int code) {
    return code == SymbolCodes::KeySharp || code == SymbolCodes::KeyFlat;
}

// Column 1 of every row of the row block of `row` whose note letter is that of `row`.
template <typename Fn> void forLetterRows(const PageGrid& grid, int row, Fn fn) {
    const QChar letter = grid.noteLetter(row);
    const auto [first, last] = PageGrid::rowBlock(row);
    for (int i = first; i <= last; ++i)
        if (grid.noteLetter(i) == letter) fn(i);
}

void place(CantorixModule& module, Surface& surface, EditingView& view, int row, int column) {
    PageGrid& grid = module.PageGrid;
    const int chosen = static_cast<int>(module.SelectedSymbol);
    int r = row;
    int c = column;

    if (chosen == SymbolCodes::BarLine || chosen == SymbolCodes::SectionStart ||
        chosen == SymbolCodes::SectionEnd || chosen == SymbolCodes::Rest) {
        r = snappedRow(chosen, r);
        grid.set(r, c, chosen);
    } else {
        if (isKeySign(chosen)) {
            if (c > 1) return;
            c = 1;
            forLetterRows(grid, r, [&](int i) { grid.set(i, 1, chosen); });
        } else if (c < 2) {
            return;
        }
        if (r > 2) {
            grid.set(r, c, chosen);
            const QChar letter = grid.noteLetter(r);
            view.showNoteName(letter.isNull() ? QString() : QString(letter));
        }
    }

    view.showPlacedRow(r);
    module.SavedSymbol = module.SelectedSymbol;
    surface.setDrawingColour(Qt::black);
    const int k = grid.code(r, c);
    StaffDrawing::DrawLedgerLines(surface, module, k, r, c);
    StaffDrawing::DrawSymbol(surface, module, k, r, c);
    // A key sign shows only in the octave window of its staff, which the page drawing finds.
    if (isKeySign(chosen)) StaffDrawing::RedrawNotes(surface, module);
}

void pickUp(CantorixModule& module, Surface& surface, EditingView& view, int column) {
    PageGrid& grid = module.PageGrid;
    const int mouseRow = static_cast<int>(module.MouseRow);
    const int mouseColumn = static_cast<int>(module.MouseColumn);
    if (mouseColumn == 0) return;

    const int under = grid.code(mouseRow, mouseColumn);
    if (isKeySign(under)) {
        forLetterRows(grid, mouseRow, [&](int i) { grid.set(i, column, 0); });
        surface.clear();
        view.clearCommand();
        Redo(module, surface);
        StaffDrawing::DrawGclef(surface, module);
        StaffDrawing::RedrawNotes(surface, module);
    }
    if (under == 0) {
        module.SelectedSymbol = 0;
        module.SavedSymbol = 0;
        module.SymbolUnderCursor = 0;
        view.clearHighlights();
    }

    module.SelectedSymbol = module.SymbolUnderCursor;
    module.SavedSymbol = module.SelectedSymbol;
    grid.set(mouseRow, mouseColumn, 0);
    if (module.SelectedSymbol == 0)
        StaffDrawing::RedrawNotes(surface, module);
    else
        view.showSelection(static_cast<int>(module.SelectedSymbol));

    // The red copy marks where the symbol came from until the surface is next cleared.
    const int s = static_cast<int>(module.SymbolUnderCursor);
    surface.setDrawingColour(QColor(255, 0, 0));
    StaffDrawing::DrawLedgerLines(surface, module, s, mouseRow, mouseColumn);
    StaffDrawing::DrawSymbol(surface, module, s, mouseRow, mouseColumn);
    StaffDrawing::DrawLedgerLines(surface, module, s, mouseRow, mouseColumn);
    surface.setDrawingColour(Qt::black);
    if (mouseColumn > 0) view.repaintGridLine(mouseColumn - 1);
}

} // namespace

bool pageSelected(CantorixModule& module) {
    const QString& path = module.selectedPath();
    return !path.isEmpty() && path != QLatin1String("No File Selected Yet");
}

int snappedRow(int code, int row) {
    static constexpr int kBarRows[4] = {4, 30, 54, 78};
    static constexpr int kMarkRows[4] = {14, 37, 61, 85};
    const int staff = PageGrid::staffOfNoteRow(row);
    if (staff < 0) return row;
    if (code == SymbolCodes::BarLine) return kBarRows[staff];
    if (code == SymbolCodes::SectionStart || code == SymbolCodes::SectionEnd || code == SymbolCodes::Rest)
        return kMarkRows[staff];
    return row;
}

void press(CantorixModule& module, Surface& surface, EditingView& view, int button, double x, double y) {
    if (!isKeySign(static_cast<int>(module.SelectedSymbol)) && x < KeySignatureAreaEnd) {
        view.showNoteName(QString());
        return;
    }
    if (pageSelected(module)) module.ChangesUnsaved = 1;

    const int column = PitchDisplay::columnAt(x);
    const int row = PitchDisplay::rowAt(module, y);
    view.showPressedRow(row);

    if (button == RightButton)
        pickUp(module, surface, view, column);
    else
        place(module, surface, view, row, column);
}

void Redo(CantorixModule& module, Surface& surface) {
    StaffDrawing::DrawGclef(surface, module);
    if (module.GridShown == 1) module.GridShown = 0;
    module.SavedSymbol = module.SelectedSymbol;
    StaffDrawing::RedrawNotes(surface, module);
}

} // namespace MouseEditing
