// The decoder's reading of record lines, fed with arbitrary .CNC file text. Decoded pages are kept
// in memory (the page writer has its own target) and drawn onto a surface, as the staff editor shows them.
#include "compiler/decoder.h"
#include "picture/staffdrawing.h"
#include "picture/surface.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "support/scripteddialogs.h"
#include "shell/fileaccess.h"
#include "support/recordingfailurereporter.h"

#include <cstddef>
#include <cstdint>

namespace {

class MemoryHooks : public DecodeHooks {
public:
    int pages = 0;
    Surface surface;

    void savePage(CantorixModule& module) override {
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
        module.ChangesUnsaved = 0;
        ++pages;
    }
    void clearSurface() override { surface.clear(); }
    void showPage(CantorixModule& module) override { StaffDrawing::RedrawNotes(surface, module); }
};

} // namespace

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

    MemoryHooks hooks;
    const Decoder::DecodeResult result = Decoder::Decode(module, hooks, FileAccess::splitLines(text));
    // Every page decoded was saved, and a decode that did not finish said why.
    if (result.pages.size() != hooks.pages) __builtin_trap();
    if (!result.finished && dialogs.shown.isEmpty() && failures.numbers.isEmpty()) __builtin_trap();
    if (result.finished && result.pages.isEmpty()) __builtin_trap();
    return 0;
}
