#pragma once

#include <QString>

#include <functional>

// USB serial adapters hold each reply for their latency timer (16 ms on FTDI chips), which makes a
// stop-and-wait upload several times slower than the line. On Linux, opening such a device asks the
// driver for low-latency mode and looks at the adapter's latency_timer under
// <sysfs>/bus/usb-serial/devices/; a timer above MaxTimerMs that cannot be lowered is reported with the
// command that lowers it.
class AdapterLatency {
public:
    static constexpr int MaxTimerMs = 2;

    // The kernel's serial_struct (TIOCGSERIAL / TIOCSSERIAL), field for field.
    struct SerialStruct {
        int type;
        int line;
        unsigned int port;
        int irq;
        int flags;
        int xmit_fifo_size;
        int custom_divisor;
        int baud_base;
        unsigned short close_delay;
        char io_type;
        char reserved_char[1];
        int hub6;
        unsigned short closing_wait;
        unsigned short closing_wait2;
        unsigned char* iomem_base;
        unsigned short iomem_reg_shift;
        unsigned int port_high;
        unsigned long iomap_base;
    };
    // ASYNC_LOW_LATENCY in serial_struct.flags.
    static constexpr int LowLatencyFlag = 1 << 13;

    // The two requests on an open descriptor; each returns 0 or an errno value. Tests put in their own.
    struct SerialIoctl {
        std::function<int(int fd, SerialStruct& serial)> get;
        std::function<int(int fd, const SerialStruct& serial)> set;
        static SerialIoctl system();
    };
    // Writes a timer value; false when it cannot be written.
    using TimerWriter = std::function<bool(const QString& path, int ms)>;

    struct Report {
        QString device; // as opened
        bool lowLatencyAsked = false;
        int lowLatencyError = 0; // errno of a refused request: ENOTTY on a pseudo-terminal
        QString adapter;         // the entry under usb-serial (ttyUSB0); empty when there is none
        QString timerPath;
        int timerMs = -1; // the timer as left; -1 when the device has none
        bool timerLowered = false;
        // The timer still slows the upload down.
        bool slow() const { return timerMs > MaxTimerMs; }
    };

    // Sets the low-latency flag, keeping the other flags: 0 or an errno value; ENOSYS off Linux.
    static int requestLowLatency(int fd, const SerialIoctl& ioctl = SerialIoctl::system());
    // The adapter entry of a device, by its name or, for a link such as /dev/serial/by-id/...,
    // by the name of the device it points to. Empty when neither has an entry.
    static QString adapterOf(const QString& device, const QString& sysfsRoot);
    static QString timerPath(const QString& sysfsRoot, const QString& adapter);
    // The timer in milliseconds; -1 when it cannot be read as a number.
    static int readTimer(const QString& path);
    // Writes straight to the attribute: sysfs takes no replaced file.
    static bool writeTimer(const QString& path, int ms);

    // All of it on a device just opened: the low-latency request (Linux), the timer read and, when it
    // is above MaxTimerMs, lowered to 1 ms where the program is allowed to.
    static Report tune(int fd, const QString& device, const QString& sysfsRoot,
                       const SerialIoctl& ioctl = SerialIoctl::system(),
                       const TimerWriter& writer = writeTimer);

    // The line that lowers the timer until the adapter is unplugged.
    static QString fixCommand(const Report& report);
    // What the user is told about a slow adapter.
    static QString notice(const Report& report);
};
