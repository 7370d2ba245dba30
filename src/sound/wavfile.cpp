#include "sound/wavfile.h"

#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "sound/synthesiser.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <sndfile.h>

#include <cerrno>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace WavFile {

namespace {

[[noreturn]] void failWithErrno(int error) {
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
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
        throw Failure::of(Failure::PathFileAccess);
    }
}

// The file under its temporary name, as libsndfile's virtual I/O sees it. The first failed system call
// is kept, so the failure names its cause rather than libsndfile's summary.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString& target);
    ~TemporaryFile() { discard(); }

    sf_count_t length() const { return m_length; }
    sf_count_t seek(sf_count_t offset, int whence);
    sf_count_t read(void* data, sf_count_t count);
    sf_count_t write(const void* data, sf_count_t count);
    sf_count_t tell() const { return m_at; }

    // Every byte on the disk, then the rename over the target.
    void commit();
    [[noreturn]] void fail();

private:
    void discard();

    QString m_target;
    sf_count_t m_at = 0;
    sf_count_t m_length = 0;
    int m_error = 0;
#ifdef Q_OS_UNIX
    QByteArray m_tempName;
    int m_fd = -1;
#else
    QSaveFile m_file;
#endif
};

#ifdef Q_OS_UNIX
TemporaryFile::TemporaryFile(const QString& target) : m_target(target) {
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.path().isEmpty() ? QStringLiteral(".") : info.path());
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_tempName = folder + "/." + QFile::encodeName(info.fileName()) + '.' +
                     QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        m_fd = ::open(m_tempName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt > 100)) failWithErrno(errno);
    }
    // A replaced file keeps its permissions.
    struct stat old;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) ::fchmod(m_fd, old.st_mode & 07777);
}

sf_count_t TemporaryFile::seek(sf_count_t offset, int whence) {
    const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (at < 0) {
        if (!m_error) m_error = errno;
        return -1;
    }
    m_at = at;
    return m_at;
}

sf_count_t TemporaryFile::read(void* data, sf_count_t count) {
    const ssize_t n = ::read(m_fd, data, static_cast<size_t>(count));
    if (n < 0) {
        if (!m_error) m_error = errno;
        return 0;
    }
    m_at += n;
    return n;
}

sf_count_t TemporaryFile::write(const void* data, sf_count_t count) {
    const char* at = static_cast<const char*>(data);
    sf_count_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, at + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!m_error) m_error = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    m_at += done;
    m_length = std::max(m_length, m_at);
    return done;
}

void TemporaryFile::commit() {
    // A disk that fills up late reports it here.
    if (::fsync(m_fd) != 0) fail();
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) fail();
    if (::rename(m_tempName.constData(), QFile::encodeName(m_target).constData()) != 0) fail();
    m_tempName.clear();
}

void TemporaryFile::fail() {
    const int error = m_error ? m_error : (errno ? errno : EIO);
    discard();
    failWithErrno(error);
}

void TemporaryFile::discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_tempName.isEmpty()) ::unlink(m_tempName.constData());
    m_tempName.clear();
}
#else
TemporaryFile::TemporaryFile(const QString& target) : m_target(target), m_file(target) {
    m_file.setDirectWriteFallback(false);
    if (!m_file.open(QIODevice::ReadWrite)) failWithErrno(EACCES);
}

sf_count_t TemporaryFile::seek(sf_count_t offset, int whence) {
    const qint64 base = whence == SEEK_CUR ? m_at : whence == SEEK_END ? m_file.size() : 0;
    if (!m_file.seek(base + offset)) return -1;
    m_at = base + offset;
    return m_at;
}

sf_count_t TemporaryFile::read(void* data, sf_count_t count) {
    const qint64 n = m_file.read(static_cast<char*>(data), count);
    if (n > 0) m_at += n;
    return n < 0 ? 0 : n;
}

sf_count_t TemporaryFile::write(const void* data, sf_count_t count) {
    const qint64 n = m_file.write(static_cast<const char*>(data), count);
    if (n < count && !m_error) m_error = ENOSPC;
    if (n > 0) m_at += n;
    m_length = std::max(m_length, m_at);
    return n < 0 ? 0 : n;
}

void TemporaryFile::commit() {
    if (!m_file.commit()) fail();
}

void TemporaryFile::fail() {
    const int error = m_error ? m_error : EIO;
    discard();
    failWithErrno(error);
}

void TemporaryFile::discard() {
    m_file.cancelWriting();
}
#endif

TemporaryFile& fileOf(void* user) {
    return *static_cast<TemporaryFile*>(user);
}

} // namespace

void write(const QString& path, Synthesiser& synth) {
    const QString target = FileAccess::resolve(path);
    if (target.isEmpty() || QFileInfo(target).isDir()) throw Failure::of(Failure::PathFileAccess);
    TemporaryFile file(target);

    SF_VIRTUAL_IO io;
    io.get_filelen = [](void* user) { return fileOf(user).length(); };
    io.seek = [](sf_count_t offset, int whence, void* user) { return fileOf(user).seek(offset, whence); };
    io.read = [](void* data, sf_count_t count, void* user) { return fileOf(user).read(data, count); };
    io.write = [](const void* data, sf_count_t count, void* user) { return fileOf(user).write(data, count); };
    io.tell = [](void* user) { return fileOf(user).tell(); };

    SF_INFO info{};
    info.samplerate = Synthesiser::SampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound) file.fail();

    std::vector<std::int16_t> block(16384);
    bool written = true;
    while (written && !synth.atEnd()) {
        const int n = synth.render(block.data(), static_cast<int>(block.size()));
        written = sf_write_short(sound, block.data(), n) == n;
    }
    // Closing writes the header's sizes.
    const bool closed = sf_close(sound) == 0;
    if (!written || !closed) file.fail();
    file.commit();
}

} // namespace WavFile
