#pragma once

#include <QList>
#include <QString>

#include <array>
#include <utility>

// The one page in memory: rows 0..182 by columns 0..39. Column 0 holds each row's three-character
// pitch label, every other column a symbol code (0 = empty). A page uses rows 0..98, columns 0..37.
//
// The grid tells its observers which cells changed, after each change, so that whoever shows the page
// draws those cells again; nobody writes a cell and draws it in the same step. A copy of a grid is a
// new grid: it has no observers.
class PageGrid {
public:
    static constexpr int Rows = 183;
    static constexpr int Columns = 40;
    static constexpr int PageRows = 99;       // rows 0..98 are saved
    static constexpr int LastPageColumn = 37; // columns 1..37 are saved

    struct Cell {
        int row = 0;
        int column = 0; // 0 is the row's label
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    class Observer {
    public:
        virtual ~Observer() = default;
        // The cells whose code or label differ from what they were, each once, in the order they
        // were first written. Never empty.
        virtual void cellsChanged(const QList<Cell>& cells) = 0;
    };

    // Collects the changes made while it lives and tells them in one notification at its end, so an
    // edit of several cells is one change. Scopes may nest; the outermost one tells.
    class ChangeScope {
    public:
        explicit ChangeScope(PageGrid& grid);
        ~ChangeScope();
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        PageGrid& m_grid;
    };

    PageGrid() = default;
    PageGrid(const PageGrid& other);
    // Takes the other grid's cells and labels; the observers of this grid are told what differs.
    PageGrid& operator=(const PageGrid& other);
    ~PageGrid() = default;

    // The code of a cell; 0 for an empty cell or one outside the grid. Column 0 reads as 0.
    int code(int row, int column) const {
        if (row < 0 || row >= Rows || column <= 0 || column >= Columns) return 0;
        return m_codes[row][column];
    }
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

    // Observers are not owned; one must be removed before it goes.
    void addObserver(Observer* observer);
    void removeObserver(Observer* observer);

private:
    // Notes a cell about to be written, with what it held before.
    void touch(int row, int column);
    void tell();

    std::array<QString, Rows> m_labels{};
    std::array<std::array<int, Columns>, Rows> m_codes{};
    quint64 m_revision = 0;

    QList<Observer*> m_observers;
    int m_scopes = 0;
    // The cells written in the open scope and what they held before it; a cell written back to what it
    // held is no change.
    struct Touched {
        Cell cell;
        int code;
        QString label;
    };
    QList<Touched> m_touched;
    std::array<std::array<bool, Columns>, Rows> m_isTouched{};
};
