#include "shell/fileaccess.h"

#include "shell/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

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
    QSaveFile f(p);
    if (!f.open(QIODevice::WriteOnly)) failWrite(p, f.error());
    if (f.write(bytes) != bytes.size()) {
        const auto err = f.error();
        f.cancelWriting();
        failWrite(p, err);
    }
    if (!f.commit()) failWrite(p, f.error());
}

void writeScratchBytes(const QString& path, const QByteArray& bytes) {
    const QString p = resolve(path);
    if (p.isEmpty()) throw Failure::of(Failure::PathFileAccess);
    if (QFileInfo(p).isDir()) throw Failure::of(Failure::PathFileAccess);
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) failWrite(p, f.error());
    if (f.write(bytes) != bytes.size() || !f.flush()) failWrite(p, f.error());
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
