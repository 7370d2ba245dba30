#include "link/seriallink.h"

#include <QtGlobal>

QString SerialLink::deviceOf(int port) {
    if (port < 1) return {};
    const QString named = qEnvironmentVariable(qPrintable(QStringLiteral("CANTORIX_COM%1").arg(port)));
    if (!named.isEmpty()) return named;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(port);
#else
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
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
