#pragma once

#include "interchange/midinotes.h"
#include "score/pagegrid.h"
#include "score/sourceposition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// MIDI notes laid out as the pages of a theme, so that the player's timeline (each column starts
// when the shortest member of the column before it ends) puts every note where the file has it, as
// closely as the chosen grid allows.
namespace MidiImport {

// Times inside the importer are counted in sixteenths of a crotchet, the unit every note value and
// grid step is a whole number of.
constexpr int Sixteenths = 16;

struct Options {
    QList<int> tracks;           // tracks from 1; empty: every track
    QList<int> channels;         // channels 1..16; empty: every channel but 10 (drums)
    int grid = 16;               // onsets to multiples of 1/grid of a semibreve: 1, 2, 4, 8, 16, 32 or 64
    int split = 60;              // keys below it go to the bass staff; 60 is middle C ("C0 ")
    int transpose = 0;           // semitones added to every key
    int restLength = Sixteenths; // how long the player holds a rest, in sixteenths of a crotchet
};

// Grids the note values can follow: every gap between onsets is a sum of note lengths and rests.
bool isGrid(int grid);

enum class Drop { TrackNotChosen, ChannelNotChosen, Drums, SameKeyAtOnce, NoFreeRow, PastLastPage };
constexpr int DropKinds = 6;
// Why a note was left out, in words ("on channel 10 (drums)").
QString dropText(Drop reason);

struct Report {
    int notesRead = 0;
    int notesWritten = 0;
    int notesMoved = 0;      // written at another time than the file has them
    double largestShift = 0; // the largest move, in ticks of the file
    int notesTransposed = 0; // moved by octaves into the grid's range
    int lengthsChanged = 0;  // given another length than the nearest note value, to keep the timing
    int unended = 0;         // notes without a note off, ended at their track's end
    std::array<int, DropKinds> dropped{};
    int pagesWritten = 0;

    int notesDropped() const;
    // The report as the command line prints it, one line each.
    QStringList lines() const;
};

// A note as the theme holds it: where it stands, and when and how long the player sounds it.
struct PlacedNote {
    qint64 onset = 0; // sixteenths of a crotchet from the theme's start
    int length = 0;   // sixteenths of a crotchet
    int key = 0;      // the key it sounds
    int code = 0;     // the symbol code in its cell
    SourcePosition at;
    qsizetype source = -1; // index of the note in the list laid out

    bool operator==(const PlacedNote&) const = default;
};

struct Theme {
    QList<PageGrid> pages;   // with their row labels; at most 99
    QList<PlacedNote> notes; // in the order of the timeline
    Report report;
};

// The note value (code 1..14) nearest in length to a length in ticks; a tie goes to the longer.
int nearestDuration(qint64 lengthTicks, int division);
// The length of a note value in sixteenths of a crotchet (0 for no note value).
int durationSixteenths(int code);

// Lays the notes out; division is the ticks of a crotchet (above 0). A pure function: nothing is
// read or written.
Theme layout(const QList<MidiNote>& notes, int division, const Options& options);

// The notes of a file laid out; throws Failure (MidiFile::FaultNumber) for a time division that
// counts SMPTE frames instead of crotchets.
Theme layout(const MidiNotes& notes, const Options& options);

} // namespace MidiImport
