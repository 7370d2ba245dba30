#include "link/qtseriallink.h"

#include "shell/failure.h"

#include <QDeadlineTimer>
#include <QFileInfo>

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

void QtSerialLink::setOpen(bool open) {
    if (!open) {
        if (m_port.isOpen()) m_port.close();
        m_port.clearError();
        m_device.clear();
        return;
    }
    const QString device = deviceOf(m_portNumber);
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
        // Missing, busy or not a serial device: the port is not available.
        m_port.clearError();
        throw Failure::of(Failure::DeviceUnavailable);
    }
    m_device = device;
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
        if (m_port.waitForReadyRead(static_cast<int>(left))) continue;
        const auto error = m_port.error();
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) failIO();
        m_port.clearError();
    }
    // A terminal whose other end went away times out like a silent unit; the upload would then
    // wait for a reply for ever.
    if (m_port.bytesAvailable() == 0 && deviceGone()) failIO();
    return m_port.read(m_receiveCount);
}

bool QtSerialLink::deviceGone() const {
#ifdef Q_OS_WIN
    return false;
#else
    return !m_device.isEmpty() && !QFileInfo::exists(m_device);
#endif
}

void QtSerialLink::failIO() {
    m_port.clearError();
    throw Failure::of(Failure::DeviceIO);
}
