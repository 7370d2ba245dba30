/*
 * Keeps the drawing of a page in step with its grid, which it observes from construction to
 * destruction. A change redraws just the cells reported, while redrawPage renews clefs and page;
 * both take away the picked-up mark first. The static functions only compute rectangles.
 */
#include "picture/pagepicture.h"

#include "picture/staffdrawing.h"
#include "picture/surface.h"
#include "score/cantorixmodule.h"
#include "score/editcursor.h"

namespace {
constexpr double kColumnWidth = 300;
}

PagePicture::PagePicture(Surface& surface, CantorixModule& module) : m_surface(surface), m_module(module) {
    m_module.PageGrid.addObserver(this);
}

// Unregisters through m_module, so the module must outlive this object.
PagePicture::~PagePicture() {
    m_module.PageGrid.removeObserver(this);
}

// Changes that arrive while paused are dropped, not queued, so the page needs a redrawPage after
// the last Pause ends.
void PagePicture::cellsChanged(const QList<PageGrid::Cell>& cells) {
    if (m_paused > 0) return;
    // The mark of a picked-up symbol belongs to the page as it was when it was picked up.
    StaffDrawing::RemovePickedUp(m_surface);
    for (const PageGrid::Cell& cell : cells)
        if (cell.column > 0) StaffDrawing::DrawCell(m_surface, m_module, cell.row, cell.column);
}

void PagePicture::redrawPage() {
    StaffDrawing::RemovePickedUp(m_surface);
    // Cells outside the page show only when a press puts a symbol there; the page drawn anew has none.
    for (quint32 item : m_surface.itemKeys()) {
        int row = 0;
        int column = 0;
        // Clef keys are no cell items and stay. RedrawNotes stops at row 97 and column 37, so it
        // would leave these cells standing.
        if (StaffDrawing::cellOfItem(item, row, column) && (row > 97 || column > 37))
            m_surface.removeItem(item);
    }
    StaffDrawing::DrawGclef(m_surface, m_module);
    StaffDrawing::RedrawNotes(m_surface, m_module);
}

void PagePicture::showPickedUp(int code, int row, int column) {
    StaffDrawing::DrawPickedUp(m_surface, m_module, code, row, column);
}

QRectF PagePicture::cursorOutline(const CantorixModule& module, int row, int column) {
    const double y = module.RowHeight * row + module.StaffOffset;
    // Inset by 10 on both sides: column 3 spans 910 to 1190.
    return QRectF(QPointF(kColumnWidth * column + 10, y - module.RowHeight),
                  QPointF(kColumnWidth * (column + 1) - 10, y + module.RowHeight));
}

QRectF PagePicture::selectionShade(const CantorixModule& module, int staff, int firstColumn, int lastColumn) {
    const double top = module.RowHeight * (EditCursor::firstNoteRow(staff) - 1) + module.StaffOffset;
    const double bottom = module.RowHeight * (EditCursor::lastNoteRow(staff) + 1) + module.StaffOffset;
    // The last column is included: columns 2 to 4 shade 600 to 1500.
    return QRectF(QPointF(kColumnWidth * firstColumn, top), QPointF(kColumnWidth * (lastColumn + 1), bottom));
}
