#pragma once

#include <QString>
#include <QStringList>

#include <array>

struct ShellState;

// The chooser's history of visited folders: FolderHistory entries 1..HistoryCount, kept in
// CantorixHistory.txt in the working folder.
namespace FolderHistory {

constexpr int Limit = 100;
extern const QString FileName;

// The drive of a path: "C:\" style on platforms with drives, the root "/" elsewhere; empty for a
// relative path.
QString driveOf(const QString& path);
// A folder whose path is just its drive.
bool isDriveRoot(const QString& folder);
bool onStartDrive(const QString& folder, const QString& startFolder);
// A folder is recorded when it is not a drive root and lies on the start drive.
bool qualifies(const QString& folder, const QString& startFolder);

// Appends an entry as entry HistoryCount + 1. When the history is full the oldest entry (entry 1)
// is dropped first and returned, so the history never fails; otherwise returns an empty text.
QString append(ShellState& module, const QString& entry);

struct Recorded {
    bool added = false;
    QString entry;   // the upper-cased path, when added
    QString dropped; // the oldest entry dropped to make room, if any
};
// Records a folder once, in capitals: nothing happens when an entry equals it ignoring case.
Recorded record(ShellState& module, const QString& folder);

// Sorts entries 1..count ascending by character codes with the chooser's Shell sort: the gap
// starts at count / 2 and is halved after each pass, each rounded half to even.
void shellSort(std::array<QString, 101>& entries, int count);

// The entries that the rewrite keeps: entries 0..count in order, each one equal to the one written
// before it dropped, empty ones skipped.
QStringList withoutRepeats(const std::array<QString, 101>& entries, int count);

// EXIT's rewrite: sorts the history, writes it to CantorixHistory.txt in the working folder (CR LF,
// atomic) without repeats, and leaves exactly the written entries in the module. Returns them.
// Throws Failure when the file cannot be written; the module is unchanged then.
QStringList sortAndRewrite(ShellState& module);

} // namespace FolderHistory
