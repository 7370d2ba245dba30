#include "shell/fileaccess.h"

#include "shell/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <QRandomGenerator>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileAccess {

namespace {

QString matchInFolder(const QString& folder, const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..") return name;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (QFileInfo::exists(dir.filePath(name))) return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return name;
}

[[noreturn]] void failOpen(const QString& path, int errnoValue) {
    const QFileInfo info(path);
    if (info.isDir()) throw Failure::of(Failure::PathFileAccess);
    const QString folder = info.path();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) throw Failure::of(Failure::PathNotFound);
    if (errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS)
        throw Failure::of(Failure::PermissionDenied);
    if (!info.exists()) throw Failure::of(Failure::FileNotFound);
    throw Failure::of(Failure::PathFileAccess);
}

[[noreturn]] void failWrite(const QString& path, QFileDevice::FileError error) {
    const QFileInfo info(path);
    if (info.isDir()) throw Failure::of(Failure::PathFileAccess);
    const QString folder = info.path();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) throw Failure::of(Failure::PathNotFound);
    if (error == QFileDevice::PermissionsError || !QFileInfo(folder.isEmpty() ? "." : folder).isWritable() ||
        (info.exists() && !info.isWritable()))
        throw Failure::of(Failure::PermissionDenied);
    if (error == QFileDevice::WriteError || error == QFileDevice::ResourceError)
        throw Failure::of(Failure::DeviceIO);
    throw Failure::of(Failure::PathFileAccess);
}

#ifdef Q_OS_UNIX
// A failed system call of a write, by its error code: a full disk or a file over its size limit is
// the device's failure, as is any other error the disk reports.
[[noreturn]] void failWriteErrno(const QString& path, int errnoValue) {
    switch (errnoValue) {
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

} // namespace

QString resolve(const QString& path) {
    if (path.isEmpty()) return path;
    const QString native = QDir::fromNativeSeparators(path);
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
        if (built.isEmpty()) built = matched;
        else if (built.endsWith(u'/')) built += matched;
        else built += u'/' + matched;
    }
    if (native.endsWith(u'/') && !built.endsWith(u'/')) built += u'/';
    return QDir::toNativeSeparators(built);
}

void probe(const QString& path) {
    const QString p = resolve(path);
    if (p.isEmpty()) throw Failure::of(Failure::FileNotFound);
    QFile f(p);
    if (QFileInfo(p).isDir()) throw Failure::of(Failure::PathFileAccess);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) failOpen(p, errno);
}

bool exists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(resolve(path)); }
bool isDirectory(const QString& path) { return !path.isEmpty() && QFileInfo(resolve(path)).isDir(); }

qint64 size(const QString& path) {
    probe(path);
    return QFileInfo(resolve(path)).size();
}

QDateTime lastModified(const QString& path) {
    probe(path);
    return QFileInfo(resolve(path)).lastModified();
}

QByteArray readBytes(const QString& path) {
    const QString p = resolve(path);
    if (p.isEmpty()) throw Failure::of(Failure::FileNotFound);
    if (QFileInfo(p).isDir()) throw Failure::of(Failure::PathFileAccess);
    QFile f(p);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) failOpen(p, errno);
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throw Failure::of(Failure::DeviceIO);
    return bytes;
}

QByteArray toFileBytes(const QString& text) { return text.toLatin1(); }
QString fromFileBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

QString readText(const QString& path) { return fromFileBytes(readBytes(path)); }

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QStringList readLines(const QString& path) { return splitLines(readText(path)); }

void writeBytes(const QString& path, const QByteArray& bytes) {
    const QString p = resolve(path);
    if (p.isEmpty()) throw Failure::of(Failure::PathFileAccess);
    if (QFileInfo(p).isDir()) throw Failure::of(Failure::PathFileAccess);
#ifdef Q_OS_UNIX
    // The data goes into a new file beside the old one, unbuffered, and every step is checked: only
    // a file whose every byte reached the disk replaces the old one.
    const QFileInfo target(p);
    const QString folder = target.path();
    const QByteArray folderName = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QByteArray finalName = QFile::encodeName(p);
    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        tempName = folderName + "/." + QFile::encodeName(target.fileName()) + '.' +
                   QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) failWriteErrno(p, errno);
    }
    auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(tempName.constData());
        failWriteErrno(p, error);
    };
    // A replaced file keeps its permissions.
    struct stat old;
    if (::stat(finalName.constData(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) fail(EIO);
        at += n;
        left -= n;
    }
    // A disk that fills up late (delayed allocation) reports it here.
    if (::fsync(fd) != 0) fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) fail(errno);
    if (::rename(tempName.constData(), finalName.constData()) != 0) fail(errno);
#else
    QSaveFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) failWrite(p, f.error());
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const auto err = f.error();
        f.cancelWriting();
        failWrite(p, err);
    }
    if (!f.commit()) failWrite(p, f.error());
#endif
}

void writeScratchBytes(const QString& path, const QByteArray& bytes) {
    const QString p = resolve(path);
    if (p.isEmpty()) throw Failure::of(Failure::PathFileAccess);
    if (QFileInfo(p).isDir()) throw Failure::of(Failure::PathFileAccess);
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) failWrite(p, f.error());
    if (f.write(bytes) != bytes.size()) failWrite(p, f.error());
    f.close();
    if (f.error() != QFileDevice::NoError) failWrite(p, f.error());
}

void writeText(const QString& path, const QString& text) { writeBytes(path, toFileBytes(text)); }

void writeLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += toFileBytes(l);
        bytes += "\r\n";
    }
    writeBytes(path, bytes);
}

QString join(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    const QChar sep = QDir::separator();
    if (folder.endsWith(sep) || folder.endsWith(u'/')) return folder + name;
    return folder + sep + name;
}

QString folderOf(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
    const qsizetype cut = p.lastIndexOf(u'/');
    if (cut < 0) return QString();
    if (cut == 0) return QDir::toNativeSeparators(QStringLiteral("/"));
    return QDir::toNativeSeparators(p.left(cut));
}

QString nameOf(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
    return p.mid(p.lastIndexOf(u'/') + 1);
}

QString workingFolder() { return QDir::toNativeSeparators(QDir::currentPath()); }

} // namespace FileAccess
