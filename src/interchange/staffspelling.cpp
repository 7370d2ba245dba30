/*
 * Answers which staff rows can show a MIDI key by reading a table instead of searching the grid.
 * tables() goes the other way round: it takes the rows of both staves in three accidental
 * families, asks keyOf() for the key each sounds and files the row under that key, noting the
 * range of each staff as it goes. The table is built on the first query and only read afterwards.
 */
#include "interchange/staffspelling.h"

#include "score/pagegrid.h"
#include "score/pitch.h"

#include <algorithm>
#include <array>

namespace StaffSpelling {

namespace {

using SymbolCodes::Family;

constexpr int kKeys = 128;

struct Tables {
    // [bass][key]
    std::array<std::array<QList<Spelling>, kKeys>, 2> spellings;
    // Starts inverted, so that the first key filed replaces both bounds.
    std::array<int, 2> lowest{kKeys, kKeys};
    std::array<int, 2> highest{-1, -1};
};

const Tables& tables() {
    static const Tables t = [] {
        Tables t;
        PageGrid grid;
        grid.writeRowLabels();
        for (int bass = 0; bass < 2; ++bass) {
            const int first = bass ? 27 : 3, last = bass ? 49 : 25;
            // Family is the outer loop because it fixes the order within each list; with rows
            // outside, the plain spelling would not reliably come first.
            for (Family family : {Family::Plain, Family::Sharp, Family::Flat}) {
                for (int row = first; row <= last; ++row) {
                    const int key = keyOf(grid.label(row), family);
                    // Skips the -1 of keyOf() and keeps the array index in range.
                    if (key < 0 || key >= kKeys) continue;
                    t.spellings[bass][key].append({row, family});
                    t.lowest[bass] = std::min(t.lowest[bass], key);
                    t.highest[bass] = std::max(t.highest[bass], key);
                }
            }
        }
        return t;
    }();
    return t;
}

} // namespace

int keyOf(const QString& label, Family family) {
    if (label.size() < 3) return -1;
    const Pitch::Accidental own = family == Family::Sharp  ? Pitch::Accidental::Sharp
                                  : family == Family::Flat ? Pitch::Accidental::Flat
                                                           : Pitch::Accidental::None;
    return Pitch::fromLabel(label, own).midiKey();
}

const QList<Spelling>& spellings(int key, bool bass) {
    // Static, so that the reference returned for a key out of range stays valid.
    static const QList<Spelling> none;
    if (key < 0 || key >= kKeys) return none;
    return tables().spellings[bass ? 1 : 0][key];
}

int lowestKey(bool bass) {
    return tables().lowest[bass ? 1 : 0];
}
int highestKey(bool bass) {
    return tables().highest[bass ? 1 : 0];
}
int lowestKey() {
    return std::min(lowestKey(false), lowestKey(true));
}
int highestKey() {
    return std::max(highestKey(false), highestKey(true));
}

} // namespace StaffSpelling
