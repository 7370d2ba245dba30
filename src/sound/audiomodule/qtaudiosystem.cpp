// The sound output module: the default output through Qt Multimedia's QAudioSink.
#include "sound/audiooutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTimer>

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

class SinkStream final : public AudioStream {
public:
    SinkStream(const QAudioDevice& device, const QAudioFormat& format, int bufferMilliseconds)
        // Without a parent: the sink hands its parent to the platform's own output object too, which
        // a parent deleted before a retired sink would take along, and the sink would delete it again.
        : m_sink(new QAudioSink(device, format)) {
        m_sink->setBufferSize(format.bytesForDuration(qint64(bufferMilliseconds) * 1000));
        m_stateLink = QObject::connect(m_sink, &QAudioSink::stateChanged, m_sink, [this](QAudio::State s) {
            // A copy: the handler may retire the stream, which lets go of it.
            const StateHandler handler = m_handler;
            if (handler) handler(stateOf(s), errorOf(m_sink->error()));
        });
    }

    void setStateHandler(StateHandler handler) override { m_handler = std::move(handler); }
    void start(QIODevice* source) override { m_sink->start(source); }
    State state() const override { return stateOf(m_sink->state()); }
    Error error() const override { return errorOf(m_sink->error()); }
    long long processedUSecs() const override { return m_sink->processedUSecs(); }

    void retire(QIODevice* source, int afterMilliseconds) override {
        m_handler = nullptr;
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

    QAudioSink* m_sink;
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
