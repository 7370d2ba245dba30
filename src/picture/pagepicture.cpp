/*
 * Keeps the staff editor's surface in step with the page grid, which reports its changed cells
 * here once the constructor has registered. Single edits redraw just those cells, while a full
 * redraw first drops what lies outside the page and then draws clefs and symbols.
 */
#include "picture/pagepicture.h"

#include "picture/staffdrawing.h"
#include "picture/surface.h"
#include "score/cantorixmodule.h"
#include "score/staffgeometry.h"

PagePicture::PagePicture(Surface& surface, CantorixModule& module) : m_surface(surface), m_module(module) {
    m_module.PageGrid.addObserver(this);
}

// The module must outlive this object, as its grid is used here.
PagePicture::~PagePicture() {
    m_module.PageGrid.removeObserver(this);
}

void PagePicture::cellsChanged(const QList<PageGrid::Cell>& cells) {
    // Changes reported while paused are dropped, not queued, so redrawPage must follow.
    if (m_paused > 0) return;
    // The mark of a picked-up symbol belongs to the page as it was when it was picked up.
    StaffDrawing::RemovePickedUp(m_surface);
    for (const PageGrid::Cell& cell : cells)
        if (cell.column > 0) StaffDrawing::DrawCell(m_surface, m_module.PageGrid, cell.row, cell.column);
}

void PagePicture::redrawPage() {
    StaffDrawing::RemovePickedUp(m_surface);
    // Cells outside the page show only when a press puts a symbol there; the page drawn anew has none.
    for (quint32 item : m_surface.itemKeys()) {
        int row = 0;
        int column = 0;
        // RedrawNotes stops at row 97 and column 37, so it would never replace these items.
        if (StaffDrawing::cellOfItem(item, row, column) && (row > 97 || column > 37))
            m_surface.removeItem(item);
    }
    StaffDrawing::DrawGclef(m_surface, m_module);
    StaffDrawing::RedrawNotes(m_surface, m_module.PageGrid);
}

// A grid change reported later removes the mark, so edit first.
void PagePicture::showPickedUp(int code, int row, int column) {
    StaffDrawing::DrawPickedUp(m_surface, m_module.PageGrid, code, row, column);
}

QRectF PagePicture::cursorOutline(int row, int column) {
    using namespace StaffGeometry;
    const double y = lineY(row);
    return QRectF(QPointF(ColumnWidth * column + 10, y - RowHeight),
                  QPointF(ColumnWidth * (column + 1) - 10, y + RowHeight));
}

QRectF PagePicture::selectionShade(int staff, int firstColumn, int lastColumn) {
    using namespace StaffGeometry;
    const double top = lineY(StaffGeometry::staff(staff).noteRows.first - 1);
    const double bottom = lineY(StaffGeometry::staff(staff).noteRows.last + 1);
    // The last column is included: at 300 twips each, columns 3 to 5 span 900 to 1800.
    return QRectF(QPointF(ColumnWidth * firstColumn, top), QPointF(ColumnWidth * (lastColumn + 1), bottom));
}
