#pragma once

#include "score/symbolcodes.h"

#include <QList>
#include <QString>

// Which rows of a staff pair can carry a MIDI key, and with which accidental, under a page's key
// signs. Rows are those of staff pair 0 (staves 0 and 1, the bass staff down to its separator row
// F-3); staff pair 1 lies 48 rows lower. A key is given in fifths: sharps above 0, flats below.
namespace StaffSpelling {

struct Spelling {
    int row = 0;
    SymbolCodes::Family family = SymbolCodes::Family::Plain;
    char letter = 0; // the row's letter
    int alter = 0;   // what the row's key sign and the family make of it
};

// The key a note sounds on a row (by its label, as the compiler reads it) in a family under the row's
// key sign (0, SymbolCodes::KeySharp or KeyFlat): plain as the key sign makes it, natural as the row,
// sharp one semitone up, flat one down.
int keyOf(const QString& label, SymbolCodes::Family family, int keySign = 0);

// The key sign a page in that key gives a row of that label: 0, KeySharp or KeyFlat.
int keySign(const QString& label, int fifths);

// The spellings of a key on the treble (false) or bass (true) staff of pair 0 under the key signs
// of a key, the plain one first, then the sharp, the flat and the natural. Only those the compiler
// plays as written: never a sharp on a row with a key flat, nor a flat on a row with a key sharp.
const QList<Spelling>& spellings(int key, bool bass, int fifths = 0);

// The lowest and highest keys the grid holds (a flat on its lowest row, a sharp on its highest).
int lowestKey(int fifths = 0);
int highestKey(int fifths = 0);
// The range of one staff.
int lowestKey(bool bass, int fifths = 0);
int highestKey(bool bass, int fifths = 0);

} // namespace StaffSpelling
