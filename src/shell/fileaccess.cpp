#include "shell/fileaccess.h"

#include "shell/failure.h"
#include "shell/fileaccessinternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileAccess {

namespace {

// The existence test comes before the listing, so an exact match wins without a scan of the
// folder. With "Page.TXT" on disk, "page.txt" returns "Page.TXT"; if several entries differ only
// in case, the first one listed is taken. A name without a match comes back as given, so a path to
// a file yet to be made still resolves.
QString matchInFolder(const QString& folder, const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..") return name;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (QFileInfo::exists(dir.filePath(name))) return name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return name;
}

// A folder where a file was to be read. The number's usual explanation speaks of a read-only disk,
// which only fits a write.
Failure folderNotFile(const QString& path) {
    static const QRegularExpression pageName(QStringLiteral("\\d\\d\\.txt$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const bool page = pageName.match(QDir::fromNativeSeparators(path)).hasMatch();
    return Failure::of(Failure::PathFileAccess)
        .explained(page ? QStringLiteral("This path is a folder, not a page file")
                        : QStringLiteral("This path is a folder, not a file"));
}

// A name the file system cannot take: the longest part named, with the limit it passes.
Failure nameTooLong(const QString& path) {
    constexpr int nameLimit = 255;
    QByteArray longest;
    for (const QString& part : QDir::fromNativeSeparators(path).split(u'/')) {
        const QByteArray bytes = QFile::encodeName(part);
        if (bytes.size() > longest.size()) longest = bytes;
    }
    const Failure f(Failure::PathFileAccess, QStringLiteral("File name too long"));
    if (longest.size() <= nameLimit)
        return f.explained(QStringLiteral("The path is longer than the system allows (%1 bytes)")
                               .arg(QFile::encodeName(path).size()));
    return f.explained(QStringLiteral("A file name holds at most %1 bytes; this one holds %2")
                           .arg(nameLimit)
                           .arg(longest.size()));
}

[[noreturn]] void failOpen(const QString& path, int errnoValue) {
    const QFileInfo info(path);
    if (info.isDir()) throw folderNotFile(path);
    if (errnoValue == ENAMETOOLONG) throw nameTooLong(path);
    const QString folder = info.path();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) throw Failure::of(Failure::PathNotFound);
    if (errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS)
        throw Failure::of(Failure::PermissionDenied);
    if (!info.exists()) throw Failure::of(Failure::FileNotFound);
    throw Failure::of(Failure::PathFileAccess);
}

// The explanations of a refused input: the message window's usual ones speak of writing.
const QString NotAFileExplained =
    QStringLiteral("Only a file can be read here, not a folder, a device or a pipe");
const QString TooLargeExplained =
    QStringLiteral("No real file of its kind is that large: is it the right file?");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void failNotAFile(const QString& path, const QString& what) {
    // A folder is told as such, and a page's folder as no page file.
    if (what == QLatin1String("a folder")) throw folderNotFile(path);
    throw Failure(Failure::PathFileAccess, QStringLiteral("%1 is %2, not a file").arg(shown(path), what))
        .explained(NotAFileExplained);
}

[[noreturn]] void failTooLarge(const QString& path, qint64 bytes, const Input& input) {
    throw Failure(Failure::InvalidFileFormat,
                  QStringLiteral("%1 is %2 bytes long, more than %3 can be (%4 bytes at most)")
                      .arg(shown(path))
                      .arg(bytes)
                      .arg(QLatin1String(input.kind))
                      .arg(input.maxBytes))
        .explained(TooLargeExplained);
}

#ifdef Q_OS_UNIX
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISCHR(mode)) return QStringLiteral("a device");
    if (S_ISBLK(mode)) return QStringLiteral("a disk device");
    if (S_ISFIFO(mode)) return QStringLiteral("a pipe");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    return QStringLiteral("no regular file");
}

void checkInput(const QString& given, const struct stat& st, const Input* input) {
    if (!S_ISREG(st.st_mode)) failNotAFile(given, kindOf(st.st_mode));
    if (input && st.st_size > input->maxBytes) failTooLarge(given, st.st_size, *input);
}

// An input file opened for reading once it is known to be a regular file within its limit. It is
// opened without waiting, and looked at again once open, so that a pipe put in its place in between
// neither blocks nor is read.
class InputFile {
public:
    InputFile(const QString& given, const QString& resolved, const Input* input) {
        const QByteArray name = QFile::encodeName(resolved);
        struct stat st;
        if (::stat(name.constData(), &st) != 0) failOpen(resolved, errno);
        checkInput(given, st, input);
        m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (m_fd < 0) failOpen(resolved, errno);
        if (::fstat(m_fd, &st) != 0) throw Failure::of(Failure::DeviceIO);
        checkInput(given, st, input);
        m_size = st.st_size;
    }
    ~InputFile() { ::close(m_fd); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Every byte, up to one past the limit so that a file grown meanwhile is still refused.
    QByteArray readAll(const QString& given, const Input& input) {
        QByteArray bytes;
        bytes.resize(static_cast<qsizetype>(m_size));
        qint64 have = 0;
        for (;;) {
            if (have == bytes.size()) {
                if (have > input.maxBytes) failTooLarge(given, have, input);
                bytes.resize(static_cast<qsizetype>(qMin<qint64>(have + 65536, input.maxBytes + 1)));
            }
            const ssize_t n = ::read(m_fd, bytes.data() + have, static_cast<size_t>(bytes.size() - have));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw Failure::of(Failure::DeviceIO);
            }
            if (n == 0) break;
            have += n;
        }
        bytes.resize(static_cast<qsizetype>(have));
        return bytes;
    }

private:
    int m_fd = -1;
    qint64 m_size = 0;
};
#endif

[[noreturn]] void failWrite(const QString& path, QFileDevice::FileError error) {
    const QFileInfo info(path);
    if (info.isDir()) throw Failure::of(Failure::PathFileAccess);
    const QString folder = info.path();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) throw Failure::of(Failure::PathNotFound);
    // The Qt error can be a general one, so the permissions of the folder and of an existing file
    // are looked at as well. This comes before the device test: a WriteError in a folder without
    // write permission is PermissionDenied.
    if (error == QFileDevice::PermissionsError || !QFileInfo(folder.isEmpty() ? "." : folder).isWritable() ||
        (info.exists() && !info.isWritable()))
        throw Failure::of(Failure::PermissionDenied);
    if (error == QFileDevice::WriteError || error == QFileDevice::ResourceError)
        throw Failure::of(Failure::DeviceIO);
    throw Failure::of(Failure::PathFileAccess);
}

} // namespace

namespace Internal {
#ifdef Q_OS_UNIX
// A failed system call of a write, by its error code: a full disk or a file over its size limit is
// the device's failure, as is any other error the disk reports.
void failWriteErrno(const QString& path, int errnoValue) {
    switch (errnoValue) {
    case ENAMETOOLONG:
        throw nameTooLong(path);
    case ENOSPC:
    case EDQUOT:
        throw Failure(Failure::DeviceIO, QStringLiteral("Disk full"));
    case EFBIG:
        throw Failure(Failure::DeviceIO, QStringLiteral("File too large for the disk"));
    case EIO:
        throw Failure::of(Failure::DeviceIO);
    case EACCES:
    case EPERM:
    case EROFS:
        throw Failure::of(Failure::PermissionDenied);
    case ENOENT:
    case ENOTDIR:
        throw Failure::of(Failure::PathNotFound);
    default:
        failWrite(path, QFileDevice::WriteError);
    }
}
#endif
} // namespace Internal
#ifdef Q_OS_UNIX
using Internal::failWriteErrno;
#endif

namespace {

QString resolveName(const QString& path) {
    if (path.isEmpty()) return path;
    const QString native = QDir::fromNativeSeparators(path);
    // A path that is there as written resolves to itself, each part matching exactly: one look
    // instead of one for each folder on the way.
    if (!native.contains(QLatin1String("//")) && QFileInfo::exists(native)) return QDir::toNativeSeparators(native);
    QStringList parts = native.split(u'/');
    QString built;
    int start = 0;
    if (native.startsWith(u'/')) {
        built = QStringLiteral("/");
        start = 1;
    } else if (parts.size() > 1 && parts[0].size() == 2 && parts[0][1] == u':') {
        built = parts[0] + u'/';
        start = 1;
    }
    for (int i = start; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty()) continue;
        const QString matched = matchInFolder(built, part);
        if (built.isEmpty())
            built = matched;
        else if (built.endsWith(u'/'))
            built += matched;
        else
            built += u'/' + matched;
    }
    if (native.endsWith(u'/') && !built.endsWith(u'/')) built += u'/';
    return QDir::toNativeSeparators(built);
}

} // namespace

QString resolve(const QString& path) {
    const QString resolved = resolveName(path);
    // Every read and write of a theme finds its folder here: a swap of its pages that a program cut
    // short is put right before anything of the folder is looked at, and the names looked up again.
    if (!resolved.isEmpty() && Internal::tidyFolderOf(resolved)) return resolveName(path);
    return resolved;
}

#ifndef Q_OS_UNIX
namespace {
void checkInput(const QString& given, const QFileInfo& info, const Input* input) {
    if (info.isDir()) failNotAFile(given, QStringLiteral("a folder"));
    if (info.exists() && !info.isFile()) failNotAFile(given, QStringLiteral("no regular file"));
    if (input && info.size() > input->maxBytes) failTooLarge(given, info.size(), *input);
}
} // namespace
#endif

void probe(const QString& path) {
    const QString p = resolve(path);
    if (p.isEmpty()) throw Failure::of(Failure::FileNotFound);
#ifdef Q_OS_UNIX
    InputFile file(path, p, nullptr);
#else
    checkInput(path, QFileInfo(p), nullptr);
    QFile f(p);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) failOpen(p, errno);
#endif
}

// True for a folder as well as for a file.
bool exists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(resolve(path));
}
bool isDirectory(const QString& path) {
    return !path.isEmpty() && QFileInfo(resolve(path)).isDir();
}

qint64 size(const QString& path) {
    // QFileInfo would answer 0 for a missing file, just as for an empty one; probe throws first,
    // so the two stay apart.
    probe(path);
    return QFileInfo(resolve(path)).size();
}

QDateTime lastModified(const QString& path) {
    probe(path);
    return QFileInfo(resolve(path)).lastModified();
}

QByteArray readBytes(const QString& path, const Input& input) {
    const QString p = resolve(path);
    if (p.isEmpty()) throw Failure::of(Failure::FileNotFound);
#ifdef Q_OS_UNIX
    InputFile file(path, p, &input);
    return file.readAll(path, input);
#else
    checkInput(path, QFileInfo(p), &input);
    QFile f(p);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) failOpen(p, errno);
    QByteArray bytes = f.read(input.maxBytes + 1);
    if (f.error() != QFileDevice::NoError) throw Failure::of(Failure::DeviceIO);
    if (bytes.size() > input.maxBytes) failTooLarge(path, bytes.size(), input);
    return bytes;
#endif
}

QByteArray toFileBytes(const QString& text) {
    return text.toLatin1();
}
// Byte n becomes code point n, so 0xE9 becomes U+00E9 and all 256 byte values come back unchanged
// through toFileBytes. The other direction holds only for text up to U+00FF.
QString fromFileBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

QString readText(const QString& path, const Input& input) {
    return fromFileBytes(readBytes(path, input));
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF is one line end, so its LF is skipped. LF CR counts as two: "A\n\rB" gives
            // "A", an empty line and "B".
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    // Keeps a last line that has no line end. For "A\r\n" start is 3, equal to n, and nothing is
    // added; empty text gives an empty list.
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QStringList readLines(const QString& path, const Input& input) {
    return splitLines(readText(path, input));
}

#ifdef Q_OS_UNIX
namespace Internal {

// Every byte, going on after partial writes; false with errno set when the disk refuses.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0) {
            // A signal interrupted the call before any byte was taken, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write of zero bytes sets no error code. EIO gives the caller's fail function a
            // reason, and returning keeps the loop from running forever.
            errno = EIO;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// A file system that cannot sync at all has nothing more to give.
bool syncToDisk(int fd) {
    if (::fsync(fd) == 0) return true;
    return errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS;
}

void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

QByteArray temporaryName(const QByteArray& target) {
    const qsizetype cut = target.lastIndexOf('/');
    const QByteArray folder = cut < 0 ? QByteArray() : target.left(cut + 1);
    // Room for the ending within the longest name a folder holds.
    const QByteArray name = target.mid(cut + 1).left(200);
    return folder + '.' + name + ".cantorix-" + QByteArray::number(qint64(::getpid())) + '-' +
           QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

} // namespace Internal

namespace {
using Internal::syncToDisk;
using Internal::writeAll;

// The new contents of a file, written beside it and then put in its place. The data first goes into
// a file without a name where the system has them, so that a program killed half-way leaves nothing
// behind; it gets a name only once every byte is on the disk, just before the rename.
class Replacement {
public:
    Replacement(const QString& target, bool unnamed) : m_target(target) {
        const QFileInfo info(target);
        const QString folder = info.path();
        m_folder = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
        m_stem = m_folder + '/' + QFile::encodeName(info.fileName());
#ifdef O_TMPFILE
        if (unnamed && ::access("/proc/self/fd", X_OK) == 0) {
            m_fd = ::open(m_folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
            if (m_fd >= 0) return;
            // Only a file system without such files sends us to a named one.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) fail(errno);
        }
#else
        Q_UNUSED(unnamed);
#endif
        for (int attempt = 0; m_fd < 0; ++attempt) {
            m_name = nextName();
            m_fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0) {
                const int error = errno;
                m_name.clear();
                if (error != EEXIST || attempt > 100) fail(error);
            }
        }
    }
    ~Replacement() {
        discard();
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    int fd() const {
        return m_fd;
    }
    bool unnamed() const {
        return m_name.isEmpty();
    }

    // Names the file beside the target; false when the system offers no way to (no /proc).
    bool giveName() {
        if (!unnamed()) return true;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (int attempt = 0;; ++attempt) {
            const QByteArray name = nextName();
            // AT_SYMLINK_FOLLOW makes the link point to the open file itself rather than to its
            // entry in /proc.
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                m_name = name;
                return true;
            }
            const int error = errno;
            // ENOENT on the first try is taken to mean that the /proc entry is absent, and the
            // caller may fall back to a named file. After a clash of names it is an error like the
            // others.
            if (error == ENOENT && attempt == 0) return false;
            if (error != EEXIST || attempt > 100) fail(error);
        }
    }

    // Needs a name, so giveName must have returned true before. The close comes ahead of the
    // rename because some file systems report a failed write only there, while the old file is
    // still in place.
    void closeAndRename(const QByteArray& finalName) {
        const int closed = ::close(m_fd);
        // Reset before the result is checked: fail calls discard, which would otherwise close the
        // same number twice, perhaps when it already belongs to another file.
        m_fd = -1;
        if (closed != 0) fail(errno);
        if (::rename(m_name.constData(), finalName.constData()) != 0) fail(errno);
        // The temporary name no longer exists after the rename, and the destructor must not unlink
        // a file that has taken it since.
        m_name.clear();
    }

    // Cleans up here because a constructor that throws gets no destructor call. The code comes in
    // by value, as the close and unlink in discard may change errno.
    [[noreturn]] void fail(int error) {
        discard();
        failWriteErrno(m_target, error);
    }

private:
    QByteArray nextName() const {
        return Internal::temporaryName(m_stem);
    }
    void discard() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        if (!m_name.isEmpty()) ::unlink(m_name.constData());
        m_name.clear();
    }

    QString m_target;
    QByteArray m_folder;
    QByteArray m_stem;
    QByteArray m_name; // empty while the file has no name
    int m_fd = -1;
};

} // namespace
#endif

struct FileWriter::Private {
    QString target;
#ifdef Q_OS_UNIX
    QByteArray finalName;
    bool unnamed = true;
    std::unique_ptr<Replacement> file;
#else
    std::unique_ptr<QSaveFile> file;
#endif
    bool committed = false;
};

namespace Internal {
// The file a write goes to: resolved ignoring case (or its own name exactly), and a link's target, so
// that a link stays a link.
QString writeTarget(const QString& path, Name name) {
    QString p = name == Name::Exact ? exactPath(path) : resolve(path);
    if (p.isEmpty()) throw Failure::of(Failure::PathFileAccess);
    const QFileInfo info(p);
    if (info.isDir()) throw Failure::of(Failure::PathFileAccess);
#ifdef Q_OS_UNIX
    if (info.isSymLink()) p = info.symLinkTarget();
#endif
    return p;
}
} // namespace Internal
using Internal::writeTarget;

FileWriter::FileWriter(const QString& path, Name name) : FileWriter(path, true, name) {}

FileWriter::FileWriter(const QString& path, bool unnamed, Name name) : d(std::make_unique<Private>()) {
    d->target = writeTarget(path, name);
#ifdef Q_OS_UNIX
    d->finalName = QFile::encodeName(d->target);
    d->unnamed = unnamed;
    struct stat old;
    const bool replacing = ::stat(d->finalName.constData(), &old) == 0;
    // A file the user has made read-only is not replaced behind their back.
    if (replacing && ::faccessat(AT_FDCWD, d->finalName.constData(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        failWriteErrno(d->target, errno);
    d->file = std::make_unique<Replacement>(d->target, unnamed);
    // A replaced file keeps its permissions.
    if (replacing) ::fchmod(d->file->fd(), old.st_mode & 07777);
#else
    d->file = std::make_unique<QSaveFile>(d->target);
    if (!d->file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) failWrite(d->target, d->file->error());
#endif
}

// On Unix the body is empty because destroying the Replacement closes and removes a file that was
// not committed.
FileWriter::~FileWriter() {
#ifndef Q_OS_UNIX
    if (d->file && !d->committed) d->file->cancelWriting();
#endif
}

void FileWriter::write(const char* data, qint64 size) {
#ifdef Q_OS_UNIX
    // fromRawData wraps the caller's bytes without copying them, which is enough because they are
    // used only during this call. After a failure the file is discarded and fd() is -1, so the
    // writer cannot be used further.
    if (!writeAll(d->file->fd(), QByteArray::fromRawData(data, size))) d->file->fail(errno);
#else
    if (d->file->write(data, size) != size) {
        const auto err = d->file->error();
        d->file->cancelWriting();
        failWrite(d->target, err);
    }
#endif
}

void FileWriter::seek(qint64 position) {
#ifdef Q_OS_UNIX
    // Going past the end is allowed; a later write there leaves a gap that reads as zeros.
    if (::lseek(d->file->fd(), static_cast<off_t>(position), SEEK_SET) < 0) d->file->fail(errno);
#else
    if (!d->file->seek(position)) failWrite(d->target, d->file->error());
#endif
}

qint64 FileWriter::read(char* data, qint64 size) {
#ifdef Q_OS_UNIX
    for (;;) {
        const ssize_t n = ::read(d->file->fd(), data, static_cast<size_t>(size));
        // Reads from the new file, not the one to be replaced, at the position that write also
        // uses. 0 means its end, and a count below size is no error.
        if (n >= 0) return n;
        if (errno != EINTR) d->file->fail(errno);
    }
#else
    return qMax<qint64>(0, d->file->read(data, size));
#endif
}

qint64 FileWriter::position() const {
#ifdef Q_OS_UNIX
    return ::lseek(d->file->fd(), 0, SEEK_CUR);
#else
    return d->file->pos();
#endif
}

qint64 FileWriter::size() const {
#ifdef Q_OS_UNIX
    struct stat st;
    // Writes are not buffered here, so the size already includes them. A failed fstat also gives
    // 0.
    return ::fstat(d->file->fd(), &st) == 0 ? st.st_size : 0;
#else
    return d->file->size();
#endif
}

bool FileWriter::commitOrUnnamed() {
#ifdef Q_OS_UNIX
    // A disk that fills up late (delayed allocation) reports it here.
    if (!syncToDisk(d->file->fd())) d->file->fail(errno);
    // On false the old file is untouched and the new one is still open and unnamed; destroying the
    // writer drops it.
    if (!d->file->giveName()) return false;
    d->file->closeAndRename(d->finalName);
#else
    if (!d->file->commit()) failWrite(d->target, d->file->error());
#endif
    d->committed = true;
    return true;
}

// Cannot fall back to a named file as writeBytes does, since the pieces already written are no
// longer at hand.
void FileWriter::commit() {
    // No way to name the unnamed file: the system has no /proc after all. Nothing is replaced.
    if (!commitOrUnnamed()) throw Failure::of(Failure::PathFileAccess);
}

void writeWhole(const QString& path, const QByteArray& bytes, Name name) {
    // Only a file whose every byte reached the disk replaces the old one. Where an unnamed file cannot
    // be given a name, the bytes go once more through a named one.
    for (bool unnamed : {true, false}) {
        FileWriter file(path, unnamed, name);
        file.write(bytes.constData(), bytes.size());
        if (file.commitOrUnnamed()) return;
    }
    throw Failure::of(Failure::PathFileAccess);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    writeWhole(path, bytes, Name::MatchingCase);
}

void writeBytesExact(const QString& path, const QByteArray& bytes) {
    writeWhole(path, bytes, Name::Exact);
}

QString exactPath(const QString& path) {
    const QString folder = folderOf(path);
    return folder.isEmpty() ? nameOf(path) : join(resolve(folder), nameOf(path));
}

QStringList caseTwinsOf(const QString& path) {
    const QString exact = exactPath(path);
    const QString folder = folderOf(exact);
    const QString name = nameOf(exact);
    if (name.isEmpty() || name == u"." || name == u"..") return {};
    const QFileInfo self(exact);
    QStringList twins;
    // A folder is never written into or replaced by a file: it is no twin.
    const QStringList entries = QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                    .entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries) {
        if (e == name || e.compare(name, Qt::CaseInsensitive) != 0) continue;
        const QString twin = join(folder, e);
        // A disk blind to case shows the file under its own spelling: it is the file itself.
        if (self.exists() && QFileInfo(twin).canonicalFilePath() == self.canonicalFilePath()) continue;
        twins << twin;
    }
    return twins;
}

void writeScratchBytes(const QString& path, const QByteArray& bytes) {
    const QString p = resolve(path);
    if (p.isEmpty()) throw Failure::of(Failure::PathFileAccess);
    if (QFileInfo(p).isDir()) throw Failure::of(Failure::PathFileAccess);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(p);
    // O_TRUNC empties an existing file before the first byte is written, so a failure leaves it
    // short. A link is followed by open itself, so no link target is looked up.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) failWriteErrno(p, errno);
    if (!writeAll(fd, bytes)) {
        // Saved because close may set errno anew.
        const int error = errno;
        ::close(fd);
        failWriteErrno(p, error);
    }
    if (::close(fd) != 0) failWriteErrno(p, errno);
#else
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) failWrite(p, f.error());
    if (f.write(bytes) != bytes.size()) failWrite(p, f.error());
    f.close();
    if (f.error() != QFileDevice::NoError) failWrite(p, f.error());
#endif
}

bool remove(const QString& path) {
    const QString p = resolve(path);
    // A missing file gives false, the same as a refused removal.
    return !p.isEmpty() && QFile::remove(p);
}

void writeText(const QString& path, const QString& text) {
    writeBytes(path, toFileBytes(text));
}

void writeLines(const QString& path, const QStringList& lines) {
    // The lines are gathered first so that the file is replaced once, as a whole. "A" and an empty
    // line become "A\r\n\r\n", which readLines turns back into the same two; an empty list makes
    // an empty file.
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += toFileBytes(l);
        bytes += "\r\n";
    }
    writeBytes(path, bytes);
}

QString join(const QString& folder, const QString& name) {
    // Without this an empty folder would turn "b.txt" into "/b.txt", a path from the root.
    if (folder.isEmpty()) return name;
    const QChar sep = QDir::separator();
    if (folder.endsWith(sep) || folder.endsWith(u'/')) return folder + name;
    return folder + sep + name;
}

QString folderOf(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
    const qsizetype cut = p.lastIndexOf(u'/');
    if (cut < 0) return QString();
    // For "/a" the cut is at 0 and the part before it is empty, which would mean no folder at all,
    // so the root is returned instead.
    if (cut == 0) return QDir::toNativeSeparators(QStringLiteral("/"));
    return QDir::toNativeSeparators(p.left(cut));
}

QString nameOf(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
    // Without a separator lastIndexOf gives -1, and mid(0) returns the whole path. A path ending
    // in a separator has an empty name.
    return p.mid(p.lastIndexOf(u'/') + 1);
}

QString workingFolder() {
    return QDir::toNativeSeparators(QDir::currentPath());
}

} // namespace FileAccess
