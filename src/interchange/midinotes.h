#pragma once

#include <QList>
#include <QString>

#include <array>

class MidiFile;

// A note of a MIDI file: its note on and the note off that ends it, in ticks.
struct MidiNote {
    qint64 onset = 0;
    qint64 length = 0;
    int key = 60;
    int velocity = 64;
    int track = 1;   // from 1, in file order
    int channel = 1; // 1..16

    bool operator==(const MidiNote&) const = default;
};

// What a track holds: its name and its notes by channel, for choosing what to import.
struct MidiTrackSummary {
    int number = 1;
    QString name;
    std::array<int, 16> notesByChannel{}; // index 0 is channel 1
};

struct MidiNotes {
    int division = 480;    // ticks a crotchet
    QList<MidiNote> notes; // by onset, then track, channel and key
    QList<MidiTrackSummary> tracks;
    int unended = 0;         // note ons without a note off, ended at their track's last event
    int firstTempo = 500000; // microseconds a crotchet of the first tempo event; 120 a minute without one

    // The meta events that shape the music, each by its tick, in time order.
    struct Tempo {
        qint64 tick = 0;
        int microseconds = 500000;
    };
    struct KeySignature {
        qint64 tick = 0;
        int fifths = 0;
        bool minor = false;
    };
    struct TimeSignature {
        qint64 tick = 0;
        int beats = 4;
        int beatType = 4;
    };
    QList<Tempo> tempos;
    QList<KeySignature> keys;
    QList<TimeSignature> times;
};

namespace MidiNotesReader {

// Pairs each note on with the first note off of the same key and channel in its track that is still
// open (first on, first off). A note off without a note on is ignored.
MidiNotes notesOf(const MidiFile& file);

} // namespace MidiNotesReader
