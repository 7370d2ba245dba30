/*
 * Keeps the cell the keyboard works on and, apart from it, an optional range of columns. Row and
 * column are written only in moveTo, so its clamping holds after every step.
 */
#include "score/editcursor.h"

#include "score/staffgeometry.h"

#include <algorithm>

int EditCursor::staff() const {
    return StaffGeometry::staffOfBlock(m_row);
}

void EditCursor::moveTo(int row, int column) {
    const StaffGeometry::Rows rows = StaffGeometry::staff(StaffGeometry::staffOfBlock(row)).noteRows;
    m_row = std::clamp(row, rows.first, rows.last);
    m_column = std::clamp(column, int(FirstColumn), int(LastColumn));
}

void EditCursor::up() {
    // Limited before moveTo is called: a row in a neighbouring block would make moveTo choose that
    // other staff.
    moveTo(std::max(m_row - 1, StaffGeometry::staff(staff()).noteRows.first), m_column);
}

void EditCursor::down() {
    moveTo(std::min(m_row + 1, StaffGeometry::staff(staff()).noteRows.last), m_column);
}

void EditCursor::nextStaff() {
    const int s = staff();
    const int next = (s + 1) % StaffCount;
    // The distance from the middle line is carried over, so one row above it stays one row above.
    moveTo(m_row - StaffGeometry::staff(s).lineRows[2] + StaffGeometry::staff(next).lineRows[2], m_column);
}

void EditCursor::previousStaff() {
    const int s = staff();
    // Adding StaffCount - 1 avoids a negative remainder: from staff 0 it gives 3.
    const int previous = (s + StaffCount - 1) % StaffCount;
    moveTo(m_row - StaffGeometry::staff(s).lineRows[2] + StaffGeometry::staff(previous).lineRows[2],
           m_column);
}

void EditCursor::selectTo(int row, int column) {
    // Must come before moveTo, which overwrites the column.
    if (!m_selection) m_anchorColumn = m_column;
    moveTo(row, column);
    const int s = staff();
    m_selection = Selection{s, s, std::min(m_anchorColumn, m_column), std::max(m_anchorColumn, m_column)};
}

void EditCursor::selectAll() {
    m_anchorColumn = FirstColumn;
    m_selection = Selection{0, StaffCount - 1, FirstColumn, LastColumn};
}

EditCursor::Selection EditCursor::selectionOrCursorColumn() const {
    if (m_selection) return *m_selection;
    return {staff(), staff(), m_column, m_column};
}
