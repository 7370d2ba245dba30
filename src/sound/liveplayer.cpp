#include "sound/liveplayer.h"

#include "shell/failure.h"
#include "sound/renderdevice.h"
#include "sound/synthesiser.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>

namespace {

// Once the renderer is done, the device still plays what it holds; this long at most.
constexpr qint64 kDrainLimitMs = 2000;
// A stopped output and its source are kept this long before they are deleted: the sound system's
// thread may still answer a request of the closed stream, and the answer must find them.
constexpr int kRetireMs = 2000;

QString errorText(QAudio::Error error) {
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("The audio output could not be opened");
    case QAudio::IOError:
        return QStringLiteral("The audio output stopped taking sound");
    case QAudio::UnderrunError:
        return QStringLiteral("The audio output ran out of sound");
    case QAudio::FatalError:
        return QStringLiteral("The audio output is gone");
    default:
        return QStringLiteral("The audio output failed");
    }
}

} // namespace

LivePlayer::LivePlayer(QObject* parent) : QObject(parent) {
    m_poll.setInterval(PollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &LivePlayer::poll);
}

LivePlayer::~LivePlayer() {
    release();
}

bool LivePlayer::play(const PlayTimeline& timeline, double from) {
    if (m_sink) {
        release();
        emit stopped();
    }
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        fail(Failure::DeviceUnavailable,
             QStringLiteral("No audio output: there is no sound device to play on"));
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(Synthesiser::SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!output.isFormatSupported(format)) {
        fail(Failure::DeviceUnavailable,
             QStringLiteral("The audio output %1 cannot play 48 kHz 16-bit mono sound")
                 .arg(output.description()));
        return false;
    }

    m_timeline = timeline;
    m_clock = PlaybackClock(&m_timeline, from, LeadInMilliseconds * 1000);
    m_step = -1;
    m_idleSince.invalidate();
    m_device = std::make_unique<RenderDevice>(std::make_unique<Synthesiser>(m_timeline.notes, from),
                                              Synthesiser::SampleRate * LeadInMilliseconds / 1000);
    connect(m_device.get(), &RenderDevice::firstRead, this, &LivePlayer::firstSamplesDelivered);
    // Unbuffered: QIODevice would otherwise read 16 KB ahead of the output on its own.
    m_device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);

    // Without a parent: the output hands its parent to the platform's own output object too, which a
    // player deleted before a retired output would take along, and the output would delete it again.
    m_sink = new QAudioSink(output, format);
    m_sink->setBufferSize(format.bytesForDuration(BufferMilliseconds * 1000));
    connect(m_sink, &QAudioSink::stateChanged, this, &LivePlayer::onStateChanged);
    m_starting = true;
    m_sink->start(m_device.get());
    m_starting = false;
    if (!m_sink) return false; // it failed while starting
    if (m_sink->state() == QAudio::StoppedState) {
        fail(Failure::DeviceUnavailable,
             errorText(m_sink->error() == QAudio::NoError ? QAudio::OpenError : m_sink->error()));
        return false;
    }
    m_poll.start();
    emit started();
    return true;
}

void LivePlayer::stop() {
    if (!m_sink) return;
    release();
    emit stopped();
}

double LivePlayer::position() const {
    return m_sink ? m_clock.position(processedUSecs()) : 0;
}

int LivePlayer::currentStep() const {
    return m_sink ? m_clock.step(processedUSecs()) : -1;
}

SourcePosition LivePlayer::sounding() const {
    const int step = currentStep();
    return step >= 0 ? m_timeline.steps[step].at : SourcePosition();
}

qint64 LivePlayer::processedUSecs() const {
    return m_sink ? m_sink->processedUSecs() : 0;
}

std::int64_t LivePlayer::framesDelivered() const {
    return m_device ? m_device->framesDelivered() : 0;
}

void LivePlayer::onStateChanged(QAudio::State state) {
    if (!m_sink) return;
    const QAudio::Error error = m_sink->error();
    if (state == QAudio::StoppedState && error != QAudio::NoError) {
        fail(m_starting ? Failure::DeviceUnavailable : Failure::DeviceIO, errorText(error));
        return;
    }
    // An underrun leaves the output waiting for more; the renderer always has it, so only the end of
    // the sound counts as idle.
    if (state == QAudio::IdleState && m_device->soundDone() && !m_idleSince.isValid()) m_idleSince.start();
}

void LivePlayer::poll() {
    if (!m_sink) return;
    const int step = currentStep();
    if (step != m_step) {
        m_step = step;
        emit stepChanged(step, step >= 0 ? m_timeline.steps[step].at : SourcePosition());
    }
    if (!m_device->soundDone()) return;
    if (!m_idleSince.isValid()) m_idleSince.start();
    const qint64 delivered = m_device->framesDelivered() * 1000000 / Synthesiser::SampleRate;
    if (processedUSecs() + 1000 >= delivered || m_idleSince.elapsed() > kDrainLimitMs) {
        release();
        emit finished();
    }
}

void LivePlayer::release() {
    m_poll.stop();
    if (m_sink) {
        QAudioSink* sink = m_sink;
        m_sink = nullptr;
        sink->disconnect(this);
        sink->stop();
        // This may run inside one of the sink's own signals, and the sound system may still call the
        // closed stream back: the output and its source go on living apart from the player, a while.
        if (m_device) {
            disconnect(m_device.get(), nullptr, this, nullptr);
            m_device.release()->setParent(sink);
        }
        // The application takes whatever is still retired when it ends. (Only the output's own
        // platform object must not get the player as its parent, and that is fixed when it is made.)
        sink->setParent(QCoreApplication::instance());
        QTimer::singleShot(kRetireMs, sink, &QObject::deleteLater);
    }
    m_device.reset();
}

void LivePlayer::fail(int number, const QString& description) {
    release();
    emit failed(number, description);
}
