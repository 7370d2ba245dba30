/*
 * Writes the baud rate and port number to the settings file, and does so again on each port click.
 */
#include "shell/settings.h"

#include "shell/shellstate.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

void SaveSettings(const ShellState& module) {
    FileAccess::writeLines(Settings::FileName,
                           {Numbers::plainNumber(module.BaudRate) + u'\t' + Settings::BaudLabel,
                            QString::number(module.ComPort) + u'\t' + Settings::PortLabel});
}

void PortClick(ShellState& module, int index) {
    // Set before saving, because SaveSettings writes what the module holds.
    module.ComPort = static_cast<std::int16_t>(index + 1);
    SaveSettings(module);
}
