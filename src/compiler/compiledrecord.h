#pragma once

#include "score/sourceposition.h"

#include <QString>

#include <array>
#include <cstdint>

// One three-byte record of the compiled data, as the unit receives it, with the positions of the
// events it holds (the second is unknown when the record holds one event, or was read from a file).
struct CompiledRecord {
    std::array<std::uint8_t, 3> bytes{};
    std::array<SourcePosition, 2> at{};
};

// What one page adds to the compiled data: its own records, and the records of repeated sections
// that it writes out again.
struct PageShare {
    QString page; // the page file's name
    int bytes = 0;
    int repeatBytes = 0;
};
