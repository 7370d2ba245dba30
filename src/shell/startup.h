#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

struct ShellState;

// The windows that start-up reaches into. Every member may be left empty (nothing happens then), so
// start-up runs without windows in tests and before every window exists.
struct StartupHooks {
    // The page side's start values (no page selected, the crotchet chosen, nothing unsaved), set
    // before the settings are read.
    std::function<void()> startValues;
    std::function<void()> adjustLines;   // staff editor layout; shows the editor
    std::function<void()> calcFreq;      // note-frequency table
    std::function<void(int)> selectPort; // shows Port(index) selected; the click steps run in start-up
    std::function<void(const QString&)> pointDriveList;  // the chooser's drive list at a folder's drive
    std::function<void(const QString&)> pointFolderList; // the chooser's folder list; empty = working folder
    std::function<void(const QString&)> addHistoryItem;  // into the history box's (sorted) list
    std::function<void(const QString&)>
        removeHistoryItem;                              // the oldest entry, dropped when the history is full
    std::function<void(const QString&)> setHistoryText; // the history box's text
    std::function<void()> showStartWindow;
    std::function<void()> hideStartWindow;
    std::function<QDateTime()> now; // the clock for the first-run marker; empty = the system clock
};

namespace Startup {

inline const QString MarkerFileName = QStringLiteral("CantorixClear.txt");
inline const QString HistoryFileName = QStringLiteral("CantorixHistory.txt");
constexpr int HistoryLimit = 100;

extern const QString StartContext;
extern const QString DriveContext;  // followed by the start folder
extern const QString FolderContext; // followed by the history folder
extern const QString HistoryContext;
extern const QString WelcomeContext;
extern const QString GeneralSystemMessage;
extern const QString WelcomeText;

// "Cantorix first loaded MM-dd-yyyy hh:mm:ss".
QString markerLine(const QDateTime& when);

// The fatal start-up message for the context of the failing step.
QString fatalText(const QString& context);

// Runs every start-up step in order. On a failure it sounds the beep and shows the fatal message
// through module.dialogs, and returns false: the program is to end at once, without further steps.
bool run(ShellState& module, const StartupHooks& hooks);

} // namespace Startup
