#pragma once

#include "score/editcursor.h"
#include "score/gridedit.h"

#include <QList>
#include <QString>

#include <optional>

class PageGrid;

// Columns of staves as text on the system clipboard, so that they paste into another page, another
// theme or another running program (docs/clipboard.md describes the format):
//
//     Cantorix cells 1
//     columns 2
//     staff 0
//     1: G0=5 D1=37 staff=23
//     2:
//     end
//
// A note is written under its row's label, so it pastes at the same pitch on any staff that has a row
// of that name; a bar line, repeat mark or rest standing where its staff keeps it is written at
// "staff", and pastes where the staff it lands on keeps it.
namespace ClipboardText {

const QString FirstLine = QStringLiteral("Cantorix cells 1");

struct Cell {
    QString row; // a row label ("G0", "A+1"), "staff", or "row0".."row2" for the unlabelled rows
    int code = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};
struct Staff {
    int index = 0;
    QList<QList<Cell>> columns; // one list of cells per column, left to right
    friend bool operator==(const Staff&, const Staff&) = default;
};
struct Clip {
    int columnCount = 0;
    QList<Staff> staves; // in the order of their indexes, each index once
    friend bool operator==(const Clip&, const Clip&) = default;
};

// The cells of the selected columns of the selected staves.
Clip copy(const PageGrid& grid, const EditCursor::Selection& columns);
QString write(const Clip& clip);
// The clip a text holds; nullopt when it is not in the format or is damaged, with what is wrong (and
// on which line) in `fault`.
std::optional<Clip> read(const QString& text, QString* fault = nullptr);

struct Pasted {
    QList<GridEdit::Change> changes;
    // Symbols that find no place: past the last music column, or on a row the staff does not have.
    int lost = 0;
};
// The clip written with its first column at `column`: a clip of one staff onto `staff`, a clip of
// several staves each onto its own staff. The columns it covers are replaced on those staves.
Pasted paste(const PageGrid& grid, const Clip& clip, int staff, int column);

} // namespace ClipboardText
