#pragma once

#include <QString>

struct ShellState;

namespace Settings {
inline const QString FileName = QStringLiteral("CantorixSettings.txt");
inline const QString BaudLabel = QStringLiteral("Baudrate");
inline const QString PortLabel = QStringLiteral("Comport val + 1");
} // namespace Settings

// Creates or replaces CantorixSettings.txt in the working folder from BaudRate and ComPort: two lines,
// each the number, a tab and its label. Atomic; throws Failure when the file cannot be written.
void SaveSettings(const ShellState& module);

// The click steps of the Port option with this index (0 = Com1, 1 = Com2): ComPort := index + 1 and
// the settings rewritten. Throws Failure from SaveSettings.
void PortClick(ShellState& module, int index);
