#pragma once

#include <QString>

struct CantorixModule;

// Files shown in the text viewer of the dialogs port: no shell is involved, so any path is safe.
namespace TextViewer {

// Opens a file (resolved ignoring case) in the viewer; throws Failure 53 when no viewer starts.
void open(CantorixModule& module, const QString& path);

// A help text of the working folder in the viewer: the name becomes WorkFilePath and the context,
// the file must exist; a failure is shown in the message window.
void showHelp(CantorixModule& module, const QString& fileName);

extern const QString NotesFile;    // the staff editor's Read button
extern const QString NotesDirFile; // the chooser's NOTES button

} // namespace TextViewer
