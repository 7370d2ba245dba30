#pragma once

#include <QString>
#include <QStringList>

// The pages opened last, newest first, kept in CantorixRecent.txt in the working folder: the
// editor's File, Open Recent.
namespace RecentPages {

constexpr int Limit = 10;
extern const QString FileName;

// The list with `path` put first: an entry naming the same file (ignoring case) goes, and the
// oldest beyond the limit.
QStringList withOpened(const QStringList& recent, const QString& path);

// The kept list; a missing file is an empty list, and blank lines are skipped. Throws Failure
// when the file cannot be read.
QStringList read();
// Writes the list whole; throws Failure, leaving the old file as it was.
void write(const QStringList& recent);

} // namespace RecentPages
