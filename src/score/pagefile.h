#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

class PageGrid;

// One page of the grid as a text file: the clef line, an empty line, the row lines of rows 0..98 with
// an empty line after rows 26, 50, 74 and 98, and a closing empty line (106 lines, 8528 bytes).
namespace PageFile {

constexpr int FileBytes = 8528;
constexpr int FileLines = 106;
// The reader fills at most rows 0..122 and columns 1..38.
constexpr int LastReadRow = 122;
constexpr int ReadFields = 38;

// The bytes the page writer puts into the file.
QByteArray format(const PageGrid& grid, const std::array<int, 4>& staffClef);
// The row line of row r, without its line end.
QString rowLine(const PageGrid& grid, int row);
// The two characters a cell value is written as: its decimal text and a blank, cut to two.
QString cellField(int value);

// Writes the page atomically; throws Failure.
void write(const QString& path, const PageGrid& grid, const std::array<int, 4>& staffClef);

// The reader's filling of the grid from a file's text: the clef line and the line after it are read
// as two comma-separated items and dropped; then each following non-blank line fills the next row,
// columns 1..38 from its two-character fields at positions 4, 6, .. 78. The rows the reader can
// fill (0..122, columns 1..38) are emptied first, so a short file leaves nothing of an earlier page.
// Column 0 is never touched. Returns the number of rows filled.
int fill(const QString& text, PageGrid& grid);
// Reads the file at path and fills the grid from it; throws Failure.
int read(const QString& path, PageGrid& grid);

// The number a two-character field reads as: its leading number, rounded to a whole number.
int fieldValue(QStringView field);

} // namespace PageFile
