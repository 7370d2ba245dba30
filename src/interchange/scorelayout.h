#pragma once

#include "interchange/scoremodel.h"
#include "score/pagegrid.h"
#include "score/sourceposition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// A score laid out as the pages of a theme, so that the player's timeline (each column starts when
// the shortest member of the column before it ends) puts every note where the score has it, as
// closely as the chosen grid allows; under the score's key signs, with its bar lines.
namespace ScoreLayout {

// Times inside the layout are counted in sixteenths of a crotchet, the unit every note value and
// grid step is a whole number of.
constexpr int Sixteenths = 16;

struct Options {
    QList<int> tracks;           // parts (MIDI tracks) from 1; empty: every part
    QList<int> channels;         // channels 1..16; empty: every channel but 10 (drums)
    int grid = 16;               // onsets to multiples of 1/grid of a semibreve: 1, 2, 4, 8, 16, 32 or 64
    int split = 60;              // keys below it go to the bass staff; 60 is middle C ("C0 ")
    int transpose = 0;           // semitones added to every key
    int restLength = Sixteenths; // how long the player holds a rest, in sixteenths of a crotchet
    bool chords = false;         // chord symbols as block chords
    // The pages a theme may take. Only a layout made to be compared in memory goes past 99.
    int lastPage = 99;
};

// Grids the note values can follow: every gap between onsets is a sum of note lengths and rests.
bool isGrid(int grid);

enum class Drop { TrackNotChosen, ChannelNotChosen, Drums, SameKeyAtOnce, NoFreeRow, PastLastPage };
constexpr int DropKinds = 6;
// Why a note was left out, in words ("on channel 10 (drums)"); `part` names what the format
// calls a part.
QString dropText(Drop reason, const QString& part = QStringLiteral("track"));

struct PartCount {
    int number = 1;
    QString name;
    int written = 0;
};

struct Report {
    int notesRead = 0;
    int notesWritten = 0;
    int notesMoved = 0;      // written at another time than the file has them
    double largestShift = 0; // the largest move, in ticks of the file
    int notesTransposed = 0; // moved by octaves into the grid's range
    int lengthsChanged = 0;  // given another length than the nearest note value, to keep the timing
    int unended = 0;         // notes without a note off, ended at their track's end
    int respelled = 0;       // on a row of another letter than the file or the key spells them
    std::array<int, DropKinds> dropped{};
    int pagesWritten = 0;
    int barLines = 0;

    QString partWord = QStringLiteral("track");
    QList<PartCount> parts; // every part of the score, with the notes it gave
    QString title;
    QString key; // "D major", empty when the score has no notes to find one from
    bool keyFound = false;
    int keyChanges = 0;
    bool keySignsLeftOut = false; // crowded columns would have lost notes under them
    QList<double> tempos;         // crotchets a minute: the first, then its changes
    int repeatsAsSigns = 0;       // sections the pages repeat with repeat signs
    int repeatsWrittenOut = 0;
    int graceNotes = 0;
    int decorations = 0;
    int chordSymbols = 0;
    bool chordsWritten = false;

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
    QList<PageGrid> pages;   // with their row labels and key signs; at most 99
    QList<PlacedNote> notes; // in the order of the timeline
    Report report;
};

// The note value (code 1..14) nearest in length to a length in ticks; a tie goes to the longer.
int nearestDuration(qint64 lengthTicks, int division);
// The length of a note value in sixteenths of a crotchet (0 for no note value).
int durationSixteenths(int code);

// "D major", "F sharp minor".
QString keyName(int fifths, bool minor);

// Lays the score out. A pure function: nothing is read or written. A section repeated once, its
// second pass the first again, is written once between repeat signs where the pages then play
// exactly what they play with it written out twice (they are compiled in memory to see).
Theme layout(const Score::Model& score, const Options& options);

} // namespace ScoreLayout
