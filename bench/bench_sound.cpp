// Sound: rendering a 99-page dense theme against its playing time; the time from play to the first
// sound at the sink and from stop to its silence; and how far the player's clock drifts
// from the sound system's after a minute of playing. The live ones play into a private PulseAudio
// server's null sink (tests/sound/pulseserver.h) and are skipped without pulseaudio.

#include "benchfixtures.h"

#include "sound/pulseserver.h"

#include "compiler/compiledriver.h"
#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/numbers.h"
#include "sound/liveplayer.h"
#include "sound/playermodel.h"
#include "sound/synthesiser.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kPages = 99;

// The dense theme's records, compiled in memory once.
const QList<CompiledRecord>& denseRecords() {
    static const QList<CompiledRecord> records = [] {
        QList<CompileDriver::PageSource> pages;
        for (int p = 1; p <= kPages; ++p)
            pages.append({QStringLiteral("DENSE") + Numbers::twoDigit(p) + QStringLiteral(".TXT"),
                          QString::fromLatin1(PageFile::format(densePage(p), {1, 2, 1, 2}))});
        return CompileDriver::compilePages(pages).records;
    }();
    return records;
}

double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void BM_PlayerModelDenseTheme(benchmark::State& state) {
    const QList<CompiledRecord>& records = denseRecords();
    if (records.isEmpty()) state.SkipWithError("the theme did not compile");
    qsizetype notes = 0;
    for (auto _ : state) {
        const PlayTimeline t = PlayerModel::timeline(records, {});
        notes = t.notes.size();
        benchmark::DoNotOptimize(notes);
    }
    state.counters["records"] = static_cast<double>(records.size());
    state.counters["notes"] = static_cast<double>(notes);
}
BENCHMARK(BM_PlayerModelDenseTheme)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The whole theme rendered in the blocks a file writer pulls; x_real_time is the playing time over the
// rendering time (the goal: at least 1000).
void BM_RenderDenseTheme(benchmark::State& state) {
    const PlayTimeline t = PlayerModel::timeline(denseRecords(), {});
    std::vector<std::int16_t> block(16384);
    double seconds = 0;
    double voiceSeconds = 0;
    for (const TimedNote& n : t.notes)
        voiceSeconds += n.length;
    for (auto _ : state) {
        Synthesiser synth(t.notes);
        std::int64_t sum = 0;
        while (!synth.atEnd()) {
            const int n = synth.render(block.data(), static_cast<int>(block.size()));
            sum += block[static_cast<std::size_t>(n / 2)];
        }
        benchmark::DoNotOptimize(sum);
        seconds += static_cast<double>(synth.totalFrames()) / Synthesiser::SampleRate;
    }
    state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["theme_s"] = t.duration;
    state.counters["mean_voices"] = voiceSeconds / t.duration;
}
BENCHMARK(BM_RenderDenseTheme)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

// One server for the live benchmarks, with its monitor recorded so that the null sink runs at its low
// latency, as a sound card does.
struct LiveRig {
    PulseServer server;
    MonitorRecorder recorder;
    QElapsedTimer clock;
    bool ready = false;
    LiveRig() {
        if (!PulseServer::installed() || !server.start()) return;
        qputenv("PULSE_SERVER", server.address().toLocal8Bit());
        clock.start();
        ready = recorder.start(server, &clock);
    }
};

LiveRig& rig() {
    static LiveRig r;
    return r;
}

void waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::msleep(1);
    }
}

PlayTimeline oneNote(double seconds) {
    TimedNote n;
    n.frequency = 440;
    n.length = seconds;
    PlayTimeline t;
    t.notes = {n};
    t.steps = {{0, seconds, {}}};
    t.duration = seconds;
    return t;
}

// Where the recording of the sink's monitor first sounds from a frame on, and where the sound ends
// before a silence of 20 ms; -1 when it has not (yet).
qint64 firstLoud(const QByteArray& samples, qint64 from) {
    const auto* x = reinterpret_cast<const qint16*>(samples.constData());
    for (qint64 i = std::max<qint64>(0, from); i < samples.size() / 2; ++i)
        if (std::abs(x[i]) > 100) return i;
    return -1;
}
qint64 lastLoudBeforeSilence(const QByteArray& samples, qint64 from) {
    const auto* x = reinterpret_cast<const qint16*>(samples.constData());
    const qint64 n = samples.size() / 2;
    qint64 last = -1;
    for (qint64 i = std::max<qint64>(0, from); i < n; ++i) {
        if (std::abs(x[i]) > 100)
            last = i;
        else if (last >= 0 && i - last >= Synthesiser::SampleRate / 50)
            return last;
    }
    return -1;
}
// A silence of 2 ms or more between two frames: the output ran dry.
bool hasGap(const QByteArray& samples, qint64 from, qint64 to) {
    const auto* x = reinterpret_cast<const qint16*>(samples.constData());
    qint64 quiet = 0;
    for (qint64 i = from; i < to && i < samples.size() / 2; ++i) {
        quiet = std::abs(x[i]) > 100 ? 0 : quiet + 1;
        if (quiet >= Synthesiser::SampleRate / 500) return true;
    }
    return false;
}

struct Spread {
    double median = 0, low = 0, high = 0; // the median and the tenth and ninetieth percentiles
};
Spread spreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {};
    auto at = [&](double q) {
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
    };
    return {at(0.5), at(0.1), at(0.9)};
}

// From play() to the first sample of the sound at the sink, as the recording of its monitor shows it;
// from stop() to the sink's silence. The recording's frames are placed on the wall clock by their
// soonest chunk, which puts them late if anything: the figures are upper bounds. Each play starts a
// stream afresh, as every press of Play does; the module was loaded by the first.
void BM_PlayToFirstSoundAtSink(benchmark::State& state) {
    if (!rig().ready) {
        state.SkipWithError("no pulseaudio server with a null sink");
        return;
    }
    LiveRig& r = rig();
    const PlayTimeline t = oneNote(0.4);
    LivePlayer player;
    struct Try {
        qint64 playNs, stopNs;  // on the rig's clock
        qint64 firstSoundFrame; // in the recording
        qint64 lastSoundFrame;
        qint64 handedOverNs = -1; // the first samples handed to the output, after play()
    };
    std::vector<Try> tries;
    auto frameAt = [&](qint64 wallNs) {
        return (wallNs - r.recorder.firstFrameWallNs()) * Synthesiser::SampleRate / 1000000000;
    };
    for (auto _ : state) {
        Try x{};
        qint64 firstRead = -1;
        auto c = QObject::connect(&player, &LivePlayer::firstSamplesDelivered,
                                  [&] { firstRead = r.clock.nsecsElapsed(); });
        x.playNs = r.clock.nsecsElapsed();
        if (!player.play(t)) {
            state.SkipWithError("play failed");
            break;
        }
        const qint64 from = frameAt(x.playNs) - Synthesiser::SampleRate / 100;
        waitUntil([&] { return firstLoud(r.recorder.samples(), from) >= 0; }, 5000);
        x.firstSoundFrame = firstLoud(r.recorder.samples(), from);
        state.SetIterationTime(x.firstSoundFrame < 0 ? 5.0
                                                     : (x.firstSoundFrame * 1e9 / Synthesiser::SampleRate +
                                                        r.recorder.firstFrameWallNs() - x.playNs) /
                                                           1e9);
        // Stopped part way through the note.
        waitUntil([] { return false; }, 150);
        x.stopNs = r.clock.nsecsElapsed();
        player.stop();
        waitUntil([&] { return lastLoudBeforeSilence(r.recorder.samples(), frameAt(x.stopNs) - 4800) >= 0; },
                  3000);
        x.lastSoundFrame = lastLoudBeforeSilence(r.recorder.samples(), frameAt(x.stopNs) - 4800);
        x.handedOverNs = firstRead < 0 ? -1 : firstRead - x.playNs;
        QObject::disconnect(c);
        tries.push_back(x);
        waitUntil([] { return false; }, 100);
    }
    // Placed on the wall clock once every chunk so far is known: the bound is then the tightest.
    const double start = r.recorder.firstFrameWallNs() / 1e6;
    std::vector<double> atSink, arrived, handedOver, stopToSilence;
    int gaps = 0, cutIn = 0;
    const auto* samples = reinterpret_cast<const qint16*>(r.recorder.samples().constData());
    for (const Try& x : tries) {
        if (x.firstSoundFrame < 0 || x.lastSoundFrame < 0) {
            ++gaps;
            continue;
        }
        atSink.push_back(start + x.firstSoundFrame * 1000.0 / Synthesiser::SampleRate - x.playNs / 1e6);
        // The chunk that brought the first sound: later than the sink mixed it, by the recording's own
        // latency; an upper bound that does not lean on the placement of frames.
        for (const MonitorRecorder::Arrival& a : r.recorder.arrivals())
            if (a.frames > x.firstSoundFrame) {
                arrived.push_back((a.wallNs - x.playNs) / 1e6);
                break;
            }
        stopToSilence.push_back(start + x.lastSoundFrame * 1000.0 / Synthesiser::SampleRate - x.stopNs / 1e6);
        if (x.handedOverNs >= 0) handedOver.push_back(x.handedOverNs / 1e6);
        gaps += hasGap(r.recorder.samples(), x.firstSoundFrame, x.lastSoundFrame) ? 1 : 0;
        // The note's 3 ms attack reaches a third of its level in its first millisecond; a sound that
        // lost its first milliseconds comes in louder.
        int loudest = 0;
        for (qint64 i = x.firstSoundFrame; i < x.firstSoundFrame + Synthesiser::SampleRate / 1000; ++i)
            loudest = std::max(loudest, std::abs(int(samples[i])));
        cutIn += loudest > 0.5 * Synthesiser::VoiceLevel * 32767 ? 1 : 0;
    }
    // The first play loaded the sound module too.
    if (!atSink.empty()) state.counters["first_play_at_sink_ms"] = atSink.front();
    const Spread sink = spreadOf(atSink), handed = spreadOf(handedOver), stop = spreadOf(stopToSilence);
    state.counters["at_sink_ms_median"] = sink.median;
    state.counters["at_sink_ms_p10"] = sink.low;
    state.counters["at_sink_ms_p90"] = sink.high;
    state.counters["recorded_by_ms_median"] = spreadOf(arrived).median;
    state.counters["handed_over_ms_median"] = handed.median;
    state.counters["stop_to_silence_ms_median"] = stop.median;
    state.counters["stop_to_silence_ms_p90"] = stop.high;
    // Tries whose note broke off before its stop, or was never heard: underruns.
    state.counters["broken_tries"] = gaps;
    // Tries whose sound lost its start.
    state.counters["cut_in_tries"] = cutIn;
}
BENCHMARK(BM_PlayToFirstSoundAtSink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// A minute of playing: the player's clock (what the cursor shows) against the wall clock, which the null
// sink plays by, and against the sound its monitor recorded. Each end is measured over half a second:
// the clock read every few milliseconds, and the recording at its chunk that arrived soonest after its
// samples.
void BM_ClockDriftAfterAMinute(benchmark::State& state) {
    if (!rig().ready) {
        state.SkipWithError("no pulseaudio server with a null sink");
        return;
    }
    LiveRig& r = rig();
    const PlayTimeline t = oneNote(63);
    for (auto _ : state) {
        LivePlayer player;
        if (!player.play(t)) {
            state.SkipWithError("play failed");
            break;
        }
        struct End {
            double clockAhead = 0;    // the clock's position less the wall clock, on average
            double recordedAhead = 0; // the recorded sound less the wall clock, at the soonest chunk
            double position = 0;
        };
        auto measure = [&](double from) {
            waitUntil([&] { return player.position() >= from; }, 70000);
            const qsizetype arrivalsBefore = r.recorder.arrivals().size();
            End e;
            int n = 0;
            QElapsedTimer window;
            window.start();
            while (window.elapsed() < 500) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                const double wall = r.clock.nsecsElapsed() / 1e9;
                e.clockAhead += player.position() - wall;
                ++n;
                QThread::msleep(4);
            }
            e.clockAhead /= n;
            e.position = player.position();
            e.recordedAhead = -1e9;
            const auto& arrivals = r.recorder.arrivals();
            for (qsizetype i = arrivalsBefore; i < arrivals.size(); ++i)
                e.recordedAhead = std::max(e.recordedAhead,
                                           static_cast<double>(arrivals[i].frames) / Synthesiser::SampleRate -
                                               arrivals[i].wallNs / 1e9);
            return e;
        };
        const End start = measure(1.0);
        const End end = measure(61.0);
        player.stop();
        const double overWall = end.clockAhead - start.clockAhead;
        const double overRecorded = overWall - (end.recordedAhead - start.recordedAhead);
        state.SetIterationTime(end.position - start.position);
        state.counters["clock_vs_recorded_ms"] = overRecorded * 1000;
        state.counters["clock_vs_wall_ms"] = overWall * 1000;
        state.counters["played_s"] = end.position - start.position;
    }
}
BENCHMARK(BM_ClockDriftAfterAMinute)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
