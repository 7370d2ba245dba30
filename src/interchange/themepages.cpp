/*
 * Turns a typed theme name into numbered page file names, lists the pages that exist and replaces
 * a theme's pages as one set. write stages the new pages in a FileSet, registers the leftover old
 * ones for removal and then commits, so the order of these three steps matters.
 */
#include "interchange/themepages.h"

#include "score/pagefile.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/fileset.h"

#include <array>

namespace ThemePages {

namespace {

constexpr int kLastPage = 99;

QString pathOf(const QString& folder, const QString& name) {
    return folder.isEmpty() ? name : FileAccess::join(folder, name);
}

} // namespace

QString themeName(const QString& typed) {
    QString name = typed;
    if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        name.chop(4);
        // Digits go only after an ending was cut: "WALTZ01.TXT" gives WALTZ, but a typed "WALTZ01"
        // keeps its digits.
        if (name.size() >= 2 && name.back().isDigit() && name[name.size() - 2].isDigit()) name.chop(2);
    }
    return name;
}

QString pageFileName(const QString& theme, int page) {
    return theme + QStringLiteral("%1.TXT").arg(page, 2, 10, QLatin1Char('0'));
}

bool isTuningName(const QString& theme) {
    return theme.toUpper().startsWith(QLatin1String("TUNING"));
}

QStringList existingPages(const QString& folder, const QString& theme) {
    QStringList found;
    // Every number is tried, so a gap in the numbering does not hide later pages.
    for (int page = 1; page <= kLastPage; ++page) {
        const QString path = pathOf(folder, pageFileName(theme, page));
        if (FileAccess::exists(path)) found << FileAccess::nameOf(FileAccess::resolve(path));
    }
    return found;
}

QStringList write(const QString& folder, const QString& theme, const QList<PageGrid>& pages,
                  QString& errorContext) {
    static constexpr std::array<int, 4> kClefs{1, 2, 1, 2};
    // The theme is replaced as a whole: every new page is staged before any old one is touched, and
    // the pages after the last new one go only once the new ones are in place.
    FileAccess::FileSet set(folder);
    QStringList written;
    for (int page = 1; page <= int(pages.size()); ++page) {
        const QString path = pathOf(folder, pageFileName(theme, page));
        // Set before the call that can throw, so the caller can name the file that failed.
        errorContext = path;
        set.stage(path, PageFile::format(pages[page - 1], kClefs));
        written << pageFileName(theme, page);
    }
    for (int page = int(pages.size()) + 1; page <= kLastPage; ++page) {
        const QString path = pathOf(folder, pageFileName(theme, page));
        // With three new pages, numbers 04 to 99 are looked at and only those that exist are
        // registered.
        if (FileAccess::exists(path)) set.removeAfter(path);
    }
    set.commit(errorContext);
    // Reached only when the commit did not throw; after a failure the context stays for the
    // caller.
    errorContext.clear();
    return written;
}

} // namespace ThemePages
