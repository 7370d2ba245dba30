/*
 * Prints the serial ports found, the device that each of the two Com ports would open with the
 * reason for it, and the chip setting. The settings are loaded first, because their chosen devices
 * have to be in the link before it is asked what it would open. A problem with the settings goes
 * to stderr and does not stop the listing, which ends with 0.
 */
#include "app/clicommands.h"
#include "app/clioutput.h"

#include "link/eepromchip.h"
#include "link/portsettings.h"
#include "link/qtseriallink.h"
#include "link/serialportlist.h"

#include <QTextStream>

#include <array>

namespace {

int runPorts() {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString problem;
    const PortSettings ports = PortSettings::load(PortSettings::path(), &problem);
    if (!problem.isEmpty())
        err << "cantorix-cli ports: " << onTerminal(PortSettings::damagedText(problem)) << Qt::endl;

    const QList<SerialPortEntry> listed = SerialPortList::available();
    if (listed.isEmpty()) {
        out << "Serial ports: none found\n";
    } else {
        out << "Serial ports:\n";
        // An empty text becomes "-" so that its column is not blank. Measuring and printing both
        // go through this substitute, which keeps the columns in line.
        auto field = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
        // The braces start the widths at 0, which the maxima build on. The first pass measures and
        // the second pads: an empty description and "USB Serial" measure 1 and 10, so that column
        // is 10 wide.
        std::array<qsizetype, 3> width{};
        for (const SerialPortEntry& p : listed) {
            width[0] = qMax(width[0], p.location.size());
            width[1] = qMax(width[1], field(p.description).size());
            width[2] = qMax(width[2], field(p.manufacturer).size());
        }
        for (const SerialPortEntry& p : listed)
            out << "  " << p.location.leftJustified(width[0]) << "  "
                << field(p.description).leftJustified(width[1]) << "  "
                << field(p.manufacturer).leftJustified(width[2]) << "  " << field(p.serialNumber) << '\n';
    }

    QtSerialLink link;
    for (int port = 1; port <= 2; ++port) {
        // Ports count from 1 and the array from 0. The choice is set before deviceFor is asked, so
        // that it can take part in the answer.
        link.setChosenDevice(port, ports.chosen[port - 1]);
        const SerialLink::PortDevice d = link.deviceFor(port);
        // A source without a case below would print empty brackets, so a new one needs its own
        // text here.
        QString how;
        switch (d.source) {
        case SerialLink::PortDevice::Source::Environment:
            how = SerialLink::environmentName(port);
            break;
        case SerialLink::PortDevice::Source::Chosen:
            how = QStringLiteral("chosen in ") + PortSettings::FileName;
            break;
        case SerialLink::PortDevice::Source::Platform:
            how = port == 1 ? QStringLiteral("the platform's first port")
                            : QStringLiteral("the platform's second port");
            break;
        }
        out << "Com" << port << ": " << d.device << " (" << how << ")\n";
    }
    out << "Chip: " << Eeprom::label(ports.chip) << '\n';
    return 0;
}

} // namespace

CliCommand portsCommand() {
    CliCommand c;
    c.name = QStringLiteral("ports");
    c.summary = QStringLiteral("lists the serial ports, the devices of Com1 and Com2 and the chip");
    c.description = QStringLiteral(
        "Lists the serial ports the platform reports (device, description, maker, serial number), the "
        "device that Com1 and Com2 open and why (CANTORIX_COM1/CANTORIX_COM2, the choice kept in "
        "CantorixPorts.txt, or the platform's port), and the chip chosen for the unit.");
    c.run = [](const QCommandLineParser&, const QStringList&) { return runPorts(); };
    return c;
}
