#pragma once

// Cells of a page as (row, column, code): grids built from them, grids read back as them, and a text
// of them for a failed comparison.

#include "score/pagegrid.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace GridCells {

struct Cell {
    int row;
    int column;
    int code;
    friend bool operator==(const Cell&, const Cell&) = default;
};
using Cells = QList<Cell>;

// A grid with the clef drawing's row labels and these cells.
inline PageGrid pageOf(const Cells& cells) {
    PageGrid g;
    g.writeRowLabels();
    for (const Cell& c : cells)
        g.set(c.row, c.column, c.code);
    return g;
}

// Every filled cell from column 1 on, column by column, each from the top row down.
inline Cells filledCells(const PageGrid& g) {
    Cells cells;
    for (int c = 1; c < PageGrid::Columns; ++c)
        for (int r = 0; r < PageGrid::Rows; ++r)
            if (g.code(r, c) != 0) cells.append({r, c, g.code(r, c)});
    return cells;
}

inline QString shown(const Cells& cells) {
    QStringList out;
    for (const Cell& c : cells)
        out << QStringLiteral("(%1,%2)=%3").arg(c.row).arg(c.column).arg(c.code);
    return out.join(u' ');
}

inline QString filled(const PageGrid& g) {
    return shown(filledCells(g));
}

} // namespace GridCells

Q_DECLARE_METATYPE(GridCells::Cells)
