#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The serial component's role: the settings the upload makes, open and close, start, and single-byte
// sends and receives. Failures are thrown as Failure: 68 when the port is missing or busy, 57 for a
// send or receive that fails (a device that hung up or vanished included).
class SerialLink {
public:
    virtual ~SerialLink() = default;

    // The next receive collects at most this many bytes.
    virtual void setReceiveCount(int count) = 0;
    // 1 and 2 are Com1 and Com2 (see resolve).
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

    // Runs now and then while a receive waits, so that the window stays alive through a time-out.
    void setWaitHook(std::function<void()> hook) { m_waitHook = std::move(hook); }

    // Where the device behind a port number comes from.
    struct PortDevice {
        enum class Source { Environment, Chosen, Platform };
        QString device; // empty for a number below 1
        Source source = Source::Platform;
    };
    // CANTORIX_COM1, CANTORIX_COM2, ... when set; otherwise the device chosen for the port (in the
    // PIC interface window); otherwise COMn on Windows and /dev/ttyS(n-1) elsewhere.
    static PortDevice resolve(int port, const QString& chosen = QString());
    static QString deviceOf(int port) { return resolve(port).device; }
    static QString platformDevice(int port);
    static QString environmentName(int port);

protected:
    void waited() {
        if (m_waitHook) m_waitHook();
    }

private:
    std::function<void()> m_waitHook;
};

// Opens the port of ComPort with the link's fixed line settings (9600 baud, 8 data bits) and starts it.
void OpenPort(SerialLink& link, int comPort);
// Closes the port; any failure is ignored, so it may be called when the port is not open.
void ClosePort(SerialLink& link) noexcept;
