#pragma once

// The player's timeline of a compiled file, straight from the rules the help gives for the unit (so
// that the importer's own idea of time is checked against the compiler's records): two events a
// record, a group runs to the first event without the chord bit, the next group starts when the
// shortest member of this one ends, a rest lasts the rest length. Times in sixteenths of a crotchet.

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <tuple>

struct HeardNote {
    qint64 onset = 0;
    int length = 0;
    int key = 0;
    bool operator==(const HeardNote&) const = default;
    bool operator<(const HeardNote& o) const {
        return std::tie(onset, key, length) < std::tie(o.onset, o.key, o.length);
    }
};

inline QList<HeardNote> timelineOf(const QStringList& cncLines, int restLength = 16) {
    // Lengths in crotchets by duration code, times 16.
    static constexpr std::array<int, 16> kLength{
        0,           16 / 8,     16 / 4,     16 / 2,     2 * 16, 16,     4 * 16,  8 * 16,
        3 * 16 / 16, 3 * 16 / 8, 3 * 16 / 4, 3 * 16 / 2, 3 * 16, 6 * 16, 12 * 16, 0};
    struct Event {
        int noteByte;
        int code;
    };
    QList<Event> events;
    static const QRegularExpression record(
        QStringLiteral("^H'([0-9A-F]{2})', H'([0-9A-F]{2})', H'([0-9A-F]{2})'$"));
    for (const QString& line : cncLines) {
        if (line.startsWith(u'#')) break;
        const auto m = record.match(line);
        if (!m.hasMatch()) continue;
        const int b1 = m.captured(1).toInt(nullptr, 16), b2 = m.captured(2).toInt(nullptr, 16),
                  b3 = m.captured(3).toInt(nullptr, 16);
        events.append({b1, b3 >> 4});
        if (!(b2 == 0 && (b3 & 15) == 0)) events.append({b2, b3 & 15});
    }
    QList<HeardNote> notes;
    qint64 start = 0;
    int shortest = -1;
    for (const Event& e : events) {
        const int n = e.noteByte & 0x7F, octave = n >> 4, semitone = n & 15;
        int length = -1;
        if (n == 0) {
            length = restLength;
        } else if (!(octave == 0 && (semitone == 13 || semitone == 14)) && kLength[e.code] > 0) {
            length = kLength[e.code];
            notes.append({start, length, 12 * octave + semitone + 20});
        }
        if (length >= 0 && (shortest < 0 || length < shortest)) shortest = length;
        if (!(e.noteByte & 0x80)) {
            start += std::max(shortest, 0);
            shortest = -1;
        }
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}
