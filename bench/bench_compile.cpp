// The compile of a 99-page theme of dense pages (every column holding chords on all four staves),
// and, for comparison, reading the same page files without compiling them. The ratio counter of
// BM_CompileAgainstReading is the compile's time over the reading's.

#include "benchfixtures.h"

#include "compiler/compiledriver.h"
#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kPages = 99;

struct Theme {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    QStringList pages;
    Theme() {
        QDir(dir.path()).mkdir(QStringLiteral("theme"));
        QDir::setCurrent(dir.path());
        for (int p = 1; p <= kPages; ++p) {
            const QString path =
                dir.path() + QStringLiteral("/theme/DENSE") + Numbers::twoDigit(p) + QStringLiteral(".TXT");
            PageFile::write(path, densePage(p), {1, 2, 1, 2});
            pages.append(path);
        }
    }
    ~Theme() { QDir::setCurrent(previous); }
};

Theme& theme() {
    static Theme t;
    return t;
}

void BM_CompileTheme(benchmark::State& state) {
    Theme& t = theme();
    CantorixModule module;
    CountingReporter failures;
    module.failures = &failures;
    module.SelIndex = 1;
    module.selectedPath() = t.pages.first();
    module.selectedName() = FileAccess::nameOf(t.pages.first());
    double bytes = 0;
    for (auto _ : state) {
        const auto result = CompileDriver::CompileTheme(module, QStringLiteral("1"), QString::number(kPages));
        if (!result.compiled || failures.count) state.SkipWithError("compile failed");
        bytes = result.byteCount;
    }
    state.counters["cnc_bytes"] = bytes;
    state.counters["pages"] = kPages;
}
// On a shared machine the fastest of several runs is the steadiest figure.
double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_CompileTheme)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_ReadThemePages(benchmark::State& state) {
    Theme& t = theme();
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const QString& page : t.pages)
            lines += FileAccess::readLines(page).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["pages"] = kPages;
}
BENCHMARK(BM_ReadThemePages)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The two in turn, so that both meet the same load on a shared machine: the fastest compile against
// the fastest reading, as the ratio compile / read.
void BM_CompileAgainstReading(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Theme& t = theme();
    CantorixModule module;
    CountingReporter failures;
    module.failures = &failures;
    module.SelIndex = 1;
    module.selectedPath() = t.pages.first();
    module.selectedName() = FileAccess::nameOf(t.pages.first());
    double fastestRead = 1e300, fastestCompile = 1e300;
    for (auto _ : state) {
        const auto start = Clock::now();
        qsizetype lines = 0;
        for (const QString& page : t.pages)
            lines += FileAccess::readLines(page).size();
        benchmark::DoNotOptimize(lines);
        const auto read = Clock::now();
        const auto result = CompileDriver::CompileTheme(module, QStringLiteral("1"), QString::number(kPages));
        const auto compiled = Clock::now();
        if (!result.compiled || failures.count) state.SkipWithError("compile failed");
        const double compileSeconds = std::chrono::duration<double>(compiled - read).count();
        fastestRead = std::min(fastestRead, std::chrono::duration<double>(read - start).count());
        fastestCompile = std::min(fastestCompile, compileSeconds);
        state.SetIterationTime(compileSeconds);
    }
    state.counters["read_ms"] = 1000 * fastestRead;
    state.counters["compile_ms"] = 1000 * fastestCompile;
    state.counters["ratio"] = fastestCompile / fastestRead;
}
BENCHMARK(BM_CompileAgainstReading)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
