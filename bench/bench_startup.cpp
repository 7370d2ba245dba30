// The program's start against a bare Qt window's: both run as processes offscreen, from start to a
// running event loop with their windows shown, and end there. The program has its working folder as
// after its first run (no welcome message); the sound system is not started, as it is opened at the
// first Play only. Goal: within 1.5 times the bare window.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// Wall time of one run in milliseconds; negative when it failed.
double runOnce(const QString& program, const QString& folder, const QProcessEnvironment& env) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
    return t.nsecsElapsed() / 1e6;
}

void BM_StartupAgainstBareWindow(benchmark::State& state) {
    QTemporaryDir run;
    for (const char* name : {"CantorixNotes.TXT", "CantorixNotesDIR.TXT"})
        QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/") + QLatin1String(name),
                    run.filePath(name));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CANTORIX_QUIT_WHEN_UP"), QStringLiteral("1"));
    const QString program = QStringLiteral(CANTORIX_BIN_DIR "/cantorix");
    const QString bare = QStringLiteral(CANTORIX_BIN_DIR "/bench_barewindow");
    // A first run shows the welcome message, which would wait: the files a first run leaves (its
    // marker and the folder history) are written here instead, and one run of each warms the caches.
    auto write = [&](const char* name, const QByteArray& line) {
        QFile f(run.filePath(QLatin1String(name)));
        return f.open(QIODevice::WriteOnly) && f.write(line + "\r\n") > 0;
    };
    if (!write("CantorixClear.txt", "Cantorix first loaded 01-01-2026 00:00:00") ||
        !write("CantorixHistory.txt", QDir::toNativeSeparators(run.path()).toLocal8Bit())) {
        state.SkipWithError("cannot prepare the working folder");
        return;
    }
    if (runOnce(program, run.path(), env) < 0 || runOnce(bare, run.path(), env) < 0) {
        state.SkipWithError("a start failed");
        return;
    }
    double programMs = 0, bareMs = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double p = runOnce(program, run.path(), env);
        const double b = runOnce(bare, run.path(), env);
        if (p < 0 || b < 0) {
            state.SkipWithError("a start failed");
            return;
        }
        programMs += p;
        bareMs += b;
        ratios.push_back(p / b);
        state.SetIterationTime((p + b) / 1000);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = programMs / n;
    state.counters["bare_window_ms"] = bareMs / n;
    state.counters["ratio"] = programMs / bareMs;
    // The pairs run back to back; their middle ratio is the least moved by a machine that speeds up
    // or slows down between runs.
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty()) state.counters["ratio_median"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_StartupAgainstBareWindow)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
