// The staff picture of a dense page (a three-note chord in every music column of all four staves):
// painted in full, as after a load, and painted again after one edit. At the end it prints both times
// and their ratio. The edit's run also counts what its repaint covered: the area painted again
// (repaint_px), which equals the area of the edited cell's old and new drawing (cell_px), and the
// operations painted (ops_painted) out of all on the page (page_ops).

#include "picture/surface.h"
#include "score/cantorixmodule.h"
#include "score/gridedit.h"
#include "score/pageedits.h"
#include "score/pitchdisplay.h"
#include "windows/drawscreen.h"
#include "windows/picture1.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// The editor offscreen with the dense page on it, made once.
struct Editor {
    CantorixModule module;
    std::unique_ptr<DrawScreen> screen;
    PageGrid dense;

    Editor() {
        module.SelIndex = 1;
        module.SelectedPath[1] = QStringLiteral("No File Selected Yet");
        module.SelectedSymbol = 5;
        screen = std::make_unique<DrawScreen>(module);
        screen->AdjustLines();
        CalcFreq(module);
        dense.writeRowLabels();
        static const int kStaffTop[4] = {3, 27, 51, 75};
        for (int column = 2; column <= 37; ++column)
            for (int staff = 0; staff < 4; ++staff)
                for (int n = 0; n < 3; ++n) {
                    const int row = kStaffTop[staff] + (column + 7 * n) % 22;
                    const int base = 1 + (column + n + staff) % 14;
                    dense.set(row, column, n == 1 ? base + 64 : base);
                }
        module.PageGrid = dense;
        screen->redrawPage();
        paint();
    }
    Picture1& picture() { return *screen->findChild<Picture1*>(QStringLiteral("Picture1")); }
    // Paints now what the picture asked the window system to paint, as the window system does it.
    void paint() {
        picture().repaint(picture().pendingUpdate());
        QCoreApplication::processEvents();
    }
};

// Made by main() under its application, and gone before it.
Editor* g_editor = nullptr;

Editor& editor() {
    return *g_editor;
}

void BM_PaintWholePage(benchmark::State& state) {
    Editor& e = editor();
    for (auto _ : state) {
        state.PauseTiming();
        // As a load leaves it: the surface cleared and the page drawn on it again.
        e.screen->surface().clear();
        e.screen->redrawPage();
        state.ResumeTiming();
        e.paint();
    }
    if (!e.picture().lastPaint().whole) state.SkipWithError("the page was not painted in full");
    state.counters["ops_painted"] = static_cast<double>(e.picture().lastPaint().painted);
    state.counters["page_ops"] = static_cast<double>(e.screen->surface().ops().size());
    const QRect all = e.picture().rect();
    state.counters["repaint_px"] = all.width() * all.height();
}
BENCHMARK(BM_PaintWholePage)->Unit(benchmark::kMicrosecond);

void BM_PaintAfterOneEdit(benchmark::State& state) {
    Editor& e = editor();
    PageEdits& edits = e.screen->edits();
    // One note of a chord in the middle of the page becomes a sharp semibreve, and back by undo.
    const int row = 3 + (20 + 7) % 22;
    e.module.PageGrid = e.dense; // as the page was, whatever an earlier run left
    edits.startNewHistory();
    e.paint();
    const QList<Surface::Op> before = e.screen->surface().ops();
    edits.push(GridEdit::place(e.module.PageGrid, 70, row, 20));
    e.paint();
    bool undone = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (undone)
            edits.stack().redo();
        else
            edits.stack().undo();
        undone = !undone;
        state.ResumeTiming();
        e.paint();
    }
    const Picture1::PaintCount count = e.picture().lastPaint();
    if (count.whole) state.SkipWithError("the edit painted the whole page");
    // The area of what the edited cell drew and draws now, the only operations that differ.
    if (undone) edits.stack().redo();
    e.paint();
    const QList<Surface::Op> after = e.screen->surface().ops();
    QRect cell;
    for (const Surface::Op& op : before)
        if (!after.contains(op)) cell |= e.picture().pixelArea(op);
    for (const Surface::Op& op : after)
        if (!before.contains(op)) cell |= e.picture().pixelArea(op);
    state.counters["repaint_px"] = count.area.width() * count.area.height();
    state.counters["cell_px"] = cell.width() * cell.height();
    state.counters["repaint_is_cell"] = count.area == cell && cell.contains(count.shown) ? 1 : 0;
    state.counters["ops_painted"] = static_cast<double>(count.painted);
    state.counters["page_ops"] = static_cast<double>(after.size());
}
BENCHMARK(BM_PaintAfterOneEdit)->Unit(benchmark::kMicrosecond);

// The console's report, and the real time per run of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto made = std::make_unique<Editor>();
    g_editor = made.get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto whole = reporter.times.find("BM_PaintWholePage");
    const auto edit = reporter.times.find("BM_PaintAfterOneEdit");
    if (whole != reporter.times.end() && edit != reporter.times.end() && edit->second > 0)
        std::printf(
            "whole page %.1f us, after one edit %.1f us: the edit's repaint takes 1/%.1f of the time\n",
            whole->second, edit->second, whole->second / edit->second);
    g_editor = nullptr;
    made.reset();
    benchmark::Shutdown();
    return 0;
}
