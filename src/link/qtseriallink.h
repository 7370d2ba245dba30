#pragma once

#include "link/adapterlatency.h"
#include "link/seriallink.h"

#include <QSerialPort>

#include <array>
#include <functional>

class Failure;

// The serial link on QSerialPort. Sends and receives block (the upload lets the window handle its
// events between bytes, and the wait hook runs while a receive waits).
class QtSerialLink : public SerialLink {
public:
    QtSerialLink();
    ~QtSerialLink() override;

    void setReceiveCount(int count) override;
    void setPortNumber(int port) override;
    void setBaudRate(int baud) override;
    void setDataBits(int bits) override;
    void setOpen(bool open) override;
    bool isOpen() const override;
    void start() override;
    void send(const QByteArray& bytes) override;
    QByteArray receive() override;

    // One second unless changed.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }
    // The device the port was opened on (empty when closed).
    QString device() const { return m_device; }

    // The device chosen for Com1 (port 1) or Com2 (port 2); empty for the platform's port. An
    // environment variable still wins (see SerialLink::resolve).
    void setChosenDevice(int port, const QString& device);
    QString chosenDevice(int port) const;
    // A device that is opened whatever the port number (a device named on the command line).
    void setDeviceOverride(const QString& device) { m_override = device; }
    // The device that opening port n reaches, and why.
    PortDevice deviceFor(int port) const;

    // Where the adapter's latency timer is looked for ("/sys" unless changed), and how the driver and
    // the timer are asked; tests put in a fixture folder and their own calls.
    void setSysfsRoot(const QString& root) { m_sysfsRoot = root; }
    void setSerialIoctl(const AdapterLatency::SerialIoctl& ioctl) { m_ioctl = ioctl; }
    void setTimerWriter(AdapterLatency::TimerWriter writer) { m_timerWriter = std::move(writer); }
    // Runs after each opening with what the latency tuning found.
    void setOpenedHook(std::function<void(const AdapterLatency::Report&)> hook) {
        m_opened = std::move(hook);
    }
    const AdapterLatency::Report& latency() const { return m_latency; }

private:
    [[noreturn]] void failIO();
    static Failure openFailure(const QString& device, QSerialPort::SerialPortError error);
    bool deviceGone() const;

    QSerialPort m_port;
    QString m_device;
    std::array<QString, 2> m_chosen;
    QString m_override;
    int m_receiveCount = 1;
    int m_portNumber = 1;
    int m_baudRate = 9600;
    int m_dataBits = 8;
    int m_timeout = 1000;
    QString m_sysfsRoot = QStringLiteral("/sys");
    AdapterLatency::SerialIoctl m_ioctl = AdapterLatency::SerialIoctl::system();
    AdapterLatency::TimerWriter m_timerWriter = AdapterLatency::writeTimer;
    std::function<void(const AdapterLatency::Report&)> m_opened;
    AdapterLatency::Report m_latency;
};
