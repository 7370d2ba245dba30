#pragma once

#include "score/staffgeometry.h"

#include <optional>

// Where the keyboard works on the page: one cell of the music columns on the note rows of a staff,
// and the columns selected. It starts in the first music column of staff 0, on its middle line.
//
// A selection is a range of columns on one staff, or on all four (select all); its anchor is the
// column the cursor stood in when the selection began, so that extending it moves only its other end.
class EditCursor {
public:
    static constexpr int FirstColumn = StaffGeometry::FirstMusicColumn;
    static constexpr int LastColumn = StaffGeometry::LastMusicColumn;
    static constexpr int StaffCount = StaffGeometry::StaffCount;

    struct Selection {
        int firstStaff = 0;
        int lastStaff = 0;
        int firstColumn = FirstColumn;
        int lastColumn = FirstColumn;
        int columnCount() const { return lastColumn - firstColumn + 1; }
        bool holdsStaff(int staff) const { return staff >= firstStaff && staff <= lastStaff; }
        friend bool operator==(const Selection&, const Selection&) = default;
    };

    EditCursor() = default;

    int row() const { return m_row; }
    int column() const { return m_column; }
    int staff() const;

    // The cursor on the cell nearest (row, column) that it may stand on: a note row of the staff whose
    // row block holds the row, a music column. The selection is left as it is.
    void moveTo(int row, int column);
    // One column or one row; the cursor stops at the edges of the music columns and of its staff.
    void left() { moveTo(m_row, m_column - 1); }
    void right() { moveTo(m_row, m_column + 1); }
    void up();
    void down();
    // The same place on the next or previous staff, going round from the last staff to the first.
    void nextStaff();
    void previousStaff();
    void home() { moveTo(m_row, FirstColumn); }
    void end() { moveTo(m_row, LastColumn); }

    const std::optional<Selection>& selection() const { return m_selection; }
    void clearSelection() { m_selection.reset(); }
    // Moves the cursor to (row, column) and selects the columns from the anchor to the cursor on the
    // cursor's staff. Without a selection the anchor is the column the cursor leaves.
    void selectTo(int row, int column);
    // Every music column of the four staves.
    void selectAll();
    // The selection, or the cursor's own cell's column on its staff when nothing is selected.
    Selection selectionOrCursorColumn() const;

private:
    int m_row = 14;
    int m_column = FirstColumn;
    std::optional<Selection> m_selection;
    int m_anchorColumn = FirstColumn;
};
