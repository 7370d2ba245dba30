#pragma once

#include "link/seriallink.h"

#include <QSerialPort>

// The serial link on QSerialPort. Sends and receives block (the upload lets the window handle its
// events between bytes).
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

private:
    [[noreturn]] void failIO();
    bool deviceGone() const;

    QSerialPort m_port;
    QString m_device;
    int m_receiveCount = 1;
    int m_portNumber = 1;
    int m_baudRate = 9600;
    int m_dataBits = 8;
    int m_timeout = 1000;
};
