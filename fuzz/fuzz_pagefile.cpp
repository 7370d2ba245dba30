// The staff editor's page reader fed with arbitrary file text, and the drawing of what it read.
#include "picture/staffdrawing.h"
#include "picture/surface.h"
#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "shell/fileaccess.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        FileAccess::fromFileBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CantorixModule module;
    module.LineSpacing = 147;
    module.RowHeight = module.LineSpacing / 2;
    module.StaffOffset = 40;
    module.PageGrid.writeRowLabels();
    const int rows = PageFile::fill(text, module.PageGrid);
    if (rows < 0 || rows > PageFile::LastReadRow + 1) __builtin_trap();
    // What was read must write back as a whole page, and read back the same.
    const QByteArray out = PageFile::format(module.PageGrid, {1, 2, 1, 2});
    if (out.size() != PageFile::FileBytes) __builtin_trap();
    PageGrid again;
    again.writeRowLabels();
    if (PageFile::fill(FileAccess::fromFileBytes(out), again) != PageGrid::PageRows) __builtin_trap();
    for (int r = 0; r < PageGrid::PageRows; ++r)
        for (int c = 1; c <= PageGrid::LastPageColumn; ++c)
            if (again.code(r, c) != module.PageGrid.code(r, c)) __builtin_trap();
    // The reader redraws the page whatever the cells hold.
    Surface surface;
    StaffDrawing::RedrawNotes(surface, module.PageGrid);
    return 0;
}
