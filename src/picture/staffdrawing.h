#pragma once

#include <QtGlobal>

class Surface;
class PageGrid;
struct CantorixModule;

// Drawing of the page grid's symbols and of the clefs onto the staff editor's surface, in twips.
// Column c is drawn at x = 300 c + 50, row r's glyph at y = RowHeight r - 520.
namespace StaffDrawing {

// Every non-empty cell of rows 0..97, columns 1..37, column by column, each in black with its ledger
// lines first. Does not clear the surface; each cell's drawing replaces what that cell drew before.
void RedrawNotes(Surface& surface, const PageGrid& page);
// One cell drawn again from the grid, in black with its ledger lines, replacing what it drew before;
// an empty cell then shows nothing. Any cell of the grid, inside the page or not.
void DrawCell(Surface& surface, const PageGrid& page, int row, int column);
// The red mark of a picked-up symbol where it stood (ledger lines, symbol, ledger lines again), in
// place of any earlier mark; the drawing colour is black again afterwards.
void DrawPickedUp(Surface& surface, const PageGrid& page, int code, int row, int column);
void RemovePickedUp(Surface& surface);
// The surface items of the page's drawing: a cell, the clefs, the mark of a picked-up symbol.
quint32 cellItem(int row, int column);
// The cell of a cell item; false for the other items.
bool cellOfItem(quint32 item, int& row, int& column);
// One symbol in the surface's drawing colour (the caller sets it and draws the ledger lines first).
void DrawSymbol(Surface& surface, const PageGrid& page, int code, int row, int column);
// The black ledger lines a symbol in that row needs; none for 0, bar lines and key signatures.
void DrawLedgerLines(Surface& surface, const PageGrid& page, int code, int row, int column);
// Sets StaffClef to 1, 2, 1, 2, writes the row labels and prints the four clefs.
void DrawGclef(Surface& surface, CantorixModule& module);
// The four clefs alone.
void DrawClefs(Surface& surface);

void DrawBarLine(Surface& surface, const PageGrid& page, int row, double x);
void DrawLedgerBlock(Surface& surface, const PageGrid& page, int row, double x);
void DrawSectionStart(Surface& surface, const PageGrid& page, int row, double x);
void DrawSectionEnd(Surface& surface, const PageGrid& page, int row, double x);
void DrawRest(Surface& surface, const PageGrid& page, int row, double x);

// y of a row's glyph text position (x is StaffGeometry::columnX).
double glyphY(const PageGrid& page, int row);

} // namespace StaffDrawing
