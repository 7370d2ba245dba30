// Sound: rendering a 99-page dense theme against its playing time; the time from play to the first
// samples handed to the sound system and to the first played; and how far the player's clock drifts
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
        CantorixModule module;
        CountingReporter failures;
        module.failures = &failures;
        module.SelIndex = 1;
        module.selectedName() = QStringLiteral("DENSE01.TXT");
        QList<CompileDriver::PageSource> pages;
        for (int p = 1; p <= kPages; ++p)
            pages.append({QStringLiteral("DENSE") + Numbers::twoDigit(p) + QStringLiteral(".TXT"),
                          QString::fromLatin1(PageFile::format(densePage(p), {1, 2, 1, 2}))});
        return CompileDriver::compilePages(module, pages).records;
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

// From play() to the first samples handed over (the device was opened and asked for them), and to the
// sound system's clock first counting played time past the lead-in.
void BM_PlayToFirstSample(benchmark::State& state) {
    if (!rig().ready) {
        state.SkipWithError("no pulseaudio server with a null sink");
        return;
    }
    const PlayTimeline t = oneNote(0.5);
    LivePlayer player;
    std::vector<double> delivered, played;
    for (auto _ : state) {
        QElapsedTimer since;
        qint64 firstRead = -1;
        auto c = QObject::connect(&player, &LivePlayer::firstSamplesDelivered,
                                  [&] { firstRead = since.nsecsElapsed(); });
        since.start();
        if (!player.play(t)) {
            state.SkipWithError("play failed");
            break;
        }
        waitUntil(
            [&] { return firstRead >= 0 && player.processedUSecs() > LivePlayer::LeadInMilliseconds * 1000; },
            5000);
        const double heard = since.nsecsElapsed() / 1e6;
        state.SetIterationTime(firstRead / 1e9);
        delivered.push_back(firstRead / 1e6);
        played.push_back(heard);
        QObject::disconnect(c);
        player.stop();
        waitUntil([] { return false; }, 50);
    }
    std::sort(delivered.begin(), delivered.end());
    std::sort(played.begin(), played.end());
    if (!delivered.empty()) {
        state.counters["first_samples_ms_median"] = delivered[delivered.size() / 2];
        state.counters["first_played_ms_median"] = played[played.size() / 2];
    }
}
BENCHMARK(BM_PlayToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
