/*
 * Keeps an export from silently replacing files whose names match its own but for case.
 * askToReplace puts the question to the user, and check refuses by throwing. write runs check, the
 * writing and removeTwins in that order, so the old files go only once the new one is complete.
 * The list of such files comes from FileAccess::caseTwinsOf, which leaves out the file of the very
 * name.
 */
#include "shell/exportfile.h"

#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include <QDir>
#include <QFile>

namespace ExportFile {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// "a.mid", "a.mid and A.MID", "a.mid, A.mid and A.MID"
QString names(const QStringList& twins) {
    QStringList shownNames;
    for (const QString& t : twins)
        shownNames << FileAccess::nameOf(t);
    // Needs at least one name, which replaceQuestion makes sure of. A single name leaves here,
    // since the lines below would put " and " before it.
    if (shownNames.size() == 1) return shownNames.first();
    const QString last = shownNames.takeLast();
    return shownNames.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

void check(const QString& path, Twins twins) {
    if (twins == Twins::Replace) return;
    const QStringList found = FileAccess::caseTwinsOf(path);
    if (found.isEmpty()) return;
    throw Failure(Failure::FileExists,
                  QStringLiteral("%1 already exists, a file whose name differs from %2 only in case; it is "
                                 "not replaced")
                      .arg(shown(found.first()), FileAccess::nameOf(path)));
}

void write(const QString& path, const QByteArray& bytes, Twins twins) {
    check(path, twins);
    FileAccess::writeBytesExact(path, bytes);
    removeTwins(path);
}

void removeTwins(const QString& path) {
    // QFile::remove takes the name as it stands; FileAccess::remove ignores case and, if the twin
    // were already gone, would find and delete the new file.
    for (const QString& twin : FileAccess::caseTwinsOf(path))
        if (!QFile::remove(twin))
            throw Failure(Failure::PermissionDenied,
                          QStringLiteral("%1 was written, but %2, which it replaces, could not be taken away")
                              .arg(shown(FileAccess::exactPath(path)), shown(twin)));
}

QString replaceQuestion(const QString& path) {
    const QStringList twins = FileAccess::caseTwinsOf(path);
    if (twins.isEmpty()) return {};
    const bool one = twins.size() == 1;
    // All six values go in with one arg call, so a %1 inside a file name stays as text.
    return QStringLiteral("%1 already %2 in %3, %4 from %5 only in case.\r\nDo you want to replace %6?")
        .arg(names(twins), one ? QStringLiteral("exists") : QStringLiteral("exist"),
             shown(FileAccess::folderOf(FileAccess::exactPath(path)).isEmpty()
                       ? FileAccess::workingFolder()
                       : FileAccess::folderOf(FileAccess::exactPath(path))),
             one ? QStringLiteral("its name differing") : QStringLiteral("their names differing"),
             FileAccess::nameOf(path), one ? QStringLiteral("it") : QStringLiteral("them"));
}

bool askToReplace(Dialogs& dialogs, const QString& path) {
    const QString question = replaceQuestion(path);
    if (question.isEmpty()) return true;
    // Any answer but Yes counts as a refusal.
    return dialogs.ask(question, Dialogs::Icon::Exclamation, Dialogs::Buttons::YesNo, Dialogs::Answer::No) ==
           Dialogs::Answer::Yes;
}

} // namespace ExportFile
