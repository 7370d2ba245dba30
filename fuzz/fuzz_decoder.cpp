// The decoder's reading of record lines, fed with arbitrary .CNC file text. Decoded pages are kept
// in memory (the page writer has its own target) and drawn onto a surface, as the staff editor shows them.
#include "compiler/decoder.h"
#include "picture/staffdrawing.h"
#include "picture/surface.h"
#include "score/cantorixmodule.h"
#include "score/staffgeometry.h"
#include "shell/dialogs.h"
#include "shell/fileaccess.h"
#include "support/recordingfailurereporter.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class MemoryHooks : public DecodeHooks {
public:
    int pages = 0;
    Surface surface;

    // Each decoded page, once it is staged to be written.
    void showPage(CantorixModule& module) override {
        // Notes land in the upper part of staff 0 or the lower part of staff 1, in the music
        // columns, as a plain or sharp note value of one hexadecimal digit.
        for (int r = 0; r < PageGrid::Rows; ++r)
            for (int c = 1; c < PageGrid::Columns; ++c) {
                const int v = module.PageGrid.code(r, c);
                if (v == 0) continue;
                const bool row = (r >= 3 && r <= 22) || (r >= 35 && r <= 50);
                const bool value = (v >= 1 && v <= 15) || (v >= 65 && v <= 79);
                if (!row || c < 2 || c > 37 || !value) __builtin_trap();
            }
        ++pages;
        StaffDrawing::RedrawNotes(surface, module.PageGrid);
    }
    void clearSurface() override { surface.clear(); }
};

// The decoder's layout: pages numbered from 1, notes in the rows searched for their pitch, columns 2
// to 37 a time step each, a chord's notes in one column.
void checkLayout(const Decoder::DecodedEvents& decoded) {
    if (decoded.pages.isEmpty()) __builtin_trap();
    const QList<StaffGeometry::Rows> rows = StaffGeometry::decodedRows();
    for (qsizetype p = 0; p < decoded.pages.size(); ++p) {
        int column = StaffGeometry::FirstMusicColumn;
        for (const NoteEvent& e : decoded.pages[p]) {
            if (e.at.page != p + 1 || e.at.staffPair != 0 || e.at.column != column || e.column != column)
                __builtin_trap();
            if (!rows[0].contains(e.at.row) && !rows[1].contains(e.at.row)) __builtin_trap();
            if (e.at.staff != (rows[0].contains(e.at.row) ? 0 : 1)) __builtin_trap();
            if (Decoder::rowLabel(e.noteByte).isEmpty() || e.duration == 0) __builtin_trap();
            if (!(e.noteByte & 0x80)) ++column;
        }
        if (column > StaffGeometry::LastMusicColumn + 1) __builtin_trap();
    }
}

} // namespace

// The decoded pages are written into a folder of the run's own, not wherever the fuzzer was started.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QTemporaryDir* folder =
        new QTemporaryDir(QDir::tempPath() + QStringLiteral("/cantorix-fuzz-decoder-XXXXXX"));
    if (!folder->isValid() || !QDir::setCurrent(folder->path())) std::abort();
    std::atexit([] { delete folder; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        FileAccess::fromFileBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CantorixModule module;
    ScriptedDialogs dialogs;
    RecordingFailureReporter failures(module);
    module.dialogs = &dialogs;
    module.failures = &failures;
    module.LineSpacing = 147;
    module.RowHeight = module.LineSpacing / 2;
    module.StaffOffset = 40;
    module.SelIndex = 1;
    module.selectedName() = QStringLiteral("WALTZ01.TXT");
    module.selectedPath() = module.selectedName();

    const QStringList lines = FileAccess::splitLines(text);
    const Decoder::DecodedEvents decoded = Decoder::decodeRecords(lines, QStringLiteral("WALTZ.CNC"));
    checkLayout(decoded);

    MemoryHooks hooks;
    const Decoder::DecodeResult result = Decoder::Decode(module, hooks, lines);
    // One page saved for each page of events; a stop is said.
    if (result.pages.size() != decoded.pages.size()) __builtin_trap();
    if (result.finished == decoded.stop.stopped) __builtin_trap();
    // Every page decoded was saved, and a decode that did not finish said why.
    if (result.pages.size() != hooks.pages) __builtin_trap();
    if (!result.finished && dialogs.shown.isEmpty() && failures.numbers.isEmpty()) __builtin_trap();
    if (result.finished && result.pages.isEmpty()) __builtin_trap();
    return 0;
}
