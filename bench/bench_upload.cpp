// The upload against the simulator over a real pseudo-terminal:
//   BM_UploadUnpaced  the host's own time per data byte (the unit answers at once)
//   BM_UploadPaced8K  an 8K-byte theme with the unit paced at 9600 baud (about 17 s; one iteration)
//   BM_UploadLatency8K/MS  the same behind a USB adapter whose latency timer is MS milliseconds
//                     (player-sim --latency): 16 ms, an FTDI chip as it comes (over two minutes), and
//                     1 ms, the timer lowered
// Run one with --benchmark_filter=Unpaced, Paced8K or Latency8K/1.
#include "benchfixtures.h"

#include "link/qtseriallink.h"
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "support/playersim.h"
#include "support/scripteddialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 10 bits a byte at 9600 baud, once for the byte and once for its reply.
constexpr double LineSecondsPerByte = 2 * 10.0 / 9600;

// A compiled file of n data bytes: record lines of three, the last one shorter when n is no multiple
// of three, then the count line.
QString writeTheme(const QTemporaryDir& dir, int n) {
    QStringList lines;
    for (int i = 0; i < n; i += 3) {
        QStringList fields;
        for (int j = i; j < i + 3 && j < n; ++j)
            fields.append(QStringLiteral("H'%1'").arg((j * 7 + 3) & 0xFF, 2, 16, QLatin1Char('0')).toUpper());
        lines.append(fields.join(QStringLiteral(", ")));
    }
    lines.append(QStringLiteral("#%1").arg(n));
    const QString path = dir.filePath(QStringLiteral("BENCH.CNC"));
    FileAccess::writeLines(path, lines);
    return path;
}

void uploadOnce(benchmark::State& state, const QTemporaryDir& dir, const QString& cnc,
                const QStringList& simOptions) {
    state.PauseTiming();
    PlayerSim sim(dir.filePath(QStringLiteral("eeprom.bin")));
    if (!sim.start(simOptions)) {
        state.SkipWithError("player-sim did not start");
        return;
    }
    qputenv("CANTORIX_COM1", sim.device().toLocal8Bit());
    CantorixModule module;
    ScriptedDialogs dialogs;
    CountingReporter failures;
    module.dialogs = &dialogs;
    module.failures = &failures;
    module.ComPort = 1;
    QtSerialLink link;
    Upload upload(module, link);
    state.ResumeTiming();
    const Upload::Result result = upload.run(cnc);
    state.PauseTiming();
    if (result != Upload::Result::Sent) state.SkipWithError("upload failed");
    sim.finish();
    state.ResumeTiming();
}

void BM_UploadUnpaced(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString cnc = writeTheme(dir, n);
    for (auto _ : state)
        uploadOnce(state, dir, cnc, {});
    state.counters["per_byte"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UploadUnpaced)->Arg(9000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_UploadPaced8K(benchmark::State& state) {
    const int n = 8192;
    QTemporaryDir dir;
    const QString cnc = writeTheme(dir, n);
    QElapsedTimer elapsed;
    elapsed.start();
    for (auto _ : state)
        uploadOnce(state, dir, cnc,
                   {QStringLiteral("--pace"), QStringLiteral("--size"), QStringLiteral("8K")});
    const double seconds = elapsed.nsecsElapsed() / 1e9 / static_cast<double>(state.iterations());
    state.counters["line_limit_s"] = n * LineSecondsPerByte;
    // Elapsed time over the line-rate limit (simulator start-up included): 1.00 is the line itself.
    state.counters["of_limit"] = seconds / (n * LineSecondsPerByte);
}
BENCHMARK(BM_UploadPaced8K)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_UploadLatency8K(benchmark::State& state) {
    const int n = 8192;
    const QString latency = QString::number(state.range(0));
    QTemporaryDir dir;
    const QString cnc = writeTheme(dir, n);
    QElapsedTimer elapsed;
    elapsed.start();
    for (auto _ : state)
        uploadOnce(state, dir, cnc,
                   {QStringLiteral("--pace"), QStringLiteral("--latency"), latency, QStringLiteral("--size"),
                    QStringLiteral("8K")});
    const double seconds = elapsed.nsecsElapsed() / 1e9 / static_cast<double>(state.iterations());
    state.counters["latency_ms"] = static_cast<double>(state.range(0));
    state.counters["line_limit_s"] = n * LineSecondsPerByte;
    state.counters["of_limit"] = seconds / (n * LineSecondsPerByte);
    state.counters["per_byte_ms"] = seconds / n * 1e3;
}
BENCHMARK(BM_UploadLatency8K)->Arg(16)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
