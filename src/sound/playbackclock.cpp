#include "sound/playbackclock.h"

#include <algorithm>

double PlaybackClock::position(qint64 processedUSecs) const {
    if (!m_timeline) return 0;
    return std::min(m_timeline->duration, m_from + std::max<qint64>(0, processedUSecs) / 1e6);
}

int PlaybackClock::step(qint64 processedUSecs) const {
    return m_timeline ? m_timeline->stepAt(position(processedUSecs)) : -1;
}
