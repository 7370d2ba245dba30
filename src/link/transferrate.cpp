/*
 * Keeps a short queue of timed byte counts and divides the progress since the oldest one by the
 * time passed since then.
 */
#include "link/transferrate.h"

namespace {
constexpr qint64 SampleMs = 100;
}

void TransferRate::start(qint64 nowMs, int total) {
    m_samples = {{nowMs, 0}};
    m_done = 0;
    m_total = total;
}

void TransferRate::record(qint64 nowMs, int done) {
    m_done = done;
    if (m_samples.isEmpty()) {
        m_samples.append({nowMs, done});
        return;
    }
    // Calls closer together add no sample, but m_done above is already current, so the rate still
    // counts their bytes.
    if (nowMs - m_samples.last().ms >= SampleMs) m_samples.append({nowMs, done});
    // Keep one sample at or before the window's start as its base.
    while (m_samples.size() > 2 && nowMs - m_samples[1].ms >= WindowMs)
        m_samples.removeFirst();
}

double TransferRate::bytesPerSecond(qint64 nowMs) const {
    if (m_samples.isEmpty()) return 0;
    const Sample& base = m_samples.first();
    const qint64 span = nowMs - base.ms;
    if (span <= 0) return 0;
    return (m_done - base.done) * 1000.0 / span;
}

double TransferRate::secondsLeft(qint64 nowMs) const {
    const double rate = bytesPerSecond(nowMs);
    // Without a rate, 0 means finished and -1 unknown; a total of 0 counts as unknown.
    if (rate <= 0) return m_done >= m_total && m_total > 0 ? 0 : -1;
    return (m_total - m_done) / rate;
}
