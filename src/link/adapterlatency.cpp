/*
 * Shortens the time a USB serial adapter holds back replies, or explains to the user how to do it.
 * tune runs the steps in order: low-latency request, search for the adapter's sysfs entry, reading
 * the timer and, if it is still too long, a direct write that is checked by reading again. Its
 * Report then feeds fixCommand and notice. The system requests and the timer writer are passed in,
 * so the sequence can run without a real adapter.
 */
#include "link/adapterlatency.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>

#ifdef Q_OS_LINUX
#include <sys/ioctl.h>
#endif

namespace {

#ifdef Q_OS_LINUX
#ifndef TIOCGSERIAL
#define TIOCGSERIAL 0x541E
#endif
#ifndef TIOCSSERIAL
#define TIOCSSERIAL 0x541F
#endif
// The kernel copies its own struct in and out: a layout that differs would write past ours.
static_assert(sizeof(void*) != 8 || sizeof(AdapterLatency::SerialStruct) == 72);
// With 4-byte pointers and longs, iomem_base and iomap_base lose 4 bytes each and the 4 bytes of
// padding before the pointer go: 72 - 12 = 60.
static_assert(sizeof(void*) != 4 || sizeof(AdapterLatency::SerialStruct) == 60);
#endif

// 10 bits at 9600 baud, there and back.
constexpr double LineMsPerByte = 2 * 10 * 1000.0 / 9600;

// Rounds before splitting, so 59.6 becomes "1 min 0 s" and not "60 s".
QString duration(double seconds) {
    const int s = static_cast<int>(std::lround(seconds));
    if (s < 60) return QStringLiteral("%1 s").arg(s);
    return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
}

} // namespace

AdapterLatency::SerialIoctl AdapterLatency::SerialIoctl::system() {
    SerialIoctl io;
#ifdef Q_OS_LINUX
    // errno is handed back as the result at once, before a later call can overwrite it.
    io.get = [](int fd, SerialStruct& serial) { return ::ioctl(fd, TIOCGSERIAL, &serial) == 0 ? 0 : errno; };
    io.set = [](int fd, const SerialStruct& serial) {
        return ::ioctl(fd, TIOCSSERIAL, &serial) == 0 ? 0 : errno;
    };
#else
    io.get = [](int, SerialStruct&) { return ENOSYS; };
    io.set = [](int, const SerialStruct&) { return ENOSYS; };
#endif
    return io;
}

int AdapterLatency::requestLowLatency(int fd, const SerialIoctl& ioctl) {
    if (fd < 0) return EBADF;
    // The driver's current settings are read first and written back with one bit added; setting a
    // fresh struct would overwrite the others with zeros.
    SerialStruct serial{};
    if (const int error = ioctl.get(fd, serial)) return error;
    if (serial.flags & LowLatencyFlag) return 0;
    serial.flags |= LowLatencyFlag;
    return ioctl.set(fd, serial);
}

QString AdapterLatency::timerPath(const QString& sysfsRoot, const QString& adapter) {
    return QDir(sysfsRoot).filePath(QStringLiteral("bus/usb-serial/devices/") + adapter +
                                    QStringLiteral("/latency_timer"));
}

QString AdapterLatency::adapterOf(const QString& device, const QString& sysfsRoot) {
    const QFileInfo info(device);
    // The name as given is tried before the name a link leads to. A device that does not exist has
    // an empty canonical path, and an empty name must be skipped because it would match the
    // devices folder itself.
    for (const QString& name : {info.fileName(), QFileInfo(info.canonicalFilePath()).fileName()}) {
        if (name.isEmpty()) continue;
        if (QFileInfo(QDir(sysfsRoot).filePath(QStringLiteral("bus/usb-serial/devices/") + name)).isDir())
            return name;
    }
    return {};
}

int AdapterLatency::readTimer(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const int ms = f.read(32).trimmed().toInt(&ok);
    // A negative number is turned into -1 as well, so callers need to test for one "no timer"
    // value only.
    return ok && ms >= 0 ? ms : -1;
}

bool AdapterLatency::writeTimer(const QString& path, int ms) {
    QFile f(path);
    // Unbuffered, so that the kernel's refusal of a value shows in the result of write and not
    // later, when the file closes.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray text = QByteArray::number(ms) + '\n';
    return f.write(text) == text.size();
}

AdapterLatency::Report AdapterLatency::tune(int fd, const QString& device, const QString& sysfsRoot,
                                            const SerialIoctl& ioctl, const TimerWriter& writer) {
    Report r;
    r.device = device;
#ifdef Q_OS_LINUX
    r.lowLatencyAsked = true;
    // A refusal is only recorded: the timer may still be writable, so the steps below go on.
    r.lowLatencyError = requestLowLatency(fd, ioctl);
#else
    Q_UNUSED(fd);
    Q_UNUSED(ioctl);
#endif
    r.adapter = adapterOf(device, sysfsRoot);
    // timerMs is still -1 here, so slow() is false and a device without an adapter entry is not
    // reported as slow.
    if (r.adapter.isEmpty()) return r;
    r.timerPath = timerPath(sysfsRoot, r.adapter);
    r.timerMs = readTimer(r.timerPath);
    if (!r.slow()) return r;
    // The low-latency request lowers the timer on some drivers; where it did not, try directly.
    if (writer && writer(r.timerPath, 1)) {
        // A successful write is not taken as proof. Unless the value read back is within
        // 0..MaxTimerMs, the report keeps the old timer and slow() stays true.
        const int after = readTimer(r.timerPath);
        if (after >= 0 && after <= MaxTimerMs) {
            r.timerMs = after;
            r.timerLowered = true;
        }
    }
    return r;
}

QString AdapterLatency::fixCommand(const Report& report) {
    return QStringLiteral("echo 1 | sudo tee ") + report.timerPath;
}

QString AdapterLatency::notice(const Report& report) {
    // A byte cannot take less than its time on the line, about 2.08 ms. With a 16 ms timer, 8192
    // bytes take 131 s, shown as "2 min 11 s", instead of 17 s.
    const double msPerByte = qMax(LineMsPerByte, double(report.timerMs));
    return QStringLiteral("The USB serial adapter %1 holds every reply of the unit for %2 ms (its latency "
                          "timer), so an 8K theme takes about %3 to send instead of %4.\r\n"
                          "The program could not lower the timer. This command lowers it until the "
                          "adapter is unplugged:\r\n\r\n%5\r\n\r\n"
                          "The program's Notes (Help, Notes in the staff editor; the NOTES help text) show a udev rule "
                          "that lowers it whenever the adapter is plugged in.")
        .arg(report.adapter)
        .arg(report.timerMs)
        .arg(duration(8192 * msPerByte / 1000))
        .arg(duration(8192 * LineMsPerByte / 1000))
        .arg(fixCommand(report));
}
