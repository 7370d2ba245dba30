/*
 * Keeps the table of visited folders in memory and rewrites it, sorted, to disk. record compares
 * in capitals and hands a new folder to append, which shifts the table when it is full; it does
 * not call qualifies itself. sortAndRewrite sorts a copy, filters out repeats, writes the file and
 * only then replaces the table. They share the module's FolderHistory and HistoryCount and rely on
 * entry 0 staying empty.
 */
#include "shell/folderhistory.h"

#include "shell/shellstate.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

#include <QDir>

namespace FolderHistory {

const QString FileName = QStringLiteral("CantorixHistory.txt");

// Only the first two characters decide a lettered drive, so "C:music" and "C:/music" give the same
// one. The letter keeps its case, hence the comparisons ignoring case below.
QString driveOf(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
    if (p.size() >= 2 && p[1] == u':' && p[0].isLetter()) return QDir::toNativeSeparators(p.left(2) + u'/');
    if (p.startsWith(u'/')) return QDir::toNativeSeparators(QStringLiteral("/"));
    return QString();
}

bool isDriveRoot(const QString& folder) {
    const QString drive = QDir::fromNativeSeparators(driveOf(folder));
    if (drive.isEmpty()) return false;
    QString p = QDir::fromNativeSeparators(folder);
    while (p.size() > drive.size() && p.endsWith(u'/'))
        p.chop(1);
    // "C:" names the drive as well as "C:".
    const QString bare = drive.size() > 1 ? drive.chopped(1) : drive;
    return p.compare(drive, Qt::CaseInsensitive) == 0 || p.compare(bare, Qt::CaseInsensitive) == 0;
}

bool onStartDrive(const QString& folder, const QString& startFolder) {
    const QString drive = driveOf(folder);
    // Two relative paths would both have an empty drive and compare equal, so an empty one is
    // ruled out first.
    return !drive.isEmpty() && drive.compare(driveOf(startFolder), Qt::CaseInsensitive) == 0;
}

bool qualifies(const QString& folder, const QString& startFolder) {
    return !isDriveRoot(folder) && onStartDrive(folder, startFolder);
}

QString append(ShellState& module, const QString& entry) {
    auto& h = module.FolderHistory;
    int count = static_cast<int>(module.HistoryCount);
    QString dropped;
    if (count >= Limit) {
        count = Limit;
        // Saved before the shift overwrites it. Entries 2..100 then move to 1..99 and the new one
        // lands at 100.
        dropped = h[1];
        for (int i = 1; i < Limit; ++i)
            h[i] = h[i + 1];
        h[Limit].clear();
        --count;
    }
    ++count;
    h[count] = entry;
    module.HistoryCount = count;
    return dropped;
}

Recorded record(ShellState& module, const QString& folder) {
    const QString upper = folder.toUpper();
    const int count = static_cast<int>(module.HistoryCount);
    // Starting at the empty entry 0 makes an empty folder count as already present, so it is not
    // added.
    for (int i = 0; i <= count && i <= Limit; ++i)
        if (module.FolderHistory[i].toUpper() == upper) return {};
    Recorded r;
    r.added = true;
    r.entry = upper;
    r.dropped = append(module, upper);
    return r;
}

void shellSort(std::array<QString, 101>& entries, int count) {
    count = std::clamp(count, 0, Limit);
    // With 5 entries the gaps are 2, 1, 0, as 2.5 rounds to 2 and 0.5 to 0. Rounding 0.5 up to 1
    // would keep the loop running for ever.
    int gap = static_cast<int>(Numbers::roundHalfEven(count / 2.0));
    while (gap > 0) {
        for (int i = gap; i <= count - 1; ++i) {
            // Entry i + 1 moves down in steps of gap until the entry below it is not greater.
            for (int j = i - gap + 1; j >= 1; j -= gap) {
                if (QString::compare(entries[j], entries[j + gap], Qt::CaseSensitive) <= 0) break;
                std::swap(entries[j], entries[j + gap]);
            }
        }
        gap = static_cast<int>(Numbers::roundHalfEven(gap / 2.0));
    }
}

QStringList withoutRepeats(const std::array<QString, 101>& entries, int count) {
    QStringList kept;
    QString previous;
    for (int i = 0; i <= std::clamp(count, 0, Limit); ++i) {
        const QString& e = entries[i];
        if (e.isEmpty() || e == previous) continue;
        kept.append(e);
        previous = e;
    }
    return kept;
}

QStringList sortAndRewrite(ShellState& module) {
    std::array<QString, 101> sorted = module.FolderHistory;
    const int count = std::clamp(static_cast<int>(module.HistoryCount), 0, Limit);
    shellSort(sorted, count);
    const QStringList kept = withoutRepeats(sorted, count);
    const QString folder = module.StartFolder.isEmpty() ? FileAccess::workingFolder() : module.StartFolder;
    // This may throw, so it comes before any change to the module.
    FileAccess::writeLines(FileAccess::join(folder, FileName), kept);
    module.FolderHistory = {};
    for (int i = 0; i < kept.size(); ++i)
        module.FolderHistory[i + 1] = kept[i];
    module.HistoryCount = kept.size();
    return kept;
}

} // namespace FolderHistory
