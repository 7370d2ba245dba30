#include "score/pagegrid.h"

namespace {
// G clef: "F2 " down to "D-1"; F clef: "B+1", "A+1" down to "F-3".
const char* const kTrebleLabels[] = {"F2 ", "E2 ", "D2 ", "C2 ", "B2 ", "A2 ", "G1 ", "F1 ", "E1 ", "D1 ", "C1 ", "B1 ",
                                     "A1 ", "G0 ", "F0 ", "E0 ", "D0 ", "C0 ", "B0 ", "A0 ", "G-1", "F-1", "E-1", "D-1"};
const char* const kBassLabels[] = {"B+1", "A+1", "G0 ", "F0 ", "E0 ", "D0 ", "C0 ", "B0 ", "A0 ",
                                   "G-1", "F-1", "E-1", "D-1", "C-1", "B-1", "A-1", "G-2", "F-2",
                                   "E-2", "D-2", "C-2", "B-2", "A-2", "G-3", "F-3"};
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
    for (int r = 0; r <= 2; ++r) m_labels[r] = QStringLiteral("   ");
    for (int i = 0; i < 24; ++i) {
        m_labels[3 + i] = QString::fromLatin1(kTrebleLabels[i]);
        m_labels[51 + i] = QString::fromLatin1(kTrebleLabels[i]);
    }
    for (int i = 0; i < 25; ++i) m_labels[26 + i] = QString::fromLatin1(kBassLabels[i]);
    for (int i = 0; i < 24; ++i) m_labels[75 + i] = QString::fromLatin1(kBassLabels[i + 1]);
    ++m_revision;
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
