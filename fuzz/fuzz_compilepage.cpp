// The compiler's reading of one page file and its conversion into record lines, fed with arbitrary
// file text. The page is compiled twice in a row, as two pages of one theme, so that a repeated
// section left open by the first reaches the second.
#include "compiler/compiledriver.h"
#include "compiler/compilerun.h"
#include "compiler/recordformat.h"
#include "score/cantorixmodule.h"
#include "score/pageevents.h"
#include "score/staffgeometry.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>

namespace {

// A record line as the compiler writes it: upper-case digits.
bool isRecordLine(const QString& line) {
    static const QString shape = QStringLiteral("H'..', H'..', H'..'");
    if (line.size() != shape.size()) return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (shape[i] == u'.') {
            if (!((line[i] >= u'0' && line[i] <= u'9') || (line[i] >= u'A' && line[i] <= u'F'))) return false;
        } else if (line[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

// The page's events stand where the compiler reads symbols and come in its scan order: pair by pair,
// staff by staff, column by column, row by row; a rest or repeat sign twice.
void checkEvents(const PageGrid& grid) {
    const QList<NoteEvent> events = pageEvents(grid, 1);
    std::tuple<int, int, int> last{-1, 0, 0};
    int sounding = 0;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const NoteEvent& e = events[i];
        const StaffGeometry::Staff& staff = StaffGeometry::staff(e.at.staff);
        if (e.at.page != 1 || e.at.staffPair != e.at.staff / 2 || e.column != e.at.column) __builtin_trap();
        if (!staff.compiledRows().contains(e.at.row)) __builtin_trap();
        if (e.at.column < StaffGeometry::FirstMusicColumn || e.at.column > StaffGeometry::LastMusicColumn)
            __builtin_trap();
        const std::tuple<int, int, int> here{e.at.staff, e.at.column, e.at.row};
        if (here < last) __builtin_trap();
        const bool repeated = i > 0 && here == last;
        last = here;
        const int code = grid.code(e.at.row, e.at.column);
        if (!PageEvents::givesEvents(code)) __builtin_trap();
        if (PageEvents::soundingPitch(grid, e.at.row, e.at.column)) {
            if (repeated || e.noteByte != PageEvents::soundingPitch(grid, e.at.row, e.at.column)->noteByte())
                __builtin_trap();
            ++sounding;
        } else if (e.duration != PageEvents::MarkDuration) {
            __builtin_trap();
        }
    }
    int notes = 0;
    for (int index = 0; index < StaffGeometry::StaffCount; ++index) {
        const StaffGeometry::Rows rows = StaffGeometry::staff(index).compiledRows();
        for (int r = rows.first; r <= rows.last; ++r)
            for (int c = StaffGeometry::FirstMusicColumn; c <= StaffGeometry::LastMusicColumn; ++c)
                if (PageEvents::soundingPitch(grid, r, c)) ++notes;
    }
    if (notes != sounding) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        FileAccess::fromFileBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    std::optional<PageGrid> grid;
    try {
        grid = CompileDriver::readCompilePage(text);
    } catch (const Failure& f) {
        // Only a page that ends early fails.
        if (f.number() != 62) __builtin_trap();
    }
    if (grid) checkEvents(*grid);

    CompileRun run;
    CompileOutput out;
    // The theme's name decides whether byte 3 is the tuning value; let the input's length pick it.
    const QString theme = size % 2 ? QStringLiteral("TUNING") : QStringLiteral("WALTZ");
    for (int page = 1; page <= 2; ++page) {
        run.pageName = theme + QStringLiteral("0%1.TXT").arg(page);
        run.pageNumber = page;
        try {
            CompileDriver::ReadPageForCompile(run, out, text);
            if (!grid) __builtin_trap();
        } catch (const Failure&) {
            // A page that ends early is reported by the compile; nothing else may escape.
            if (grid) __builtin_trap();
        }
    }
    // StoreTMP holds comment lines and record lines, each ended by CR LF; the merge keeps the record
    // lines, three bytes each, and each one is a record of the compiled list.
    if (!out.storeTmp.isEmpty() && !out.storeTmp.endsWith("\r\n")) __builtin_trap();
    QStringList records;
    for (const QString& line : FileAccess::splitLines(FileAccess::fromFileBytes(out.storeTmp))) {
        if (line.startsWith(u'*')) continue;
        if (!isRecordLine(line)) __builtin_trap();
        records.append(line);
    }
    if (records.size() != out.records.size()) __builtin_trap();
    for (qsizetype i = 0; i < records.size(); ++i)
        if (RecordFormat::recordOf(records[i]).bytes != out.records[i].bytes) __builtin_trap();
    int bytes = 0;
    const QByteArray cnc = RecordFormat::mergedLines(out.storeTmp, bytes);
    if (FileAccess::splitLines(FileAccess::fromFileBytes(cnc)) != records) __builtin_trap();
    if (bytes != 3 * records.size()) __builtin_trap();
    return 0;
}
