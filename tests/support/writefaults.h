#pragma once

// Ways of making the program's writes fail, for the tests of every write path: a file that may not
// grow (EFBIG, no privileges needed), a full disk (ENOSPC, a small tmpfs, root only) and a folder
// that cannot be written (permission denied). And a picture of a folder's files, to see that a
// failed write left every old file as it was and no new file behind.

#include <QByteArray>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>
#include <sys/resource.h>

class QProcess;

namespace WriteFaults {

enum class Kind { FileTooLarge, DiskFull, ReadOnly };

QString kindName(Kind kind);

// One data row for each way of failing, named "NAME, KIND", holding the kind and the case.
template <typename Case> void addRows(const char* name, const Case& c, const QList<Kind>& kinds) {
    for (Kind kind : kinds)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), kindName(kind))))
            << kind << c;
}
// What the message window shows for each: the failure's number and its description.
int failureNumber(Kind kind);
QString description(Kind kind);

// Smaller than every file the fault tests make the program write, the settings file (35 bytes) being
// the smallest, and not 0, so that a write is cut short part-way before it fails.
constexpr qint64 SmallFileLimit = 16;

// EFBIG in this process: while this lives no file grows past `bytes`, and SIGXFSZ is ignored so a
// write past the limit fails rather than ending the process. Only the soft limit is lowered, so it
// can be put back without privileges.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes = SmallFileLimit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_old {};
    struct sigaction m_oldAction {};
};

// The same for a child process: set after its fork, before its exec.
void limitFileSize(QProcess& child, qint64 bytes = SmallFileLimit);

// ENOSPC: a small tmpfs mounted on a temporary folder for as long as this lives. Mounting needs
// root and a system that permits it; whyNot() then says why there is no disk.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes = 1024 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path() const;

    // Fills the disk to its last kilobyte with a filler file at its top; false when it did not fill.
    bool fill();
    // Takes the filler away again.
    void free();

private:
    std::unique_ptr<QTemporaryDir> m_at;
    bool m_mounted = false;
    QString m_whyNot;
};

// A folder, and a file in it when named, that cannot be written for as long as this lives.
// Permission bits do not stop root, so a test run as root also becomes an ordinary user meanwhile
// (real and effective user both: access checks look at the real one), keeping root as the saved user
// to return to. Everything the test still reads must be readable by others.
class WriteProtection {
public:
    explicit WriteProtection(QString folder, QString file = {});
    ~WriteProtection();
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    // Whether writing really fails now: neither a new file in the folder nor the named file opens.
    bool holds() const;

private:
    QString m_folder;
    QString m_file;
    bool m_root = false;
};

// The uid WriteProtection becomes when it runs as root: folders it must still write need to let
// others write.
constexpr unsigned OrdinaryUser = 65534;

// A folder's entries with their bytes, hidden ones included (a folder shows as "<folder>").
using Snapshot = QMap<QString, QByteArray>;
Snapshot snapshot(const QString& folder, const QStringList& ignored = {});
// What differs between two snapshots, one entry a line; empty when nothing does.
QStringList differences(const Snapshot& before, const Snapshot& after);

// Bytes that stand for the earlier contents of an output file: "previous NAME".
QByteArray previousContents(const QString& name);

} // namespace WriteFaults

Q_DECLARE_METATYPE(WriteFaults::Kind)
