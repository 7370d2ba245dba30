#pragma once

#include "sound/audiooutput.h"
#include "sound/playbackclock.h"
#include "sound/playtimeline.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class RenderDevice;

// Plays timed notes on the default audio output. The sound module and the device are loaded and
// opened at the first play, never before. The output takes the samples from a renderer that works
// only as far ahead as the output's small buffer, and the position sounding is read from the device's
// own clock. A stop fades the sound out over a few milliseconds instead of cutting it, which clicks:
// the player is stopped at once, while the stream plays what it holds and the fade, and then closes.
class LivePlayer : public QObject {
    Q_OBJECT
public:
    // How far ahead of the sound the output may hold samples, the sound system's own latency included:
    // a stopped sound goes on this long before it fades.
    static constexpr int BufferMilliseconds = 100;
    // Silence before the sound: a sound server mixes a new stream in at once, into sound it may have
    // passed on already (a null sink's monitor loses it), and that should be silence, not the first note.
    static constexpr int LeadInMilliseconds = 15;
    // How often the clock is read while playing, for stepChanged and the end.
    static constexpr int PollMilliseconds = 10;

    explicit LivePlayer(QObject* parent = nullptr);
    ~LivePlayer() override;

    // Plays the timeline from this moment (seconds) on; whatever was playing stops first. Returns false
    // when there is no audio output or it cannot be opened; failed() has said why.
    bool play(const PlayTimeline& timeline, double from = 0);
    // Stops at once: the sound fades out, then its stream closes (see silent()).
    void stop();
    bool isPlaying() const { return m_stream != nullptr; }
    // A stopped sound is still fading out.
    bool isFading() const { return !m_fading.empty(); }

    const PlayTimeline& timeline() const { return m_timeline; }
    // The moment of the timeline sounding now, from the device's clock; 0 when not playing.
    double position() const;
    // The step sounding now and where it stands; -1 and an unknown position when none.
    int currentStep() const;
    SourcePosition sounding() const;

    // For measurements: the device's clock and the samples handed to it.
    qint64 processedUSecs() const;
    std::int64_t framesDelivered() const;

    // The message window's explanation of a failure of the sound output, which is no disk.
    static inline const QString Explanation =
        QStringLiteral("Check the computer's sound output: a device must be there, switched on and free");

signals:
    void started();
    // The sound has reached another step (or none: -1 at a gap or the end).
    void stepChanged(int step, const SourcePosition& at);
    // The last sound has left the device.
    void finished();
    // Playing ended by stop() or by a new play.
    void stopped();
    // Every stopped sound has faded out and its stream is closed.
    void silent();
    // No device, or the device failed: a failure number (68 unavailable, 57 input/output) and a text for
    // the message window. Playing has ended.
    void failed(int number, const QString& description);
    // The first samples went to the device.
    void firstSamplesDelivered();

private:
    void onStateChanged(AudioStream::State state, AudioStream::Error error);
    void poll();
    void release();
    void fadeOut();
    void pollFading();
    void fail(int number, const QString& description);

    // A stopped stream playing out its fade.
    struct Fading {
        AudioStream* stream;
        std::unique_ptr<RenderDevice> device;
        qint64 silentAtUSecs; // on the stream's clock
        QElapsedTimer since;
        bool failed = false;
    };

    PlayTimeline m_timeline;
    PlaybackClock m_clock;
    std::unique_ptr<RenderDevice> m_device;
    AudioStream* m_stream = nullptr;
    QTimer m_poll;
    std::vector<std::unique_ptr<Fading>> m_fading;
    QTimer m_fadePoll;
    QElapsedTimer m_idleSince;
    int m_step = -1;
    bool m_starting = false;
};
