#include "sound/renderdevice.h"

RenderDevice::RenderDevice(std::unique_ptr<Synthesiser> synth, QObject* parent)
    : QIODevice(parent), m_synth(std::move(synth)) {}

qint64 RenderDevice::bytesAvailable() const {
    return 2 * (m_synth->totalFrames() - m_synth->framesRendered()) + QIODevice::bytesAvailable();
}

bool RenderDevice::atEnd() const {
    return m_synth->atEnd();
}

qint64 RenderDevice::readData(char* data, qint64 maxSize) {
    const bool first = m_synth->framesRendered() == 0;
    const int frames = static_cast<int>(std::min<qint64>(maxSize / 2, 1 << 20));
    const int n = m_synth->render(reinterpret_cast<std::int16_t*>(data), frames);
    if (first && n > 0) emit firstRead();
    return 2 * qint64(n);
}
