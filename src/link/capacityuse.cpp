/*
 * Compares a compiled theme's bytes with the chip's capacity and words the result as a usage line,
 * a question before sending and a refusal.
 */
#include "link/capacityuse.h"

#include <cmath>

CapacityUse::Level CapacityUse::level() const {
    // A theme that fills the chip exactly is still amber. On 8192 bytes amber begins at 7373, as
    // 0.9 of the chip is 7372.8.
    if (used > capacity()) return Level::Red;
    if (used > AmberFrom * capacity()) return Level::Amber;
    return Level::Green;
}

int CapacityUse::repeatBytes() const {
    int sum = 0;
    for (const PageShare& s : shares)
        sum += s.repeatBytes;
    return sum;
}

QString CapacityUse::usageText() const {
    // Cut, not rounded: 99.9 % is not yet a full chip.
    const int percent = static_cast<int>(std::floor(100.0 * used / capacity()));
    return QStringLiteral("%1 of %2 bytes (%3 %)").arg(used).arg(capacity()).arg(percent);
}

namespace {
QString bytesText(int n) {
    return n == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(n);
}
} // namespace

QString CapacityUse::questionText(const QString& cncName) const {
    // One arg() call fills all the places at once, so a "%2" inside cncName is not taken for a
    // place.
    return QStringLiteral("%1 holds %2, but the %3 in the unit holds %4: %5 will not fit in it."
                          "\r\nSend it anyway?")
        .arg(cncName, bytesText(used), Eeprom::label(chip), bytesText(capacity()), bytesText(overflow()));
}

QString CapacityUse::refusalText(const QString& cncName) const {
    return QStringLiteral("%1 holds %2, but the %3 holds %4: %5 would not fit. Nothing was sent; "
                          "--chip 32K names the larger chip, --force sends it anyway.")
        .arg(cncName, bytesText(used), Eeprom::label(chip), bytesText(capacity()), bytesText(overflow()));
}
