#pragma once

// The editing logic of the staff editor without its window: a module and a page history of their own,
// and two views that write down what they are told, each as a short line in the order told.
#include "score/cantorixmodule.h"
#include "score/editcursor.h"
#include "score/gridedit.h"
#include "score/keyboardediting.h"
#include "score/mouseediting.h"
#include "score/pageedits.h"
#include "score/pitchdisplay.h"
#include "score/staffgeometry.h"
#include "shell/dialogs.h"

#include "support/gridcells.h"
#include "support/scripteddialogs.h"

#include <QStringList>
#include <QTest>

// What a press asked of the editor window beyond the grid:
//   name 'G'          the note-name caption       pressed 16        the pressed row
//   placed 16         the row a symbol went to    clear             the editor's Clear command
//   no highlights     the palette's marks gone    choice 29         the palette shows a choice
//   redraw notes      redraw page                 picked up 37 at 16,10
class RecordingEditingView : public EditingView {
public:
    QStringList told;

    void showNoteName(const QString& text) override { told << QStringLiteral("name '%1'").arg(text); }
    void showPressedRow(int row) override { told << QStringLiteral("pressed %1").arg(row); }
    void showPlacedRow(int row) override { told << QStringLiteral("placed %1").arg(row); }
    void clearCommand() override { told << QStringLiteral("clear"); }
    void clearHighlights() override { told << QStringLiteral("no highlights"); }
    void showSelection(int code) override { told << QStringLiteral("choice %1").arg(code); }
    void redrawNotes() override { told << QStringLiteral("redraw notes"); }
    void redrawPage() override { told << QStringLiteral("redraw page"); }
    void showPickedUp(int code, int row, int column) override {
        told << QStringLiteral("picked up %1 at %2,%3").arg(code).arg(row).arg(column);
    }
};

// What the keys asked of the editor window:
//   choice 3          the palette shows the chosen symbol
//   cursor 13,3       the cursor (and the selection) shown again where it then stands; "by click" when
//                     the pitch display is to keep showing the mouse's cell; " sel 0-0 2-4" with the
//                     selection's staves and columns
//   note 13,2         a note went onto the page, to be heard
class RecordingKeyboardView : public KeyboardView {
public:
    const EditCursor* cursor = nullptr;
    QStringList told;

    void showChoice(int code) override { told << QStringLiteral("choice %1").arg(code); }
    void cursorChanged(bool byKeys) override {
        QString line = QStringLiteral("cursor %1,%2").arg(cursor->row()).arg(cursor->column());
        if (const auto& s = cursor->selection())
            line += QStringLiteral(" sel %1-%2 %3-%4")
                        .arg(s->firstStaff)
                        .arg(s->lastStaff)
                        .arg(s->firstColumn)
                        .arg(s->lastColumn);
        if (!byKeys) line += QStringLiteral(" by click");
        told << line;
    }
    void notePlaced(int row, int column) override {
        told << QStringLiteral("note %1,%2").arg(row).arg(column);
    }
};

// A page as start-up leaves it (no file selected, the crotchet chosen, the rows labelled as the clef
// drawing labels them), with the mouse's and the keyboard's editing over one history.
struct EditingFixture {
    ScriptedDialogs dialogs;
    CantorixModule module;
    PageEdits edits{module};
    RecordingEditingView mouseView;
    RecordingKeyboardView keyView;
    KeyboardEditing keys{module, edits, keyView};
    // What copy and cut gave, and what paste takes.
    QString clipboard;

    EditingFixture() {
        module.setStartValues();
        module.dialogs = &dialogs;
        module.PageGrid.writeRowLabels();
        for (int& clef : module.StaffClef)
            clef = 1;
        CalcFreq(module);
        keyView.cursor = &keys.cursor();
    }

    // A page file is selected: presses and edits then count as changes of it.
    void selectPage() { module.selectedPath() = QStringLiteral("/pages/THEME01.TXT"); }

    void fill(const GridCells::Cells& cells) {
        for (const GridCells::Cell& c : cells)
            module.PageGrid.set(c.row, c.column, c.code);
    }
    GridCells::Cells cells() const { return GridCells::filledCells(module.PageGrid); }

    // The pointer moved over a cell, as the mouse's hover step records it.
    void moveTo(int row, int column) { PitchDisplay::mouseMove(module, {row, column}); }
    // A press on a cell after a move to it, at the middle of the cell or at x twips; the keyboard's
    // cursor follows the click, as the staff editor has it.
    MouseEditing::PressResult click(int button, int row, int column, double x = -1) {
        moveTo(row, column);
        return pressHere(button, row, column, x);
    }
    // The same without the move: the symbol picked up is the one under the last move.
    MouseEditing::PressResult pressHere(int button, int row, int column, double x = -1) {
        if (x < 0) x = StaffGeometry::ColumnWidth * (column + 0.5);
        const MouseEditing::PressResult result =
            MouseEditing::press(module, edits, mouseView, button, x, {row, column});
        keys.clicked(result.row, result.column, result.placed);
        return result;
    }

    // Calls of the keyboard logic, separated by blanks:
    //   2..8  a value     .  the dot      sharp flat natural   C  a letter     C&  a chord letter
    //   rest  bar         left right up down next previous home end            erase
    //   sel-left sel-right sel-home sel-end  all                note-up note-down octave-up octave-down
    //   insert insert-all remove remove-all  copy cut paste     semitone+ semitone- octave+ octave-
    //   undo redo (the history's own steps)
    void run(const QString& calls) {
        using Move = KeyboardEditing::Move;
        using Family = SymbolCodes::Family;
        for (const QString& call : calls.split(u' ', Qt::SkipEmptyParts)) {
            const QChar first = call.at(0);
            if (call.size() == 1 && first >= u'2' && first <= u'8')
                keys.chooseValue(first.digitValue());
            else if (first >= u'A' && first <= u'G' && (call.size() == 1 || call == QString(first) + u'&'))
                keys.placeLetter(first, call.size() == 2);
            else if (call == u".")
                keys.toggleDot();
            else if (call == u"sharp")
                keys.chooseAccidental(Family::Sharp);
            else if (call == u"flat")
                keys.chooseAccidental(Family::Flat);
            else if (call == u"natural")
                keys.chooseAccidental(Family::Natural);
            else if (call == u"rest")
                keys.placeRest();
            else if (call == u"bar")
                keys.placeBarLine();
            else if (call == u"left")
                keys.move(Move::Left);
            else if (call == u"right")
                keys.move(Move::Right);
            else if (call == u"up")
                keys.move(Move::Up);
            else if (call == u"down")
                keys.move(Move::Down);
            else if (call == u"next")
                keys.move(Move::NextStaff);
            else if (call == u"previous")
                keys.move(Move::PreviousStaff);
            else if (call == u"home")
                keys.move(Move::Home);
            else if (call == u"end")
                keys.move(Move::End);
            else if (call == u"sel-left")
                keys.extendSelection(Move::Left);
            else if (call == u"sel-right")
                keys.extendSelection(Move::Right);
            else if (call == u"sel-home")
                keys.extendSelection(Move::Home);
            else if (call == u"sel-end")
                keys.extendSelection(Move::End);
            else if (call == u"all")
                keys.selectAll();
            else if (call == u"erase")
                keys.erase();
            else if (call == u"note-up")
                keys.moveNote(-1);
            else if (call == u"note-down")
                keys.moveNote(1);
            else if (call == u"octave-up")
                keys.moveNote(-7);
            else if (call == u"octave-down")
                keys.moveNote(7);
            else if (call == u"insert")
                keys.insertColumn(false);
            else if (call == u"insert-all")
                keys.insertColumn(true);
            else if (call == u"remove")
                keys.removeColumn(false);
            else if (call == u"remove-all")
                keys.removeColumn(true);
            else if (call == u"copy")
                clipboard = keys.copy();
            else if (call == u"cut")
                clipboard = keys.cut();
            else if (call == u"paste")
                keys.paste(clipboard);
            else if (call == u"semitone+")
                keys.transpose(1);
            else if (call == u"semitone-")
                keys.transpose(-1);
            else if (call == u"octave+")
                keys.transposeOctave(1);
            else if (call == u"octave-")
                keys.transposeOctave(-1);
            else if (call == u"undo")
                edits.stack().undo();
            else if (call == u"redo")
                edits.stack().redo();
            else
                QFAIL(qPrintable(QStringLiteral("no such call: ") + call));
        }
    }

    // The texts of the history's steps, oldest first; those undone are marked "(undone)".
    QStringList history() const {
        const QUndoStack& stack = edits.stack();
        QStringList texts;
        for (int i = 0; i < stack.count(); ++i)
            texts << stack.text(i) + (i >= stack.index() ? QStringLiteral(" (undone)") : QString());
        return texts;
    }
    const GridEdit* step(int i) const { return dynamic_cast<const GridEdit*>(edits.stack().command(i)); }

    std::pair<int, int> cursorCell() const { return {keys.cursor().row(), keys.cursor().column()}; }
};

using Cursor = std::pair<int, int>;
Q_DECLARE_METATYPE(Cursor)
