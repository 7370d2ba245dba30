#include "shell/fileset.h"

#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/fileaccessinternal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <climits>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileAccess {

#ifdef Q_OS_UNIX
namespace {

// Commits of this process under way: a journal of this process found while none is running is the
// remainder of one that failed, and may be finished like a killed program's.
std::atomic<int> g_commitsRunning{0};

QByteArray readSmallFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || bytes.size() > 16 * 1024 * 1024) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

bool entryExists(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray folderPart(const QByteArray& path) {
    const qsizetype cut = path.lastIndexOf('/');
    if (cut < 0) return QByteArrayLiteral(".");
    if (cut == 0) return QByteArrayLiteral("/");
    return path.left(cut);
}

// A process by the marks that tell it from a later one given the same id: the system's boot and
// the process's start.
struct Owner {
    qint64 pid = 0;
    QByteArray boot;
    QByteArray start;
};

QByteArray startOf(qint64 pid) {
    const QByteArray stat = readSmallFile("/proc/" + QByteArray::number(pid) + "/stat");
    // The name in brackets may hold blanks; the fields after it are counted from the third.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

const Owner& self() {
    static const Owner me = [] {
        Owner o;
        o.pid = ::getpid();
        o.boot = readSmallFile("/proc/sys/kernel/random/boot_id").trimmed();
        o.start = startOf(o.pid);
        return o;
    }();
    return me;
}

bool processAlive(qint64 pid) {
    if (pid <= 0 || pid > 0x7fffffff) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool ownerAlive(const Owner& owner) {
    if (owner.pid == self().pid && owner.boot == self().boot && owner.start == self().start)
        return g_commitsRunning.load() > 0;
    if (!owner.boot.isEmpty() && !self().boot.isEmpty() && owner.boot != self().boot) return false;
    if (!processAlive(owner.pid)) return false;
    if (!owner.start.isEmpty()) {
        const QByteArray start = startOf(owner.pid);
        if (!start.isEmpty() && start != owner.start) return false;
    }
    return true;
}

// The journal: one line a step, names percent-encoded, relative to the journal's folder unless they
// lie elsewhere, and a closing line that shows it whole.
const QByteArray kJournalHeading = "cantorix swap 1";

struct Journal {
    Owner owner;
    QList<std::pair<QByteArray, QByteArray>> puts; // staging, target
    QList<QByteArray> removals;
};

QByteArray journalName(const QByteArray& folder, const QByteArray& path) {
    const QByteArray prefix = folder + '/';
    if (path.startsWith(prefix) && path.indexOf('/', prefix.size()) < 0) return path.mid(prefix.size());
    if (folder == "." && !path.contains('/')) return path;
    return QFile::encodeName(QFileInfo(QFile::decodeName(path)).absoluteFilePath());
}

QByteArray journalPath(const QByteArray& folder, const QByteArray& name) {
    return name.startsWith('/') ? name : folder + '/' + name;
}

QByteArray journalText(const QByteArray& folder, const Journal& j) {
    QByteArray text = kJournalHeading + '\n';
    text += "owner " + QByteArray::number(j.owner.pid) + ' ' + (j.owner.boot.isEmpty() ? "-" : j.owner.boot) +
            ' ' + (j.owner.start.isEmpty() ? "-" : j.owner.start) + '\n';
    for (const auto& [staging, target] : j.puts)
        text += "put " + journalName(folder, staging).toPercentEncoding() + ' ' +
                journalName(folder, target).toPercentEncoding() + '\n';
    for (const QByteArray& r : j.removals)
        text += "remove " + journalName(folder, r).toPercentEncoding() + '\n';
    return text + "end\n";
}

bool parseJournal(const QByteArray& folder, const QByteArray& text, Journal& j) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3 || lines[0] != kJournalHeading) return false;
    bool ended = false;
    for (qsizetype i = 1; i < lines.size() && !ended; ++i) {
        const QList<QByteArray> f = lines[i].split(' ');
        if (f[0] == "owner" && f.size() == 4) {
            j.owner.pid = f[1].toLongLong();
            j.owner.boot = f[2] == "-" ? QByteArray() : f[2];
            j.owner.start = f[3] == "-" ? QByteArray() : f[3];
        } else if (f[0] == "put" && f.size() == 3) {
            j.puts.append({journalPath(folder, QByteArray::fromPercentEncoding(f[1])),
                           journalPath(folder, QByteArray::fromPercentEncoding(f[2]))});
        } else if (f[0] == "remove" && f.size() == 2) {
            j.removals.append(journalPath(folder, QByteArray::fromPercentEncoding(f[1])));
        } else if (f[0] == "end" && f.size() == 1) {
            ended = true;
        } else {
            return false;
        }
    }
    return ended && j.owner.pid > 0;
}

void syncFoldersOf(const QList<QByteArray>& paths) {
    QSet<QByteArray> folders;
    for (const QByteArray& p : paths)
        folders.insert(folderPart(p));
    for (const QByteArray& f : folders)
        Internal::syncFolder(f);
}

// The steps of a journal from the first rename on; false when a rename fails, the journal then kept
// for the next try.
bool completeSwap(const QByteArray& journal, const Journal& j, int* error = nullptr) {
    QList<QByteArray> touched;
    for (const auto& [staging, target] : j.puts) {
        // A file already in its place has no staging name any more.
        if (!entryExists(staging)) continue;
        if (::rename(staging.constData(), target.constData()) != 0) {
            if (error) *error = errno;
            return false;
        }
        touched.append(target);
    }
    syncFoldersOf(touched);
    for (const QByteArray& r : j.removals)
        ::unlink(r.constData());
    syncFoldersOf(j.removals);
    ::unlink(journal.constData());
    Internal::syncFolder(folderPart(journal));
    return true;
}

// A journal left in the folder by a program that stopped: the swap is finished when every new file
// was staged whole (the journal is written only then), else undone. live: it belongs to a program
// still at work.
bool recoverJournal(const QByteArray& folder, bool& live) {
    const QByteArray path = folder + '/' + SwapJournalName;
    if (!entryExists(path)) return false;
    Journal j;
    if (!parseJournal(folder, readSmallFile(path), j)) {
        // Not a journal this program wrote whole: it names nothing that could be finished.
        ::unlink(path.constData());
        return true;
    }
    if (ownerAlive(j.owner)) {
        live = true;
        return false;
    }
    bool whole = true;
    for (const auto& [staging, target] : j.puts)
        if (!entryExists(staging) && !entryExists(target)) whole = false;
    if (whole) {
        completeSwap(path, j);
        return true;
    }
    for (const auto& p : j.puts)
        ::unlink(p.first.constData());
    ::unlink(path.constData());
    Internal::syncFolder(folder);
    return true;
}

// ".NAME.cantorix-PID-RANDOM.tmp": the process id, or 0 when the name is no temporary file of ours.
qint64 temporaryOwner(const char* name) {
    const QByteArray n(name);
    if (!n.startsWith('.') || !n.endsWith(".tmp")) return 0;
    const qsizetype mark = n.lastIndexOf(".cantorix-");
    if (mark <= 0) return 0;
    const QByteArray rest = n.mid(mark + 10, n.size() - mark - 10 - 4);
    const qsizetype dash = rest.indexOf('-');
    if (dash <= 0) return 0;
    bool ok = false;
    const qint64 pid = rest.left(dash).toLongLong(&ok);
    return ok ? pid : 0;
}

bool sweepTemporaries(const QByteArray& folder, bool& live) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    bool removed = false;
    while (const dirent* e = ::readdir(dir)) {
        const qint64 pid = temporaryOwner(e->d_name);
        if (pid == 0) continue;
        if (pid == self().pid || processAlive(pid)) {
            live = true;
            continue;
        }
        if (::unlink((folder + '/' + e->d_name).constData()) == 0) removed = true;
    }
    ::closedir(dir);
    return removed;
}

struct FolderStamp {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderStamp& o) const { return device == o.device && inode == o.inode; }
};
size_t qHash(const FolderStamp& s, size_t seed = 0) {
    return ::qHash(quint64(s.device), seed) ^ ::qHash(quint64(s.inode), seed);
}
struct Looked {
    qint64 seconds;
    long nanoseconds;
};

QMutex g_tidyLock;
QHash<FolderStamp, Looked>& lookedAt() {
    static QHash<FolderStamp, Looked> folders;
    return folders;
}

bool tidyFolder(const QByteArray& folder) {
    struct stat st;
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const FolderStamp key{st.st_dev, st.st_ino};
    const QMutexLocker lock(&g_tidyLock);
    const auto seen = lookedAt().constFind(key);
    if (seen != lookedAt().constEnd() && seen->seconds == st.st_mtim.tv_sec &&
        seen->nanoseconds == st.st_mtim.tv_nsec)
        return false;
    bool live = false;
    bool changed = recoverJournal(folder, live);
    changed = sweepTemporaries(folder, live) || changed;
    if (changed) ::stat(folder.constData(), &st);
    // A folder whose clock is coarse may change again within the same second unseen: one changed
    // lately is looked at again, as is one where another program is at work.
    const bool recent = st.st_mtim.tv_sec + 3 > QDateTime::currentSecsSinceEpoch();
    if (live || recent)
        lookedAt().remove(key);
    else
        lookedAt().insert(key, {st.st_mtim.tv_sec, st.st_mtim.tv_nsec});
    return changed;
}

} // namespace

namespace Internal {

bool tidyFolderOf(const QString& path) {
    const QByteArray p = QFile::encodeName(QDir::fromNativeSeparators(path));
    bool changed = tidyFolder(folderPart(p));
    struct stat st;
    if (::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode)) changed = tidyFolder(p) || changed;
    return changed;
}

} // namespace Internal

FileSet::FileSet(const QString& folder) {
    m_folder = folder.isEmpty() ? QString() : resolve(folder);
    m_folderName =
        m_folder.isEmpty() ? QByteArrayLiteral(".") : QFile::encodeName(QDir::fromNativeSeparators(m_folder));
    while (m_folderName.size() > 1 && m_folderName.endsWith('/'))
        m_folderName.chop(1);
}

FileSet::~FileSet() {
    if (!m_done) discard();
}

void FileSet::discard() {
    for (const Entry& e : m_entries)
        ::unlink(e.staging.constData());
    m_entries.clear();
}

void FileSet::stage(const QString& path, const QByteArray& bytes) {
    const QString targetPath = Internal::writeTarget(path);
    Entry entry{path, QFile::encodeName(QDir::fromNativeSeparators(targetPath)), {}};
    // A name the folder cannot hold is refused before anything is staged: its rename would fail after
    // the journal, and the swap could never be finished.
    if (entry.target.size() - entry.target.lastIndexOf('/') - 1 > NAME_MAX)
        Internal::failWriteErrno(targetPath, ENAMETOOLONG);
    struct stat old;
    const bool replacing = ::stat(entry.target.constData(), &old) == 0;
    // A file the user has made read-only is not replaced behind their back.
    if (replacing && ::faccessat(AT_FDCWD, entry.target.constData(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        Internal::failWriteErrno(targetPath, errno);
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        entry.staging = Internal::temporaryName(entry.target);
        fd = ::open(entry.staging.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) Internal::failWriteErrno(targetPath, errno);
    }
    if (replacing) ::fchmod(fd, old.st_mode & 07777);
    if (!Internal::writeAll(fd, bytes) || !Internal::syncToDisk(fd)) {
        const int error = errno;
        ::close(fd);
        ::unlink(entry.staging.constData());
        Internal::failWriteErrno(targetPath, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(entry.staging.constData());
        Internal::failWriteErrno(targetPath, error);
    }
    // The same file staged again: its later contents count.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].target != entry.target) continue;
        ::unlink(m_entries[i].staging.constData());
        m_entries.removeAt(i);
        break;
    }
    m_entries.append(entry);
}

void FileSet::removeAfter(const QString& path) {
    const QByteArray p = QFile::encodeName(QDir::fromNativeSeparators(resolve(path)));
    if (!p.isEmpty() && entryExists(p) && !m_removals.contains(p)) m_removals.append(p);
}

void FileSet::commit(QString& errorContext) {
    if (m_done) return;
    if (m_entries.isEmpty() && m_removals.isEmpty()) {
        m_done = true;
        return;
    }
    Journal j;
    j.owner = self();
    QList<QByteArray> staged;
    for (const Entry& e : m_entries) {
        j.puts.append({e.staging, e.target});
        staged.append(e.staging);
    }
    j.removals = m_removals;
    // The staged names are on the disk before the journal that names them.
    syncFoldersOf(staged);

    const QByteArray journal = m_folderName + '/' + SwapJournalName;
    errorContext = m_folder.isEmpty() ? QString::fromLatin1(SwapJournalName)
                                      : FileAccess::join(m_folder, QString::fromLatin1(SwapJournalName));
    const QByteArray text = journalText(m_folderName, j);
    const QByteArray draft = Internal::temporaryName(journal);
    auto fail = [&](int error) {
        ::unlink(draft.constData());
        discard();
        Internal::failWriteErrno(errorContext, error);
    };
    const int fd = ::open(draft.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) fail(errno);
    if (!Internal::writeAll(fd, text) || !Internal::syncToDisk(fd)) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    if (::close(fd) != 0) fail(errno);

    // One swap a folder at a time: the journal takes its name only where there is none.
    for (int attempt = 0;; ++attempt) {
        if (::link(draft.constData(), journal.constData()) == 0) {
            ::unlink(draft.constData());
            break;
        }
        const int error = errno;
        if (error == EEXIST) {
            bool live = false;
            {
                const QMutexLocker lock(&g_tidyLock);
                recoverJournal(m_folderName, live);
            }
            if (attempt < 3 && !entryExists(journal)) continue;
            ::unlink(draft.constData());
            discard();
            throw Failure(Failure::PathFileAccess,
                          QStringLiteral("Another program is writing pages in this folder"));
        }
        // A file system without links: the name is taken if it is still free.
        if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK) {
            if (entryExists(journal) && attempt < 3) {
                bool live = false;
                const QMutexLocker lock(&g_tidyLock);
                recoverJournal(m_folderName, live);
                continue;
            }
            if (!entryExists(journal) && ::rename(draft.constData(), journal.constData()) == 0) break;
        }
        fail(error == EEXIST ? EACCES : error);
    }
    Internal::syncFolder(m_folderName);

    // From here on the swap is finished, now or at the next look at the folder.
    m_done = true;
    struct Running {
        Running() { ++g_commitsRunning; }
        ~Running() { --g_commitsRunning; }
    } running;
    int error = 0;
    if (!completeSwap(journal, j, &error)) {
        // The journal stays: the next look at the folder, once this commit is over, finishes it.
        for (const Entry& e : m_entries)
            if (entryExists(e.staging)) {
                errorContext = e.path;
                break;
            }
        Internal::failWriteErrno(errorContext, error);
    }
    for (const QByteArray& r : m_removals)
        if (entryExists(r)) {
            errorContext = QFile::decodeName(r);
            Internal::failWriteErrno(errorContext, EACCES);
        }
}

#else

// Elsewhere each file is written whole by itself, at commit().
namespace Internal {
bool tidyFolderOf(const QString&) {
    return false;
}
} // namespace Internal

FileSet::FileSet(const QString& folder) : m_folder(folder) {}
FileSet::~FileSet() = default;
void FileSet::discard() {
    m_entries.clear();
}
void FileSet::stage(const QString& path, const QByteArray& bytes) {
    m_entries.append({path, {}, bytes});
}
void FileSet::removeAfter(const QString& path) {
    m_removals.append(QFile::encodeName(resolve(path)));
}
void FileSet::commit(QString& errorContext) {
    m_done = true;
    for (const Entry& e : m_entries) {
        errorContext = e.path;
        writeBytes(e.path, e.staging);
    }
    for (const QByteArray& r : m_removals)
        QFile::remove(QFile::decodeName(r));
}
#endif

} // namespace FileAccess
