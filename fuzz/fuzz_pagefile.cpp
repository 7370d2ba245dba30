// The staff editor's page reader fed with arbitrary file text.
#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "shell/fileaccess.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FileAccess::fromFileBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    PageGrid grid;
    grid.writeRowLabels();
    PageFile::fill(text, grid);
    // What was read must write back as a whole page.
    const QByteArray out = PageFile::format(grid, {1, 2, 1, 2});
    if (out.size() != PageFile::FileBytes) __builtin_trap();
    return 0;
}
