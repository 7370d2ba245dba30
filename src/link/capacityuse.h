#pragma once

#include "compiler/compiledrecord.h"
#include "link/eepromchip.h"

#include <QList>
#include <QString>

// How much of the unit's chip a compiled theme fills, page by page.
struct CapacityUse {
    enum class Level { Green, Amber, Red };
    // Up to this share of the chip the meter is green; amber up to a full chip, red beyond it.
    static constexpr double AmberFrom = 0.9;

    int used = 0;
    EepromChip chip = EepromChip::C24LC64;
    QList<PageShare> shares; // own and repeated bytes of each page; empty when only the total is known

    int capacity() const { return Eeprom::capacity(chip); }
    double fraction() const { return double(used) / capacity(); }
    Level level() const;
    // Bytes that do not fit; 0 when the theme fits.
    int overflow() const { return used > capacity() ? used - capacity() : 0; }
    int repeatBytes() const;

    // "6123 of 8192 bytes (74 %)".
    QString usageText() const;
    // The question asked before sending a theme that does not fit.
    QString questionText(const QString& cncName) const;
    // The refusal of the batch tool.
    QString refusalText(const QString& cncName) const;
};
