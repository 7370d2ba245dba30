/*
 * Maps each chip to its capacity, name and size, and reads a chip back from text.
 */
#include "link/eepromchip.h"

namespace Eeprom {

int capacity(EepromChip chip) {
    return chip == EepromChip::C24LC256 ? 32768 : 8192;
}

QString name(EepromChip chip) {
    return chip == EepromChip::C24LC256 ? QStringLiteral("24LC256") : QStringLiteral("24LC64");
}

QString sizeName(EepromChip chip) {
    return chip == EepromChip::C24LC256 ? QStringLiteral("32K") : QStringLiteral("8K");
}

QString label(EepromChip chip) {
    return name(chip) + QStringLiteral(" (") + sizeName(chip) + u')';
}

std::optional<EepromChip> fromText(QStringView text) {
    // Compares with what name() and sizeName() return, so both read back; the joined form of
    // label() matches neither and gives nullopt.
    for (const EepromChip chip : {EepromChip::C24LC64, EepromChip::C24LC256})
        if (text.compare(name(chip), Qt::CaseInsensitive) == 0 ||
            text.compare(sizeName(chip), Qt::CaseInsensitive) == 0)
            return chip;
    return std::nullopt;
}

} // namespace Eeprom
