/*
 * Turns the symbol codes of a page grid into note events and tells what pitch a single cell sounds
 * at. pageEvents scans staff by staff and column by column and hands note codes to pitchOfNote,
 * which joins the row's label, the note's own accidental and the key sign. soundingPitch takes the
 * same route for one cell, so the two agree. The grid is read and not changed; its row labels must
 * be written beforehand, since the pitches come from them.
 */
#include "score/pageevents.h"

#include "score/pagegrid.h"
#include "score/staffgeometry.h"
#include "score/symbolcodes.h"

#include <array>

namespace PageEvents {

bool givesEvents(int code) {
    return SymbolCodes::isNote(code) || code == SymbolCodes::SectionStart ||
           code == SymbolCodes::SectionEnd || code == SymbolCodes::Rest;
}

Pitch::Accidental keySign(int keyCode) {
    if (keyCode == SymbolCodes::KeySharp) return Pitch::Accidental::Sharp;
    if (keyCode == SymbolCodes::KeyFlat) return Pitch::Accidental::Flat;
    return Pitch::Accidental::None;
}

// None means the note carries no sign, so the key sign of its row applies; Natural is a sign of
// its own and cancels the key sign.
Pitch::Accidental ownAccidental(int code) {
    switch (SymbolCodes::family(code)) {
    case SymbolCodes::Family::Sharp:
        return Pitch::Accidental::Sharp;
    case SymbolCodes::Family::Flat:
        return Pitch::Accidental::Flat;
    case SymbolCodes::Family::Natural:
        return Pitch::Accidental::Natural;
    default:
        return Pitch::Accidental::None;
    }
}

std::optional<Pitch> soundingPitch(const PageGrid& grid, int row, int column) {
    const int code = grid.code(row, column);
    if (!SymbolCodes::isNote(code)) return std::nullopt;
    return pitchOfNote(grid, row, code);
}

// The key sign comes from the note's own row. With the label "F1 " and a sharp in the key column,
// a plain note gets semitone 9 + 1 = 10 and note byte 16 * 4 + 10 = 74; a natural gives 73.
Pitch pitchOfNote(const PageGrid& grid, int row, int code) {
    return Pitch::fromLabel(grid.label(row), ownAccidental(code),
                            keySign(grid.code(row, StaffGeometry::KeyColumn)));
}

} // namespace PageEvents

QList<NoteEvent> pageEvents(const PageGrid& grid, int page) {
    using namespace StaffGeometry;
    QList<NoteEvent> events;
    events.reserve(512);
    for (int index = 0; index < StaffCount; ++index) {
        const Staff& staff = StaffGeometry::staff(index);
        const Rows rows = staff.compiledRows();
        // A row's note byte depends only on the note's own accidental: each is worked out once a row.
        constexpr int kAccidentals = 4;
        // Filled for this staff's rows alone; the other rows stay uninitialised and must not be
        // read. -1 marks a byte not yet worked out, as 0 can be a real result.
        std::array<std::array<int, kAccidentals>, PageGrid::Rows> noteBytes;
        for (int row = rows.first; row <= rows.last; ++row)
            noteBytes[row].fill(-1);
        for (int column = FirstMusicColumn; column <= LastMusicColumn; ++column) {
            for (int row = rows.first; row <= rows.last; ++row) {
                const int code = grid.code(row, column);
                if (code == SymbolCodes::Empty) continue; // most cells are
                if (!PageEvents::givesEvents(code)) continue;
                NoteEvent event;
                event.column = column;
                event.at = {page, staff.pair(), index, column, row};
                if (code == SymbolCodes::Rest || code == SymbolCodes::SectionStart ||
                    code == SymbolCodes::SectionEnd) {
                    // A rest or a repeat sign has no pitch and stands for two events.
                    event.noteByte = code == SymbolCodes::Rest           ? PageEvents::RestByte
                                     : code == SymbolCodes::SectionStart ? PageEvents::SectionStartByte
                                                                         : PageEvents::SectionEndByte;
                    event.duration = PageEvents::MarkDuration;
                    events.append(event);
                    events.append(event);
                    continue;
                }
                const Pitch::Accidental own = PageEvents::ownAccidental(code);
                // The accidental serves as the index, so kAccidentals must exceed the highest
                // value of Pitch::Accidental.
                int& noteByte = noteBytes[row][static_cast<int>(own)];
                if (noteByte < 0) noteByte = PageEvents::pitchOfNote(grid, row, code).noteByte();
                event.noteByte = noteByte;
                event.duration = SymbolCodes::baseCode(code);
                events.append(event);
            }
        }
    }
    return events;
}
