#pragma once

#include <QList>
#include <QString>

// One serial port that the platform reports.
struct SerialPortEntry {
    QString name;         // ttyUSB0, COM3
    QString location;     // the device to open: /dev/ttyUSB0, \\.\COM3
    QString description;  // FT232R USB UART
    QString manufacturer; // FTDI
    QString serialNumber;

    bool operator==(const SerialPortEntry&) const = default;
};

namespace SerialPortList {
// The ports Qt sees, sorted by name.
QList<SerialPortEntry> available();
} // namespace SerialPortList
