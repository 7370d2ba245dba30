#pragma once

#include "score/staffgeometry.h"

#include <QString>

class PageEdits;
struct CantorixModule;

// What a press over the staff picture asks of the editor window beyond the grid. The grid itself is
// changed only through the page's history; the picture follows the grid on its own.
class EditingView {
public:
    virtual ~EditingView() = default;
    // Caption of the note-name label notesymbol(101).
    virtual void showNoteName(const QString& text) = 0;
    // The pressed row, into Label4 and Label8.
    virtual void showPressedRow(int row) = 0;
    // The row a symbol went to, into Label9; hides the "Saved" and "Compile Saved" labels.
    virtual void showPlacedRow(int row) = 0;
    // The editor's Clear command: the unsaved-changes question, GridShown off, the surface cleared.
    virtual void clearCommand() = 0;
    virtual void clearHighlights() = 0;
    virtual void showSelection(int code) = 0;
    // Every symbol of the page drawn again from the grid (RedrawNotes), and the same with the clefs.
    virtual void redrawNotes() = 0;
    virtual void redrawPage() = 0;
    // Marks a symbol just picked up, in red where it stood, until the page next changes.
    virtual void showPickedUp(int code, int row, int column) = 0;
};

// Placing and picking up symbols with the mouse, and the redraw behind the Redo button. Every press
// that changes the grid is one edit on the page's history.
namespace MouseEditing {

constexpr int LeftButton = 1;
constexpr int RightButton = 2;
constexpr int MiddleButton = 4;

// The cell presses fall into: the key-signature area ends at x = 540 for every choice but a key sign.
constexpr double KeySignatureAreaEnd = 540;

// True when a page file is selected (the selected path is neither empty nor the start text).
bool pageSelected(CantorixModule& module);

// The row a bar line (23) or a repeat mark or rest (25, 26, 27) snaps to in the staff of row r;
// r itself for other codes and for rows outside the staves' note rows.
int snappedRow(int code, int row);

// What a press did: the cell pressed, and whether a symbol went onto the page there (a note, when
// `note` is set) or into another row of its column (`placedRow`).
struct PressResult {
    int row = 0;
    int column = 0;
    bool placed = false;
    bool note = false;
    int placedRow = 0;
};

// A mouse button pressed over the picture on a cell, x twips from the left (the key-signature area
// is bounded by x, not by a column). The right button (2) picks up the symbol of the cell under the
// pointer (MouseRow, MouseColumn of the last move); any other button places SelectedSymbol.
PressResult press(CantorixModule& module, PageEdits& edits, EditingView& view, int button, double x,
                  StaffGeometry::Cell cell);

// The Redo button: GridShown reset, and the clefs and the page drawn again.
void redrawPage(CantorixModule& module, EditingView& view);

} // namespace MouseEditing
