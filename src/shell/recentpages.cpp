/*
 * Keeps page paths, newest first, one to a line of a text file; withOpened only builds the new
 * list, and write stores it.
 */
#include "shell/recentpages.h"

#include "shell/fileaccess.h"

namespace RecentPages {

const QString FileName = QStringLiteral("CantorixRecent.txt");

QStringList withOpened(const QStringList& recent, const QString& path) {
    QStringList list{path};
    // The new path already takes one place, so with ten other entries the tenth is dropped.
    for (const QString& entry : recent)
        if (list.size() < Limit && entry.compare(path, Qt::CaseInsensitive) != 0) list.append(entry);
    return list;
}

QStringList read() {
    if (!FileAccess::exists(FileName)) return {};
    QStringList list;
    for (const QString& line : FileAccess::readLines(FileName))
        if (!line.trimmed().isEmpty() && list.size() < Limit) list.append(line);
    return list;
}

void write(const QStringList& recent) {
    FileAccess::writeLines(FileName, recent);
}

} // namespace RecentPages
