#pragma once

#include "score/pageevents.h"
#include "score/pagegrid.h"
#include "shell/shellstate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The selected page: slot SelIndex of the tables.
struct Selection {
    int SelIndex = 0;
    int ChooserIndex = 0;
    std::array<QString, 4> SelectedPath{};
    std::array<QString, 4> SelectedName{};
    std::array<qint64, 4> SelectedBytes{};
    QString ClickedPath;
    QString ListExtension;
    QString FilePattern;
    QString WorkFilePath;

    QString& selectedPath() { return SelectedPath[slot()]; }
    const QString& selectedPath() const { return SelectedPath[slot()]; }
    QString& selectedName() { return SelectedName[slot()]; }
    const QString& selectedName() const { return SelectedName[slot()]; }
    qint64& selectedBytes() { return SelectedBytes[slot()]; }
    int slot() const { return (SelIndex >= 0 && SelIndex < 4) ? SelIndex : 0; }
};

// The page in memory and the editing values around it.
struct Editing {
    ::PageGrid PageGrid;
    std::array<int, 4> StaffClef{}; // 1 G clef, 2 F clef
    bool ChangesUnsaved = false;
    int SelectedSymbol = 0;
    int SavedSymbol = 0;
    bool GridShown = false;
    int MouseColumn = 0;
    int MouseRow = 0;
    int SymbolUnderCursor = 0;
};

// The staff layout as AdjustLines sets it from StaffGeometry (zero before it runs), and the
// note-frequency texts. The layout itself is StaffGeometry's; a press reads its row by RowHeight.
struct Geometry {
    double LineSpacing = 0;
    double RowHeight = 0;
    double StaffOffset = 0;
    std::array<std::array<QString, 8>, 13> NoteFreqTable{};
};

// Every application-wide value under its own name, in its group. main() makes one and hands it to
// each window; each test makes its own. Values start empty; start-up sets the rest.
struct CantorixModule : ShellState, Selection, Editing, Geometry {
    // The values start-up gives the page side: no page selected, the crotchet chosen, no grid lines,
    // nothing unsaved.
    void setStartValues() {
        ChooserIndex = -1;
        SelIndex = 1;
        SelectedPath[1] = QStringLiteral("No File Selected Yet");
        SelectedSymbol = 5;
        GridShown = false;
        ChangesUnsaved = false;
    }
};
