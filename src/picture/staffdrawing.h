#pragma once

class Surface;
struct CantorixModule;

// Drawing of the page grid's symbols and of the clefs onto the staff editor's surface, in twips.
// Column c is drawn at x = 300 c + 50, row r's glyph at y = RowHeight r - 520.
namespace StaffDrawing {

// Every non-empty cell of rows 0..97, columns 1..37, column by column, each in black with its ledger
// lines first. Does not clear the surface.
void RedrawNotes(Surface& surface, const CantorixModule& module);
// One symbol in the surface's drawing colour (the caller sets it and draws the ledger lines first).
void DrawSymbol(Surface& surface, const CantorixModule& module, int code, int row, int column);
// The black ledger lines a symbol in that row needs; none for 0, bar lines and key signatures.
void DrawLedgerLines(Surface& surface, const CantorixModule& module, int code, int row, int column);
// Sets StaffClef to 1, 2, 1, 2, writes the row labels and prints the four clefs.
void DrawGclef(Surface& surface, CantorixModule& module);

void DrawBarLine(Surface& surface, const CantorixModule& module, int row, double x);
void DrawLedgerBlock(Surface& surface, const CantorixModule& module, int row, double x);
void DrawSectionStart(Surface& surface, const CantorixModule& module, int row, double x);
void DrawSectionEnd(Surface& surface, const CantorixModule& module, int row, double x);
void DrawRest(Surface& surface, const CantorixModule& module, int row, double x);

// x of a column's symbols and y of a row's glyph text position.
double columnX(int column);
double glyphY(const CantorixModule& module, int row);

} // namespace StaffDrawing
