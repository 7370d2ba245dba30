#pragma once

#include "compiler/compiledrecord.h"
#include "sound/playersettings.h"
#include "sound/playtimeline.h"

#include <QList>

// How the unit plays its records: the events of each record, their lengths, the groups that start
// together, tuning records and the voice limit. What is heard is what the unit is sent.
namespace PlayerModel {

// One event of a record as the player reads it.
struct Event {
    int noteByte = 0;
    int durationCode = 0;
    bool tuning = false; // its record's byte 3 is FF
    SourcePosition at;
};

// The one or two events of a record, as RecordView reads them.
QList<Event> eventsOf(const CompiledRecord& record);

bool isRest(int noteByte);
// The start- and end-repeat markers left in the data: they sound nothing and take no time.
bool isMarker(int noteByte);
bool isNote(int noteByte);
// The length of a duration code in crotchets; 0 for the codes that take no time.
double crotchetsOf(int durationCode);

// The timed notes of a record stream.
PlayTimeline timeline(const QList<CompiledRecord>& records, const PlayerSettings& settings);

// The notes of one column of a page (page, staff pair and column of `where`), sounding together from 0
// for their own lengths at the settings' tempo, but no longer than maxSeconds: what the editor lets the
// user hear as a note is placed. A repeated section's copies of the column are left out.
PlayTimeline columnTimeline(const QList<CompiledRecord>& records, const SourcePosition& where,
                            const PlayerSettings& settings, double maxSeconds = 1.0);

} // namespace PlayerModel
