#pragma once

#include "score/symbolcodes.h"

#include <QList>
#include <QString>

// Which rows of a staff pair can carry a MIDI key, and with which accidental. Rows are those of staff
// pair 0 (staves 0 and 1); staff pair 1 lies 48 rows lower. No key signature is assumed.
namespace StaffSpelling {

struct Spelling {
    int row = 0;
    SymbolCodes::Family family = SymbolCodes::Family::Plain;
};

// The key a note sounds on a row (by its label, as the compiler reads it) in a family: plain and
// natural as the row, sharp one semitone up, flat one down.
int keyOf(const QString& label, SymbolCodes::Family family);

// The spellings of a key on the treble (false) or bass (true) staff of pair 0, the plain one first,
// then the sharp, then the flat.
const QList<Spelling>& spellings(int key, bool bass);

// The lowest and highest keys the grid holds (a flat on its lowest row, a sharp on its highest).
int lowestKey();
int highestKey();
// The range of one staff.
int lowestKey(bool bass);
int highestKey(bool bass);

} // namespace StaffSpelling
