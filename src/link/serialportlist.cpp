/*
 * Copies what Qt reports about the serial ports into plain entries, sorted for display.
 */
#include "link/serialportlist.h"

#include <QCollator>
#include <QSerialPortInfo>

#include <algorithm>

namespace SerialPortList {

QList<SerialPortEntry> available() {
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.systemLocation(), info.description(), info.manufacturer(),
                      info.serialNumber()});
    // ttyS2 before ttyS10, COM3 before COM10.
    QCollator collator;
    collator.setNumericMode(true);
    // The collator's call operator is a strict "sorts before", as std::sort needs. Entries with
    // equal names may come out in either order.
    std::sort(ports.begin(), ports.end(),
              [&](const SerialPortEntry& a, const SerialPortEntry& b) { return collator(a.name, b.name); });
    return ports;
}

} // namespace SerialPortList
