// The keyboard's editing against a view that writes down what it is told: the cells each call writes,
// the steps of the page's history, the cursor, the beeps and questions, and what the view was told.
#include "editingfixture.h"

#include "testmain.h"

using namespace GridCells;

namespace {

// A bar in columns 5 to 8 of staff 0: a chord of G1, E1 and C1, a quaver F2 over a flat D1, a rest
// and a bar line.
const Cells kBar = {{9, 5, 5}, {11, 5, 5}, {13, 5, 5}, {3, 6, 3}, {12, 6, 37}, {14, 7, 27}, {4, 8, 23}};

// The history has one entry for each step and does not merge equal ones, so a scale of eight
// crotchets is expected as eight equal texts.
QStringList times(int n, const QString& text) {
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts << text;
    return texts;
}

} // namespace

// Each test gives the fixture a line of words, one per key or command, and then compares what the
// page, the history, the cursor, the dialogs and the view hold. A row starts from a new
// EditingFixture, so no choice, clipboard or history passes from one row to the next.
class TestKeyboardEditing : public QObject {
    Q_OBJECT
private slots:
    // The value keys, the dot and the accidentals choose, and the palette is told each choice.
    void choices_data() {
        QTest::addColumn<QString>("calls");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QStringList>("told");

        // The codes do not follow the length of the notes: key 5, the crotchet, gives 5, while key
        // 6, the minim, gives 4. Expecting 1 to 7 in order would be wrong.
        QTest::newRow("every value, shortest first")
            << "2 3 4 5 6 7 8" << 7 << QStringList{"choice 1", "choice 2", "choice 3", "choice 5",
                                                   "choice 4", "choice 6", "choice 7"};
        // 5 is the crotchet the fixture starts with. A key that chooses nothing also tells the
        // palette nothing.
        QTest::newRow("keys 1 and 9 choose nothing") << "1 9" << 5 << QStringList{};
        QTest::newRow("the dot") << "." << 11 << QStringList{"choice 11"};
        QTest::newRow("the dot again: plain") << ". ." << 5 << QStringList{"choice 11", "choice 5"};
        QTest::newRow("a value drops the dot") << ". 4" << 3 << QStringList{"choice 11", "choice 3"};
        QTest::newRow("a sharp semibreve") << "7 sharp" << 70 << QStringList{"choice 6", "choice 70"};
        // A new value drops the dot but keeps the accidental. In these rows a flat adds 32 to the
        // plain code, a sharp 64 and a natural 79: the flat crotchet is 5 + 32 = 37, and the
        // semiquaver chosen by key 3 becomes 2 + 32 = 34.
        QTest::newRow("a value keeps the accidental")
            << "flat 3" << 34 << QStringList{"choice 37", "choice 34"};
        QTest::newRow("a dot keeps the accidental")
            << "flat ." << 43 << QStringList{"choice 37", "choice 43"};
        QTest::newRow("a natural dotted breve")
            << "8 . natural" << 93 << QStringList{"choice 7", "choice 14", "choice 93"};
        QTest::newRow("flat, then sharp") << "flat sharp" << 69 << QStringList{"choice 37", "choice 69"};
        QTest::newRow("an accidental asked for twice goes")
            << "sharp sharp" << 5 << QStringList{"choice 69", "choice 5"};
        // The accidental is gone from the choice before the view hears of the cursor and the note:
        // 68 falls back to 4 first, and then the cursor moves to column 3 and the note in column 2
        // is sounded.
        QTest::newRow("the accidental is used by the next note")
            << "6 sharp C" << 4
            << QStringList{"choice 4", "choice 68", "choice 4", "cursor 13,3", "note 13,2"};
        QTest::newRow("a rest leaves the note chosen")
            << "4 rest" << 3 << QStringList{"choice 3", "cursor 14,3"};
    }
    void choices() {
        QFETCH(QString, calls);
        QFETCH(int, chosen);
        QFETCH(QStringList, told);
        EditingFixture f;
        for (const QString& call : calls.split(u' ')) {
            // Keys 1 and 9 are handed to chooseValue itself, so the test sees that it ignores
            // numbers outside 2 to 8.
            if (call == u"1" || call == u"9")
                f.keys.chooseValue(call.toInt());
            else
                f.run(call);
        }
        QCOMPARE(f.module.SelectedSymbol, chosen);
        QCOMPARE(f.keyView.told, told);
        QCOMPARE(f.keys.noteCode(), chosen);
        // The fixture has two views, one told by the keys and one by the mouse. Choices made on
        // the keyboard must reach the first alone.
        QVERIFY(f.mouseView.told.isEmpty());
    }

    // With something other than a note chosen, the letters place the last note the keys chose, and
    // leave the choice as it is; the dot then works on that note.
    void lettersPlaceTheLastNoteChosen() {
        EditingFixture f;
        f.run("4");
        // The bar line is set in the module directly, not through the keys, so the keys still hold
        // the quaver, code 3, as their last note.
        f.module.SelectedSymbol = SymbolCodes::BarLine;
        QCOMPARE(f.keys.noteCode(), 3);
        f.run("C");
        QCOMPARE(f.cells(), (Cells{{13, 2, 3}}));
        QCOMPARE(f.module.SelectedSymbol, SymbolCodes::BarLine);
        QCOMPARE(f.module.SavedSymbol, SymbolCodes::BarLine);
        // The dot turns the remembered quaver 3 into the dotted quaver 10 and makes it the chosen
        // symbol, so the bar line is no longer chosen from here on.
        f.run(".");
        QCOMPARE(f.module.SelectedSymbol, 10);
    }

    // Calls written into a page with no file selected: the cells, the history's steps, the cursor and
    // the beeps; nothing is asked.
    void callsWriteCells_data() {
        QTest::addColumn<QString>("calls");
        // Cells are given column by column and from the top row down, not in the order typed: the
        // chord C, E, G appears as rows 9, 11, 13.
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<Cursor>("cursor");
        QTest::addColumn<int>("beeps");

        const QString crotchet = QStringLiteral("place crotchet");
        // The cursor starts on row 14 (B1) in column 2, the crotchet chosen.
        QTest::newRow("a scale: each letter on the row nearest the cursor")
            << "C D E F G A B C" << Cells{{13, 2, 5}, {12, 3, 5}, {11, 4, 5}, {10, 5, 5},
                                          {9, 6, 5},  {8, 7, 5},  {7, 8, 5},  {6, 9, 5}}
            << times(8, crotchet) << Cursor{6, 10} << 0;
        QTest::newRow("down: the nearest row is below")
            << "C B A G F" << Cells{{13, 2, 5}, {14, 3, 5}, {15, 4, 5}, {16, 5, 5}, {17, 6, 5}}
            << times(5, crotchet) << Cursor{17, 7} << 0;
        // From row 14 the F on row 17 is three rows away and the one on row 10 is four, so the
        // lower one is taken.
        QTest::newRow("the nearest F from B1 is below it")
            << "F" << Cells{{17, 2, 5}} << times(1, crotchet) << Cursor{17, 3} << 0;
        QTest::newRow("values and a dot kept until the value changes")
            << "4 C 6 D . E F 2 G" << Cells{{13, 2, 3}, {12, 3, 4}, {11, 4, 12}, {10, 5, 12}, {9, 6, 1}}
            << QStringList{"place quaver", "place minim", "place dotted minim", "place dotted minim",
                           "place demisemiquaver"}
            << Cursor{9, 7} << 0;
        // Each accidental serves one note: the sharp goes to the first C and the second C is
        // plain, the flat goes to E and the natural to F.
        QTest::newRow("an accidental for one note")
            << "sharp C C flat E natural F" << Cells{{13, 2, 69}, {13, 3, 5}, {11, 4, 37}, {10, 5, 84}}
            << QStringList{"place sharp crotchet", "place crotchet", "place flat crotchet",
                           "place natural crotchet"}
            << Cursor{10, 6} << 0;
        // The "&" keeps the cursor in the column after a note. G comes without it, so it still
        // joins the chord in column 2 and then moves the cursor on, which puts A in column 3.
        QTest::newRow("chord letters stay in the column")
            << "C& E& G A" << Cells{{9, 2, 5}, {11, 2, 5}, {13, 2, 5}, {8, 3, 5}} << times(4, crotchet)
            << Cursor{8, 4} << 0;
        // Rests and bar lines have rows of their own on a staff, here 14 and 4, whatever row the
        // cursor is on. The cursor keeps its row, so the C that follows is still looked for from
        // row 14.
        QTest::newRow("a rest and a bar line on their staff's rows")
            << "rest bar C" << Cells{{14, 2, 27}, {4, 3, 23}, {13, 4, 5}}
            << QStringList{"place rest", "place bar line", crotchet} << Cursor{13, 5} << 0;
        // The rest row is not the middle line on every staff: on staff 0 both are row 14, but
        // staff 2 has its middle line on row 62 and its rest on row 61. The Ups end at row 51, the
        // top of the staff.
        QTest::newRow("a rest on staff 2, typed from its top row")
            << "next next up up up up up up up up up up up up rest" << Cells{{61, 2, 27}}
            << QStringList{"place rest"} << Cursor{51, 3} << 0;
        // The second C finds its own code already in the cell, so no step is made, but the cursor
        // moves on as after any letter.
        QTest::newRow("the same letter twice on one cell is one step")
            << "C left C" << Cells{{13, 2, 5}} << times(1, crotchet) << Cursor{13, 3} << 0;
        // On staff 1 the C nearest the middle line is row 39, one row below it. Going back twice
        // keeps that distance: row 39 becomes 15 on staff 0 and then 87 on staff 3, which is a C
        // as well.
        QTest::newRow("to the bass staff and round back to staff 3")
            << "next C previous previous C" << Cells{{39, 2, 5}, {87, 3, 5}} << times(2, crotchet)
            << Cursor{87, 4} << 0;
        QTest::newRow("round from staff 3 to staff 0")
            << "next next next next C" << Cells{{13, 2, 5}} << times(1, crotchet) << Cursor{13, 3} << 0;
        // There is no column after 37 to go to, so D lands in the same column as C, one row above
        // it.
        QTest::newRow("the last column, where the cursor stays")
            << "end C D" << Cells{{12, 37, 5}, {13, 37, 5}} << times(2, crotchet) << Cursor{12, 37} << 0;
        // Three rows down from 14 is 17, where the C on row 20 is nearer than the one on row 13.
        // From row 19, F is then found on row 17.
        QTest::newRow("arrows") << "right right down down down C home up F" << Cells{{17, 2, 5}, {20, 4, 5}}
                                << times(2, crotchet) << Cursor{17, 3} << 0;
        QTest::newRow("the cursor stops at the staff's top row")
            << "up up up up up up up up up up up up up F" << Cells{{3, 2, 5}} << times(1, crotchet)
            << Cursor{3, 3} << 0;
        QTest::newRow("erase the cell under the cursor")
            << "C D left erase left down erase" << Cells{}
            << QStringList{crotchet, crotchet, "erase", "erase"} << Cursor{13, 2} << 0;
        QTest::newRow("erase of an empty cell is no step")
            << "erase" << Cells{} << QStringList{} << Cursor{14, 2} << 0;
        QTest::newRow("a note a row up and an octave down")
            << "C left note-up octave-down" << Cells{{19, 2, 5}}
            << QStringList{crotchet, "move note up", "move note down an octave"} << Cursor{19, 2} << 0;
        // An octave is seven rows: the note goes from row 13 to row 6, and the second octave would
        // take it to row -1, above the staff's top row 3. It stays, with one beep and no step.
        QTest::newRow("a note that would leave its staff stays, with a beep")
            << "C left octave-up octave-up" << Cells{{6, 2, 5}}
            << QStringList{crotchet, "move note up an octave"} << Cursor{6, 2} << 1;
        // D already stands on row 12 of the column, so the C below it may not move up. Moving it
        // would overwrite D.
        QTest::newRow("a note does not move onto another")
            << "C& D left down note-up" << Cells{{12, 2, 5}, {13, 2, 5}} << times(2, crotchet)
            << Cursor{13, 2} << 1;
        QTest::newRow("no note under the cursor to move")
            << "note-down" << Cells{} << QStringList{} << Cursor{14, 2} << 1;
        // Staff 1's C stays in column 2 because the insertion is for the cursor's staff alone. The
        // cursor does not move with the note, so it ends on the emptied cell.
        QTest::newRow("a column put in on the cursor's staff")
            << "next C previous left C home insert" << Cells{{39, 2, 5}, {13, 3, 5}}
            << QStringList{crotchet, crotchet, "insert a column"} << Cursor{13, 2} << 0;
        QTest::newRow("a column put in on all staves")
            << "next C previous left C home insert-all" << Cells{{13, 3, 5}, {39, 3, 5}}
            << QStringList{crotchet, crotchet, "insert a column on all staves"} << Cursor{13, 2} << 0;
        QTest::newRow("the cursor's column taken out")
            << "C D E home remove" << Cells{{12, 2, 5}, {11, 3, 5}}
            << QStringList{crotchet, crotchet, crotchet, "delete a column"} << Cursor{11, 2} << 0;
        QTest::newRow("the cursor's column taken out of all staves")
            << "next C previous left C home remove-all" << Cells{}
            << QStringList{crotchet, crotchet, "delete a column on all staves"} << Cursor{13, 2} << 0;
        // An insertion or removal that would change no cell leaves no step behind, and it neither
        // beeps nor asks.
        QTest::newRow("an empty column: nothing to put in or take out")
            << "insert remove insert-all remove-all" << Cells{} << QStringList{} << Cursor{14, 2} << 0;
        // The first semitone makes C sharp on the same row, the second D on row 12 with no
        // accidental, and the octave takes that seven rows down to 19. The cursor goes with the
        // note because nothing is selected.
        QTest::newRow("a note a semitone up twice and an octave down, the cursor with it")
            << "C left semitone+ semitone+ octave-" << Cells{{19, 2, 5}}
            << QStringList{crotchet, "transpose up a semitone", "transpose up a semitone",
                           "transpose down an octave"}
            << Cursor{19, 2} << 0;
        QTest::newRow("a semitone down from C is B")
            << "C left semitone-" << Cells{{14, 2, 5}} << QStringList{crotchet, "transpose down a semitone"}
            << Cursor{14, 2} << 0;
        QTest::newRow("the selection transposed, on its staff only")
            << "next C previous left C D home sel-right semitone+"
            << Cells{{13, 2, 69}, {39, 2, 5}, {12, 3, 69}}
            << QStringList{crotchet, crotchet, crotchet, "transpose up a semitone"} << Cursor{12, 3} << 0;
        // The C of staff 0 and the C of staff 1 both become B in one step. Since a selection was
        // transposed, the cursor keeps the cell it had.
        QTest::newRow("all four staves transposed")
            << "next C previous left C all semitone-" << Cells{{14, 2, 5}, {40, 2, 5}}
            << QStringList{crotchet, crotchet, "transpose down a semitone"} << Cursor{13, 3} << 0;
        QTest::newRow("copied and pasted at the cursor")
            << "C D home sel-right copy end left paste"
            << Cells{{13, 2, 5}, {12, 3, 5}, {13, 36, 5}, {12, 37, 5}}
            << QStringList{crotchet, crotchet, "paste 2 columns"} << Cursor{12, 36} << 0;
        // Cutting empties the columns and does not close them up: E stays in column 4.
        QTest::newRow("cut") << "C D E home sel-right cut" << Cells{{11, 4, 5}}
                             << QStringList{crotchet, crotchet, crotchet, "cut 2 columns"} << Cursor{11, 3}
                             << 0;
        // Shrunk back to its anchor, the selection still holds one column, which is not the same
        // as no selection: cut works on it and does not beep.
        QTest::newRow("cut of one column") << "C left sel-right sel-left cut" << Cells{}
                                           << QStringList{crotchet, "cut a column"} << Cursor{13, 2} << 0;
        // Pasting goes by pitch and not by the cursor's row. The low E of row 18 is row 30 on the
        // bass staff, although the cursor is on row 42, nearer to another E. The second column of
        // the clipboard is empty but counts in the step's name.
        QTest::newRow("cut, then pasted on the bass staff at the same pitch")
            << "down down down E home sel-right cut next paste" << Cells{{30, 3, 5}}
            << QStringList{"place crotchet", "cut 2 columns", "paste 2 columns"} << Cursor{42, 3} << 0;
        QTest::newRow("a selection emptied")
            << "C D E home sel-right erase" << Cells{{11, 4, 5}}
            << QStringList{crotchet, crotchet, crotchet, "erase 2 columns"} << Cursor{11, 3} << 0;
        // A selection without symbols is still a selection, so neither call beeps. That differs
        // from the next row, where copy and cut have no selection at all and beep once each.
        QTest::newRow("an empty selection emptied is no step")
            << "sel-end erase cut" << Cells{} << QStringList{} << Cursor{14, 37} << 0;
        QTest::newRow("copy with nothing selected beeps")
            << "C copy cut" << Cells{{13, 2, 5}} << times(1, crotchet) << Cursor{13, 3} << 2;
        QTest::newRow("undone and redone: the cursor stays where typing left it")
            << "C D E undo undo redo undo redo" << Cells{{13, 2, 5}, {12, 3, 5}}
            << QStringList{crotchet, crotchet, crotchet + " (undone)"} << Cursor{11, 5} << 0;
        // The undo does not bring the cursor back, so E is written in column 4 and column 3 stays
        // empty where D was.
        QTest::newRow("typing after an undo drops what was undone")
            << "C D undo E" << Cells{{13, 2, 5}, {11, 4, 5}} << times(2, crotchet) << Cursor{11, 5} << 0;
        QTest::newRow("a whole transposition is one step to undo")
            << "C& E& G all octave- undo" << Cells{{9, 2, 5}, {11, 2, 5}, {13, 2, 5}}
            << QStringList{crotchet, crotchet, crotchet, "transpose down an octave (undone)"} << Cursor{9, 3}
            << 0;
    }
    void callsWriteCells() {
        QFETCH(QString, calls);
        QFETCH(Cells, cells);
        QFETCH(QStringList, history);
        QFETCH(Cursor, cursor);
        QFETCH(int, beeps);
        EditingFixture f;
        f.run(calls);
        QCOMPARE(f.cells(), cells);
        QCOMPARE(f.history(), history);
        QCOMPARE(f.cursorCell(), cursor);
        QCOMPARE(f.dialogs.beeps, beeps);
        QVERIFY(f.dialogs.shown.isEmpty());
        // No page is selected: the steps are nobody's unsaved changes, but they are in no file.
        QVERIFY(!f.module.ChangesUnsaved);
        // The flag follows the position in the history and not its length: with every step undone
        // the index is 0 and nothing is left that is in no file.
        QCOMPARE(f.edits.hasUnfiledEdits(), f.edits.stack().index() > 0);
        // Everything undone, the page is empty again.
        while (f.edits.stack().canUndo())
            f.edits.stack().undo();
        // Reaching an empty page also checks that each step puts back the codes it replaced, since
        // the fixture started with no cells.
        QVERIFY(f.cells().isEmpty());
    }

    // What the view is told: the cursor shown again where it stands after each move or note, by the
    // keys; the notes to be heard; nothing for edits that leave the cursor where it is.
    void viewIsTold_data() {
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QStringList>("told");

        QTest::newRow("a move") << "right" << QStringList{"cursor 14,3"};
        QTest::newRow("a move at the edge still shows the cursor") << "home" << QStringList{"cursor 14,2"};
        // The cursor is told first, at its new place, and then the note, at the cell just written.
        // The two columns therefore differ by one, except after a chord letter.
        QTest::newRow("a letter") << "C" << QStringList{"cursor 13,3", "note 13,2"};
        QTest::newRow("a chord letter") << "C&" << QStringList{"cursor 13,2", "note 13,2"};
        // The second C changes no cell and makes no step, but it is still sounded.
        QTest::newRow("the same note again is heard again")
            << "C left C"
            << QStringList{"cursor 13,3", "note 13,2", "cursor 13,2", "cursor 13,3", "note 13,2"};
        QTest::newRow("a rest and a bar line are not heard")
            << "rest bar" << QStringList{"cursor 14,3", "cursor 14,4"};
        QTest::newRow("a note moved is heard where it went")
            << "C left note-up"
            << QStringList{"cursor 13,3", "note 13,2", "cursor 13,2", "cursor 12,2", "note 12,2"};
        QTest::newRow("a note that cannot move: nothing") << "note-up" << QStringList{};
        // C sharp stays on the row of C, so the cursor is told again at the cell where it already
        // stood, followed by the note to be heard.
        QTest::newRow("a note transposed is followed")
            << "C left semitone+"
            << QStringList{"cursor 13,3", "note 13,2", "cursor 13,2", "cursor 13,2", "note 13,2"};
        QTest::newRow("a selection transposed is not followed")
            << "C left sel-right semitone+"
            << QStringList{"cursor 13,3", "note 13,2", "cursor 13,2", "cursor 13,3 sel 0-0 2-3"};
        // The anchor is column 3, where the cursor stood at the first stretch. Shrinking passes
        // through the single column 3-3, and one more step left turns the selection to the other
        // side, 2-3.
        QTest::newRow("a selection stretched and shrunk from its anchor")
            << "right sel-right sel-right sel-left sel-left sel-left"
            << QStringList{"cursor 14,3",
                           "cursor 14,4 sel 0-0 3-4",
                           "cursor 14,5 sel 0-0 3-5",
                           "cursor 14,4 sel 0-0 3-4",
                           "cursor 14,3 sel 0-0 3-3",
                           "cursor 14,2 sel 0-0 2-3"};
        QTest::newRow("selected to the ends")
            << "right sel-end sel-home"
            << QStringList{"cursor 14,3", "cursor 14,37 sel 0-0 3-37", "cursor 14,2 sel 0-0 2-3"};
        QTest::newRow("a selection on the cursor's staff")
            << "next sel-right" << QStringList{"cursor 38,2", "cursor 38,3 sel 1-1 2-3"};
        QTest::newRow("all, then a move drops it")
            << "all right" << QStringList{"cursor 14,2 sel 0-3 2-37", "cursor 14,3"};
        // The note goes where the cursor is, column 3, and not to the start of the selection. The
        // selection is dropped without its symbols being replaced.
        QTest::newRow("a letter drops the selection")
            << "sel-right C" << QStringList{"cursor 14,3 sel 0-0 2-3", "cursor 13,4", "note 13,3"};
        // After the move left nothing more is told, although the first edits change cells and the
        // copy, with nothing selected, can do no more than beep.
        QTest::newRow("column edits, the clipboard and erasing leave the cursor")
            << "C left insert remove erase copy" << QStringList{"cursor 13,3", "note 13,2", "cursor 13,2"};
        QTest::newRow("the history's own steps leave the cursor")
            << "C undo redo" << QStringList{"cursor 13,3", "note 13,2"};
    }
    void viewIsTold() {
        QFETCH(QString, calls);
        QFETCH(QStringList, told);
        EditingFixture f;
        f.run(calls);
        QCOMPARE(f.keyView.told, told);
        QVERIFY(f.mouseView.told.isEmpty());
    }

    // A click moves the cursor without showing the pitch of its cell; Shift and a click select from the
    // cursor; an edit taken back or made again sends the cursor by the keys; another page drops the
    // selection.
    void clicksAndJumps() {
        EditingFixture f;
        f.run("right right");
        // The two moves only bring the cursor to column 4, the anchor of the first selection
        // below. What they told the view is thrown away so that the list starts with the clicks.
        f.keyView.told.clear();
        f.keys.shiftClicked(16, 9);
        f.keys.shiftClicked(16, 3);
        QCOMPARE(*f.keys.cursor().selection(), (EditCursor::Selection{0, 0, 3, 4}));
        f.keys.pageChanged();
        QVERIFY(!f.keys.cursor().selection());
        // With no selection left to drop, the second change of page tells the view nothing: the
        // expected list has a single "cursor 16,3 by click".
        f.keys.pageChanged();
        // The last selection is gone, so a new anchor is taken from the cursor's column, 3. The
        // staff is that of the clicked row: row 40 is on staff 1.
        f.keys.shiftClicked(40, 6);
        f.keys.goTo(20, 30);
        // A click on the key column is taken to column 2, the first music column.
        f.keys.clicked(60, 1, false);
        f.keys.clicked(60, 37, true);
        QCOMPARE(f.keyView.told,
                 (QStringList{"cursor 16,9 sel 0-0 4-9 by click", "cursor 16,3 sel 0-0 3-4 by click",
                              "cursor 16,3 by click", "cursor 40,6 sel 1-1 3-6 by click", "cursor 20,30",
                              "cursor 60,2 by click", "cursor 60,37 by click"}));
        QVERIFY(f.history().isEmpty());
        QVERIFY(f.cells().isEmpty());
    }

    // Transposing moves what can move in one step and counts what cannot, once.
    void notesThatCannotMoveAreCounted_data() {
        QTest::addColumn<Cells>("before");
        QTest::addColumn<Cursor>("cursor");
        QTest::addColumn<int>("selectTo"); // the last column selected from the cursor's; 0 for none
        QTest::addColumn<QString>("call");
        QTest::addColumn<Cells>("after");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("beeps");

        // F2 in column 2, F2 over E2 in column 3, C2 in column 4: staff 0's top rows.
        const Cells top = {{3, 2, 5}, {3, 3, 5}, {4, 3, 5}, {6, 4, 5}};
        // A semitone up keeps all four on their rows with a sharp, E2 on row 4 included, while the
        // F above it keeps row 3.
        const Cells sharpened = {{3, 2, 69}, {3, 3, 69}, {4, 3, 69}, {6, 4, 69}};
        QTest::newRow("an octave up: none of four can")
            << top << Cursor{3, 2} << 4 << "octave+" << top
            << "4 notes could not move: they would leave the staff or meet another symbol." << 1;
        QTest::newRow("a semitone up: every one can")
            << top << Cursor{3, 2} << 4 << "semitone+" << sharpened << QString() << 0;
        // F sharp would need the row above the staff's top row 3, twice over, and E sharp would go
        // to row 3, where column 3 already has a note. C sharp is free to become D on row 5, so
        // three are counted and one moves.
        QTest::newRow("another semitone: three stay, one moves")
            << sharpened << Cursor{3, 2} << 4 << "semitone+"
            << Cells{{3, 2, 69}, {3, 3, 69}, {4, 3, 69}, {5, 4, 5}}
            << "3 notes could not move: they would leave the staff or meet another symbol." << 1;
        QTest::newRow("one note under the cursor")
            << top << Cursor{3, 2} << 0 << "octave+" << top
            << "1 note could not move: it would leave the staff or meet another symbol." << 1;
        QTest::newRow("down an octave: the other staves are not in the selection")
            << top + Cells{{30, 3, 5}} << Cursor{3, 2} << 4 << "octave-"
            << Cells{{10, 2, 5}, {10, 3, 5}, {11, 3, 5}, {30, 3, 5}, {13, 4, 5}} << QString() << 0;
        // An empty cell or a selection without notes gives a beep and no message, since there is
        // no note to count as left behind.
        QTest::newRow("nothing under the cursor")
            << top << Cursor{5, 2} << 0 << "semitone+" << top << QString() << 1;
        QTest::newRow("a selection of no notes")
            << Cells{{4, 5, 23}, {14, 6, 27}} << Cursor{14, 5} << 6 << "semitone-"
            << Cells{{4, 5, 23}, {14, 6, 27}} << QString() << 1;
    }
    void notesThatCannotMoveAreCounted() {
        QFETCH(Cells, before);
        QFETCH(Cursor, cursor);
        QFETCH(int, selectTo);
        QFETCH(QString, call);
        QFETCH(Cells, after);
        QFETCH(QString, message);
        QFETCH(int, beeps);
        EditingFixture f;
        f.fill(before);
        f.keys.goTo(cursor.first, cursor.second);
        // Column 0 means no selection, so the call works on the cursor's own cell. Otherwise the
        // click stretches a selection from the cursor's column to selectTo.
        if (selectTo) f.keys.shiftClicked(cursor.first, selectTo);
        // Placing the cursor and selecting have told the view already. Clearing that leaves what
        // the call itself tells.
        f.keyView.told.clear();
        f.run(call);

        QCOMPARE(f.cells(), after);
        QCOMPARE(f.dialogs.beeps, beeps);
        if (message.isEmpty()) {
            QVERIFY(f.dialogs.shown.isEmpty());
        } else {
            QCOMPARE(f.dialogs.shown.size(), 1);
            QCOMPARE(f.dialogs.shown[0].text, message);
            QCOMPARE(f.dialogs.shown[0].icon, Dialogs::Icon::Information);
            QCOMPARE(f.dialogs.shown[0].buttons, Dialogs::Buttons::Ok);
        }
        // fill() leaves the history empty, so the count is the call's own: one step however many
        // notes moved, and none if the page is as before.
        QCOMPARE(f.edits.stack().count(), after == before ? 0 : 1);
        // Nothing moved by itself: the cursor stays and nothing is heard.
        if (selectTo || after == before) QVERIFY(f.keyView.told.isEmpty());
    }

    // The selection as the clipboard's text, and that text pasted onto another staff at the same pitch.
    void copiedText() {
        EditingFixture f;
        f.fill(kBar);
        f.keys.goTo(14, 5);
        f.run("sel-right sel-right sel-right copy");
        // Columns are numbered from the first one copied, not by the page. Notes are written by
        // pitch name, so that they can find their row on another staff, while the rest and the bar
        // line carry "staff" because they have no pitch.
        QCOMPARE(f.clipboard,
                 QString("Cantorix cells 1\ncolumns 4\nstaff 0\n1: G1=5 E1=5 C1=5\n2: F2=3 D1=37\n"
                         "3: staff=27\n4: staff=23\nend\n"));
        QVERIFY(f.history().isEmpty());

        f.keys.goTo(62, 20);
        f.run("paste");
        // The notes land 48 rows further down, G1 from row 9 on row 57, but the rest goes from 14
        // to 61 and the bar line from 4 to 54: those two take the rows of the new staff instead of
        // being shifted.
        const Cells pasted = {{57, 20, 5},  {59, 20, 5},  {61, 20, 5}, {51, 21, 3},
                              {60, 21, 37}, {61, 22, 27}, {54, 23, 23}};
        QCOMPARE(f.cells(), kBar + pasted);
        QCOMPARE(f.history(), QStringList{"paste 4 columns"});
        QVERIFY(f.dialogs.shown.isEmpty());

        // Cut takes the same text and empties the columns, the key column kept.
        f.fill({{7, 1, 29}});
        f.keys.goTo(14, 5);
        f.run("sel-right sel-right sel-right");
        const QString copied = f.clipboard;
        // The text of the copy is cleared away first, so that finding it again shows the cut wrote
        // it.
        f.clipboard.clear();
        f.run("cut");
        QCOMPARE(f.clipboard, copied);
        QCOMPARE(f.cells(), (Cells{{7, 1, 29}} + pasted));
        QCOMPARE(f.history(), (QStringList{"paste 4 columns", "cut 4 columns"}));
    }

    // Text that holds no cells changes nothing and says what is wrong with it.
    void damagedTextPastesNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fault");
        QTest::newRow("an empty clipboard") << ""
                                            << "line 1: the text does not begin with \"Cantorix cells 1\"";
        QTest::newRow("a page file's line") << "G0 0 5 0 0 0"
                                            << "line 1: the text does not begin with \"Cantorix cells 1\"";
        QTest::newRow("no end") << "Cantorix cells 1\ncolumns 1\nstaff 0\n1: C1=5\n"
                                << "line 5: the text ends without \"end\"";
    }
    void damagedTextPastesNothing() {
        QFETCH(QString, text);
        QFETCH(QString, fault);
        EditingFixture f;
        f.run("C D home");
        // The text is given to paste() directly. The two notes typed before it are there to show
        // that the page and its two steps are left alone.
        f.keys.paste(text);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].text, "The clipboard holds no Cantorix cells, or they are damaged:\r\n" +
                                              fault + "\r\nNothing was pasted.");
        QCOMPARE(f.dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
        QCOMPARE(f.dialogs.shown[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(f.dialogs.beeps, 1);
        QCOMPARE(f.cells(), (Cells{{13, 2, 5}, {12, 3, 5}}));
        // The two steps are those of C and D: a refused paste adds none.
        QCOMPARE(f.edits.stack().count(), 2);
    }

    // What would not fit is asked about first, by count: No changes nothing, Yes is one step without it.
    void whatDoesNotFitIsAskedAbout_data() {
        QTest::addColumn<Cells>("before");
        QTest::addColumn<QString>("calls"); // the last one asks
        QTest::addColumn<QString>("question");
        QTest::addColumn<Cells>("yes");
        QTest::addColumn<QString>("step");

        const Cells run = {{13, 2, 5}, {12, 3, 5}, {11, 4, 5}};
        // From column 36 the three copied columns would need 36, 37 and 38, so the one symbol of
        // the third is left out. The step is still named after the three columns of the clipboard.
        QTest::newRow("pasted past column 37") << run << "sel-right sel-right copy end left paste"
                                               << "1 symbol of the clipboard does not fit here: past the "
                                                  "last column (37), or on a row this staff does "
                                                  "not have.\r\nPaste without it?"
                                               << run + Cells{{13, 36, 5}, {12, 37, 5}} << "paste 3 columns";
        // The same pitch is twelve rows further down on staff 1, so C1 would need row 25, above
        // the staff's top row 27, and the four higher notes lie further up still. The rest and the
        // bar line have rows on every staff and are pasted.
        QTest::newRow("pasted onto a staff without those pitches")
            << kBar << "right right right sel-right sel-right sel-right copy next paste"
            << "5 symbols of the clipboard do not fit here: past the last column (37), or on a row this "
               "staff does "
               "not have.\r\nPaste without them?"
            << kBar + Cells{{37, 10, 27}, {30, 11, 23}} << "paste 4 columns";
        QTest::newRow("a column put in with column 37 filled")
            << Cells{{12, 37, 5}, {13, 37, 5}, {13, 5, 5}} << "insert"
            << "2 symbols in column 37 would be pushed past the last column and lost.\r\nInsert the column "
               "all the "
               "same?"
            << Cells{{13, 6, 5}} << "insert a column";
        // Every staff moves, but the symbol in column 36 still has room and goes to 37. Just the
        // one already in column 37 is asked about.
        QTest::newRow("a column put in on all staves")
            << Cells{{13, 37, 5}, {61, 36, 5}} << "insert-all"
            << "1 symbol in column 37 would be pushed past the last column and lost.\r\nInsert the column "
               "all the "
               "same?"
            << Cells{{61, 37, 5}} << "insert a column on all staves";
    }
    void whatDoesNotFitIsAskedAbout() {
        QFETCH(Cells, before);
        QFETCH(QString, calls);
        QFETCH(QString, question);
        QFETCH(Cells, yes);
        QFETCH(QString, step);
        // Both answers are tried from the same start, each with a new fixture, since a Yes changes
        // the page.
        for (Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Yes}) {
            EditingFixture f;
            f.fill(before);
            f.keys.goTo(13, 2);
            QStringList list = calls.split(u' ');
            // The last call is held back so that the page can be noted just before the question,
            // and the answer is set ready before the call that asks, because the dialog is
            // answered during it.
            const QString asking = list.takeLast();
            f.run(list.join(u' '));
            const Cells ready = f.cells();
            f.dialogs.answers = {answer};
            f.run(asking);
            QCOMPARE(f.dialogs.shown.size(), 1);
            QCOMPARE(f.dialogs.shown[0].text, question);
            QCOMPARE(f.dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
            QCOMPARE(f.dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
            QCOMPARE(f.dialogs.beeps, 1);
            if (answer == Dialogs::Answer::No) {
                QCOMPARE(f.cells(), ready);
                // An empty history also shows that selecting, copying and moving before the
                // question made no steps.
                QVERIFY(f.history().isEmpty());
            } else {
                QCOMPARE(f.cells(), yes);
                QCOMPARE(f.history(), QStringList{step});
            }
        }
    }

    // Where typing went on after each step, for a redo to leave the cursor there; steps after which
    // typing goes on where the cursor was keep none.
    void cursorAfterEachStep_data() {
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QStringList>("after"); // of each step, "-" for none

        QTest::newRow("letters") << "C D" << QStringList{"13,3", "12,4"};
        QTest::newRow("a chord letter keeps the column") << "C& E&" << QStringList{"13,2", "11,2"};
        // The step keeps the column after the note, 38, although the cursor itself stays in 37.
        // Sending the cursor there is harmless to the place, because it stops at the last music
        // column.
        QTest::newRow("in the last column") << "end C" << QStringList{"13,38"};
        QTest::newRow("a rest and a bar line: the cursor's row, not theirs")
            << "down down rest bar" << QStringList{"16,3", "16,4"};
        QTest::newRow("a note moved or transposed")
            << "C left note-up semitone+" << QStringList{"13,3", "-", "-"};
        QTest::newRow("erased") << "C left erase" << QStringList{"13,3", "-"};
        // "home" and "sel-right" are no steps, so the six calls after the C add four entries, one
        // each for the insertion, the removal, the cut and the paste.
        QTest::newRow("columns and the clipboard")
            << "C home insert remove sel-right cut paste" << QStringList{"13,3", "-", "-", "-", "-"};
    }
    void cursorAfterEachStep() {
        QFETCH(QString, calls);
        QFETCH(QStringList, after);
        EditingFixture f;
        f.run(calls);
        QStringList kept;
        for (int i = 0; i < f.edits.stack().count(); ++i) {
            // The place is optional: it is there for typed symbols and absent for the other edits,
            // and the test writes "-" for those.
            const auto& next = f.step(i)->cursorAfter();
            kept << (next ? QStringLiteral("%1,%2").arg(next->row).arg(next->column) : QStringLiteral("-"));
        }
        QCOMPARE(kept, after);
    }

    // Undone and redone, with the cursor sent where the redone step says typing went on, the next
    // calls write what they wrote before the undo.
    void redoGoesOnWhereTypingWent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then");
        QTest::newRow("letters") << "C D"
                                 << "E";
        QTest::newRow("a chord") << "C& E&"
                                 << "G& B";
        QTest::newRow("a rest and a bar line") << "rest bar"
                                               << "C";
        QTest::newRow("on the other staff") << "next C D"
                                            << "E";
    }
    void redoGoesOnWhereTypingWent() {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        // This page is typed in one go, without an undo, and gives the cells, history and cursor
        // that the other must arrive at.
        EditingFixture straight;
        straight.run(typed + u' ' + then);

        EditingFixture f;
        f.run(typed);
        const int steps = f.edits.stack().count();
        while (f.edits.stack().canUndo())
            f.edits.stack().undo();
        // The cursor is first sent to another staff and to column 2. Without that, it would still
        // stand where typing left it and the test would pass even if the step kept a wrong place.
        f.run("home previous");
        while (f.edits.stack().canRedo())
            f.edits.stack().redo();
        // The last step redone is the one that says where to go on: after "C& E&" that is row 11,
        // column 2, so that G still joins the chord.
        const auto& next = f.step(steps - 1)->cursorAfter();
        QVERIFY(next);
        f.keys.goTo(next->row, next->column);
        f.run(then);
        QCOMPARE(f.cells(), straight.cells());
        QCOMPARE(f.history(), straight.history());
        QCOMPARE(f.cursorCell(), straight.cursorCell());
    }

    // On a selected page the history's clean state is the page as saved: a step that changes no cell
    // is no step and leaves it clean; undone back to it, nothing is unsaved.
    void cleanState_data() {
        QTest::addColumn<QString>("calls"); // after C typed and the page saved
        QTest::addColumn<bool>("clean");
        QTest::addColumn<int>("steps");
        QTest::newRow("another note") << "D" << false << 2;
        // An undone step stays in the history for a redo, so the count is 2 although the page is
        // clean again.
        QTest::newRow("another note, undone") << "D undo" << true << 2;
        // The clean state is after the first step, so going back before it makes the page unsaved:
        // the file has the C and the page does not.
        QTest::newRow("the saved step undone") << "undo" << false << 1;
        QTest::newRow("the saved step undone and redone") << "undo redo" << true << 1;
        QTest::newRow("the same note again") << "left C" << true << 1;
        QTest::newRow("an empty cell erased") << "erase" << true << 1;
        QTest::newRow("an empty column taken out") << "right remove" << true << 1;
        QTest::newRow("moves, a selection and a copy") << "left sel-right copy all home" << true << 1;
        // The cells are the same as those saved, but clean means the saved position in the history
        // and not equal cells, so two steps further on the page counts as unsaved.
        QTest::newRow("a note moved there and back") << "left note-up note-down" << false << 3;
        QTest::newRow("cut, then undone") << "left sel-right cut undo" << true << 2;
        QTest::newRow("a rest") << "rest" << false << 2;
    }
    void cleanState() {
        QFETCH(QString, calls);
        QFETCH(bool, clean);
        QFETCH(int, steps);
        EditingFixture f;
        f.selectPage();
        f.run("C");
        QVERIFY(f.module.ChangesUnsaved);
        // Saving marks the present position, after the one step for C, as clean. The counts in the
        // rows include that step.
        f.edits.pageSaved();
        QVERIFY(!f.module.ChangesUnsaved);
        f.run(calls);
        QCOMPARE(f.edits.stack().isClean(), clean);
        QCOMPARE(f.module.ChangesUnsaved, !clean);
        QCOMPARE(f.edits.stack().count(), steps);
        // With a page selected the edits belong to its file, so even unsaved ones are not unfiled.
        // That is the other half of the check made where no page is selected.
        QVERIFY(!f.edits.hasUnfiledEdits());
    }

    // What the pitch display shows for the cursor's cell, without the mouse's values.
    void cursorView_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("freq");
        QTest::addColumn<int>("preview");
        QTest::addColumn<QString>("previewText");
        using Preview = PitchDisplay::HoverView::Preview;
        // A1 is 440Hz, and a flat lowers it by a semitone: 440 divided by the twelfth root of 2 is
        // about 415.30. The enum is passed as an int, which a data column can hold without
        // registering a type.
        QTest::newRow("a flat crotchet") << 37 << "415.304Hz" << int(Preview::Show) << "qb";
        QTest::newRow("an empty cell") << 0 << QString() << int(Preview::Hide) << QString();
        // A clef is no note, so the frequency is that of the plain row and the preview is neither
        // shown nor hidden.
        QTest::newRow("a G clef: the row's pitch, the preview left")
            << 20 << "440Hz" << int(Preview::Unchanged) << QString();
    }
    void cursorView() {
        QFETCH(int, code);
        QFETCH(QString, freq);
        QFETCH(int, preview);
        QFETCH(QString, previewText);
        EditingFixture f;
        f.fill({{15, 6, code}});
        f.keys.goTo(15, 6);
        const PitchDisplay::HoverView view = f.keys.cursorView();
        QCOMPARE(view.noteName, QString("A1"));
        // The frequency is optional, and an absent one is compared as an empty text, which is what
        // the row for the empty cell expects.
        QCOMPARE(view.noteFreq.value_or(QString()), freq);
        QCOMPARE(int(view.preview), preview);
        QCOMPARE(view.previewText, previewText);
        // The module's mouse fields must keep their starting zeros: asking for the cursor's view
        // may not make the cell look as if the mouse were over it.
        QCOMPARE(f.module.MouseRow, 0);
        QCOMPARE(f.module.MouseColumn, 0);
        QCOMPARE(f.module.SymbolUnderCursor, 0);
    }
};

// The class has Q_OBJECT and is declared in a .cpp file, so the .moc file has to be included after
// it for its slots to be found and the test to link.
CANTORIX_TEST(TestKeyboardEditing)
#include "test_keyboardediting.moc"
