/*
 * Makes the name and path of a new page file, words the failure for a name that is too short, and
 * writes the empty page.
 */
#include "score/newthemefile.h"

#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

namespace NewThemeFile {

QString madeFileName(const QString& typed) {
    QString name = typed;
    if (name.right(4).toLower() == u".txt") name.chop(4);
    // The ending is already gone here, so the page digits come last. The minimum keeps the count
    // within a name of one character.
    if (Numbers::leadingNumber(QStringView(name).right(std::min<qsizetype>(2, name.size()))) < 1)
        name += QStringLiteral("01");
    return name + QStringLiteral(".txt");
}

Failure nameTooShort(const QString& pageName) {
    return Failure(Failure::InvalidArgument,
                   QStringLiteral("The page name %1 is too short to name a theme").arg(pageName))
        .explained(QStringLiteral("A page file's name is its theme's name, a two-digit page number and "
                                  ".TXT, as in WALTZ01.TXT"));
}

QString newFilePath(const QString& folder, const QString& fileName) {
    return FileAccess::join(folder, fileName);
}

void writeEmptyPage(const QString& path) {
    // The row labels must be in the grid before it is written; the four numbers are the staves'
    // clefs.
    PageGrid empty;
    empty.writeRowLabels();
    PageFile::write(path, empty, {1, 2, 1, 2});
}

} // namespace NewThemeFile
