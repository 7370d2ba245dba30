#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Dialogs;

// A file the user names for an export (MIDI, WAV, PDF, and every export to come) is written under
// exactly that name. A file beside it whose name differs only in case is another file: it is replaced
// only with the user's consent (the window's question, the command line's --force), and then taken
// away once the new file is in place, so that the folder holds one file of that name, as before.
// Page and theme files keep their names matched ignoring case.
namespace ExportFile {

enum class Twins { Refuse, Replace };

// Before anything is made: throws 58, naming the other file, when there is one and it is not to be
// replaced.
void check(const QString& path, Twins twins);
// The whole file under its exact name, then the files it replaced taken away.
void write(const QString& path, const QByteArray& bytes, Twins twins);
// After a file written piece by piece (FileAccess::FileWriter, Name::Exact) has taken its place: the
// files whose names differ only in case taken away; throws 70 when one stays.
void removeTwins(const QString& path);

// The question of the window, as for a file of the very name: "NAME already exists ... Do you want to
// replace it?", naming the other file; empty when there is none.
QString replaceQuestion(const QString& path);
// Asks it through the dialogs port, No the default; true when there is nothing to ask or Yes.
bool askToReplace(Dialogs& dialogs, const QString& path);

} // namespace ExportFile
