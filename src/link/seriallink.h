#pragma once

#include <QByteArray>
#include <QString>

// The serial component's role: the settings the upload makes, open and close, start, and single-byte
// sends and receives. Failures are thrown as Failure: 68 when the port is missing or busy, 57 for a
// send or receive that fails (a device that hung up or vanished included).
class SerialLink {
public:
    virtual ~SerialLink() = default;

    // The next receive collects at most this many bytes.
    virtual void setReceiveCount(int count) = 0;
    // 1 and 2 are the platform's first and second serial ports (see deviceOf).
    virtual void setPortNumber(int port) = 0;
    virtual void setBaudRate(int baud) = 0;
    virtual void setDataBits(int bits) = 0;
    // Opens (true) or closes (false) the chosen port.
    virtual void setOpen(bool open) = 0;
    virtual bool isOpen() const = 0;
    // Applies the settings to the open port; called after the settings, before any transfer.
    virtual void start() = 0;
    // Every byte goes out as it is.
    virtual void send(const QByteArray& bytes) = 0;
    // Waits for the receive count of bytes up to the time-out and returns what arrived: empty when
    // nothing came in time.
    virtual QByteArray receive() = 0;

    // The device of a port number: CANTORIX_COM1, CANTORIX_COM2, ... when set, otherwise COMn on
    // Windows and /dev/ttyS(n-1) elsewhere. Empty for a number below 1.
    static QString deviceOf(int port);
};

// Opens the port of ComPort with the link's fixed line settings (9600 baud, 8 data bits) and starts it.
void OpenPort(SerialLink& link, int comPort);
// Closes the port; any failure is ignored, so it may be called when the port is not open.
void ClosePort(SerialLink& link) noexcept;
