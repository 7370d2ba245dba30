/*
 * Hands out 16-bit mono frames in order: the lead-in, the synthesiser's sound, then endless
 * silence. m_framesOut counts them all and is the scale on which the fade and the sound's end are
 * measured, so fadeOut() sets marks that the next readData() calls carry out.
 */
#include "sound/renderdevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

RenderDevice::RenderDevice(std::unique_ptr<Synthesiser> synth, int leadIn, QObject* parent)
    : QIODevice(parent), m_synth(std::move(synth)), m_leadIn(leadIn) {}

namespace {
// What the device says it holds once only silence is left: a second of it.
constexpr qint64 kSilenceBytes = 2 * Synthesiser::SampleRate;
} // namespace

qint64 RenderDevice::bytesAvailable() const {
    const qint64 left = soundDone() ? 0 : 2 * (totalFrames() - framesDelivered());
    return std::max(left, kSilenceBytes) + QIODevice::bytesAvailable();
}

bool RenderDevice::soundDone() const {
    return m_fadeStart >= 0 ? m_framesOut >= m_soundEnd : m_framesOut >= m_leadIn && m_synth->atEnd();
}

// A second call returns the end already set and does not restart the fade. The fade also runs
// during the lead-in, so a lead-in that outlasts it leaves no sound to hear.
std::int64_t RenderDevice::fadeOut() {
    if (soundDone()) return m_soundEnd >= 0 ? m_soundEnd : m_framesOut;
    if (m_fadeStart < 0) {
        m_fadeStart = m_framesOut;
        m_soundEnd = m_framesOut + FadeFrames;
    }
    return m_soundEnd;
}

qint64 RenderDevice::readData(char* data, qint64 maxSize) {
    const int frames = static_cast<int>(std::min<qint64>(maxSize / 2, 1 << 20));
    auto* out = reinterpret_cast<std::int16_t*>(data);
    int n = 0;
    // The lead-in ends its own read, even a short one: with 100 frames left and 256 asked for, 100
    // are returned. The sound thus begins with m_framesOut equal to m_leadIn, which firstRead()
    // depends on.
    if (m_framesOut < m_leadIn) {
        const int silence = static_cast<int>(std::min<std::int64_t>(frames, m_leadIn - m_framesOut));
        std::memset(out, 0, 2 * static_cast<std::size_t>(silence));
        m_framesOut += silence;
        return 2 * qint64(silence);
    }
    if (!soundDone()) {
        const int wanted = m_fadeStart >= 0
                               ? static_cast<int>(std::min<std::int64_t>(frames, m_soundEnd - m_framesOut))
                               : frames;
        n = m_synth->render(out, wanted);
        if (m_framesOut == m_leadIn && n > 0) emit firstRead();
        if (m_fadeStart >= 0) {
            for (int i = 0; i < n; ++i) {
                // k runs from 0 towards 1, so the factor falls from 1 through 0.5 at the middle
                // towards 0.
                const double k = static_cast<double>(m_framesOut + i - m_fadeStart) / FadeFrames;
                out[i] = static_cast<std::int16_t>(std::lround(out[i] * 0.5 * (1 + std::cos(M_PI * k))));
            }
            // A sound that ends within the fade ends the fade.
            if (m_synth->atEnd()) m_soundEnd = std::min(m_soundEnd, m_framesOut + n);
        } else if (m_synth->atEnd()) {
            // Kept for a later fadeOut(), since m_framesOut goes on counting silence.
            m_soundEnd = m_framesOut + n;
        }
    }
    std::memset(out + n, 0, 2 * static_cast<std::size_t>(frames - n));
    m_framesOut += frames;
    return 2 * qint64(frames);
}
