/*
 * Reads and writes the two-line settings text. portOf checks the port line and gives 1 or 2 or
 * throws; SaveSettings writes both values from the module, and PortClick changes the port before
 * calling it.
 */
#include "shell/settings.h"

#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"
#include "shell/shellstate.h"

#include <limits>

QStringView Settings::firstItem(const QString& line) {
    const qsizetype comma = line.indexOf(u',');
    return comma < 0 ? QStringView(line) : QStringView(line).left(comma);
}

int Settings::portOf(const QStringList& lines) {
    if (lines.size() < 2) throw Failure::of(Failure::InputPastEnd);
    // Ties go to even: 1.5 and 2.5 both give 2, while 0.5 gives 0 and is refused below.
    const double port = Numbers::roundHalfEven(Numbers::leadingNumber(firstItem(lines[1])));
    if (!(port >= std::numeric_limits<std::int16_t>::min() &&
          port <= std::numeric_limits<std::int16_t>::max()))
        throw Failure::of(Failure::Overflow);
    // Only two options exist; any other port is as fatal as a missing control.
    if (port != 1 && port != 2) throw Failure::of(Failure::NoSuchControl);
    return static_cast<int>(port);
}

void SaveSettings(const ShellState& module) {
    FileAccess::writeLines(Settings::FileName,
                           {Numbers::plainNumber(module.BaudRate) + u'\t' + Settings::BaudLabel,
                            QString::number(module.ComPort) + u'\t' + Settings::PortLabel});
}

void PortClick(ShellState& module, int index) {
    // Set first, because SaveSettings writes the module's value; it stays changed when the save
    // throws.
    module.ComPort = static_cast<std::int16_t>(index + 1);
    SaveSettings(module);
}
