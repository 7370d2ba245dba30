/*
 * Finds the device for a port number (environment variable first, then the user's choice, then the
 * platform's name) and gives the upload single calls to set up and close a link.
 */
#include "link/seriallink.h"

#include <QtGlobal>

QString SerialLink::environmentName(int port) {
    return QStringLiteral("CANTORIX_COM%1").arg(port);
}

QString SerialLink::platformDevice(int port) {
    if (port < 1) return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(port);
#else
    // ttyS numbers start at 0 and port numbers at 1, so port 1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}

SerialLink::PortDevice SerialLink::resolve(int port, const QString& chosen) {
    if (port < 1) return {};
    const QString named = qEnvironmentVariable(qPrintable(environmentName(port)));
    // A variable set to nothing counts as unset.
    if (!named.isEmpty()) return {named, PortDevice::Source::Environment};
    if (!chosen.isEmpty()) return {chosen, PortDevice::Source::Chosen};
    return {platformDevice(port), PortDevice::Source::Platform};
}

void OpenPort(SerialLink& link, int comPort) {
    link.setReceiveCount(1);
    link.setPortNumber(comPort);
    link.setBaudRate(9600);
    link.setDataBits(8);
    link.setOpen(true);
    link.start();
}

void ClosePort(SerialLink& link) noexcept {
    try {
        link.setOpen(false);
    } catch (...) {
        // Closing is best effort: the port may never have been opened, or be gone already.
    }
}
