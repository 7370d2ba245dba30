/*
 * Takes the lead-in off the device's count and adds the starting moment: from 2 s, 530000 with a
 * 30000 lead-in gives 2.5 s.
 */
#include "sound/playbackclock.h"

#include <algorithm>

double PlaybackClock::position(qint64 processedUSecs) const {
    if (!m_timeline) return 0;
    return std::min(m_timeline->duration, m_from + std::max<qint64>(0, processedUSecs - m_leadIn) / 1e6);
}

int PlaybackClock::step(qint64 processedUSecs) const {
    // Nothing sounds during the lead-in.
    if (!m_timeline || processedUSecs < m_leadIn) return -1;
    return m_timeline->stepAt(position(processedUSecs));
}
