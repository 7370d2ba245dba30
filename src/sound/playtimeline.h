#pragma once

#include "score/sourceposition.h"

#include <QList>
#include <QString>

// One note as it sounds.
struct TimedNote {
    double onset = 0;  // seconds from the start of the records
    double length = 0; // seconds; 0 when a voice limit ended it as it began
    int midiKey = 0;
    double frequency = 0; // Hz
    SourcePosition at;    // unknown for records read from a file

    double end() const { return onset + length; }
};

// A group of events that start together, and the time until the next group starts.
struct PlayStep {
    double start = 0;
    double length = 0;
    SourcePosition at; // of the group's first event
};

// Timed notes and the groups they start in, as the unit plays a record stream.
struct PlayTimeline {
    QList<TimedNote> notes; // by onset, in record order
    QList<PlayStep> steps;  // every group that takes time, by start
    double duration = 0;    // until the last note or the last group ends

    // The step sounding at this time: the last one started; -1 before the first or after the end.
    int stepAt(double seconds) const;
    // Where a play from this column of a page begins: the first step at or after the column on that
    // staff pair, else the first step of a later staff pair or page; the duration when there is none.
    double startOf(int page, int staffPair, int column) const;
    // The notes sounding at this time.
    QList<int> notesAt(double seconds) const;
};

// A time as the play controls show it: minutes, seconds and tenths ("1:05.3").
QString clockText(double seconds);
