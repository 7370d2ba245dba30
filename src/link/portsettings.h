#pragma once

#include "link/eepromchip.h"

#include <QString>
#include <QStringList>

#include <array>

// The device behind Com1 and Com2 and the chip in the unit, as chosen in the PIC interface window and
// kept in the working folder's CantorixPorts.txt, beside the settings file whose format stays as it is:
//   Com1=/dev/ttyUSB0
//   Com2=
//   Chip=24LC64
// An empty device means the platform's own port.
struct PortSettings {
    static inline const QString FileName = QStringLiteral("CantorixPorts.txt");

    std::array<QString, 2> chosen; // Com1, Com2
    // The smaller chip until one is chosen, so that no theme is cut short without a question.
    EepromChip chip = EepromChip::C24LC64;

    bool operator==(const PortSettings&) const = default;

    QStringList toLines() const;
    // The settings of a file's lines; problem gets what is wrong with them (empty when nothing is),
    // and the defaults come back then.
    static PortSettings fromLines(const QStringList& lines, QString* problem);

    // The file's settings; a missing file gives the defaults and no problem, a file that cannot be
    // used gives the defaults and what is wrong with it.
    static PortSettings load(const QString& path, QString* problem);
    // Atomic; throws Failure.
    void save(const QString& path) const;

    // The file in the working folder.
    static QString path();
    // What the user is told about a damaged file.
    static QString damagedText(const QString& problem);
};
