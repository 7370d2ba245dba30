#include "score/pagegrid.h"

namespace {
// G clef: "F2 " down to "D-1"; F clef: "B+1", "A+1" down to "F-3".
const char* const kTrebleLabels[] = {"F2 ", "E2 ", "D2 ", "C2 ", "B2 ", "A2 ", "G1 ", "F1 ",
                                     "E1 ", "D1 ", "C1 ", "B1 ", "A1 ", "G0 ", "F0 ", "E0 ",
                                     "D0 ", "C0 ", "B0 ", "A0 ", "G-1", "F-1", "E-1", "D-1"};
const char* const kBassLabels[] = {"B+1", "A+1", "G0 ", "F0 ", "E0 ", "D0 ", "C0 ", "B0 ", "A0 ",
                                   "G-1", "F-1", "E-1", "D-1", "C-1", "B-1", "A-1", "G-2", "F-2",
                                   "E-2", "D-2", "C-2", "B-2", "A-2", "G-3", "F-3"};
const QString kNone;

bool inGrid(int row, int column) {
    return row >= 0 && row < PageGrid::Rows && column >= 0 && column < PageGrid::Columns;
}
} // namespace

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
    if (--m_grid.m_scopes == 0) m_grid.tell();
}

int PageGrid::code(int row, int column) const {
    if (!inGrid(row, column) || column == 0) return 0;
    return m_codes[row][column];
}

void PageGrid::set(int row, int column, int code) {
    if (!inGrid(row, column) || column == 0) return;
    if (m_codes[row][column] == code) return;
    ChangeScope scope(*this);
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
    ChangeScope scope(*this);
    for (int r = 0; r <= 2; ++r)
        setLabel(r, QStringLiteral("   "));
    for (int i = 0; i < 24; ++i) {
        setLabel(3 + i, QString::fromLatin1(kTrebleLabels[i]));
        setLabel(51 + i, QString::fromLatin1(kTrebleLabels[i]));
    }
    for (int i = 0; i < 25; ++i)
        setLabel(26 + i, QString::fromLatin1(kBassLabels[i]));
    for (int i = 0; i < 24; ++i)
        setLabel(75 + i, QString::fromLatin1(kBassLabels[i + 1]));
}

void PageGrid::addObserver(Observer* observer) {
    if (observer && !m_observers.contains(observer)) m_observers.append(observer);
}

void PageGrid::removeObserver(Observer* observer) {
    m_observers.removeAll(observer);
}

void PageGrid::touch(int row, int column) {
    // Nobody listens: nothing to collect, which keeps a compile's grids as fast as plain tables.
    if (m_observers.isEmpty() || m_isTouched[row][column]) return;
    m_isTouched[row][column] = true;
    m_touched.append({{row, column}, m_codes[row][column], column == 0 ? m_labels[row] : QString()});
}

void PageGrid::tell() {
    if (m_touched.isEmpty()) return;
    QList<Cell> cells;
    for (const Touched& t : std::as_const(m_touched)) {
        m_isTouched[t.cell.row][t.cell.column] = false;
        const bool differs = t.cell.column == 0 ? m_labels[t.cell.row] != t.label
                                                : m_codes[t.cell.row][t.cell.column] != t.code;
        if (differs) cells.append(t.cell);
    }
    m_touched.clear();
    if (cells.isEmpty()) return;
    // An observer may change the grid while it is told (or go away): tell a copy of the list.
    const QList<Observer*> observers = m_observers;
    for (Observer* o : observers)
        if (m_observers.contains(o)) o->cellsChanged(cells);
}

std::pair<int, int> PageGrid::rowBlock(int row) {
    if (row < 27) return {0, 26};
    if (row <= 50) return {27, 50};
    if (row <= 74) return {51, 74};
    return {75, 98};
}

int PageGrid::staffOfNoteRow(int row) {
    if (row >= 3 && row <= 25) return 0;
    if (row >= 27 && row <= 49) return 1;
    if (row >= 51 && row <= 73) return 2;
    if (row >= 75 && row <= 97) return 3;
    return -1;
}
