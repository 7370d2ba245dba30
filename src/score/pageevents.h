#pragma once

#include "score/pitch.h"
#include "score/sourceposition.h"

#include <QList>

#include <optional>

class PageGrid;

// One note event: the note byte (chord bit, octave number, semitone), the duration code, and the
// grid column it stands in, by which the events of a staff pair are put in time order.
struct NoteEvent {
    int noteByte = 0;
    int duration = 0;
    int column = 0;
    SourcePosition at; // where the symbol stands on its page
};

// The note events of a page, staff pair by staff pair (staves 0 and 1, then 2 and 3); within a pair
// the upper staff's first, column by column from the left, within a column from the top row down;
// then the lower staff's the same way. A staff's rows are its note rows and the separator below
// them. Each note gives one event with the pitch of its row's label under its accidental and the
// row's key sign (column 1); a rest or repeat sign gives two identical events; nothing else gives
// any. `page` is the page number the positions carry (0: none).
QList<NoteEvent> pageEvents(const PageGrid& grid, int page = 0);

namespace PageEvents {

// Note byte and duration of a rest and of the repeat markers.
constexpr int RestByte = 0;
constexpr int SectionStartByte = 13;
constexpr int SectionEndByte = 14;
constexpr int MarkDuration = 14;

// A cell code that gives events: a note value (plain or with an accidental), a repeat sign or a rest.
bool givesEvents(int code);
// The key sign a key-column code stands for: Sharp for 28, Flat for 29, None otherwise.
Pitch::Accidental keySign(int keyCode);
// The accidental a note code carries of its own: its family's.
Pitch::Accidental ownAccidental(int code);

// The pitch the note in a cell sounds at, as the compiler gives it; nothing for a cell that holds no
// note.
std::optional<Pitch> soundingPitch(const PageGrid& grid, int row, int column);
// The same for a note code standing in a row.
Pitch pitchOfNote(const PageGrid& grid, int row, int code);

} // namespace PageEvents
