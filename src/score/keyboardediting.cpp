/*
 * Turns keyboard commands into moves of the cell cursor, a new chosen symbol, or edits of the page
 * grid. Methods that alter cells collect the changes in a GridEdit and push it to the page's
 * history, and an edit that would change nothing is not pushed. The chosen symbol is the module's
 * SelectedSymbol, which the mouse code reads and writes too; m_lastNote stands in for it when it
 * is not a note. Cursor moves end in changed(), so that the view can follow. Beeps and questions
 * go through the module's dialogs, a pointer that may be null.
 */
#include "score/keyboardediting.h"

#include "score/cantorixmodule.h"
#include "score/clipboardtext.h"
#include "score/columnedits.h"
#include "score/gridedit.h"
#include "score/mouseediting.h"
#include "score/pageedits.h"
#include "score/staffgeometry.h"
#include "score/transpose.h"
#include "shell/dialogs.h"

#include <cstdlib>

namespace {

using SymbolCodes::Family;

// The plain value each key 2..8 chooses, shortest first (4 is the minim, 5 the crotchet).
int valueOfKey(int key) {
    // Indexed by key - 2. Codes 4 and 5 are not in order of length, hence the swap in the middle:
    // key 5 reads kValues[3] = 5, the crotchet, and key 6 reads kValues[4] = 4, the minim.
    static constexpr int kValues[] = {1, 2, 3, 5, 4, 6, 7};
    // Any other key gives 0, which chooseValue() takes as "no value" and ignores.
    return key >= 2 && key <= 8 ? kValues[key - 2] : 0;
}

QString count(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// The text of an edit: "cut" with 1 gives "cut a column", with 3 "cut 3 columns". The singular
// passed to count() is empty because one column never gets that far.
QString columnsText(const char* what, int columns) {
    return QLatin1String(what) + u' ' +
           (columns == 1 ? QStringLiteral("a column") : count(columns, "", "columns"));
}

} // namespace

const QString KeyboardEditing::NoCellsText = QStringLiteral(
    "The clipboard holds no Cantorix cells, or they are damaged:\r\n%1\r\nNothing was pasted.");

// The verb and pronoun follow the number: 1 gives "1 symbol of the clipboard does not fit here"
// and "Paste without it?", 3 gives "3 symbols", "do" and "them".
QString KeyboardEditing::lostText(int n, bool paste) {
    if (paste)
        return QStringLiteral(
                   "%1 of the clipboard %2 not fit here: past the last column (37), or on a row this "
                   "staff does not have.\r\nPaste without %3?")
            .arg(count(n, "symbol", "symbols"), QLatin1String(n == 1 ? "does" : "do"),
                 QLatin1String(n == 1 ? "it" : "them"));
    return QStringLiteral(
               "%1 in column 37 would be pushed past the last column and lost.\r\nInsert the column "
               "all the same?")
        .arg(count(n, "symbol", "symbols"));
}

QString KeyboardEditing::stuckText(int n) {
    return QStringLiteral("%1 could not move: %2 would leave the staff or meet another symbol.")
        .arg(count(n, "note", "notes"), QLatin1String(n == 1 ? "it" : "they"));
}

// The three references are kept, not copied, so the module, the history and the view must outlive
// this object.
KeyboardEditing::KeyboardEditing(CantorixModule& module, PageEdits& edits, KeyboardView& view)
    : m_module(module), m_edits(edits), m_view(view) {}

// Silent when there are no dialogs. Being void, it can be returned directly by the void methods
// that refuse a key.
void KeyboardEditing::beep() {
    if (m_module.dialogs) m_module.dialogs->beep();
}

void KeyboardEditing::changed(bool byKeys) {
    m_view.cursorChanged(byKeys);
}

// m_lastNote starts as 5, so a letter typed before any note was chosen places a crotchet. With a
// rest or nothing chosen, the note remembered by showChoice() is used.
int KeyboardEditing::noteCode() const {
    return SymbolCodes::isNote(m_module.SelectedSymbol) ? m_module.SelectedSymbol : m_lastNote;
}

// To be called after SelectedSymbol is set from the keyboard: it also refreshes m_lastNote, so a
// later switch to a rest does not lose the note.
void KeyboardEditing::showChoice() {
    if (SymbolCodes::isNote(m_module.SelectedSymbol)) m_lastNote = m_module.SelectedSymbol;
    m_view.showChoice(m_module.SelectedSymbol);
}

void KeyboardEditing::move(Move move) {
    m_cursor.clearSelection();
    switch (move) {
    case Move::Left:
        m_cursor.left();
        break;
    case Move::Right:
        m_cursor.right();
        break;
    case Move::Up:
        m_cursor.up();
        break;
    case Move::Down:
        m_cursor.down();
        break;
    case Move::NextStaff:
        m_cursor.nextStaff();
        break;
    case Move::PreviousStaff:
        m_cursor.previousStaff();
        break;
    case Move::Home:
        m_cursor.home();
        break;
    case Move::End:
        m_cursor.end();
        break;
    }
    changed();
}

// Only the column changes; the row passed on is the cursor's own. Moves by row or staff leave
// through the default case before the selection is touched or the view told.
void KeyboardEditing::extendSelection(Move move) {
    int column = m_cursor.column();
    switch (move) {
    case Move::Left:
        --column;
        break;
    case Move::Right:
        ++column;
        break;
    case Move::Home:
        column = EditCursor::FirstColumn;
        break;
    case Move::End:
        column = EditCursor::LastColumn;
        break;
    default:
        return;
    }
    m_cursor.selectTo(m_cursor.row(), column);
    changed();
}

void KeyboardEditing::selectAll() {
    m_cursor.selectAll();
    changed();
}

// After a press that placed a symbol in column 10 the cursor stands in column 11, the same cell
// MouseEditing gives its edit through setCursorAfter().
void KeyboardEditing::clicked(int row, int column, bool placed) {
    m_cursor.clearSelection();
    m_cursor.moveTo(row, placed ? column + 1 : column);
    changed(false);
}

// The selection is not cleared first, unlike in clicked(), so an existing one can be stretched
// further.
void KeyboardEditing::shiftClicked(int row, int column) {
    m_cursor.selectTo(row, column);
    changed(false);
}

void KeyboardEditing::goTo(int row, int column) {
    m_cursor.clearSelection();
    m_cursor.moveTo(row, column);
    changed();
}

// A clef returns early and leaves the preview at its default, neither shown nor hidden. Other
// symbols with a hover text show it, and everything else, an empty cell included, hides the
// preview.
PitchDisplay::HoverView KeyboardEditing::cursorView() const {
    const int row = m_cursor.row();
    const int column = m_cursor.column();
    PitchDisplay::HoverView view;
    view.noteName = PitchDisplay::rowName(m_module, row);
    view.noteFreq = PitchDisplay::ShowNoteFreq(m_module, row, column);
    const int code = m_module.PageGrid.code(row, column);
    if (code == SymbolCodes::GClef || code == SymbolCodes::FClef) return view;
    if (code > 0 && SymbolCodes::hasHoverText(code)) {
        view.preview = PitchDisplay::HoverView::Preview::Show;
        view.previewText = SymbolCodes::hoverText(code);
    } else {
        view.preview = PitchDisplay::HoverView::Preview::Hide;
    }
    return view;
}

// The cursor keeps its cell. With nothing selected the view is not told at all.
void KeyboardEditing::pageChanged() {
    if (!m_cursor.selection()) return;
    m_cursor.clearSelection();
    changed(false);
}

void KeyboardEditing::chooseValue(int key) {
    const int value = valueOfKey(key);
    if (value == 0) return;
    // The family comes from the note in force, so after a sharp was asked for, key 6 gives a sharp
    // minim. A dot is not carried over, since the table holds plain values.
    m_module.SelectedSymbol = SymbolCodes::withFamily(value, SymbolCodes::family(noteCode()));
    showChoice();
}

void KeyboardEditing::toggleDot() {
    const int note = noteCode();
    // The accidental is taken off before the dot is switched and put back afterwards, so the dot
    // changes without losing a sharp or flat.
    const int base = SymbolCodes::baseCode(note);
    const int other = SymbolCodes::isDotted(note) ? SymbolCodes::plainOf(base) : SymbolCodes::dottedOf(base);
    m_module.SelectedSymbol = SymbolCodes::withFamily(other, SymbolCodes::family(note));
    showChoice();
}

// Asking for a different accidental replaces the present one directly; only the same one again
// leads to Plain. The base code keeps its dot.
void KeyboardEditing::chooseAccidental(Family family) {
    const int note = noteCode();
    const Family now = SymbolCodes::family(note);
    m_module.SelectedSymbol =
        SymbolCodes::withFamily(SymbolCodes::baseCode(note), now == family ? Family::Plain : family);
    showChoice();
}

void KeyboardEditing::placeLetter(QChar letter, bool chord) {
    const PageGrid& grid = m_module.PageGrid;
    const int staff = m_cursor.staff();
    const QChar wanted = letter.toUpper();
    int row = -1;
    // Looks through the note rows of the cursor's staff and keeps the nearest match. With the
    // cursor on row 20 and the letter on rows 16 and 23, the distances are 4 and 3, so row 23
    // wins.
    for (int r = StaffGeometry::staff(staff).noteRows.first; r <= StaffGeometry::staff(staff).noteRows.last;
         ++r)
        if (grid.noteLetter(r) == wanted &&
            (row < 0 || std::abs(r - m_cursor.row()) < std::abs(row - m_cursor.row())))
            row = r;
    if (row < 0) return beep();

    // Read once, up here: the accidental may be dropped from SelectedSymbol below, and the test
    // there needs the code that was placed.
    const int code = noteCode();
    const int column = m_cursor.column();
    auto edit = GridEdit::place(m_module.PageGrid, code, row, column);
    // Must come before the push, which hands the edit over and leaves this pointer empty.
    edit->setCursorAfter(row, chord ? column : column + 1);
    // Typing a note that is already there adds nothing to the history, yet the cursor still
    // advances, the accidental is used up and the note is reported.
    if (!edit->changesNothing()) m_edits.push(std::move(edit));
    m_module.SavedSymbol = m_module.SelectedSymbol;
    // An accidental typed is for the next note only.
    if (SymbolCodes::family(code) != Family::Plain) {
        m_module.SelectedSymbol = SymbolCodes::baseCode(code);
        showChoice();
    }
    m_cursor.clearSelection();
    m_cursor.moveTo(row, chord ? column : column + 1);
    changed();
    // Gets the note's own column, not the cursor's, which may already be one further on.
    m_view.notePlaced(row, column);
}

// The rest goes to its snapped row while the cursor stays on its own row and moves one column
// right. SelectedSymbol is not touched, so the next letter still places the chosen note.
void KeyboardEditing::placeRest() {
    const int row = MouseEditing::snappedRow(SymbolCodes::Rest, m_cursor.row());
    auto edit = GridEdit::place(m_module.PageGrid, SymbolCodes::Rest, row, m_cursor.column());
    edit->setCursorAfter(m_cursor.row(), m_cursor.column() + 1);
    if (!edit->changesNothing()) m_edits.push(std::move(edit));
    m_cursor.clearSelection();
    m_cursor.right();
    changed();
}

void KeyboardEditing::placeBarLine() {
    const int row = MouseEditing::snappedRow(SymbolCodes::BarLine, m_cursor.row());
    auto edit = GridEdit::place(m_module.PageGrid, SymbolCodes::BarLine, row, m_cursor.column());
    edit->setCursorAfter(m_cursor.row(), m_cursor.column() + 1);
    if (!edit->changesNothing()) m_edits.push(std::move(edit));
    m_cursor.clearSelection();
    m_cursor.right();
    changed();
}

void KeyboardEditing::erase() {
    PageGrid& grid = m_module.PageGrid;
    // A selection takes precedence over the cell under the cursor, even if its columns are already
    // empty; then no edit is made.
    if (const auto& selection = m_cursor.selection()) {
        const auto changes = ColumnEdits::erase(grid, *selection);
        if (!changes.isEmpty())
            m_edits.push(std::make_unique<GridEdit>(grid, GridEdit::Kind::EraseColumns, changes,
                                                    columnsText("erase", selection->columnCount())));
        return;
    }
    // Code 0 is the empty cell, so erasing is placing nothing.
    auto edit = GridEdit::place(grid, 0, m_cursor.row(), m_cursor.column());
    if (!edit->changesNothing()) m_edits.push(std::move(edit));
}

void KeyboardEditing::moveNote(int rows) {
    PageGrid& grid = m_module.PageGrid;
    const int row = m_cursor.row();
    const int column = m_cursor.column();
    const int code = grid.code(row, column);
    const int target = row + rows;
    const int staff = m_cursor.staff();
    const bool inStaff = target >= StaffGeometry::staff(staff).noteRows.first &&
                         target <= StaffGeometry::staff(staff).noteRows.last;
    // The order matters: the target cell is read only once it is known to lie in the staff. An
    // occupied target is refused, so a move cannot overwrite another note.
    if (!SymbolCodes::isNote(code) || rows == 0 || !inStaff || grid.code(target, column) != 0) return beep();

    // Seven rows make an octave, one for each letter name.
    const bool octave = std::abs(rows) == 7;
    QString text = QStringLiteral("move note ") + QLatin1String(rows < 0 ? "up" : "down");
    if (octave) text += QStringLiteral(" an octave");
    // Both cells go into one edit, as row, column, old code, new code. Note 5 on row 20 moved by
    // -7 gives 5 to 0 on row 20 and 0 to 5 on row 13, and is undone in one step.
    m_edits.push(std::make_unique<GridEdit>(
        grid, GridEdit::Kind::MoveNote,
        QList<GridEdit::Change>{{row, column, code, 0}, {target, column, 0, code}}, text));
    m_cursor.moveTo(target, column);
    changed();
    m_view.notePlaced(target, column);
}

void KeyboardEditing::insertColumn(bool allStaves) {
    PageGrid& grid = m_module.PageGrid;
    // An inclusive range of staves: the cursor's alone, or 0 to StaffCount - 1.
    const int first = allStaves ? 0 : m_cursor.staff();
    const int last = allStaves ? EditCursor::StaffCount - 1 : m_cursor.staff();
    const ColumnEdits::Result result = ColumnEdits::insertColumn(grid, first, last, m_cursor.column());
    // The changes are worked out first, so the question can name the number lost; any answer but
    // Yes returns before the push. Without dialogs nothing is asked and the insertion goes ahead.
    if (result.lost > 0 && m_module.dialogs) {
        m_module.dialogs->beep();
        if (m_module.dialogs->message(lostText(result.lost, false), Dialogs::Icon::Exclamation,
                                      Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
            return;
    }
    if (result.changes.isEmpty()) return;
    m_edits.push(std::make_unique<GridEdit>(grid, GridEdit::Kind::InsertColumn, result.changes,
                                            allStaves ? QStringLiteral("insert a column on all staves")
                                                      : QStringLiteral("insert a column")));
}

// Works like insertColumn() but asks nothing before it pushes the edit.
void KeyboardEditing::removeColumn(bool allStaves) {
    PageGrid& grid = m_module.PageGrid;
    const int first = allStaves ? 0 : m_cursor.staff();
    const int last = allStaves ? EditCursor::StaffCount - 1 : m_cursor.staff();
    const ColumnEdits::Result result = ColumnEdits::removeColumn(grid, first, last, m_cursor.column());
    if (result.changes.isEmpty()) return;
    m_edits.push(std::make_unique<GridEdit>(grid, GridEdit::Kind::RemoveColumn, result.changes,
                                            allStaves ? QStringLiteral("delete a column on all staves")
                                                      : QStringLiteral("delete a column")));
}

QString KeyboardEditing::copy() {
    const auto& selection = m_cursor.selection();
    if (!selection) {
        beep();
        return QString();
    }
    return ClipboardText::write(ClipboardText::copy(m_module.PageGrid, *selection));
}

QString KeyboardEditing::cut() {
    const QString text = copy();
    // Empty text means nothing was selected and copy() has already beeped. Past this point a
    // selection exists, so it can be dereferenced below.
    if (text.isEmpty()) return text;
    PageGrid& grid = m_module.PageGrid;
    const auto& selection = *m_cursor.selection();
    const auto changes = ColumnEdits::erase(grid, selection);
    // Columns without symbols still give their text to the caller, but leave no edit in the
    // history.
    if (!changes.isEmpty())
        m_edits.push(std::make_unique<GridEdit>(grid, GridEdit::Kind::Cut, changes,
                                                columnsText("cut", selection.columnCount())));
    return text;
}

void KeyboardEditing::paste(const QString& text) {
    QString fault;
    const auto clip = ClipboardText::read(text, &fault);
    if (!clip) {
        if (m_module.dialogs) {
            m_module.dialogs->beep();
            m_module.dialogs->message(NoCellsText.arg(fault), Dialogs::Icon::Exclamation,
                                      Dialogs::Buttons::Ok);
        }
        return;
    }
    PageGrid& grid = m_module.PageGrid;
    // Only the cursor's staff and column place the clip; its row within the staff plays no part.
    const auto pasted = ClipboardText::paste(grid, *clip, m_cursor.staff(), m_cursor.column());
    if (pasted.lost > 0 && m_module.dialogs) {
        m_module.dialogs->beep();
        if (m_module.dialogs->message(lostText(pasted.lost, true), Dialogs::Icon::Exclamation,
                                      Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
            return;
    }
    if (pasted.changes.isEmpty()) return;
    m_edits.push(std::make_unique<GridEdit>(grid, GridEdit::Kind::Paste, pasted.changes,
                                            columnsText("paste", clip->columnCount)));
}

void KeyboardEditing::transpose(int semitones) {
    moveNotes(semitones, false);
}

void KeyboardEditing::transposeOctave(int octaves) {
    moveNotes(octaves, true);
}

// Shared by both transposing commands; `octave` says whether steps counts octaves or semitones.
// Notes that can move do so even when others are stuck, and the message about the stuck ones
// follows the edit. If nothing moved and no message is due, it beeps.
void KeyboardEditing::moveNotes(int steps, bool octave) {
    PageGrid& grid = m_module.PageGrid;
    const auto& selection = m_cursor.selection();
    // Without a selection the list is the cursor's cell, whatever it holds, so it is never empty
    // then; a selection without notes can give an empty list.
    const QList<PageGrid::Cell> cells = selection
                                            ? Transpose::notesIn(grid, *selection)
                                            : QList<PageGrid::Cell>{{m_cursor.row(), m_cursor.column()}};
    const Transpose::Result result = Transpose::move(grid, cells, steps, octave);
    if (!result.changes.isEmpty()) {
        QString text = QStringLiteral("transpose ") + QLatin1String(steps > 0 ? "up" : "down");
        text += QLatin1String(octave ? " an octave" : " a semitone");
        m_edits.push(std::make_unique<GridEdit>(grid, GridEdit::Kind::Transpose, result.changes, text));
    }
    // A single note is followed by the cursor, so that it can be moved again.
    if (!selection && result.moved.size() == 1) {
        m_cursor.moveTo(result.moved[0].to.row, result.moved[0].to.column);
        changed();
        m_view.notePlaced(result.moved[0].to.row, result.moved[0].to.column);
    }
    if (result.stuck > 0 && m_module.dialogs) {
        m_module.dialogs->beep();
        m_module.dialogs->message(stuckText(result.stuck), Dialogs::Icon::Information, Dialogs::Buttons::Ok);
    } else if (cells.isEmpty() || result.moved.isEmpty()) {
        beep();
    }
}
