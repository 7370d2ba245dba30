#include "score/columnedits.h"

#include "score/pagegrid.h"
#include "score/staffgeometry.h"

#include <algorithm>

namespace ColumnEdits {
namespace {

constexpr int kFirst = EditCursor::FirstColumn;
constexpr int kLast = EditCursor::LastColumn;

// The staff's cells of columns first..last given the codes of the column `shift` to their left (to
// their right when negative); columns with no source become empty.
Result shifted(const PageGrid& grid, int firstStaff, int lastStaff, int first, int shift) {
    Result result;
    for (int s = std::max(firstStaff, 0); s <= std::min(lastStaff, EditCursor::StaffCount - 1); ++s) {
        for (int r = StaffGeometry::staff(s).block.first; r <= StaffGeometry::staff(s).block.last; ++r) {
            if (shift > 0) {
                for (int c = std::max(kLast - shift + 1, first); c <= kLast; ++c)
                    result.lost += grid.code(r, c) != 0;
            }
            for (int c = first; c <= kLast; ++c) {
                const int from = c - shift;
                const bool inside = from >= first && from <= kLast;
                result.changes.append({r, c, grid.code(r, c), inside ? grid.code(r, from) : 0});
            }
        }
    }
    // Cells that keep their code change nothing; the edit leaves them out.
    result.changes.removeIf([](const GridEdit::Change& c) { return c.before == c.after; });
    return result;
}

} // namespace

QList<GridEdit::Change> erase(const PageGrid& grid, const EditCursor::Selection& columns) {
    QList<GridEdit::Change> changes;
    for (int s = columns.firstStaff; s <= columns.lastStaff; ++s)
        for (int r = StaffGeometry::staff(s).block.first; r <= StaffGeometry::staff(s).block.last; ++r)
            for (int c = std::max(columns.firstColumn, kFirst); c <= std::min(columns.lastColumn, kLast); ++c)
                if (grid.code(r, c) != 0) changes.append({r, c, grid.code(r, c), 0});
    return changes;
}

Result insertColumn(const PageGrid& grid, int firstStaff, int lastStaff, int column) {
    // A column below 2 acts on 2 and one above 37 on 37, so the key column stays put.
    return shifted(grid, firstStaff, lastStaff, std::clamp(column, kFirst, kLast), 1);
}

Result removeColumn(const PageGrid& grid, int firstStaff, int lastStaff, int column) {
    return shifted(grid, firstStaff, lastStaff, std::clamp(column, kFirst, kLast), -1);
}

} // namespace ColumnEdits
