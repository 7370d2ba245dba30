// Send Data in the real PIC interface window (offscreen) against the simulator on a pseudo-terminal:
//   BM_WindowUploadUnpaced/N  the window's own time per data byte, the unit answering at once
//   BM_WindowUploadPaced/N    the unit paced at 9600 baud, against the line limit
//   BM_BareLinkUnpaced/N, BM_BareLinkPaced/N
//                             the same units driven by a bare write-and-read loop: what the
//                             terminal and the simulator cost without the program
// Every run prints the time per byte (per_byte_us), the ratio to the line limit (of_limit) and, for the
// unpaced runs, which send the same theme twice without a new compile, the second send's time over the
// first's (repeat_ratio). The window's paced of_limit over the bare loop's is what the program adds.
// The paced runs take as long as the line does (17 s for 8K, 68 s for 32K):
//   bench_toolbox_upload --benchmark_filter=Unpaced
//   bench_toolbox_upload --benchmark_filter='Paced/8192'
#include "benchfixtures.h"

#include "barelink.h"
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "support/playersim.h"
#include "support/scripteddialogs.h"
#include "windows/cantorixtoolbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// 10 bits a byte at 9600 baud, once for the byte and once for its reply.
constexpr double LineSecondsPerByte = 2 * 10.0 / 9600;

// A compiled file of n data bytes in record lines of three, then the count line.
void writeTheme(const QString& path, int n) {
    QStringList lines;
    for (int i = 0; i < n; i += 3) {
        QStringList fields;
        for (int j = i; j < i + 3 && j < n; ++j)
            fields.append(QStringLiteral("H'%1'").arg((j * 7 + 3) & 0xFF, 2, 16, QLatin1Char('0')).toUpper());
        lines.append(fields.join(QStringLiteral(", ")));
    }
    lines.append(QStringLiteral("#%1").arg(n));
    FileAccess::writeLines(path, lines);
}

// The window in a working folder of its own, the theme WALTZ selected.
struct WindowRig {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    ScriptedDialogs dialogs;
    CountingReporter failures;
    CantorixModule module;
    std::unique_ptr<CantorixToolbox> toolbox;

    explicit WindowRig(int n) {
        QDir::setCurrent(dir.path());
        module.dialogs = &dialogs;
        module.failures = &failures;
        module.SelIndex = 1;
        module.ComPort = 1;
        module.BaudRate = 9600;
        module.selectedPath() = dir.filePath(QStringLiteral("WALTZ01.TXT"));
        module.selectedName() = QStringLiteral("WALTZ01.TXT");
        writeTheme(dir.filePath(QStringLiteral("WALTZ.CNC")), n);
        toolbox = std::make_unique<CantorixToolbox>(module);
        // A 32K theme fits only the larger chip; the smaller one would ask first.
        toolbox->selectChip(EepromChip::C24LC256);
        toolbox->show();
    }
    ~WindowRig() {
        toolbox.reset();
        qunsetenv("CANTORIX_COM1");
        QDir::setCurrent(previous);
    }

    // One Send Data click against a fresh simulator; the seconds it took, or a negative number.
    double sendOnce(const QStringList& simOptions) {
        PlayerSim sim(dir.filePath(QStringLiteral("eeprom.bin")));
        if (!sim.start(simOptions)) return -1;
        qputenv("CANTORIX_COM1", sim.device().toLocal8Bit());
        QElapsedTimer t;
        t.start();
        toolbox->onSendDataClicked();
        const double seconds = t.nsecsElapsed() / 1e9;
        sim.finish();
        return toolbox->findChild<QLabel*>(QStringLiteral("OK"))->isVisibleTo(toolbox.get()) ? seconds : -1;
    }
};

// Times `once` a number of times over and reports it against the line.
void measure(benchmark::State& state, const std::function<double()>& once) {
    const int n = static_cast<int>(state.range(0));
    QList<double> times;
    for (auto _ : state) {
        const double s = once();
        if (s < 0) {
            state.SkipWithError("the upload did not finish");
            return;
        }
        state.SetIterationTime(s);
        times.append(s);
    }
    double total = 0;
    for (double t : times)
        total += t;
    const double mean = total / times.size();
    state.counters["bytes"] = n;
    state.counters["per_byte_us"] = mean / n * 1e6;
    state.counters["line_limit_s"] = n * LineSecondsPerByte;
    state.counters["of_limit"] = mean / (n * LineSecondsPerByte);
    if (times.size() > 1) state.counters["repeat_ratio"] = times.last() / times.first();
}

void run(benchmark::State& state, const QStringList& simOptions) {
    WindowRig rig(static_cast<int>(state.range(0)));
    measure(state, [&] { return rig.sendOnce(simOptions); });
}

void BM_WindowUploadUnpaced(benchmark::State& state) {
    run(state, {});
}
BENCHMARK(BM_WindowUploadUnpaced)
    ->Arg(1024)
    ->Arg(8192)
    ->Arg(32768)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

void BM_WindowUploadPaced(benchmark::State& state) {
    run(state, {QStringLiteral("--pace")});
}
BENCHMARK(BM_WindowUploadPaced)
    ->Arg(1024)
    ->Arg(8192)
    ->Arg(32768)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

void bare(benchmark::State& state, const QStringList& simOptions) {
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    measure(state, [&] {
        PlayerSim sim(dir.filePath(QStringLiteral("eeprom.bin")));
        if (!sim.start(simOptions)) return -1.0;
        const double s = bareLinkUpload(sim.device(), n);
        sim.finish();
        return s;
    });
}

void BM_BareLinkUnpaced(benchmark::State& state) {
    bare(state, {});
}
BENCHMARK(BM_BareLinkUnpaced)
    ->Arg(1024)
    ->Arg(8192)
    ->Arg(32768)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

void BM_BareLinkPaced(benchmark::State& state) {
    bare(state, {QStringLiteral("--pace")});
}
BENCHMARK(BM_BareLinkPaced)
    ->Arg(1024)
    ->Arg(8192)
    ->Arg(32768)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
