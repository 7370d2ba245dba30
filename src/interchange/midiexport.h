#pragma once

#include "interchange/midifile.h"
#include "sound/playtimeline.h"

#include <QString>

// A theme as the player plays it, written as a Standard MIDI File: format 1 at 480 ticks a crotchet,
// a tempo track, then the notes with General MIDI's square lead, each note on and off at the tick
// nearest the player model's time. Rests and markers sound nothing, so they give no event.
namespace MidiExport {

constexpr int Division = 480;
// General MIDI program 81, Lead 1 (square), as its byte is written: close to the unit's square voice.
constexpr int SquareLead = 80;
constexpr int Velocity = 100;
constexpr int StaffTracks = 4;

enum class Tracks {
    ByStaff, // "Staff 1" to "Staff 4", each on channels of its own: a page file's theme
    One,     // one track, from channel 1 on: a compiled file, whose notes know no staff
};

// The tick nearest a time at a tempo in crotchets a minute.
qint64 tickOf(double seconds, double tempo);
// The tempo event's microseconds a crotchet, to the nearest.
int microsecondsPerCrotchet(double tempo);

// The file of a timeline played at a tempo. The tempo track is named after the theme. A MIDI channel
// sounds a key once, so a note struck on a key its staff's channel still sounds goes on another
// channel of the staff's track (channels 1 to 4 are the staves' own, 5 to 16 but 10 the second
// voices of staff 1, 2, 3, 4, 1, ...); notes that a voice limit ended as they began give nothing.
MidiFile fileOf(const PlayTimeline& timeline, double tempo, Tracks tracks, const QString& theme);

} // namespace MidiExport
