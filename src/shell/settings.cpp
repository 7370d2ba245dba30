#include "shell/settings.h"

#include "shell/cantorixmodule.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

void SaveSettings(const CantorixModule& module) {
    FileAccess::writeLines(Settings::FileName,
                           {Numbers::plainNumber(module.BaudRate) + u'\t' + Settings::BaudLabel,
                            QString::number(module.ComPort) + u'\t' + Settings::PortLabel});
}

void PortClick(CantorixModule& module, int index) {
    module.ComPort = static_cast<std::int16_t>(index + 1);
    SaveSettings(module);
}
