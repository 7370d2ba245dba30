// The sound output module: the default output through Qt Multimedia's QAudioSink.
#include "sound/audiooutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace {

AudioStream::State stateOf(QAudio::State s) {
    switch (s) {
    case QAudio::ActiveState:
        return AudioStream::State::Active;
    case QAudio::SuspendedState:
        return AudioStream::State::Suspended;
    case QAudio::IdleState:
        return AudioStream::State::Idle;
    default:
        return AudioStream::State::Stopped;
    }
}

AudioStream::Error errorOf(QAudio::Error e) {
    switch (e) {
    case QAudio::NoError:
        return AudioStream::Error::None;
    case QAudio::OpenError:
        return AudioStream::Error::Open;
    case QAudio::IOError:
        return AudioStream::Error::IO;
    case QAudio::UnderrunError:
        return AudioStream::Error::Underrun;
    default:
        return AudioStream::Error::Fatal;
    }
}

// The sink is fed by the stream itself rather than left to pull: a pulling sink asks for its first
// samples only a period (20 ms) after it starts, and then a period at a time. Here the buffer is filled
// the moment the stream starts, so the sound system can start playing at once, and topped up often.
class SinkStream final : public AudioStream {
public:
    // How often the buffer is topped up.
    static constexpr int FeedMilliseconds = 5;

    SinkStream(const QAudioDevice& device, const QAudioFormat& format, int bufferMilliseconds)
        // Without a parent: the sink hands its parent to the platform's own output object too, which
        // a parent deleted before a retired sink would take along, and the sink would delete it again.
        : m_sink(new QAudioSink(device, format)), m_feed(new QTimer(m_sink)) {
        m_sink->setBufferSize(format.bytesForDuration(qint64(bufferMilliseconds) * 1000));
        m_stateLink = QObject::connect(m_sink, &QAudioSink::stateChanged, m_sink, [this](QAudio::State s) {
            // A copy: the handler may retire the stream, which lets go of it.
            const StateHandler handler = m_handler;
            if (handler) handler(stateOf(s), errorOf(m_sink->error()));
        });
        m_feed->setTimerType(Qt::PreciseTimer);
        m_feed->setInterval(FeedMilliseconds);
        QObject::connect(m_feed, &QTimer::timeout, m_sink, [this] { feed(); });
    }

    void setStateHandler(StateHandler handler) override { m_handler = std::move(handler); }
    void start(QIODevice* source) override {
        m_source = source;
        m_output = m_sink->start();
        if (!m_output) return;
        feed();
        m_feed->start();
    }
    State state() const override { return stateOf(m_sink->state()); }
    Error error() const override { return errorOf(m_sink->error()); }
    // The sink's clock subtracts the sound system's latency as it last heard of it, averaged over its
    // last reports: a sink that starts with a long latency and then shortens it leaves the clock standing
    // for a second or more while the sound plays. The sound the system has taken from the buffer, less
    // the buffer it chose for the latency asked of it (it chooses more where the device needs more),
    // bounds it from below.
    long long processedUSecs() const override {
        const qint64 buffer = m_sink->bufferSize();
        const QAudioFormat format = m_sink->format();
        const qint64 taken = m_written - std::max<qint64>(0, buffer - m_sink->bytesFree());
        const qint64 bound =
            format.durationForBytes(std::max<qint64>(0, taken)) - format.durationForBytes(buffer);
        m_processed = std::max({m_processed, m_sink->processedUSecs(), bound});
        return m_processed;
    }

    void retire(QIODevice* source, int afterMilliseconds) override {
        m_handler = nullptr;
        m_feed->stop();
        m_source = nullptr;
        m_output = nullptr;
        QAudioSink* sink = m_sink;
        QObject::disconnect(m_stateLink);
        sink->stop();
        if (source) source->setParent(sink);
        // The application takes whatever is still retired when it ends.
        sink->setParent(QCoreApplication::instance());
        QObject::connect(sink, &QObject::destroyed, [this] { delete this; });
        QTimer::singleShot(afterMilliseconds, sink, &QObject::deleteLater);
    }

private:
    ~SinkStream() = default;

    // As much as the sink takes now, whole frames.
    void feed() {
        if (!m_output || !m_source) return;
        qint64 room = m_sink->bytesFree();
        while (room > 1) {
            if (m_pending.isEmpty()) {
                m_pending.resize(room & ~qint64(1));
                const qint64 read = m_source->read(m_pending.data(), m_pending.size());
                m_pending.resize(std::max<qint64>(read, 0));
                if (m_pending.isEmpty()) return;
            }
            const qint64 written = m_output->write(m_pending.constData(), m_pending.size());
            if (written <= 0) return;
            m_pending.remove(0, written);
            m_written += written;
            room -= written;
        }
    }

    QAudioSink* m_sink;
    QTimer* m_feed;
    QIODevice* m_source = nullptr;
    QIODevice* m_output = nullptr;
    QByteArray m_pending; // read from the source, not yet taken by the sink
    qint64 m_written = 0; // bytes the sink took
    mutable qint64 m_processed = 0;
    QMetaObject::Connection m_stateLink;
    StateHandler m_handler;
};

class QtAudioSystem final : public AudioSystem {
public:
    AudioStream* open(int sampleRate, int bufferMilliseconds, OpenProblem* problem,
                      QString* deviceDescription) override {
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull()) {
            if (problem) *problem = OpenProblem::NoDevice;
            return nullptr;
        }
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!output.isFormatSupported(format)) {
            if (problem) *problem = OpenProblem::FormatUnsupported;
            if (deviceDescription) *deviceDescription = output.description();
            return nullptr;
        }
        if (problem) *problem = OpenProblem::None;
        return new SinkStream(output, format, bufferMilliseconds);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT AudioSystem* cantorixAudioSystem() {
    static QtAudioSystem system;
    return &system;
}
