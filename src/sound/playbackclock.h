#pragma once

#include "sound/playtimeline.h"

#include <QtGlobal>

// What is sounding, from the audio device's count of microseconds played: the cursor follows the sound
// the listener hears, not the samples rendered ahead of it.
class PlaybackClock {
public:
    PlaybackClock() = default;
    PlaybackClock(const PlayTimeline* timeline, double from) : m_timeline(timeline), m_from(from) {}

    // Seconds into the timeline, at most its duration.
    double position(qint64 processedUSecs) const;
    // The step of the timeline sounding then; -1 when none.
    int step(qint64 processedUSecs) const;

private:
    const PlayTimeline* m_timeline = nullptr;
    double m_from = 0;
};
