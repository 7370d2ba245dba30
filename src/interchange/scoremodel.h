#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What every reader makes of its file, and the one thing the layout reads: parts, notes with the
// pitch they sound and, where the format names it, the pitch as written, and the marks that give the
// music its shape. Times are ticks of `division` a crotchet, so that every reader keeps its own
// lengths exact (an ABC triplet, a MusicXML division) and the layout turns them into note values.
namespace Score {

// A pitch as the file spells it; letter 0 where the format has no spelling (MIDI).
struct Spelling {
    char letter = 0; // 'A'..'G'
    int alter = 0;   // semitones: -2..2
    int octave = 4;  // scientific: middle C is C4

    bool known() const { return letter != 0; }
    bool operator==(const Spelling&) const = default;
};

struct Note {
    qint64 onset = 0;
    qint64 length = 0;
    int key = 60; // the MIDI key it sounds
    Spelling spelled;
    int part = 1;             // from 1
    int voice = 1;            // from 1
    int channel = 1;          // 1..16; 10 is the drums
    bool chordSymbol = false; // a block chord made from a chord symbol

    bool operator==(const Note&) const = default;
};

struct Part {
    QString name;
    int notes = 0;
    bool drums = false;

    bool operator==(const Part&) const = default;
};

// A key signature from `at` on: sharps (above 0) or flats (below 0).
struct Key {
    qint64 at = 0;
    int fifths = 0;
    bool minor = false;

    bool operator==(const Key&) const = default;
};

struct Time {
    qint64 at = 0;
    int beats = 4;
    int beatType = 4;

    bool operator==(const Time&) const = default;
};

struct Tempo {
    qint64 at = 0;
    double crotchetsPerMinute = 120;

    bool operator==(const Tempo&) const = default;
};

// A section the reader wrote out as played: its first pass from `start` for `length` ticks, the
// second right after it. With endings the passes differ past their common part, and a section
// played more than twice has its further passes after the second.
struct Repeat {
    qint64 start = 0;
    qint64 length = 0;
    int times = 2;
    bool endings = false;

    // Its second pass is its first again, and nothing follows before the music goes on.
    bool simple() const { return times == 2 && !endings && length > 0; }
    bool operator==(const Repeat&) const = default;
};

struct Model {
    QString title;
    int division = 480; // ticks a crotchet
    QList<Part> parts;
    QList<Note> notes;     // by onset
    QList<Key> keys;       // by time; none: the layout finds none either (C major)
    bool keyFound = false; // the first key was found from the notes, not read
    QList<Time> times;
    QList<qint64> bars;                        // where bar lines fall (the start excluded), by time
    QList<Tempo> tempos;                       // by time; none: the file names no tempo
    int repeatsWrittenOut = 0;                 // repeated sections and endings the reader wrote out as played
    QList<Repeat> repeats;                     // those sections, by start, as the first part has them
    int graceNotes = 0;                        // dropped by the reader
    int decorations = 0;                       // dropped by the reader
    int chordSymbols = 0;                      // left out (or, when asked, written as block chords)
    int unended = 0;                           // notes the file never ended, ended with their part
    QString partWord = QStringLiteral("part"); // what the format calls a part ("track" in MIDI)
};

// The key of a time: the last signature at or before it.
int fifthsAt(const Model& model, qint64 at);

// The bar lines of a time signature list, from the start up to `end`: the bars of each signature
// count from the time it starts.
QList<qint64> barsOf(const QList<Time>& times, int division, qint64 end);

// The spelling a sounding key gets in a key: the key's own letter where the scale has it, else a
// sharp in sharp keys and C, a flat in flat keys (a natural before either).
Spelling spellInKey(int key, int fifths);

// The alteration the key signature gives a letter.
int keyAlter(char letter, int fifths);

// The MIDI key of a spelling.
int keyOf(const Spelling& s);

// The key (as fifths of its major or relative major) that best fits notes, by the Krumhansl-
// Schmuckler profiles correlated with their pitch classes weighted by length.
Key findKey(const QList<Note>& notes);

} // namespace Score
