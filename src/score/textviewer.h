#pragma once

#include <QString>

struct CantorixModule;

// Files shown in the text viewer of the dialogs port: no shell is involved, so any path is safe.
namespace TextViewer {

// Opens a file (resolved ignoring case) in the viewer. When no viewer starts, says so in a message box
// naming the file (the file is there; a "not found" would send the user looking for it) and returns
// false.
bool open(CantorixModule& module, const QString& path);

// The text of that message for a file's full path.
QString noViewerText(const QString& fullPath);

// A help text of the working folder in the viewer: the name becomes WorkFilePath and the context,
// the file must exist; a failure is shown in the message window.
void showHelp(CantorixModule& module, const QString& fileName);

extern const QString NotesFile;    // the staff editor's Read button
extern const QString NotesDirFile; // the chooser's NOTES button

} // namespace TextViewer
