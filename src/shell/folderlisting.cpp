/*
 * Reads the file system afresh on each call and keeps no state. Each function first resolves the
 * folder through FileAccess. Subfolders come back as full paths and files as bare names, both
 * ordered by the same sort.
 */
#include "shell/folderlisting.h"

#include "shell/failure.h"
#include "shell/fileaccess.h"

#include <QDir>
#include <QFileInfo>

namespace FolderListing {

namespace {
void sortIgnoringCase(QStringList& list) {
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Names that differ only in case, such as "Theme" and "theme", would otherwise tie and
        // could come out in either order.
        return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
}
} // namespace

QStringList pathChain(const QString& folder) {
    QStringList chain;
    QString p = QDir::cleanPath(QDir::fromNativeSeparators(FileAccess::resolve(folder)));
    while (!p.isEmpty()) {
        chain.prepend(QDir::toNativeSeparators(p));
        const QString up = QFileInfo(p).path();
        // The parent of a root is the root itself, so without this stop the loop would not end.
        if (up == p || QDir(p).isRoot()) break;
        p = up;
    }
    return chain;
}

QStringList subfolders(const QString& folder) {
    const QDir dir(FileAccess::resolve(folder));
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    sortIgnoringCase(names);
    QStringList paths;
    for (const QString& n : names)
        paths.append(FileAccess::join(QDir::toNativeSeparators(dir.path()), n));
    return paths;
}

QStringList matchingFiles(const QString& folder, const QString& pattern) {
    QString where = FileAccess::resolve(folder);
    QString filter = QDir::fromNativeSeparators(pattern);
    // fromNativeSeparators leaves backslashes alone where they are not the native separator.
    filter.replace(u'\\', u'/');
    const qsizetype cut = filter.lastIndexOf(u'/');
    if (cut >= 0) {
        const QString sub = filter.left(cut);
        filter = filter.mid(cut + 1);
        where = FileAccess::resolve(sub.startsWith(u'/') ? sub : FileAccess::join(where, sub));
    }
    // QDir lists a missing folder as empty, which would look like a pattern without matches.
    if (!QFileInfo(where).isDir()) throw Failure::of(Failure::PathNotFound);
    QDir dir(where);
    dir.setNameFilters({filter.isEmpty() ? QStringLiteral("*") : filter});
    // Without CaseSensitive the name filters match ignoring case on every file system.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    QStringList names = dir.entryList();
    sortIgnoringCase(names);
    return names;
}

} // namespace FolderListing
