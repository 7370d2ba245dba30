#pragma once

#include "sound/synthesiser.h"

#include <QIODevice>

#include <algorithm>
#include <memory>

// The synthesiser as a device the audio output pulls from: each read renders what is asked for, so
// nothing is rendered further ahead than the output's own small buffer. Once the sound is all rendered
// the device goes on giving silence and never reports its end: the output is stopped by its player when
// the last sound has been heard, and an output that sees its source end starts draining on its own,
// which may call back after it has been stopped.
class RenderDevice : public QIODevice {
    Q_OBJECT
public:
    // How long a stopped sound takes to fade out: long enough that no stop clicks, short enough to be
    // heard as at once.
    static constexpr int FadeFrames = Synthesiser::SampleRate * 8 / 1000;

    // leadIn frames of silence come first: a sound system may drop the first milliseconds of a stream
    // while it starts, and they should not be the first note's.
    explicit RenderDevice(std::unique_ptr<Synthesiser> synth, int leadIn = 0, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override { return !isOpen(); }

    // Every frame of the sound has been handed out, or it has faded out; what follows is silence.
    bool soundDone() const;
    // Frames of the sound handed out, lead-in included, the silence after it not.
    std::int64_t framesDelivered() const {
        return std::min<std::int64_t>(m_framesOut, m_leadIn) + m_synth->framesRendered();
    }
    std::int64_t totalFrames() const { return m_leadIn + m_synth->totalFrames(); }

    // From the next frame handed out on, the sound falls to silence over FadeFrames (a raised cosine),
    // however loud it is then: the output holds the frames before it already and plays them first.
    // Returns the number of frames handed out, lead-in and silence included, after which all is silent.
    std::int64_t fadeOut();

signals:
    // The first samples have been handed to the output.
    void firstRead();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<Synthesiser> m_synth;
    int m_leadIn = 0;
    std::int64_t m_framesOut = 0; // every frame handed out, silence included
    // Counted as m_framesOut: where the sound ends once that is known (its last frame, or the fade's),
    // and where the fade began.
    std::int64_t m_soundEnd = -1;
    std::int64_t m_fadeStart = -1;
};
