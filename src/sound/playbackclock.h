#pragma once

#include "sound/playtimeline.h"

#include <QtGlobal>

// What is sounding, from the audio device's count of microseconds played: the cursor follows the sound
// the listener hears, not the samples rendered ahead of it.
class PlaybackClock {
public:
    PlaybackClock() = default;
    // The device plays leadInUSecs of silence before the moment `from` of the timeline.
    PlaybackClock(const PlayTimeline* timeline, double from, qint64 leadInUSecs = 0)
        : m_timeline(timeline), m_from(from), m_leadIn(leadInUSecs) {}

    // Seconds into the timeline, from `from` to its duration.
    double position(qint64 processedUSecs) const;
    // The step of the timeline sounding then; -1 when none, as during the lead-in.
    int step(qint64 processedUSecs) const;

private:
    const PlayTimeline* m_timeline = nullptr;
    double m_from = 0;
    qint64 m_leadIn = 0;
};
