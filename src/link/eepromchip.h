#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The serial EEPROM in the player unit, which bounds the compiled data it can hold.
enum class EepromChip { C24LC64, C24LC256 };

namespace Eeprom {

// Bytes the chip holds: 8192 or 32768.
int capacity(EepromChip chip);
// "24LC64", "24LC256".
QString name(EepromChip chip);
// "8K", "32K".
QString sizeName(EepromChip chip);
// "24LC64 (8K)".
QString label(EepromChip chip);
// The chip of a name or a size ("24LC64", "8K"), letter case ignored.
std::optional<EepromChip> fromText(QStringView text);

} // namespace Eeprom
