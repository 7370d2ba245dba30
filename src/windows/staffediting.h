#pragma once

#include "score/mouseediting.h"

#include <QObject>

#include <functional>

class ControlPlacer;
class NoteSymbols;
class PageEdits;
class PagePicture;
class Picture1;
class QLabel;
class QPushButton;
class SymbolPalette;
struct CantorixModule;

// The editing controls of the staff editor window: the palette with the pitch display, the row
// labels of the last press, Redo and the Font button. Mouse moves and presses over the picture go
// through here to the editing rules, and their results are shown on the window.
class StaffEditing : public QObject, private EditingView {
    Q_OBJECT
public:
    // What the editing asks of the editor window it stands on.
    struct Window {
        ControlPlacer& placer;
        ::Picture1& picture1;
        PageEdits& edits;
        PagePicture& picture;
        // The keyboard goes on from a press (the cell, and whether a symbol went there) and from a
        // Shift press.
        std::function<void(int row, int column, bool placed)> clicked;
        std::function<void(int row, int column)> shiftClicked;
        // A note went onto the page.
        std::function<void(int row, int column)> notePlaced;
        // The page is no longer as its file holds it: "Saved" and "Compile Saved" go.
        std::function<void()> pageChanged;
        std::function<void()> clearPicture;
        std::function<void()> redrawNotes;
        std::function<void()> redrawPage;
        // The font viewer was closed: the window up again, its notes drawn.
        std::function<void()> fontViewerClosed;
    };

    StaffEditing(CantorixModule& module, Window window);

    // The palette's choice and the pitch display, shown by the keys too.
    SymbolPalette& palette() { return *m_palette; }

    // Redo: the page drawn again (the caption is the program's own; nothing is redone).
    void onRefreshItClicked();
    void onShowFontsClicked();
    void onPicture1MouseDown(int button, double xTwips, double yTwips);
    // The second press of a double click: a press of its own, unless it falls on the cell the first
    // press of the double click had.
    void onPicture1DoubleClick(int button, double xTwips, double yTwips);
    void onPicture1MouseMove(double xTwips, double yTwips);
    // Shift and the left button: the columns from the selection's anchor to the pressed one.
    void onPicture1ShiftPress(double xTwips, double yTwips);

private:
    SymbolPalette* m_palette = nullptr;
    QLabel* Label4 = nullptr; // hidden: the pressed row
    QLabel* Label8 = nullptr; // the pressed row
    QLabel* Label9 = nullptr; // the row a symbol went to
    QPushButton* RefreshIt = nullptr;
    // The font viewer, made on the first Font click.
    NoteSymbols* noteSymbols = nullptr;

    // The one place a position in twips becomes the cell that the press or move acts on.
    StaffGeometry::Cell cellAt(double xTwips, double yTwips) const;
    void showHover(StaffGeometry::Cell cell);
    void press(int button, double xTwips, StaffGeometry::Cell cell);

    void showNoteName(const QString& text) override;
    void showPressedRow(int row) override;
    void showPlacedRow(int row) override;
    void clearCommand() override;
    void clearHighlights() override;
    void showSelection(int code) override;
    void redrawNotes() override;
    void redrawPage() override;
    void showPickedUp(int code, int row, int column) override;

    CantorixModule& m_module;
    Window m_window;
    StaffGeometry::Cell m_pressed{-1, -1};
};
