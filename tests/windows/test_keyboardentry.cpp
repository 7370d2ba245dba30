// Writing a page from the keyboard of the real window: keys typed, cells written.
#include "keyfixture.h"
#include "support/controls.h"

#include "picture/pagepicture.h"
#include "score/clipboardtext.h"
#include "score/pageedits.h"
#include "score/pagefile.h"

#include "support/gridcells.h"
#include "testmain.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <map>
#include <set>

using namespace GridCells;

namespace {} // namespace

using Names = QSet<QString>;

// Each test types into a KeyFixture of its own, as key names separated by spaces, and then looks
// at the page's cells, the beeps, the messages and the undo steps. A cell is written as row,
// column and symbol code; a smaller row is a higher pitch, and an octave is seven rows.
class TestKeyboardEntry : public QObject {
    Q_OBJECT
private slots:
    // In these rows the code of a plain note grows by 64 for a sharp, 32 for a flat and 79 for a
    // natural: the crotchet 5 becomes 69, 37 or 84. The expected cells may stand in whatever
    // order, but none may be missing or extra.
    void keysWriteCells_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<int>("beeps");

        // The cursor starts on staff 0's middle line (row 14, B1) in column 2, the crotchet chosen.
        QTest::newRow("a scale: each letter on the row nearest the last")
            << "C D E F G A B C" << Cells{{13, 2, 5}, {12, 3, 5}, {11, 4, 5}, {10, 5, 5},
                                          {9, 6, 5},  {8, 7, 5},  {7, 8, 5},  {6, 9, 5}}
            << 0;
        QTest::newRow("down again: the nearest row is below")
            << "C B A G" << Cells{{13, 2, 5}, {14, 3, 5}, {15, 4, 5}, {16, 5, 5}} << 0;
        // The dot turns the minim 4 into 12 and stays for E and F. Key 2 then chooses code 1
        // without a dot for G.
        QTest::newRow("values, a dot kept until the value changes")
            << "4 C 6 D . E F 2 G" << Cells{{13, 2, 3}, {12, 3, 4}, {11, 4, 12}, {10, 5, 12}, {9, 6, 1}} << 0;
        // The codes do not run in step with the keys: 5 gives code 5, the crotchet, and 6 gives
        // code 4, the minim. The repeated C stays on row 13, the nearest C to itself.
        QTest::newRow("every value key")
            << "2 C 3 C 4 C 5 C 6 C 7 C 8 C"
            << Cells{{13, 2, 1}, {13, 3, 2}, {13, 4, 3}, {13, 5, 5}, {13, 6, 4}, {13, 7, 6}, {13, 8, 7}} << 0;
        QTest::newRow("an accidental is for the next note only")
            << "+ C C - E = F" << Cells{{13, 2, 69}, {13, 3, 5}, {11, 4, 37}, {10, 5, 84}} << 0;
        QTest::newRow("an accidental asked for twice goes") << "+ + C" << Cells{{13, 2, 5}} << 0;
        QTest::newRow("a dotted flat minim") << "6 . - D" << Cells{{12, 2, 44}} << 0;
        // The cursor stays in column 2 until a letter without Shift is typed, so G still joins the
        // chord and A is the first note in column 3.
        QTest::newRow("a chord: Shift adds to the column without moving")
            << "Shift+C Shift+E G A" << Cells{{9, 2, 5}, {11, 2, 5}, {13, 2, 5}, {8, 3, 5}} << 0;
        // The rest and the bar line go to rows 14 and 4 whatever row the cursor is on, and do not
        // count as the last pitch: from row 4 the nearest C would be row 6, not 13.
        QTest::newRow("rest and bar line on their staff's rows")
            << "R | C" << Cells{{14, 2, 27}, {4, 3, 23}, {13, 4, 5}} << 0;
        // Tab keeps the column. The first C moves the cursor on to column 3, and two steps back go
        // from staff 1 over staff 0 to staff 3, hence row 87 in column 3.
        QTest::newRow("Tab to the bass staff, Shift+Tab round to staff 3")
            << "Tab C Shift+Tab Shift+Tab C" << Cells{{39, 2, 5}, {87, 3, 5}} << 0;
        QTest::newRow("Tab round from staff 3 to staff 0") << "Tab Tab Tab Tab C" << Cells{{13, 2, 5}} << 0;
        QTest::newRow("End: the last column, where the cursor stays")
            << "End C D" << Cells{{12, 37, 5}, {13, 37, 5}} << 0;
        // Three steps down from row 14 reach row 17, where the C on row 20 is nearer than the one
        // on row 13. Home goes back to column 2 and Up to row 19, from which the F on row 17 is
        // nearest.
        QTest::newRow("arrows") << "Right Right Down Down Down C Home Up F" << Cells{{17, 2, 5}, {20, 4, 5}}
                                << 0;
        QTest::newRow("the cursor stops at the staff's top row")
            << "Up Up Up Up Up Up Up Up Up Up Up Up Up F" << Cells{{3, 2, 5}} << 0;
        // Left returns to the D just typed, as the cursor stays on its row. The C is a column back
        // and a row lower, so it takes Left and Down to reach it.
        QTest::newRow("Delete and Backspace erase the cell under the cursor")
            << "C D Left Delete Left Down Backspace" << Cells{} << 0;
        // Alt+Up takes the C from row 13 to 12, and Ctrl+Down adds seven rows, giving 19.
        QTest::newRow("a note a row up and an octave down")
            << "C Left Alt+Up Ctrl+Down" << Cells{{19, 2, 5}} << 0;
        // The first octave goes from row 13 to 6; the second would need row -1, so the note stays
        // where it is.
        QTest::newRow("a note that would leave its staff stays, with a beep")
            << "C Left Ctrl+Up Ctrl+Up" << Cells{{6, 2, 5}} << 1;
        // Both notes are in column 2, and the cursor is brought back to the C on row 13. Row 12
        // above it already holds the D, which must not be overwritten.
        QTest::newRow("a note does not move onto another")
            << "Shift+C D Left Down Alt+Up" << Cells{{12, 2, 5}, {13, 2, 5}} << 1;
        QTest::newRow("no note under the cursor to move") << "Alt+Down" << Cells{} << 1;
        QTest::newRow("undo and both redo keys")
            << "C D E Ctrl+Z Ctrl+Z Ctrl+Y Ctrl+Z Ctrl+Shift+Z" << Cells{{13, 2, 5}, {12, 3, 5}} << 0;
        QTest::newRow("after undo, typing goes on where the undone note was")
            << "C D Ctrl+Z E" << Cells{{13, 2, 5}, {11, 3, 5}} << 0;
        QTest::newRow("after redo, typing goes on after the redone note")
            << "C D Ctrl+Z Ctrl+Y E" << Cells{{13, 2, 5}, {12, 3, 5}, {11, 4, 5}} << 0;
        // Redo has to put the cursor back in the chord's own column and not in the next one;
        // otherwise E and G would land in column 3.
        QTest::newRow("after redo of a chord note, the next one joins its column")
            << "Shift+C Ctrl+Z Ctrl+Y Shift+E G" << Cells{{13, 2, 5}, {11, 2, 5}, {9, 2, 5}} << 0;
        QTest::newRow("after redo of a rest and a bar line, typing goes on after them")
            << "R | Ctrl+Z Ctrl+Z Ctrl+Y Ctrl+Y C" << Cells{{14, 2, 27}, {4, 3, 23}, {13, 4, 5}} << 0;
        // The bass C is typed first in column 2 and the C of staff 0 above it. The insertion moves
        // staff 0's note to column 3 and leaves the bass where it was.
        QTest::newRow("Insert: an empty column on the cursor's staff")
            << "Tab C Shift+Tab Left C Home Insert" << Cells{{13, 3, 5}, {39, 2, 5}} << 0;
        QTest::newRow("Ctrl+Insert: on all four staves")
            << "Tab C Shift+Tab Left C Home Ctrl+Insert" << Cells{{13, 3, 5}, {39, 3, 5}} << 0;
        QTest::newRow("Ctrl+Delete takes the cursor's column out")
            << "C D E Home Ctrl+Delete" << Cells{{12, 2, 5}, {11, 3, 5}} << 0;
        // Two semitones take C over C sharp to a plain D on row 12, and the octave down ends on
        // row 19 without an accidental.
        QTest::newRow("a semitone up twice, an octave down")
            << "C Left Ctrl+Shift+Up Ctrl+Shift+Up Ctrl+Alt+Down" << Cells{{19, 2, 5}} << 0;
        QTest::newRow("a semitone down from C is B") << "C Left Ctrl+Shift+Down" << Cells{{14, 2, 5}} << 0;
        // Columns 2 and 3 of staff 0 are selected, so C and D get sharps while the bass C in
        // column 2, outside the selection, keeps code 5.
        QTest::newRow("transposing the selection, one staff")
            << "Tab C Shift+Tab Left C D Home Shift+Right Ctrl+Shift+Up"
            << Cells{{13, 2, 69}, {39, 2, 5}, {12, 3, 69}} << 0;
        QTest::newRow("transposing all four staves")
            << "Tab C Shift+Tab Left C Ctrl+A Ctrl+Shift+Down" << Cells{{14, 2, 5}, {40, 2, 5}} << 0;
        // The two columns copied fit exactly: the cursor stands in column 36, so they land in 36
        // and 37 and no question is asked.
        QTest::newRow("copy and paste at the cursor")
            << "C D Home Shift+Right Ctrl+C End Left Ctrl+V"
            << Cells{{13, 2, 5}, {12, 3, 5}, {13, 36, 5}, {12, 37, 5}} << 0;
        // Cutting empties columns 2 and 3 without closing the gap, so the E stays in column 4.
        QTest::newRow("cut") << "C D E Home Shift+Right Ctrl+X" << Cells{{11, 4, 5}} << 0;
        // The E is on row 18, and the same pitch is row 30 on the bass staff. Shift+Right has left
        // the cursor in column 3, so the first column copied lands there and not in column 2.
        QTest::newRow("cut, then paste on the bass staff at the same pitch")
            << "Down Down Down E Home Shift+Right Ctrl+X Tab Ctrl+V" << Cells{{30, 3, 5}} << 0;
        QTest::newRow("Delete empties a selection")
            << "C D E Home Shift+Right Delete" << Cells{{11, 4, 5}} << 0;
        QTest::newRow("copy with nothing selected beeps") << "C Ctrl+C" << Cells{{13, 2, 5}} << 1;
    }
    void keysWriteCells() {
        QFETCH(QString, keys);
        QFETCH(Cells, cells);
        QFETCH(int, beeps);
        KeyFixture f;
        f.type(keys);
        const Cells written = filledCells(f.module.PageGrid);
        // The sizes are compared first because this form of std::is_permutation takes no end for
        // the second range and would read past it if that range were shorter.
        QVERIFY2(written.size() == cells.size() &&
                     std::is_permutation(written.begin(), written.end(), cells.begin()),
                 qPrintable(shown(written)));
        QCOMPARE(f.dialogs.beeps, beeps);
        // A beep is the whole answer in these cases; a message box would be a change in behaviour.
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // The keys choose as the palette's labels do, and the palette shows the choice.
    void paletteShowsTheChoice_data() {
        // The column red holds the complete set of labels shown as chosen, so a label left red
        // from an earlier choice fails the test too.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("code");
        QTest::addColumn<Names>("red");
        QTest::newRow("quaver") << "4" << 3 << Names{"notesymbol(3)"};
        QTest::newRow("minim") << "6" << 4 << Names{"notesymbol(4)"};
        QTest::newRow("dotted crotchet") << "." << 11 << Names{"notesymbol(11)"};
        // The dot is a switch: 5 becomes 11, then 5 again.
        QTest::newRow("the dot again: plain") << ". ." << 5 << Names{"notesymbol(5)"};
        QTest::newRow("sharp semibreve") << "7 +" << 70 << Names{"notesymbol(6)", "SharpSymbol(6)"};
        // The flat is chosen while the crotchet is current and carried over to the new value: 2 +
        // 32 = 34.
        QTest::newRow("a value keeps the accidental")
            << "- 3" << 34 << Names{"notesymbol(2)", "FlatSymbol(2)"};
        // The dot makes the breve 14, and the natural adds 79, giving 93. The accidental's label
        // is the one with the dotted note's index.
        QTest::newRow("natural dotted breve")
            << "8 . =" << 93 << Names{"notesymbol(14)", "NaturalSymbol(14)"};
        QTest::newRow("flat, then sharp") << "- +" << 69 << Names{"notesymbol(5)", "SharpSymbol(5)"};
        QTest::newRow("after the note, the accidental goes") << "+ C" << 5 << Names{"notesymbol(5)"};
        QTest::newRow("a rest typed keeps the note chosen") << "4 R" << 3 << Names{"notesymbol(3)"};
    }
    void paletteShowsTheChoice() {
        QFETCH(QString, keys);
        QFETCH(int, code);
        QFETCH(Names, red);
        KeyFixture f;
        f.type(keys);
        QCOMPARE(f.module.SelectedSymbol, code);
        QCOMPARE(f.redLabels(), red);
    }

    // With a bar line chosen in the palette, letters place the last note chosen; a key then chooses a
    // note again.
    void lettersPlaceNotesWhateverIsChosen() {
        KeyFixture f;
        f.type("4");
        // Calls the slot a click on the label leads to, with the bar line's code.
        f.palette().onnotesymbolClicked(23);
        f.type("C");
        QCOMPARE(f.module.PageGrid.code(13, 2), 3);
        QCOMPARE(f.module.SelectedSymbol, 23);
        f.type(".");
        // The dot applies to the quaver last chosen as a note, 3, and not to the bar line, so the
        // choice becomes the dotted quaver, 10.
        QCOMPARE(f.module.SelectedSymbol, 10);
    }

    // The pitch display shows the cursor's cell as it shows the mouse's.
    void pitchDisplayFollowsTheCursor() {
        KeyFixture f;
        // Places an A flat and steps back onto it. Its frequency is a semitone below 440Hz, while
        // the name shown is that of the row, A1.
        f.type("- A Left");
        QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 101)->text(), QString("A1"));
        QVERIFY(control<PaletteLabel>(f.screen, "NoteFreq")->isVisible());
        QCOMPARE(control<PaletteLabel>(f.screen, "NoteFreq")->text(), QString("415.304Hz"));
        QVERIFY(control<PaletteLabel>(f.screen, "notesymbol", 100)->isVisible());
        QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 100)->text(), QString("qb"));
        // An empty cell still has a row, so the name stays, while the frequency and the symbol,
        // which need a note, are hidden.
        f.type("Right");
        QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 101)->text(), QString("A1"));
        QVERIFY(control<PaletteLabel>(f.screen, "NoteFreq")->isHidden());
        QVERIFY(control<PaletteLabel>(f.screen, "notesymbol", 100)->isHidden());
        // The mouse's values stay the mouse's.
        QCOMPARE(f.module.MouseRow, 0);
        QCOMPARE(f.module.MouseColumn, 0);
    }

    // Positions are given as row and column. The clicks build on one another: the symbol put at
    // row 20, column 10 by the first is picked up later.
    void cursorFollowsClicks() {
        KeyFixture f;
        // A placing click: the next column, on the pressed row (before a bar line snaps).
        f.press(Qt::LeftButton, cellCentre(20, 10));
        QCOMPARE(std::pair(f.cursor().row(), f.cursor().column()), std::pair(20, 11));
        f.module.SelectedSymbol = 23;
        // The bar line itself goes to a row of its own, but the cursor keeps the pressed row 40
        // and moves on to column 13.
        f.press(Qt::LeftButton, cellCentre(40, 12));
        QCOMPARE(std::pair(f.cursor().row(), f.cursor().column()), std::pair(40, 13));
        // A pick-up stays on its cell; a click on an empty cell with nothing chosen too.
        f.press(Qt::RightButton, cellCentre(20, 10));
        QCOMPARE(std::pair(f.cursor().row(), f.cursor().column()), std::pair(20, 10));
        // The right button on an empty cell leaves nothing chosen, which the next click needs:
        // with a symbol chosen it would place it and move the cursor to column 32.
        f.press(Qt::RightButton, cellCentre(60, 30));
        f.press(Qt::LeftButton, cellCentre(61, 31));
        QCOMPARE(std::pair(f.cursor().row(), f.cursor().column()), std::pair(61, 31));
        // A click on the key column leaves the cursor in the first music column.
        f.press(Qt::LeftButton, QPointF(570, cellCentre(10, 1).y()));
        QCOMPARE(std::pair(f.cursor().row(), f.cursor().column()), std::pair(10, 2));
        // The keys go on from there.
        f.module.SelectedSymbol = 5;
        f.type("C");
        QCOMPARE(f.module.PageGrid.code(13, 2), 5);
    }

    // Shift and a click select columns of one staff from the cursor; nothing is placed.
    void shiftClickSelects() {
        KeyFixture f;
        f.type("Right Right");
        const auto clickWithShift = [&f](QPointF at) {
            f.move(at);
            QTest::mouseClick(control<Picture1>(f.screen, "Picture1"), Qt::LeftButton, Qt::ShiftModifier,
                              f.picturePixels(at));
        };
        clickWithShift(cellCentre(16, 9));
        QCOMPARE(*f.cursor().selection(), (EditCursor::Selection{0, 0, 4, 9}));
        clickWithShift(cellCentre(16, 3));
        QCOMPARE(*f.cursor().selection(), (EditCursor::Selection{0, 0, 3, 4}));
        // Neither the page nor the undo stack may change, even though a crotchet is chosen and a
        // plain click there would place it.
        QCOMPARE(f.module.PageGrid.code(16, 3), 0);
        QCOMPARE(f.screen->edits().stack().count(), 0);
        // A click without Shift gives the selection up and works as a usual click.
        f.press(Qt::LeftButton, cellCentre(16, 20));
        QVERIFY(!f.cursor().selection());
    }

    // The cursor is outlined over the picture and the selection shaded, both outside the record.
    void cursorAndSelectionAreDrawn() {
        KeyFixture f(1.5);
        ::Picture1& picture = *control<Picture1>(*f.screen, "Picture1");
        // Checked once against the function that computes it and once against plain numbers, so a
        // mistake in that function shows as well. The height is 1142.5 - 995.5 = 147 twips.
        QCOMPARE(picture.cursorOutline(), PagePicture::cursorOutline(14, 2));
        const QRectF outline = picture.cursorOutline();
        QCOMPARE(outline,
                 QRectF(QPointF(610, 995.5), QPointF(890, 1142.5))); // a line spacing high, on row 14's line
        f.type("Right Down");
        QCOMPARE(picture.cursorOutline(), PagePicture::cursorOutline(15, 3));
        // Kept to be compared after the selection has come and gone: the outline and the shade are
        // drawn over the page and must leave no operations in its record.
        const QList<Surface::Op> record = f.surface().ops();

        // Grabs the widget anew on each call, so it sees the cursor and the shade as they are now,
        // and converts the position from twips to the widget's pixels.
        const auto pixel = [&picture](QPointF twips) {
            return picture.grab().toImage().pixelColor(picture.pixelsOf(twips).toPoint());
        };
        const QRectF now = picture.cursorOutline();
        QCOMPARE(pixel(QPointF(now.left(), now.center().y())), Picture1::CursorColour);
        QCOMPARE(pixel(QPointF(now.right(), now.center().y() + 20)), Picture1::CursorColour);
        // The outline's former place in column 2 has to be painted over once the cursor has moved
        // to column 3.
        QVERIFY(pixel(QPointF(outline.left(), outline.center().y())) != Picture1::CursorColour);

        // Taken before the selection so that the same cell can be compared with it shaded and
        // again afterwards.
        const QColor plain = pixel(cellCentre(61, 20));
        f.type("Ctrl+A");
        // One rectangle for each of the four staves. The one at index 2 covers columns 2 to 37 and
        // begins four line spacings above 4303, at 3715 twips.
        QCOMPARE(picture.selectionShade().size(), 4);
        QCOMPARE(picture.selectionShade()[2], PagePicture::selectionShade(2, 2, 37));
        QCOMPARE(picture.selectionShade()[2].top(), 4303 - 4 * 147); // from the separator above
        QVERIFY(pixel(cellCentre(61, 20)) != plain);
        QCOMPARE(pixel(cellCentre(61, 1)), plain); // the key column is not selected
        // Moving the cursor without Shift drops the selection. It also takes the cursor to column
        // 2, which is why the outline is expected there at the end, still on row 15.
        f.type("Home");
        QVERIFY(picture.selectionShade().isEmpty());
        QCOMPARE(pixel(cellCentre(61, 20)), plain);
        // Neither is part of the page's record, which Clear empties; the cursor stays.
        QCOMPARE(f.surface().ops(), record);
        QTest::mouseClick(control<QPushButton>(f.screen, "ClearIt"), Qt::LeftButton);
        QVERIFY(f.surface().ops().isEmpty());
        QCOMPARE(picture.cursorOutline(), PagePicture::cursorOutline(15, 2));
    }

    // A note placed by a key or a click is told, for whoever sounds it; other symbols are not.
    void notesPlacedAreTold() {
        KeyFixture f;
        QSignalSpy placed(f.screen.get(), &DrawScreen::notePlaced);
        // The rest shares column 3 with the E and the bar line goes to column 4; neither is told.
        // Two steps left return to the E on row 11, and moving it down is told as a note placed on
        // row 12.
        f.type("C Shift+E R | Left Left Alt+Down");
        f.press(Qt::LeftButton, cellCentre(40, 20));
        f.module.SelectedSymbol = 27;
        f.press(Qt::LeftButton, cellCentre(40, 21));
        // The signal's arguments are the row and the column, in the order in which the notes were
        // placed.
        QList<std::pair<int, int>> told;
        for (const QList<QVariant>& args : std::as_const(placed))
            told.append({args[0].toInt(), args[1].toInt()});
        QCOMPARE(told, (QList<std::pair<int, int>>{{13, 2}, {11, 3}, {12, 3}, {40, 20}}));
    }

    void damagedPasteChangesNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fault");
        QTest::newRow("words") << "a shopping list"
                               << "line 1: the text does not begin with \"Cantorix cells 1\"";
        QTest::newRow("cut short") << "Cantorix cells 1\ncolumns 2\nstaff 0\n1: C1=5\n"
                                   << "line 5: the text ends before column 2";
        // Well formed, but the rest would stand on the row of a pitch, over the page's C.
        QTest::newRow("a rest on a row of a pitch") << "Cantorix cells 1\ncolumns 1\nstaff 0\n1: C1=27\nend\n"
                                                    << "line 4: only a note stands on row C1";
    }
    void damagedPasteChangesNothing() {
        QFETCH(QString, text);
        QFETCH(QString, fault);
        KeyFixture f;
        f.type("C D");
        // A copy, so the paste cannot change it along with the page.
        const PageGrid before = f.module.PageGrid;
        QGuiApplication::clipboard()->setText(text);
        // Home puts the cursor on column 2, over the C, so a paste carried out in part would alter
        // a filled cell.
        f.type("Home Ctrl+V");
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].text, KeyboardEditing::NoCellsText.arg(fault));
        QCOMPARE(f.dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
        QCOMPARE(f.dialogs.beeps, 1);
        QCOMPARE(filledCells(f.module.PageGrid), filledCells(before));
        // The two steps are the typed notes; a refused paste adds none to undo.
        QCOMPARE(f.screen->edits().stack().count(), 2);
    }

    // What would fall past the last column is asked about first, by count; No changes nothing.
    void whatDoesNotFitIsAskedAbout_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("question");
        QTest::addColumn<Cells>("yes");
        // Three columns pasted at column 36 would need 36 to 38. C and D fit and the E is lost,
        // one symbol; the flag true picks the wording for a paste.
        QTest::newRow("paste past column 37")
            << "C D E Home Shift+Right Shift+Right Ctrl+C End Left Ctrl+V"
            << KeyboardEditing::lostText(1, true)
            << Cells{{13, 2, 5}, {12, 3, 5}, {11, 4, 5}, {13, 36, 5}, {12, 37, 5}};
        // The A on row 8 is too high for the bass staff and is the one lost, while the E on row 18
        // has row 30 there. As the selection leaves the cursor in column 3, the E is pasted into
        // that column.
        QTest::newRow("paste where the staff has no such row")
            << "Up Up Up Up Shift+A Down Down Down Down Down Down Down E Left Shift+Right Ctrl+C Tab Ctrl+V"
            << KeyboardEditing::lostText(1, true) << Cells{{8, 2, 5}, {18, 2, 5}, {30, 3, 5}};
        // At the last column the cursor does not move on, so C and D both stand in column 37 and
        // both are pushed out.
        QTest::newRow("insert with column 37 filled")
            << "End Shift+C D Home Insert" << KeyboardEditing::lostText(2, false) << Cells{};
        // Staff 0 loses its C in column 37, while the C of staff 2 moves from 36 to 37. One symbol
        // is lost although two staves have notes.
        QTest::newRow("insert on all staves") << "End C Tab Tab Left C Home Ctrl+Insert"
                                              << KeyboardEditing::lostText(1, false) << Cells{{61, 37, 5}};
    }
    void whatDoesNotFitIsAskedAbout() {
        QFETCH(QString, keys);
        QFETCH(QString, question);
        QFETCH(Cells, yes);
        // Each answer gets a fresh fixture, since the first run leaves its notes and undo steps
        // behind.
        for (Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Yes}) {
            KeyFixture f;
            // The last key is the one that brings up the question. It is held back so that the
            // page and the undo count can be taken just before it.
            const QStringList typed = keys.split(u' ');
            f.type(typed.mid(0, typed.size() - 1).join(u' '));
            const PageGrid before = f.module.PageGrid;
            const int steps = f.screen->edits().stack().count();
            f.dialogs.answers = {answer};
            f.type(typed.last());
            QCOMPARE(f.dialogs.shown.size(), 1);
            QCOMPARE(f.dialogs.shown[0].text, question);
            QCOMPARE(f.dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
            if (answer == Dialogs::Answer::No) {
                QCOMPARE(filledCells(f.module.PageGrid), filledCells(before));
                QCOMPARE(f.screen->edits().stack().count(), steps);
            } else {
                const Cells written = filledCells(f.module.PageGrid);
                QVERIFY2(std::is_permutation(written.begin(), written.end(), yes.begin(), yes.end()),
                         qPrintable(shown(written)));
                // The whole operation is one step, so a single undo takes it back.
                QCOMPARE(f.screen->edits().stack().count(), steps + 1);
            }
        }
    }

    // Notes that cannot be transposed stay, and the editor says how many; the others move in one step.
    void notesThatCannotMoveAreCounted() {
        // Works on one page throughout, so the counts of messages and undo steps add up from one
        // part to the next.
        KeyFixture f;
        // On the staff's top rows: F2 in column 2, F2 over E2 in column 3, C2 in column 4.
        f.type("Up Up Up Up Up Up Up Up Up Up Up F Shift+E F C Home Shift+Right Shift+Right");
        QCOMPARE(filledCells(f.module.PageGrid), (Cells{{3, 2, 5}, {3, 3, 5}, {4, 3, 5}, {6, 4, 5}}));
        // An octave needs seven rows and the lowest of these notes is on row 6, so none of the
        // four can move. With nothing changed, the undo count stays at the four typed notes.
        f.type("Ctrl+Alt+Up");
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].text,
                 QString("4 notes could not move: they would leave the staff or meet another symbol."));
        QCOMPARE(f.dialogs.shown[0].icon, Dialogs::Icon::Information);
        QCOMPARE(f.screen->edits().stack().count(), 4);
        // The E cannot become F on row 3, where the F of its chord stands, so it is written as E
        // sharp on row 4. All four notes change, hence no new message and one more undo step.
        f.type("Ctrl+Shift+Up");
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(filledCells(f.module.PageGrid), (Cells{{3, 2, 69}, {3, 3, 69}, {4, 3, 69}, {6, 4, 69}}));
        QCOMPARE(f.screen->edits().stack().count(), 5);
        // The two F sharps would need a row above the staff, and the E sharp would have to go to
        // the F's row. The three stay, while C sharp becomes a plain D on row 5, still one undo
        // step.
        f.type("Ctrl+Shift+Up");
        QCOMPARE(f.dialogs.shown.size(), 2);
        QCOMPARE(f.dialogs.shown[1].text, KeyboardEditing::stuckText(3));
        QCOMPARE(filledCells(f.module.PageGrid), (Cells{{3, 2, 69}, {3, 3, 69}, {4, 3, 69}, {5, 4, 5}}));
        QCOMPARE(f.screen->edits().stack().count(), 6);
        QCOMPARE(KeyboardEditing::stuckText(1),
                 QString("1 note could not move: it would leave the staff or meet another symbol."));
    }

    // The keys a palette label's tool tip names choose its symbol, as a click on it does.
    void paletteToolTipsNameTheirKeys() {
        KeyFixture f;
        // A tip has to end in one of two forms: "(key 4)" puts the key in group 1, "(keys 5 and
        // .)" in group 2. The group that is not used comes back empty, which is how the two are
        // told apart below.
        static const QRegularExpression named(QStringLiteral("\\((?:key (\\S)|keys (\\S) and \\.)\\)$"));
        for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 11, 14, 27}) {
            const QString tip = control<PaletteLabel>(f.screen, "notesymbol", code)->toolTip();
            const QRegularExpressionMatch m = named.match(tip);
            QVERIFY2(m.hasMatch(), qPrintable(tip));
            // Goes back to the plain quaver first. The dot is a switch, so one left from the code
            // before could turn the next one off.
            f.type("4");
            f.type(m.captured(1).isEmpty() ? m.captured(2) + QStringLiteral(" .") : m.captured(1));
            // A rest's key places it and leaves the note chosen; its choice is the palette's rest label.
            if (code == 27) {
                QCOMPARE(f.module.PageGrid.code(14, 2), 27);
                continue;
            }
            QCOMPARE(int(f.module.SelectedSymbol), code);
        }
        for (QLabel* sign : {static_cast<QLabel*>(control<PaletteLabel>(f.screen, "SharpSymbol", 5)),
                             static_cast<QLabel*>(control<PaletteLabel>(f.screen, "FlatSymbol", 5)),
                             static_cast<QLabel*>(control<PaletteLabel>(f.screen, "NaturalSymbol", 5))}) {
            // Takes what follows "(key " and cuts off the closing bracket, leaving the key's name
            // to be typed.
            const QString key = sign->toolTip().section(QStringLiteral("(key "), 1).chopped(1);
            // Chooses the crotchet, code 5, because the accidental labels looked at here are those
            // with index 5. An accidental left from the sign before is replaced by the new one.
            f.type("5");
            f.type(key);
            QCOMPARE(f.redLabels().contains(sign->objectName()), true);
        }
    }

    // Every key is one action's, once; Space and Escape play and stop, and nothing else.
    void keyTable() {
        // Checks that no key is bound twice, that no action is without one, and which actions own
        // Space and Escape with or without modifiers.
        KeyFixture f;
        std::set<QString> seen;
        std::map<QString, QString> playing;
        for (QAction* action : f.screen->keyActions()) {
            QVERIFY(!action->shortcuts().isEmpty());
            for (const QKeySequence& k : action->shortcuts()) {
                // insert() reports false for a key already seen, and the message then names that
                // key.
                QVERIFY2(seen.insert(k.toString()).second, qPrintable(k.toString()));
                if (k[0].key() == Qt::Key_Space || k[0].key() == Qt::Key_Escape)
                    playing[k.toString()] = action->text();
            }
        }
        // The total of all shortcuts, not of actions, as one action may have several. Adding or
        // removing a key means changing this number.
        QCOMPARE(seen.size(), std::size_t(63));
        const std::map<QString, QString> expected{
            {"Space", "&Play"}, {"Shift+Space", "Play from &Cursor"}, {"Esc", "&Stop"}};
        QCOMPARE(playing, expected);
    }

    // Pages typed on a selected page and saved: the file, byte for byte.
    void savedPages_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a tune on staff 0 and its bass") << "4 C D . E 3 F 5 G | 6 - A R Tab Left Left Left "
                                                           "Left Left Left Left Left 7 C + F Shift+Tab End |"
                                                        << "keys/TUNE01.TXT";
        // The copied bar is columns 2 to 5: the chord, two quavers and the bar line. Two Tabs take
        // it to staff 2, where it is raised by two semitones before everything goes down an
        // octave.
        QTest::newRow("a bar copied to the other staff pair, transposed")
            << "5 Shift+C Shift+E G 4 F E | Home Shift+Right Shift+Right Shift+Right Ctrl+C Tab Tab Ctrl+V "
               "Shift+Right Shift+Right Shift+Right Ctrl+Shift+Up Ctrl+Shift+Up Ctrl+A Ctrl+Alt+Down"
            << "keys/COPIED01.TXT";
        // The keys the end-to-end session types into the real window, and the page it checks.
        QFile session(QStringLiteral(CANTORIX_TEST_DATA "/keys/TUNE02.keys"));
        // The file is read while the rows are being built. The trim takes off its closing line
        // break, which would otherwise become part of the last key.
        QVERIFY(session.open(QIODevice::ReadOnly));
        QTest::newRow("the end-to-end session's page")
            << QString::fromLatin1(session.readAll()).trimmed() << "keys/TUNE02.TXT";
    }
    void savedPages() {
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        KeyFixture f;
        const QString path = dir.filePath(QStringLiteral("TYPED01.TXT"));
        // The page is chosen before the typing starts, so that SavePage writes to this path in the
        // temporary folder.
        f.selectPage(path);
        f.type(keys);
        f.screen->SavePage();
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QFile expected(QStringLiteral(CANTORIX_TEST_DATA "/") + stored);
        QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expected.fileName()));
        const QByteArray bytes = written.readAll();
        if (bytes != expected.readAll()) {
            // The page written is kept outside the test's own folder, which is deleted when the
            // test ends. An older copy has to go first because QFile::copy does not overwrite.
            QFile::remove(QDir::temp().filePath(QFileInfo(stored).fileName()));
            QFile::copy(path, QDir::temp().filePath(QFileInfo(stored).fileName()));
            QFAIL(qPrintable(QStringLiteral("%1 differs; the page written is in %2")
                                 .arg(stored, QDir::temp().filePath(QFileInfo(stored).fileName()))));
        }
        // Saving has to clear the mark of unsaved changes that the typing set.
        QCOMPARE(f.module.ChangesUnsaved, false);
        QCOMPARE(f.dialogs.beeps, 0);
        QVERIFY(f.dialogs.shown.isEmpty());
    }
};

CANTORIX_TEST(TestKeyboardEntry)
#include "test_keyboardentry.moc"
