#pragma once

#include <QString>

#include <array>
#include <utility>

// The one page in memory: rows 0..182 by columns 0..39. Column 0 holds each row's three-character
// pitch label, every other column a symbol code (0 = empty). A page uses rows 0..98, columns 0..37.
class PageGrid {
public:
    static constexpr int Rows = 183;
    static constexpr int Columns = 40;
    static constexpr int PageRows = 99;      // rows 0..98 are saved
    static constexpr int LastPageColumn = 37; // columns 1..37 are saved

    // The code of a cell; 0 for an empty cell or one outside the grid. Column 0 reads as 0.
    int code(int row, int column) const;
    // The one way edits change a cell. Writes outside the grid or into column 0 are ignored.
    void set(int row, int column, int code);

    // Column 0: the row's label (three characters on a page; empty where none was written).
    const QString& label(int row) const;
    void setLabel(int row, const QString& text);
    // The row's note letter: the first character of its label, or a null character.
    QChar noteLetter(int row) const;

    // Empties every cell of rows first..last, columns firstColumn..lastColumn (labels included when
    // firstColumn is 0).
    void clear(int firstRow = 0, int lastRow = Rows - 1, int firstColumn = 0, int lastColumn = Columns - 1);

    // Counts changes, so that a window can tell that the grid moved under it.
    quint64 revision() const { return m_revision; }

    // Writes the labels of rows 0..98 as the clef drawing does: the G-clef sequence for staves 0 and
    // 2, the F-clef sequence for staves 1 and 3 (row 26 ends up "B+1", row 74 "D-1").
    void writeRowLabels();

    // Row block of a row (the range a key signature is copied over): 0..26, 27..50, 51..74, 75..98.
    static std::pair<int, int> rowBlock(int row);
    // Staff (0..3) whose note rows hold the row (3..25, 27..49, 51..73, 75..97), or -1.
    static int staffOfNoteRow(int row);

private:
    std::array<QString, Rows> m_labels{};
    std::array<std::array<int, Columns>, Rows> m_codes{};
    quint64 m_revision = 0;
};
