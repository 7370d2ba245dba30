#pragma once

#include "score/editcursor.h"
#include "score/pitchdisplay.h"
#include "score/symbolcodes.h"

#include <QChar>
#include <QString>

class PageEdits;
struct CantorixModule;

// What keyboard editing asks of the editor window.
class KeyboardView {
public:
    virtual ~KeyboardView() = default;
    // The chosen symbol shown in the palette, as a click on its labels shows it.
    virtual void showChoice(int code) = 0;
    // The cursor or the selection moved: the picture shows them again, and with `byKeys` the pitch
    // display shows the cursor's cell (after a click it keeps showing what the mouse is over).
    virtual void cursorChanged(bool byKeys) = 0;
    // A note went onto the page (to be heard, where the user wants that).
    virtual void notePlaced(int row, int column) = 0;
};

// Writing the page from the keyboard: the cell cursor and the selection, choosing the note value and
// its accidental, placing notes by letter, rests and bar lines, erasing, moving notes, whole columns,
// the clipboard's text and transposing. Every key that changes the grid is one edit on the page's
// history; a key that cannot do what it asks changes nothing and beeps.
class KeyboardEditing {
public:
    enum class Move { Left, Right, Up, Down, NextStaff, PreviousStaff, Home, End };

    KeyboardEditing(CantorixModule& module, PageEdits& edits, KeyboardView& view);

    EditCursor& cursor() { return m_cursor; }
    const EditCursor& cursor() const { return m_cursor; }

    // The cursor moved by a key; the selection goes.
    void move(Move move);
    // The selection stretched from its anchor to where the cursor moves.
    void extendSelection(Move move);
    void selectAll();

    // A click on the picture: the cursor goes to the pressed cell, or to the next column when the
    // press placed a symbol there. With Shift the columns up to the pressed one are selected.
    void clicked(int row, int column, bool placed);
    void shiftClicked(int row, int column);
    // The cursor to a cell an edit taken back or made again has changed; the selection goes.
    void goTo(int row, int column);
    // Another page is on screen: its columns are not the ones selected.
    void pageChanged();

    // Keys 2 to 8: demisemiquaver, semiquaver, quaver, crotchet, minim, semibreve, breve, plain; an
    // accidental asked for and not yet used is kept.
    void chooseValue(int key);
    void toggleDot();
    // The accidental of the next note; asked for again, it goes.
    void chooseAccidental(SymbolCodes::Family family);
    // The chosen note on the row of that letter nearest the cursor in the cursor's staff; the cursor
    // goes to that row and, unless the note joins the column as a chord note, one column right.
    void placeLetter(QChar letter, bool chord);
    void placeRest();
    void placeBarLine();
    // Empties the cell under the cursor, or the selected columns.
    void erase();
    // The note under the cursor moved by rows (up when negative), with the cursor.
    void moveNote(int rows);

    // An empty column at the cursor, on the cursor's staff or on all four; the cursor's column taken
    // out. What would be pushed past the last column is asked about first.
    void insertColumn(bool allStaves);
    void removeColumn(bool allStaves);

    // The selection as clipboard text (empty, after a beep, with nothing selected); cut also empties it.
    QString copy();
    QString cut();
    // Clipboard text written with its first column at the cursor. Text that holds no cells changes
    // nothing and says so.
    void paste(const QString& text);

    // The notes of the selection (or the note under the cursor) up or down by semitones or octaves.
    void transpose(int semitones);
    void transposeOctave(int octaves);

    // The note the letters place: the chosen symbol when it is a note, else the last note chosen.
    int noteCode() const;
    // What the pitch display shows for the cursor's cell, as for the mouse's (no mouse value changes).
    PitchDisplay::HoverView cursorView() const;

    static const QString NoCellsText;
    static QString lostText(int count, bool paste);
    static QString stuckText(int count);

private:
    void beep();
    void changed(bool byKeys = true);
    void showChoice();
    void moveNotes(int steps, bool octave);

    CantorixModule& m_module;
    PageEdits& m_edits;
    KeyboardView& m_view;
    EditCursor m_cursor;
    int m_lastNote = 5;
};
