#pragma once

// What the file set shares with the whole-file writes of FileAccess: not for use elsewhere.

#include "shell/fileaccess.h"

#include <QByteArray>
#include <QString>

namespace FileAccess::Internal {

// The file a write goes to: resolved ignoring case, and a link's target, so that a link stays a link.
QString writeTarget(const QString& path, Name name = Name::MatchingCase);

#ifdef Q_OS_UNIX
// Every byte, going on after partial writes; false with errno set when the disk refuses.
bool writeAll(int fd, const QByteArray& bytes);
// fsync; a file system that cannot sync at all has nothing more to give.
bool syncToDisk(int fd);
// The folder's entries on the disk (a rename, a new or removed name), as far as the system can.
void syncFolder(const QByteArray& folder);
// A failed system call of a write as the Failure the message window explains.
[[noreturn]] void failWriteErrno(const QString& path, int errnoValue);
// A name beside `target` for its new contents while they are written: hidden, and carrying this
// process's id, so that one left by a killed program can be told from one still being written:
// ".NAME.cantorix-PID-RANDOM.tmp".
QByteArray temporaryName(const QByteArray& target);
#endif

// Completes or undoes a swap of files that a program cut short in the folder of the path (and in the
// path itself when it is a folder), and removes the temporary files of this program whose process
// has gone; true when it changed anything. Cheap when the folder has not changed since it was last
// looked at.
bool tidyFolderOf(const QString& path);

} // namespace FileAccess::Internal
