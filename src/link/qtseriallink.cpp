#include "link/qtseriallink.h"

#include "link/deviceaccess.h"
#include "shell/failure.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace {
// How often a waiting receive looks at the device and runs the wait hook.
constexpr qint64 WaitSliceMs = 100;
} // namespace

QtSerialLink::QtSerialLink() = default;

QtSerialLink::~QtSerialLink() {
    if (m_port.isOpen()) m_port.close();
}

void QtSerialLink::setReceiveCount(int count) {
    m_receiveCount = count < 1 ? 1 : count;
}
void QtSerialLink::setPortNumber(int port) {
    m_portNumber = port;
}
void QtSerialLink::setBaudRate(int baud) {
    m_baudRate = baud;
}
void QtSerialLink::setDataBits(int bits) {
    m_dataBits = bits;
}

void QtSerialLink::setChosenDevice(int port, const QString& device) {
    if (port == 1 || port == 2) m_chosen[port - 1] = device;
}

QString QtSerialLink::chosenDevice(int port) const {
    return port == 1 || port == 2 ? m_chosen[port - 1] : QString();
}

SerialLink::PortDevice QtSerialLink::deviceFor(int port) const {
    if (!m_override.isEmpty()) return {m_override, PortDevice::Source::Chosen};
    return resolve(port, chosenDevice(port));
}

void QtSerialLink::setOpen(bool open) {
    if (!open) {
        if (m_port.isOpen()) m_port.close();
        m_port.clearError();
        m_device.clear();
        return;
    }
    const QString device = deviceFor(m_portNumber).device;
    if (m_port.isOpen()) {
        if (device == m_device) return;
        // Another port was chosen since: open that one, not the old one.
        m_port.close();
        m_device.clear();
    }
    if (device.isEmpty()) throw Failure::of(Failure::DeviceUnavailable);
    m_port.setPortName(device);
    m_port.clearError();
    if (!m_port.open(QIODevice::ReadWrite)) {
        const auto error = m_port.error();
        m_port.clearError();
        throw openFailure(device, error);
    }
    m_device = device;
#ifdef Q_OS_UNIX
    const int fd = static_cast<int>(m_port.handle());
#else
    const int fd = -1;
#endif
    m_latency = AdapterLatency::tune(fd, device, m_sysfsRoot, m_ioctl, m_timerWriter);
    if (m_opened) m_opened(m_latency);
}

bool QtSerialLink::isOpen() const {
    return m_port.isOpen();
}

void QtSerialLink::start() {
    if (!m_port.isOpen()) failIO();
    const auto bits = m_dataBits >= 5 && m_dataBits <= 8 ? static_cast<QSerialPort::DataBits>(m_dataBits)
                                                         : QSerialPort::Data8;
    if (!m_port.setBaudRate(m_baudRate) || !m_port.setDataBits(bits) ||
        !m_port.setParity(QSerialPort::NoParity) || !m_port.setStopBits(QSerialPort::OneStop) ||
        !m_port.setFlowControl(QSerialPort::NoFlowControl))
        failIO();
    // Nothing is expected before the first send: drop what a previous session left behind.
    m_port.clear(QSerialPort::Input);
}

void QtSerialLink::send(const QByteArray& bytes) {
    if (!m_port.isOpen()) failIO();
    if (m_port.write(bytes) != bytes.size()) failIO();
    m_port.flush();
    const QDeadlineTimer deadline(m_timeout);
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(static_cast<int>(deadline.remainingTime())) ||
            deadline.hasExpired()) {
            if (m_port.bytesToWrite() > 0) failIO();
        }
    }
    if (m_port.error() != QSerialPort::NoError && m_port.error() != QSerialPort::TimeoutError) failIO();
}

QByteArray QtSerialLink::receive() {
    if (!m_port.isOpen()) failIO();
    const QDeadlineTimer deadline(m_timeout);
    while (m_port.bytesAvailable() < m_receiveCount) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) break;
        if (m_port.waitForReadyRead(static_cast<int>(qMin(left, WaitSliceMs)))) continue;
        const auto error = m_port.error();
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) failIO();
        m_port.clearError();
        // A device that was unplugged ends the receive now, not after the whole time-out.
        if (deviceGone()) failIO();
        waited();
        // Closed by whoever ran during the wait: nothing more can arrive.
        if (!m_port.isOpen()) return {};
    }
    // A terminal whose other end went away times out like a silent unit; the upload would then
    // wait for a reply for ever.
    if (m_port.bytesAvailable() == 0 && deviceGone()) failIO();
    return m_port.read(m_receiveCount);
}

Failure QtSerialLink::openFailure(const QString& device, QSerialPort::SerialPortError error) {
    // The message window would say "Drive not ready" for each of these; the user needs to know which
    // device, and whether it is missing, busy or refused.
    if (DeviceAccess::refused(device))
        return Failure::of(Failure::PermissionDenied)
            .explained(DeviceAccess::refusedText(device, DeviceAccess::ownerOf(device)));
    if (error == QSerialPort::DeviceNotFoundError)
        return Failure::of(Failure::DeviceUnavailable)
            .explained(QStringLiteral("There is no serial device %1").arg(device));
    return Failure::of(Failure::DeviceUnavailable)
        .explained(QStringLiteral("%1 cannot be opened: another program may be using it, or it is no serial "
                                  "device")
                       .arg(device));
}

bool QtSerialLink::deviceGone() const {
#ifdef Q_OS_WIN
    return false;
#else
    return !m_device.isEmpty() && !QFileInfo::exists(m_device);
#endif
}

void QtSerialLink::failIO() {
    // A device that went away leaves a handle that can never work again; once it is back it must be
    // opened afresh.
    const bool dead = m_port.isOpen() && (m_port.error() == QSerialPort::ResourceError || deviceGone());
    m_port.clearError();
    // The window would otherwise blame a disk.
    if (dead) {
        const QString device = m_device;
        m_port.close();
        m_device.clear();
        throw Failure::of(Failure::DeviceIO)
            .explained(QStringLiteral("The serial device %1 went away: plug it in again and send once more")
                           .arg(device));
    }
    if (m_device.isEmpty()) throw Failure::of(Failure::DeviceIO);
    throw Failure::of(Failure::DeviceIO)
        .explained(QStringLiteral("Sending to or receiving from the serial device %1 failed").arg(m_device));
}
