#pragma once

#include <QString>
#include <QStringList>

struct ShellState;

namespace Settings {
inline const QString FileName = QStringLiteral("CantorixSettings.txt");
inline const QString BaudLabel = QStringLiteral("Baudrate");
inline const QString PortLabel = QStringLiteral("Comport val + 1");

// The port named by the second of the settings file's lines, read as start-up reads it (the number
// before a comma, rounded). Throws Failure: 62 for fewer than two lines, 6 for a number beyond 16
// bits, 340 for a port that has no option (only 1 and 2 have one).
int portOf(const QStringList& lines);
// The first item of a settings line: up to a comma or the line's end.
QStringView firstItem(const QString& line);
} // namespace Settings

// Creates or replaces CantorixSettings.txt in the working folder from BaudRate and ComPort: two lines,
// each the number, a tab and its label. Atomic; throws Failure when the file cannot be written.
void SaveSettings(const ShellState& module);

// The click steps of the Port option with this index (0 = Com1, 1 = Com2): ComPort := index + 1 and
// the settings rewritten. Throws Failure from SaveSettings.
void PortClick(ShellState& module, int index);
