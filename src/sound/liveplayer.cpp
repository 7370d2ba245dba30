#include "sound/liveplayer.h"

#include "shell/failure.h"
#include "sound/renderdevice.h"
#include "sound/synthesiser.h"

namespace {

// Once the renderer is done, the device still plays what it holds; this long at most.
constexpr qint64 kDrainLimitMs = 2000;
// A stopped output and its source are kept this long before they are deleted: the sound system's
// thread may still answer a request of the closed stream, and the answer must find them.
constexpr int kRetireMs = 2000;
// A fading stream closes this long after its clock passed the fade. The clock is an estimate that runs
// on between the sound system's reports, up to what the stream was given, which is up to a buffer
// ahead of what was heard, more on a loaded machine; silence follows the fade, so waiting longer costs
// nothing heard.
constexpr qint64 kFadeMarginUSecs = 2 * LivePlayer::BufferMilliseconds * 1000;
// A stream whose clock stands still is closed all the same, this long after its stop.
constexpr qint64 kFadeLimitMs = 1000;

QString errorText(AudioStream::Error error) {
    switch (error) {
    case AudioStream::Error::Open:
        return QStringLiteral("The audio output could not be opened");
    case AudioStream::Error::IO:
        return QStringLiteral("The audio output stopped taking sound");
    case AudioStream::Error::Underrun:
        return QStringLiteral("The audio output ran out of sound");
    case AudioStream::Error::Fatal:
        return QStringLiteral("The audio output is gone");
    default:
        return QStringLiteral("The audio output failed");
    }
}

} // namespace

LivePlayer::LivePlayer(QObject* parent) : QObject(parent) {
    m_poll.setInterval(PollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &LivePlayer::poll);
    m_fadePoll.setInterval(PollMilliseconds / 2);
    connect(&m_fadePoll, &QTimer::timeout, this, &LivePlayer::pollFading);
}

LivePlayer::~LivePlayer() {
    release();
    for (auto& f : m_fading)
        f->stream->retire(f->device.release(), kRetireMs);
}

bool LivePlayer::play(const PlayTimeline& timeline, double from) {
    stop();
    QString why;
    AudioSystem* audio = AudioModule::system(&why);
    if (!audio) {
        fail(Failure::DeviceUnavailable, why);
        return false;
    }
    AudioSystem::OpenProblem problem = AudioSystem::OpenProblem::None;
    QString device;
    AudioStream* stream = audio->open(Synthesiser::SampleRate, BufferMilliseconds, &problem, &device);
    if (!stream) {
        fail(Failure::DeviceUnavailable,
             problem == AudioSystem::OpenProblem::FormatUnsupported
                 ? QStringLiteral("The audio output %1 cannot play 48 kHz 16-bit mono sound").arg(device)
                 : QStringLiteral("No audio output: there is no sound device to play on"));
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

    m_stream = stream;
    // The stream calls back on the thread it was opened on, the player's.
    stream->setStateHandler([this](AudioStream::State state, AudioStream::Error error) {
        onStateChanged(state, error);
    });
    m_starting = true;
    stream->start(m_device.get());
    m_starting = false;
    if (!m_stream) return false; // it failed while starting
    if (m_stream->state() == AudioStream::State::Stopped) {
        const AudioStream::Error error = m_stream->error();
        fail(Failure::DeviceUnavailable, errorText(error == AudioStream::Error::None ? AudioStream::Error::Open : error));
        return false;
    }
    m_poll.start();
    emit started();
    return true;
}

void LivePlayer::stop() {
    if (!m_stream) return;
    fadeOut();
    emit stopped();
}

double LivePlayer::position() const {
    return m_stream ? m_clock.position(processedUSecs()) : 0;
}

int LivePlayer::currentStep() const {
    return m_stream ? m_clock.step(processedUSecs()) : -1;
}

SourcePosition LivePlayer::sounding() const {
    const int step = currentStep();
    return step >= 0 ? m_timeline.steps[step].at : SourcePosition();
}

qint64 LivePlayer::processedUSecs() const {
    return m_stream ? m_stream->processedUSecs() : 0;
}

std::int64_t LivePlayer::framesDelivered() const {
    return m_device ? m_device->framesDelivered() : 0;
}

void LivePlayer::onStateChanged(AudioStream::State state, AudioStream::Error error) {
    if (!m_stream) return;
    if (state == AudioStream::State::Stopped && error != AudioStream::Error::None) {
        fail(m_starting ? Failure::DeviceUnavailable : Failure::DeviceIO, errorText(error));
        return;
    }
    // An underrun leaves the output waiting for more; the renderer always has it, so only the end of
    // the sound counts as idle.
    if (state == AudioStream::State::Idle && m_device->soundDone() && !m_idleSince.isValid()) m_idleSince.start();
}

void LivePlayer::poll() {
    if (!m_stream) return;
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
    if (m_stream) {
        AudioStream* stream = m_stream;
        m_stream = nullptr;
        // This may run inside the stream's own call back, and the sound system may still call the
        // closed stream: the stream and its source go on living apart from the player, a while.
        QIODevice* source = nullptr;
        if (m_device) {
            disconnect(m_device.get(), nullptr, this, nullptr);
            source = m_device.release();
        }
        stream->retire(source, kRetireMs);
    }
    m_device.reset();
}

void LivePlayer::fadeOut() {
    m_poll.stop();
    auto f = std::make_unique<Fading>();
    f->stream = m_stream;
    m_stream = nullptr;
    disconnect(m_device.get(), nullptr, this, nullptr);
    f->silentAtUSecs = m_device->fadeOut() * 1000000 / Synthesiser::SampleRate + kFadeMarginUSecs;
    f->device = std::move(m_device);
    f->since.start();
    // The stream is no longer the player's: only its failure counts, and closes it.
    Fading* fading = f.get();
    fading->stream->setStateHandler([fading](AudioStream::State state, AudioStream::Error error) {
        if (state == AudioStream::State::Stopped && error != AudioStream::Error::None) fading->failed = true;
    });
    m_fading.push_back(std::move(f));
    m_fadePoll.start();
}

void LivePlayer::pollFading() {
    std::erase_if(m_fading, [](const std::unique_ptr<Fading>& f) {
        if (!f->failed && f->stream->processedUSecs() < f->silentAtUSecs && f->since.elapsed() < kFadeLimitMs)
            return false;
        f->stream->retire(f->device.release(), kRetireMs);
        return true;
    });
    if (!m_fading.empty()) return;
    m_fadePoll.stop();
    emit silent();
}

void LivePlayer::fail(int number, const QString& description) {
    release();
    emit failed(number, description);
}
