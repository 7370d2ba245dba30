#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Several files of one folder written as one: all of them take their new contents, or none does.
// Each new file is first written whole beside its target under a temporary name; commit() then notes
// the swap in a journal in the folder (SwapJournalName), puts every file in its place, removes the
// files that are to go, and removes the journal. A program killed or a system stopped in the middle
// of that leaves the journal, and the next look at the folder through FileAccess finishes the swap;
// one stopped before it leaves only temporary files, which that look removes. Failures are thrown as
// Failure, as FileAccess's writes throw them; a failure before the swap leaves every old file byte for
// byte and nothing new beside it.
namespace FileAccess {

// The journal of a swap in progress, in the folder of the swap.
inline constexpr char SwapJournalName[] = ".cantorix-swap";

class FileSet {
public:
    // The files written are in `folder` (the working folder when empty); a file named there that is a
    // link has its target written, as writeBytes does.
    explicit FileSet(const QString& folder);
    // Without commit(), whatever was staged is removed again.
    ~FileSet();
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Writes the new contents of the file at path (its name matched ignoring case) beside it and puts
    // them on the disk; the old file stays as it is until commit(). A file the user has made
    // read-only is refused (70).
    void stage(const QString& path, const QByteArray& bytes);
    // The file at path is removed once every staged file is in place.
    void removeAfter(const QString& path);
    // Puts every staged file in its place, then removes the files to remove. errorContext is set to
    // the file in hand before each step, for the message of a failure.
    void commit(QString& errorContext);

private:
    struct Entry {
        QString path;       // as the caller named it
        QByteArray target;  // the file that takes the new contents
        QByteArray staging; // where they are meanwhile
    };
    void discard();

    QString m_folder;
    QByteArray m_folderName;
    QList<Entry> m_entries;
    QList<QByteArray> m_removals;
    bool m_done = false;
};

} // namespace FileAccess
