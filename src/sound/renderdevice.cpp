/*
 * Answers the audio output's reads in three stretches: lead-in zeros, then the synthesiser's
 * notes, then silence for as long as reads go on.
 */
#include "sound/renderdevice.h"

#include <algorithm>
#include <cstring>

RenderDevice::RenderDevice(std::unique_ptr<Synthesiser> synth, int leadIn, QObject* parent)
    : QIODevice(parent), m_synth(std::move(synth)), m_leadIn(leadIn) {}

namespace {
// What the device says it holds once only silence is left: a second of it.
constexpr qint64 kSilenceBytes = 2 * Synthesiser::SampleRate;
} // namespace

qint64 RenderDevice::bytesAvailable() const {
    return std::max<qint64>(2 * (totalFrames() - framesDelivered()), kSilenceBytes) + QIODevice::bytesAvailable();
}

bool RenderDevice::soundDone() const {
    return m_leadInDone == m_leadIn && m_synth->atEnd();
}

qint64 RenderDevice::readData(char* data, qint64 maxSize) {
    // Taken before anything is rendered, as the counts move below; it keeps firstRead to the first
    // read that yields frames.
    const bool first = framesDelivered() == 0;
    int frames = static_cast<int>(std::min<qint64>(maxSize / 2, 1 << 20));
    int n = 0;
    if (m_leadInDone < m_leadIn) {
        n = std::min(frames, m_leadIn - m_leadInDone);
        std::memset(data, 0, 2 * static_cast<std::size_t>(n));
        m_leadInDone += n;
    }
    n += m_synth->render(reinterpret_cast<std::int16_t*>(data) + n, frames - n);
    if (first && n > 0) emit firstRead();
    // A short render is filled up only when the sound is over: 100 frames wanted and 40 left gives
    // 60 of silence.
    if (n < frames && soundDone()) {
        std::memset(data + 2 * n, 0, 2 * static_cast<std::size_t>(frames - n));
        n = frames;
    }
    return 2 * qint64(n);
}
