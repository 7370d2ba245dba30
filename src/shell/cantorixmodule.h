#pragma once

#include "score/pagegrid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class Dialogs;
class FailureReporter;

// One compile event: note byte, duration code and column position (fields 3 and 4 stay 0).
struct NoteEvent {
    int noteByte = 0;
    int duration = 0;
    int column = 0;
};

// Every application-wide value under its own name. main() makes one and hands it to each window;
// each test makes its own. Values start empty; start-up sets the rest.
struct CantorixModule {
    // Ports to the desktop, set by whoever owns the module (main, a tool, a test).
    Dialogs* dialogs = nullptr;
    FailureReporter* failures = nullptr;

    // Settings, folders and history
    std::int16_t ComPort = 0;
    double BaudRate = 0;
    QString StartFolder;
    QString HistoryFolder;
    std::array<QString, 101> FolderHistory{}; // entries 1..HistoryCount used; entry 0 stays empty
    double HistoryCount = 0;

    // Messages
    QString ErrorContext;
    QString SystemMessage;

    // Selected page (slot SelIndex of the tables)
    double SelIndex = 0;
    double ChooserIndex = 0;
    std::array<QString, 4> SelectedPath{};
    std::array<QString, 4> SelectedName{};
    std::array<double, 4> SelectedBytes{};
    QString ClickedPath;
    QString ListExtension;
    QString FilePattern;
    QString WorkFilePath;

    // Page and editing
    ::PageGrid PageGrid;
    std::array<double, 4> StaffClef{};
    double ChangesUnsaved = 0;
    double SelectedSymbol = 0;
    double SavedSymbol = 0;
    double GridShown = 0;
    double MouseColumn = 0;
    double MouseRow = 0;
    double SymbolUnderCursor = 0;

    // Staff geometry
    double LineSpacing = 0;
    double RowHeight = 0;
    double StaffOffset = 0;
    std::array<std::array<QString, 8>, 13> NoteFreqTable{};

    // Compile and decode
    QString ThemeFileStem;
    double PageCounter = 0;
    QString PageFileName;
    QString PageNumberText;
    QString NextPageNumberText;
    std::array<std::array<QString, 5>, 25> PageRowLabels{}; // [row 0..24][slot 0..4]
    std::array<std::array<QString, 5>, 25> PageRowCells{};
    std::array<double, 25> ColumnCodes{};
    QString CurrentRowLabel;
    double ColumnPos = 0;
    QList<NoteEvent> EventTable; // grows as needed; the old program stopped at 200 events a pair
    double EventCount = 0;
    double CompiledByteCount = 0;
    double SectionRecording = 0;
    QStringList SectionLines; // index 0 unused, lines from 1, grows as needed
    double SectionLineCount = 0;
    QString CncFilePath;

    // The slot of the selected page in use.
    QString& selectedPath() { return SelectedPath[slot()]; }
    QString& selectedName() { return SelectedName[slot()]; }
    double& selectedBytes() { return SelectedBytes[slot()]; }
    int slot() const {
        const int s = static_cast<int>(SelIndex);
        return (s >= 0 && s < 4) ? s : 0;
    }
};
