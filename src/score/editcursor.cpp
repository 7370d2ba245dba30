/*
 * Keeps the cursor on a note row and a music column, and the selection in step with it. Moves end
 * in moveTo, which limits the row to the staff whose block holds it.
 */
#include "score/editcursor.h"

#include "score/staffgeometry.h"

#include <algorithm>

int EditCursor::firstNoteRow(int staff) {
    return StaffGeometry::staff(staff).noteRows.first;
}

int EditCursor::lastNoteRow(int staff) {
    return StaffGeometry::staff(staff).noteRows.last;
}

int EditCursor::middleRow(int staff) {
    return StaffGeometry::staff(staff).lineRows[2];
}

int EditCursor::staffOfRow(int row) {
    return StaffGeometry::staffOfBlock(row);
}

int EditCursor::staff() const {
    return staffOfRow(m_row);
}

void EditCursor::moveTo(int row, int column) {
    const int s = staffOfRow(row);
    m_row = std::clamp(row, firstNoteRow(s), lastNoteRow(s));
    m_column = std::clamp(column, int(FirstColumn), int(LastColumn));
}

void EditCursor::up() {
    // The limit comes before moveTo: from row 27 of staff 1, row 26 would count as staff 0.
    moveTo(std::max(m_row - 1, firstNoteRow(staff())), m_column);
}

void EditCursor::down() {
    moveTo(std::min(m_row + 1, lastNoteRow(staff())), m_column);
}

void EditCursor::nextStaff() {
    const int s = staff();
    // Keeps the distance to the middle line: row 12 of staff 0 becomes 36 on staff 1.
    moveTo(m_row - middleRow(s) + middleRow((s + 1) % StaffCount), m_column);
}

void EditCursor::previousStaff() {
    const int s = staff();
    moveTo(m_row - middleRow(s) + middleRow((s + StaffCount - 1) % StaffCount), m_column);
}

void EditCursor::selectTo(int row, int column) {
    // The anchor must be taken before moveTo changes the column.
    if (!m_selection) m_anchorColumn = m_column;
    moveTo(row, column);
    const int s = staff();
    m_selection = Selection{s, s, std::min(m_anchorColumn, m_column), std::max(m_anchorColumn, m_column)};
}

void EditCursor::selectAll() {
    // The cursor stays where it is; a later selectTo extends from the first music column, on one
    // staff.
    m_anchorColumn = FirstColumn;
    m_selection = Selection{0, StaffCount - 1, FirstColumn, LastColumn};
}

EditCursor::Selection EditCursor::selectionOrCursorColumn() const {
    if (m_selection) return *m_selection;
    return {staff(), staff(), m_column, m_column};
}
