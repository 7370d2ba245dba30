#include "score/pagegrid.h"

#include "score/staffgeometry.h"

namespace {
const QString kNone;

bool inGrid(int row, int column) {
    return row >= 0 && row < PageGrid::Rows && column >= 0 && column < PageGrid::Columns;
}
} // namespace

int PageGrid::code(int row, int column) const {
    if (!inGrid(row, column) || column == 0) return 0;
    return m_codes[row][column];
}

void PageGrid::set(int row, int column, int code) {
    if (!inGrid(row, column) || column == 0) return;
    m_codes[row][column] = code;
    ++m_revision;
}

const QString& PageGrid::label(int row) const {
    if (row < 0 || row >= Rows) return kNone;
    return m_labels[row];
}

void PageGrid::setLabel(int row, const QString& text) {
    if (row < 0 || row >= Rows) return;
    m_labels[row] = text;
    ++m_revision;
}

QChar PageGrid::noteLetter(int row) const {
    const QString& l = label(row);
    return l.isEmpty() ? QChar() : l[0];
}

void PageGrid::clear(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    for (int r = std::max(firstRow, 0); r <= std::min(lastRow, Rows - 1); ++r) {
        if (firstColumn <= 0) m_labels[r].clear();
        for (int c = std::max(firstColumn, 1); c <= std::min(lastColumn, Columns - 1); ++c) m_codes[r][c] = 0;
    }
    ++m_revision;
}

void PageGrid::writeRowLabels() {
    using namespace StaffGeometry;
    for (int r = 0; r <= TopSeparatorRow; ++r)
        m_labels[r] = QStringLiteral("   ");
    // Staff by staff from the top, so that staff 1 writes the separator row above it. Bass staves
    // write their octaves above 0 with a plus sign ("B+1", "A+1").
    for (int index = 0; index < StaffCount; ++index) {
        const Staff& s = staff(index);
        for (int r = s.labelRows.first; r <= s.labelRows.last; ++r)
            m_labels[r] = s.pitchOfRow(r).label(s.clef == Clef::F);
    }
    ++m_revision;
}

std::pair<int, int> PageGrid::rowBlock(int row) {
    const StaffGeometry::Rows block = StaffGeometry::rowBlock(row);
    return {block.first, block.last};
}

int PageGrid::staffOfNoteRow(int row) {
    return StaffGeometry::staffOfNoteRow(row);
}
