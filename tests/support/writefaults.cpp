/*
 * Produces real write errors through kernel limits, a private mount and permission bits, and
 * records folder contents so that a test can compare before and after. The fault classes set their
 * condition in the constructor and undo it in the destructor, so the order in which they go out of
 * scope matters. SmallDisk needs root to mount, while WriteProtection gives root up for its
 * lifetime. Snapshots are plain maps from name to bytes, taken once before and once after the
 * failing write and then compared.
 */
#include "support/writefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WriteFaults {

QString kindName(Kind kind) {
    switch (kind) {
    case Kind::FileTooLarge:
        return QStringLiteral("file size limit");
    case Kind::DiskFull:
        return QStringLiteral("disk full");
    case Kind::ReadOnly:
        return QStringLiteral("read-only folder");
    }
    return {};
}

int failureNumber(Kind kind) {
    // Both ways of running out of room share one number; only their descriptions differ.
    return kind == Kind::ReadOnly ? 70 : 57;
}

QString description(Kind kind) {
    switch (kind) {
    case Kind::FileTooLarge:
        return QStringLiteral("File too large for the disk");
    case Kind::DiskFull:
        return QStringLiteral("Disk full");
    case Kind::ReadOnly:
        return QStringLiteral("Permission denied");
    }
    return {};
}

// --- file size limit ---------------------------------------------------------------------------

FileSizeLimit::FileSizeLimit(qint64 bytes) {
    // The signal is ignored before the limit drops: the default action of SIGXFSZ ends the
    // process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &m_oldAction);
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    struct rlimit lowered = m_old;
    lowered.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &lowered);
}

// Reverse order of the constructor: the limit is lifted while the signal is still ignored.
FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
}

// The size is captured by value because the lambda runs later, when the child starts. Nothing is
// put back, since the limit ends with the child.
void limitFileSize(QProcess& child, qint64 bytes) {
    // Runs between fork and exec: system calls only. An ignored signal stays ignored across exec.
    child.setChildProcessModifier([bytes] {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, nullptr);
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

// --- small disk --------------------------------------------------------------------------------

namespace {
// The leading slash lets this be appended directly to the mount path.
const char kFiller[] = "/filler";
}

SmallDisk::SmallDisk(qint64 bytes) {
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("a disk of its own needs root to mount");
        return;
    }
    m_at = std::make_unique<QTemporaryDir>();
    if (!m_at->isValid()) {
        m_whyNot = QStringLiteral("no temporary folder to mount on");
        return;
    }
    const QByteArray at = QFile::encodeName(m_at->path());
    // The default size gives "size=1048576,mode=0777". The open mode lets a process that is no
    // longer root write there too.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (::mount("tmpfs", at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_whyNot =
            QStringLiteral("mount of a tmpfs refused: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

// Unmounting happens before m_at is destroyed, so the temporary folder is an ordinary one again
// when it is removed. MNT_DETACH succeeds even while files there are still open.
SmallDisk::~SmallDisk() {
    if (!m_mounted) return;
    free();
    // Whatever a failed test left there goes with the disk.
    ::umount2(QFile::encodeName(m_at->path()).constData(), MNT_DETACH);
}

QString SmallDisk::path() const {
    return m_mounted ? m_at->path() : QString();
}

bool SmallDisk::fill() {
    if (!m_mounted) return false;
    const QByteArray name = QFile::encodeName(m_at->path()) + kFiller;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Large pieces first, then kilobytes, so that less than one is left.
    static const QByteArray piece(64 * 1024, 'F');
    int error = 0;
    for (const qsizetype size : {qsizetype(64 * 1024), qsizetype(1024)}) {
        for (;;) {
            const ssize_t n = ::write(fd, piece.constData(), static_cast<size_t>(size));
            if (n == size) continue;
            // A short write sets no errno, so it is counted as a full disk. With 100 KiB left, one
            // 64 KiB piece fits and the next may return only 36 KiB; the kilobyte pass then takes
            // what remains.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        // Another error, such as EFBIG, says nothing about free space, so filling stops and the
        // result is false.
        if (error != ENOSPC) break;
    }
    ::close(fd);
    return error == ENOSPC;
}

void SmallDisk::free() {
    if (m_mounted) ::unlink((QFile::encodeName(m_at->path()) + kFiller).constData());
}

// --- write protection --------------------------------------------------------------------------

WriteProtection::WriteProtection(QString folder, QString file)
    : m_folder(std::move(folder)), m_file(std::move(file)) {
    ::chmod(QFile::encodeName(m_folder).constData(), 0555);
    if (!m_file.isEmpty()) ::chmod(QFile::encodeName(m_file).constData(), 0444);
    // Comes after the chmod calls, which need the owner or root. If the switch fails the process
    // stays root and holds() reports false.
    if (::geteuid() == 0) m_root = ::setresuid(OrdinaryUser, OrdinaryUser, 0) == 0;
}

WriteProtection::~WriteProtection() {
    // Root is regained first, as the ordinary user may not change the modes of root's files. The
    // modes set below are fixed, whatever they were earlier.
    if (m_root) (void)::setresuid(0, 0, 0);
    ::chmod(QFile::encodeName(m_folder).constData(), 0755);
    if (!m_file.isEmpty()) ::chmod(QFile::encodeName(m_file).constData(), 0644);
}

bool WriteProtection::holds() const {
    QFile probe(QDir(m_folder).filePath(QStringLiteral("probe.tmp")));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    // Append opens for writing without truncating, so the check leaves the file's bytes intact
    // even when it succeeds.
    return m_file.isEmpty() || !QFile(m_file).open(QIODevice::Append);
}

// --- snapshots ---------------------------------------------------------------------------------

Snapshot snapshot(const QString& folder, const QStringList& ignored) {
    Snapshot files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (ignored.contains(e.fileName())) continue;
        if (e.isDir()) {
            // Subfolders are not entered, so a change inside one goes unseen.
            files.insert(e.fileName(), QByteArrayLiteral("<folder>"));
            continue;
        }
        QFile f(e.filePath());
        files.insert(e.fileName(),
                     f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<unreadable>"));
    }
    return files;
}

// The first pass finds missing and changed entries, the second new ones. Bytes are compared but
// only sizes are reported, so an edit of equal length reads "changed from 20 to 20 bytes", and a
// new folder counts as 8 bytes, the length of its marker.
QStringList differences(const Snapshot& before, const Snapshot& after) {
    QStringList found;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            found << it.key() + QStringLiteral(" is gone");
        else if (after.value(it.key()) != it.value())
            found << QStringLiteral("%1 changed from %2 to %3 bytes")
                         .arg(it.key())
                         .arg(it.value().size())
                         .arg(after.value(it.key()).size());
    }
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            found << QStringLiteral("%1 is new (%2 bytes)").arg(it.key()).arg(it.value().size());
    return found;
}

// The name makes each file's contents distinct: "a.txt" gives 16 bytes, line end included.
QByteArray previousContents(const QString& name) {
    return "previous " + QFile::encodeName(name) + "\r\n";
}

} // namespace WriteFaults
