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

// What a record's three bytes say. Bytes 1 and 2 are the note bytes of its two events (bit 7 the
// chord bit: the next event starts with this one), byte 3 their duration codes, the first event's in
// the high nibble; FF there makes a tuning record. The second event is absent when its note byte is 0
// and either its duration code is 0, or the record is a tuning record whose first event has no chord
// bit.
class RecordView {
public:
    static constexpr int ChordBit = 0x80;

    RecordView(int byte1, int byte2, int byte3) : m_bytes{byte1, byte2, byte3} {}
    explicit RecordView(const CompiledRecord& record)
        : RecordView(record.bytes[0], record.bytes[1], record.bytes[2]) {}

    static bool isChord(int noteByte) { return (noteByte & ChordBit) != 0; }

    // event 0 or 1
    int noteByte(int event) const { return m_bytes[event]; }
    int durationCode(int event) const { return event == 0 ? m_bytes[2] >> 4 : m_bytes[2] & 15; }
    bool isTuning() const { return m_bytes[2] == 0xFF; }
    bool hasSecondEvent() const {
        return !(m_bytes[1] == 0 && (durationCode(1) == 0 || (isTuning() && !isChord(m_bytes[0]))));
    }

private:
    std::array<int, 3> m_bytes;
};

// What one page adds to the compiled data: its own records, and the records of repeated sections
// that it writes out again.
struct PageShare {
    QString page; // the page file's name
    int bytes = 0;
    int repeatBytes = 0;
};
