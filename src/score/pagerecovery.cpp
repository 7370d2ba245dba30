/*
 * Keeps the page being edited in one self-describing text file and brings it back at the next
 * start. A snapshot from ofModule goes through format into the file; read checks the file's kind
 * and size, then parse rebuilds the snapshot or throws Failure naming the line at fault. A good
 * snapshot leads to questionText and restoreEdit, a damaged one to setAside and damagedText.
 * Header layout is shared by format and parse, so the two must change together.
 */
#include "score/pagerecovery.h"

#include "score/cantorixmodule.h"
#include "score/gridedit.h"
#include "score/pagefile.h"
#include "score/pagedocument.h"
#include "score/pagegrid.h"
#include "score/pagenavigation.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QUrl>

// Judged from the path alone, so a page read back by parse needs no extra header field for it.
bool UnsavedPage::onPage() const {
    return PageDocument::hasFile(path);
}

namespace PageRecovery {
namespace {

const QByteArray kFirstLine = "Cantorix unsaved page 1";
const QByteArray kKeys[] = {"path", "name", "edited", "bytes", "check"};
// The first line plus one line for each entry of kKeys; parse indexes kKeys by line number, so a
// new key needs this raised too.
constexpr int kHeaderLines = 6;

// Characters of paths kept as they are, so that the file stays readable.
const QByteArray kPlainInPaths = "/\\: ()+,;=@!$&'[]#";

// Line ends and the percent sign itself are escaped, so a path holding either still fits on one
// header line and decodes to the same text.
QByteArray encoded(const QString& text) {
    return QUrl::toPercentEncoding(text, kPlainInPaths);
}

QString decoded(const QByteArray& bytes) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// Taken over the page bytes alone and written as 40 lower-case hex digits, which parse compares as
// text.
QByteArray checkOf(const QByteArray& page) {
    return QCryptographicHash::hash(page, QCryptographicHash::Sha1).toHex();
}

// Being noreturn, it lets parse carry on after a failed test without a return of its own. Lines
// count from 1.
[[noreturn]] void damaged(int line, const QString& what) {
    throw Failure(Failure::TypeMismatch, QStringLiteral("line %1: %2").arg(line).arg(what));
}

} // namespace

QString filePath() {
    return FileAccess::join(FileAccess::workingFolder(), FileName);
}

UnsavedPage ofModule(const CantorixModule& module, const QDateTime& edited) {
    // After DIR the selection slot is empty until a page is chosen: still no page.
    const bool onPage = PageDocument::hasFile(module.selectedPath());
    // The placeholder text keeps the path from being empty, which parse would refuse as naming no
    // page.
    return {onPage ? module.selectedPath() : PageNavigation::NoFileSelectedText,
            onPage ? module.selectedName() : QString(), edited,
            PageFile::format(module.PageGrid, module.StaffClef)};
}

// The keys must come in the order of kKeys, because parse expects each on its own line. The page
// follows the sixth line end unchanged, so its own line ends need no escaping.
QByteArray format(const UnsavedPage& unsaved) {
    QByteArray text = kFirstLine + "\r\n";
    text += "path=" + encoded(unsaved.path) + "\r\n";
    text += "name=" + encoded(unsaved.name) + "\r\n";
    // Stored in UTC, so a change of time zone between two runs does not shift the moment;
    // questionText turns it back to local time.
    text += "edited=" + unsaved.edited.toUTC().toString(Qt::ISODateWithMs).toLatin1() + "\r\n";
    text += "bytes=" + QByteArray::number(unsaved.page.size()) + "\r\n";
    text += "check=" + checkOf(unsaved.page) + "\r\n";
    return text + unsaved.page;
}

UnsavedPage parse(const QByteArray& bytes) {
    qsizetype at = 0;
    QByteArray values[std::size(kKeys)];
    for (int line = 1; line <= kHeaderLines; ++line) {
        const qsizetype end = bytes.indexOf("\r\n", at);
        if (end < 0) damaged(line, QStringLiteral("the file ends before its page"));
        const QByteArray text = bytes.mid(at, end - at);
        // Steps over the two bytes of the line end. After the last header line this leaves the
        // position on the first byte of the page.
        at = end + 2;
        if (line == 1) {
            if (text != kFirstLine)
                damaged(line, QStringLiteral("it does not begin with \"%1\"").arg(QLatin1String(kFirstLine)));
            continue;
        }
        const QByteArray& key = kKeys[line - 2];
        if (!text.startsWith(key + '='))
            damaged(line, QStringLiteral("\"%1=\" was expected").arg(QLatin1String(key)));
        // Drops the key and its equals sign: "bytes=8528" leaves "8528".
        values[line - 2] = text.mid(key.size() + 1);
    }

    UnsavedPage unsaved;
    unsaved.path = decoded(values[0]);
    unsaved.name = decoded(values[1]);
    if (unsaved.path.isEmpty()) damaged(2, QStringLiteral("it names no page"));
    // ISODate also reads the milliseconds that format writes, and the closing Z makes the result
    // UTC.
    unsaved.edited = QDateTime::fromString(QString::fromLatin1(values[2]), Qt::ISODate);
    if (!unsaved.edited.isValid())
        damaged(4, QStringLiteral("\"%1\" is no time").arg(QLatin1String(values[2])));
    bool ok = false;
    const qlonglong size = values[3].toLongLong(&ok);
    if (!ok || size < 0) damaged(5, QStringLiteral("\"%1\" is no size").arg(QLatin1String(values[3])));
    unsaved.page = bytes.mid(at);
    if (unsaved.page.size() != size)
        damaged(7, QStringLiteral("the page has %1 bytes, not %2").arg(unsaved.page.size()).arg(size));
    if (checkOf(unsaved.page) != values[4]) damaged(7, QStringLiteral("the page is not as it was written"));
    return unsaved;
}

bool isKept() {
    // The program's own name as it writes it: one look, where matching the name without regard to
    // case would read the whole folder at every start.
    return QFileInfo::exists(filePath());
}

void keep(const UnsavedPage& unsaved) {
    FileAccess::writeBytes(filePath(), format(unsaved));
}

namespace {
// Refuses what no run of this program wrote before a byte of it is read: a folder or a pipe would
// fail or wait for ever, a large file fill the memory.
void checkReadable(const QString& file) {
    // A missing file is no plain file either, so read and setAside throw here when nothing is
    // kept.
    if (!QFileInfo(file).isFile())
        throw Failure(Failure::TypeMismatch, QStringLiteral("it is not a plain file"));
    // The limit itself still passes; only a larger file is refused.
    if (FileAccess::size(file) > MaxFileBytes)
        throw Failure(Failure::TypeMismatch,
                      QStringLiteral("it is larger than any page the program keeps (%1 bytes)")
                          .arg(FileAccess::size(file)));
}
} // namespace

UnsavedPage read() {
    const QString file = filePath();
    checkReadable(file);
    return parse(FileAccess::readBytes(file));
}

void discard() {
    // Having nothing to remove is no failure, so a caller need not ask isKept first.
    if (!isKept()) return;
    const QString file = filePath();
    if (!FileAccess::remove(file))
        throw Failure(Failure::PermissionDenied, file + QStringLiteral(" could not be removed"));
}

void setAside() {
    const QString file = filePath();
    checkReadable(file);
    // The copy is written before the original is removed, so the bytes stand under at least one
    // name throughout. If the removal fails, both files remain and Failure is thrown.
    FileAccess::writeBytes(FileAccess::join(FileAccess::workingFolder(), DamagedFileName),
                           FileAccess::readBytes(file));
    discard();
}

QString questionText(const UnsavedPage& unsaved) {
    const QString when = unsaved.edited.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString what = unsaved.onPage() ? QStringLiteral("the changes to ") + unsaved.name +
                                                QStringLiteral(" (") + unsaved.path + u')'
                                          : QStringLiteral("the notes written before a page was chosen");
    return QStringLiteral("Cantorix ended without saving ") + what +
           QStringLiteral(" -\r\r\n (last edited ") + when +
           QStringLiteral(")\r\r\n Do you wish to restore them? (No throws them away)");
}

// Here setAside is the flag, hiding the function of that name: true adds the sentence saying where
// the file went.
QString damagedText(const QString& fault, bool setAside) {
    QString text = QStringLiteral("The unsaved work of the last run is not restored: ") + fault + u'.';
    if (setAside) text += QStringLiteral(" Set aside as ") + DamagedFileName + u'.';
    return text;
}

// Fills a copy of the grid and compares it with the present one. Each differing cell becomes a
// change holding row, column, present code and kept code, while equal cells are left out. With no
// difference the edit is still returned, with an empty list.
std::unique_ptr<GridEdit> restoreEdit(PageGrid& grid, const UnsavedPage& unsaved) {
    PageGrid kept = grid;
    PageFile::fill(FileAccess::fromFileBytes(unsaved.page), kept);
    QList<GridEdit::Change> changes;
    // Both bounds are inclusive; rows start at 0 but columns at 1.
    for (int r = 0; r <= PageFile::LastReadRow; ++r)
        for (int c = 1; c <= PageFile::ReadFields; ++c)
            if (grid.code(r, c) != kept.code(r, c)) changes.append({r, c, grid.code(r, c), kept.code(r, c)});
    return std::make_unique<GridEdit>(grid, GridEdit::Kind::Cells, changes,
                                      QStringLiteral("restore the unsaved work"));
}

} // namespace PageRecovery
