#pragma once

#include "score/staffgeometry.h"

#include <QString>

#include <optional>

struct CantorixModule;

// Fills NoteFreqTable: column 3 holds octave 0 (A = 220 Hz) as written, the other columns that
// octave scaled by powers of two. Start-up calls it once.
void CalcFreq(CantorixModule& module);

// What the three labels at the top of the staff editor show for the cell under the cursor.
namespace PitchDisplay {

// The row's label without its trailing blanks ("F2", "G-1", "A+1"); empty for rows 0..2 and rows
// that carry no label.
QString rowName(const CantorixModule& module, int row);

// The NoteFreq caption for a cell ("440Hz"), or nothing when the label is to stay hidden.
std::optional<QString> ShowNoteFreq(const CantorixModule& module, int row, int column);

// The labels after a mouse move. The preview is left as it was over a clef.
struct HoverView {
    enum class Preview { Unchanged, Show, Hide };
    QString noteName;                // caption of notesymbol(101)
    std::optional<QString> noteFreq; // caption of NoteFreq, or hidden
    Preview preview = Preview::Unchanged;
    QString previewText; // caption of notesymbol(100) when shown
};

// The mouse move over the surface at (x, y) twips: records MouseColumn, MouseRow and
// SymbolUnderCursor and tells what the labels show.
HoverView mouseMove(CantorixModule& module, StaffGeometry::Cell cell);

} // namespace PitchDisplay
