#pragma once

#include <QString>
#include <QStringList>

// What the chooser's folder and file lists show of the file system.
namespace FolderListing {

// The folders from the root down to the folder itself, each a full path (/, /music, /music/themes).
QStringList pathChain(const QString& folder);
// The folder's subfolders as full paths, sorted ignoring case.
QStringList subfolders(const QString& folder);
// The names of the folder's files matching a wildcard pattern (* and ?), ignoring case, sorted
// ignoring case. A pattern may begin with a folder relative to the listed one; a folder of the
// pattern that does not exist fails with 76 (path not found).
QStringList matchingFiles(const QString& folder, const QString& pattern);

} // namespace FolderListing
