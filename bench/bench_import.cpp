// The import of a long ABC tune of many repeated sections: reading it into the score model, and the
// layout, which lays each section out with repeat signs and written out and compiles both to compare
// them, moving pair breaks where a sign would follow an odd count of events.

#include "interchange/abcreader.h"
#include "interchange/scorelayout.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

// A reel of `sections` eight-bar parts, each repeated; the parts differ, so no two compile alike.
QByteArray longTune(int sections) {
    static const char* const bars[] = {"GABc dBAG", "FGAB cAFD", "EFGA BGED", "DEFG AFDC"};
    QByteArray abc = "X:1\nT:Long reel\nM:4/4\nL:1/8\nQ:1/4=120\nK:G\n";
    for (int s = 0; s < sections; ++s) {
        abc += "|:";
        for (int b = 0; b < 8; ++b) {
            abc += bars[(s + b) % 4];
            if (b == 7 && s % 2) abc += "c"; // an odd count of notes in every other part
            abc += b == 7 ? ":|\n" : "|";
        }
    }
    return abc;
}

void BM_ReadAbc(benchmark::State& state) {
    const QByteArray abc = longTune(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(AbcReader::read(abc).notes.size());
    state.counters["sections"] = double(state.range(0));
}
BENCHMARK(BM_ReadAbc)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_LayoutWithRepeatSigns(benchmark::State& state) {
    const Score::Model model = AbcReader::read(longTune(int(state.range(0))));
    int pages = 0, signs = 0;
    for (auto _ : state) {
        const ScoreLayout::Theme theme = ScoreLayout::layout(model, {});
        pages = theme.report.pagesWritten;
        signs = theme.report.repeatsAsSigns;
    }
    state.counters["sections"] = double(state.range(0));
    state.counters["pages"] = pages;
    state.counters["as_signs"] = signs;
}
BENCHMARK(BM_LayoutWithRepeatSigns)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
