/*
 * Stores the page's codes and labels and reports their changes in batches. set() and setLabel()
 * drop writes that are out of range or change nothing; otherwise they open a ChangeScope, have
 * touch() record the old content, then write and count the revision. When the outermost scope
 * closes, tell() compares the recorded content with the present one and passes the cells that
 * differ to the observers. Assignment, clear() and writeRowLabels() hold a scope around many such
 * writes.
 */
#include "score/pagegrid.h"

#include "score/staffgeometry.h"

namespace {
const QString kNone;

bool inGrid(int row, int column) {
    return row >= 0 && row < PageGrid::Rows && column >= 0 && column < PageGrid::Columns;
}
} // namespace

// Only labels and codes are taken over, so the copy's revision and scope count start at 0.
PageGrid::PageGrid(const PageGrid& other) : m_labels(other.m_labels), m_codes(other.m_codes) {}

PageGrid& PageGrid::operator=(const PageGrid& other) {
    if (this == &other) return *this;
    ChangeScope scope(*this);
    for (int r = 0; r < Rows; ++r) {
        setLabel(r, other.m_labels[r]);
        for (int c = 1; c < Columns; ++c)
            set(r, c, other.m_codes[r][c]);
    }
    return *this;
}

PageGrid::ChangeScope::ChangeScope(PageGrid& grid) : m_grid(grid) {
    ++m_grid.m_scopes;
}

PageGrid::ChangeScope::~ChangeScope() {
    // The count drops before tell() runs, so an observer that writes from cellsChanged() opens a
    // new outermost scope with a notification of its own.
    if (--m_grid.m_scopes == 0) m_grid.tell();
}

void PageGrid::set(int row, int column, int code) {
    if (!inGrid(row, column) || column == 0) return;
    if (m_codes[row][column] == code) return;
    ChangeScope scope(*this);
    // Must come before the write, while the old code is still there to record.
    touch(row, column);
    m_codes[row][column] = code;
    ++m_revision;
}

const QString& PageGrid::label(int row) const {
    if (row < 0 || row >= Rows) return kNone;
    return m_labels[row];
}

void PageGrid::setLabel(int row, const QString& text) {
    if (row < 0 || row >= Rows) return;
    if (m_labels[row] == text) return;
    ChangeScope scope(*this);
    touch(row, 0);
    m_labels[row] = text;
    ++m_revision;
}

QChar PageGrid::noteLetter(int row) const {
    const QString& l = label(row);
    return l.isEmpty() ? QChar() : l[0];
}

void PageGrid::clear(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    ChangeScope scope(*this);
    for (int r = std::max(firstRow, 0); r <= std::min(lastRow, Rows - 1); ++r) {
        if (firstColumn <= 0) setLabel(r, QString());
        for (int c = std::max(firstColumn, 1); c <= std::min(lastColumn, Columns - 1); ++c)
            set(r, c, 0);
    }
}

void PageGrid::writeRowLabels() {
    using namespace StaffGeometry;
    ChangeScope scope(*this);
    for (int r = 0; r <= TopSeparatorRow; ++r)
        setLabel(r, QStringLiteral("   "));
    // Staff by staff from the top, so that staff 1 writes the separator row above it. Bass staves
    // write their octaves above 0 with a plus sign ("B+1", "A+1").
    for (int index = 0; index < StaffCount; ++index) {
        const Staff& st = staff(index);
        for (int r = st.labelRows.first; r <= st.labelRows.last; ++r)
            setLabel(r, st.pitchOfRow(r).label(st.clef == Clef::F));
    }
}

void PageGrid::addObserver(Observer* observer) {
    if (observer && !m_observers.contains(observer)) m_observers.append(observer);
}

void PageGrid::removeObserver(Observer* observer) {
    m_observers.removeAll(observer);
}

// Only a cell's first write in a scope is recorded; later ones must not replace the content it is
// compared with.
void PageGrid::touch(int row, int column) {
    // Nobody listens: nothing to collect, which keeps a compile's grids as fast as plain tables.
    if (m_observers.isEmpty() || m_isTouched[row][column]) return;
    m_isTouched[row][column] = true;
    m_touched.append({{row, column}, m_codes[row][column], column == 0 ? m_labels[row] : QString()});
}

void PageGrid::tell() {
    if (m_touched.isEmpty()) return;
    QList<Cell> cells;
    // A cell that goes 5, 7, 5 within one scope is dropped here, though the revision rose by two.
    for (const Touched& t : std::as_const(m_touched)) {
        m_isTouched[t.cell.row][t.cell.column] = false;
        const bool differs = t.cell.column == 0 ? m_labels[t.cell.row] != t.label
                                                : m_codes[t.cell.row][t.cell.column] != t.code;
        if (differs) cells.append(t.cell);
    }
    // Emptied before the observers run, so that their own writes collect as a new batch.
    m_touched.clear();
    if (cells.isEmpty()) return;
    // An observer may change the grid while it is told (or go away): tell a copy of the list.
    const QList<Observer*> observers = m_observers;
    for (Observer* o : observers)
        if (m_observers.contains(o)) o->cellsChanged(cells);
}
