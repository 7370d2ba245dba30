#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

class GridEdit;
class PageGrid;
struct CantorixModule;

// The unsaved page as the editor keeps it beside the program while it has edits not yet written, so
// that a kill, a crash or a power cut loses none of them: the next start offers the page back.
struct UnsavedPage {
    QString path;     // the selected page; "No File Selected Yet" for notes written before one was chosen
    QString name;     // the selected page's name (empty before a page was chosen)
    QDateTime edited; // when it was last edited
    QByteArray page;  // the page as Save It writes it

    bool onPage() const;
    friend bool operator==(const UnsavedPage&, const UnsavedPage&) = default;
};

// The file of the unsaved page, in the working folder (never beside the theme, whose folder the user
// may not be able to write to and whose files the chooser lists):
//
//     Cantorix unsaved page 1
//     path=/home/ann/themes/WALTZ01.TXT
//     name=WALTZ01.TXT
//     edited=2027-01-02T05:24:36.250Z
//     bytes=8528
//     check=<SHA-1 of the page, in hex>
//     <the page file's bytes>
//
// Path and name are percent-encoded where a line end or a character outside ASCII would stand. The
// size and the check tell a damaged file from a whole one.
namespace PageRecovery {

inline const QString FileName = QStringLiteral("CantorixUnsaved.txt");
// Where a damaged file is set aside, so that it is not offered again and can still be looked at.
inline const QString DamagedFileName = QStringLiteral("CantorixUnsaved.damaged.txt");
// A page is 8528 bytes; anything much larger is no file of this program's.
constexpr qint64 MaxFileBytes = 64 * 1024;
// How long after an edit the page is kept at the latest: an edit starts the wait, later edits do
// not restart it, so steady typing still reaches the file.
constexpr int KeepDelayMs = 2000;

// The page on screen in the module, last edited at `edited`.
UnsavedPage ofModule(const CantorixModule& module, const QDateTime& edited);

QByteArray format(const UnsavedPage& unsaved);
// Throws Failure saying what is wrong, on which line, when the bytes are not a whole file.
UnsavedPage parse(const QByteArray& bytes);

// The file's full path, in the working folder.
QString filePath();
// The file in the working folder: whether there is one (a single look at the folder), written whole
// and atomically, read (throws Failure saying what is wrong), removed when there is one.
bool isKept();
void keep(const UnsavedPage& unsaved);
UnsavedPage read();
void discard();
// A damaged file moved out of the way under DamagedFileName (replacing an older one); throws Failure,
// leaving it where it is, when it is no plain file or too large to be a kept page.
void setAside();

// The question at start-up, naming the page and when it was last edited.
QString questionText(const UnsavedPage& unsaved);
// What the message window says of a damaged file (its context names the file): the fault, and
// where the file went.
QString damagedText(const QString& fault, bool setAside);

// The edit that puts the kept page into the grid as it stands: every cell a page file holds that
// differs, as one step of the history.
std::unique_ptr<GridEdit> restoreEdit(PageGrid& grid, const UnsavedPage& unsaved);

} // namespace PageRecovery
