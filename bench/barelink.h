#pragma once

// The least a host can do per byte over the simulator's pseudo-terminal: a raw descriptor, one
// write and one blocking read a byte, no Qt. The benchmarks run it beside the program's own upload,
// so that what the terminal and the simulator's pacing cost shows apart from what the program adds.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QString>

// Seconds for the handshake and n data bytes, or a negative number when the unit stops answering.
inline double bareLinkUpload(const QString& device, int n) {
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    auto exchange = [fd](unsigned char byte) {
        if (::write(fd, &byte, 1) != 1) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) != 1) return false;
        unsigned char reply = 0;
        return ::read(fd, &reply, 1) == 1;
    };
    QElapsedTimer t;
    t.start();
    bool ok = exchange('S') && exchange(static_cast<unsigned char>(n / 256)) &&
              exchange(static_cast<unsigned char>(n % 256));
    for (int i = 0; ok && i < n; ++i)
        ok = exchange(static_cast<unsigned char>((i * 7 + 3) & 0xFF));
    const double seconds = t.nsecsElapsed() / 1e9;
    ::close(fd);
    return ok ? seconds : -1;
}
