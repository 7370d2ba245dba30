/*
 * Answers, for a MIDI key, which rows and accidentals of a staff pair can sound it under a given
 * key signature. build walks the rows of both staves for one signature, asks keySign what sign
 * each row carries and keyOf what it then sounds, and files the result under that key. tables
 * keeps one such table for each signature from seven flats to seven sharps, and the public lookups
 * only read from them. A signature beyond that range is clamped to the nearest end, while a key
 * outside 0..127 gets an empty list.
 */
#include "interchange/staffspelling.h"

#include "interchange/scoremodel.h"
#include "score/pagegrid.h"
#include "score/pitch.h"

#include <algorithm>
#include <array>
#include <memory>

namespace StaffSpelling {

namespace {

using SymbolCodes::Family;

constexpr int kKeys = 128;
constexpr int kKeysOfPages = 15; // -7..7 fifths

struct Tables {
    // [bass][key]
    std::array<std::array<QList<Spelling>, kKeys>, 2> spellings;
    // The start values are inverted so that the first spelling found replaces both; a staff
    // without spellings would keep 128 and -1.
    std::array<int, 2> lowest{kKeys, kKeys};
    std::array<int, 2> highest{-1, -1};
};

Pitch::Accidental accidentalOf(int keySign) {
    return keySign == SymbolCodes::KeySharp  ? Pitch::Accidental::Sharp
           : keySign == SymbolCodes::KeyFlat ? Pitch::Accidental::Flat
                                             : Pitch::Accidental::None;
}

Tables build(int fifths) {
    Tables t;
    PageGrid grid;
    grid.writeRowLabels();
    for (int bass = 0; bass < 2; ++bass) {
        // The upper staff's separator row is read with it but labelled above it, so it is left out;
        // the lower staff's (F-3) is its lowest row.
        const int first = bass ? 27 : 3, last = bass ? 50 : 25;
        // The family loop is the outer one, which gives each list its order: plain spellings
        // first, then sharps, flats and naturals.
        for (Family family : {Family::Plain, Family::Sharp, Family::Flat, Family::Natural}) {
            for (int row = first; row <= last; ++row) {
                const QString& label = grid.label(row);
                const int sign = keySign(label, fifths);
                // On a row without a key sign a natural would sound the same as the plain note and
                // be listed twice. With one sharp, the F row gives F sharp as Plain and F as
                // Natural.
                if (family == Family::Natural && sign == 0) continue;
                if (family == Family::Sharp && sign != 0) continue;
                if (family == Family::Flat && sign != 0) continue;
                const int key = keyOf(label, family, sign);
                // Also drops the -1 that keyOf gives for a label too short to name a pitch.
                if (key < 0 || key >= kKeys) continue;
                Spelling s{row, family, char(label.at(0).toLatin1()), 0};
                // With one sharp, Plain on the F row gives 1 from the key sign, and Sharp on the C
                // row gives 1 from its own accidental.
                s.alter = family == Family::Sharp   ? 1
                          : family == Family::Flat  ? -1
                          : family == Family::Plain ? Score::keyAlter(s.letter, fifths)
                                                    : 0;
                t.spellings[bass][key].append(s);
                t.lowest[bass] = std::min(t.lowest[bass], key);
                t.highest[bass] = std::max(t.highest[bass], key);
            }
        }
    }
    return t;
}

const Tables& tables(int fifths) {
    // All fifteen tables are built on the first call, whichever key it asks for. They are not
    // changed afterwards, so the references handed out by spellings stay valid and its callers
    // need no copy.
    static const std::array<std::unique_ptr<Tables>, kKeysOfPages> all = [] {
        std::array<std::unique_ptr<Tables>, kKeysOfPages> a;
        for (int f = -7; f <= 7; ++f)
            a[f + 7] = std::make_unique<Tables>(build(f));
        return a;
    }();
    // The index is the signature plus 7: -7 is entry 0, C major entry 7, and a stray 9 is read as
    // 7, entry 14.
    return *all[std::clamp(fifths, -7, 7) + 7];
}

} // namespace

int keyOf(const QString& label, Family family, int keySign) {
    if (label.size() < 3) return -1;
    const Pitch::Accidental own = family == Family::Sharp     ? Pitch::Accidental::Sharp
                                  : family == Family::Flat    ? Pitch::Accidental::Flat
                                  : family == Family::Natural ? Pitch::Accidental::Natural
                                                              : Pitch::Accidental::None;
    return Pitch::fromLabel(label, own, accidentalOf(keySign)).midiKey();
}

int keySign(const QString& label, int fifths) {
    // An empty label has no first character to read, so it counts as a row without a key sign.
    if (label.isEmpty()) return 0;
    const int alter = Score::keyAlter(char(label.at(0).toLatin1()), fifths);
    return alter > 0 ? SymbolCodes::KeySharp : alter < 0 ? SymbolCodes::KeyFlat : 0;
}

const QList<Spelling>& spellings(int key, bool bass, int fifths) {
    // The function returns a reference, so the empty answer has to outlive the call too.
    static const QList<Spelling> none;
    if (key < 0 || key >= kKeys) return none;
    return tables(fifths).spellings[bass ? 1 : 0][key];
}

int lowestKey(bool bass, int fifths) {
    return tables(fifths).lowest[bass ? 1 : 0];
}
int highestKey(bool bass, int fifths) {
    return tables(fifths).highest[bass ? 1 : 0];
}
int lowestKey(int fifths) {
    return std::min(lowestKey(false, fifths), lowestKey(true, fifths));
}
int highestKey(int fifths) {
    return std::max(highestKey(false, fifths), highestKey(true, fifths));
}

} // namespace StaffSpelling
