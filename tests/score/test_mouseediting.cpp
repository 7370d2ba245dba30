// Presses over the staves against a view that writes down what it is told: the cells, the page's
// history, the page marked changed, and where the keyboard's cursor goes on.
#include "editingfixture.h"

#include "testmain.h"

using namespace GridCells;

namespace {

// The key sign `code` in column 1 of rows, as a press in the key column leaves it.
Cells keyColumn(int code, const QList<int>& rows) {
    // The cells come out in the order of the rows given, and the callers below pass them from the
    // top row down. With code 29 and rows 7 and 14 the list is {7, 1, 29}, {14, 1, 29}.
    Cells cells;
    for (int r : rows)
        cells.append({r, 1, code});
    return cells;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another with _data added feeds
// it rows. Each run builds its own EditingFixture, so neither the choice in hand, the history nor
// what the views were told carries over from one row to the next.
class TestMouseEditing : public QObject {
    Q_OBJECT
private slots:
    // The left button places what is chosen (the middle of the cell unless x is given, in twips).
    void place_data() {
        // The values streamed into a row below must follow these columns in number, order and
        // type, and place() fetches them by the same names. That is why empty values are written
        // out as Cells{} or QStringList{}.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("x");
        QTest::addColumn<Cells>("before");
        QTest::addColumn<Cells>("after");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<bool>("note");
        QTest::addColumn<int>("placedRow");
        // Where the keyboard's cursor stands after the press. It can differ from both the pressed
        // cell and the cell that was filled.
        QTest::addColumn<Cursor>("cursor");

        QTest::newRow("a crotchet on G0")
            << 5 << 16 << 10 << -1.0 << Cells{} << Cells{{16, 10, 5}}
            << QStringList{"pressed 16", "name 'G'", "placed 16"} << QStringList{"place crotchet"} << true
            << true << 16 << Cursor{16, 11};
        // The new note replaces the crotchet in the cell, and one undo has to bring the crotchet
        // back, since place() compares with the cells from before at the end.
        QTest::newRow("a flat minim over another note")
            << 36 << 20 << 5 << -1.0 << Cells{{20, 5, 5}} << Cells{{20, 5, 36}}
            << QStringList{"pressed 20", "name 'C'", "placed 20"} << QStringList{"place flat minim"} << true
            << true << 20 << Cursor{20, 6};
        // The cursor does not go past column 37. A note in column 10 sends it on to 11, but here
        // it stays where the press was.
        QTest::newRow("a note on staff 3")
            << 5 << 90 << 37 << -1.0 << Cells{} << Cells{{90, 37, 5}}
            << QStringList{"pressed 90", "name 'G'", "placed 90"} << QStringList{"place crotchet"} << true
            << true << 90 << Cursor{90, 37};
        // Placed and note are true although no cell changes, so the result speaks of the press
        // being accepted and the history of cells that really differ.
        QTest::newRow("the same note again: no step, but the cursor goes on")
            << 5 << 16 << 10 << -1.0 << Cells{{16, 10, 5}} << Cells{{16, 10, 5}}
            << QStringList{"pressed 16", "name 'G'", "placed 16"} << QStringList{} << true << true << 16
            << Cursor{16, 11};
        // The view is still told "placed 2", so that message alone does not prove that a cell was
        // filled. The cursor cannot stand on row 2 either and is brought down to row 3.
        QTest::newRow("a note above row 3 stays out")
            << 5 << 2 << 10 << -1.0 << Cells{} << Cells{} << QStringList{"pressed 2", "placed 2"}
            << QStringList{} << false << false << 0 << Cursor{3, 10};
        // Column 1 takes no notes, though the press itself is reported. The cursor ends in column
        // 2, the first music column.
        QTest::newRow("a note in column 1 past the key area: nothing placed")
            << 5 << 20 << 1 << 570.0 << Cells{} << Cells{} << QStringList{"pressed 20"} << QStringList{}
            << false << false << 0 << Cursor{20, 2};
        // At 320 twips with a note in hand the press stops early: the view hears no "pressed",
        // just the emptied name. The cursor still moves to the clicked row.
        QTest::newRow("a note left of the key area: only the name goes")
            << 5 << 16 << 1 << 320.0 << Cells{} << Cells{} << QStringList{"name ''"} << QStringList{} << false
            << false << 0 << Cursor{16, 2};
        // One press fills four cells in one step. The rows go 7, 14, 21 and then 26, not 28, so
        // the last row of this block cannot be had by adding seven again.
        QTest::newRow("a key flat on B1: every B of the row block")
            << 29 << 14 << 1 << 450.0 << Cells{} << keyColumn(29, {7, 14, 21, 26})
            << QStringList{"pressed 14", "name 'B'", "placed 14", "redraw notes"}
            << QStringList{"place key-signature flat on B"} << true << false << 14 << Cursor{14, 2};
        // The result still gives the pressed column 0, while the signs stand in column 1. A key
        // sign in hand is accepted as far left as 150 twips, where a note at 320 is turned away.
        QTest::newRow("a key sharp pressed in column 0 goes to column 1")
            << 28 << 10 << 0 << 150.0 << Cells{} << keyColumn(28, {3, 10, 17, 24})
            << QStringList{"pressed 10", "name 'F'", "placed 10", "redraw notes"}
            << QStringList{"place key-signature sharp on F"} << true << false << 10 << Cursor{10, 2};
        // The pressed row is the topmost F of its block and the other three follow seven rows
        // apart, so the loop over the rows must take in row 98 itself.
        QTest::newRow("a key flat on staff 3 reaches its last row")
            << 29 << 77 << 1 << 450.0 << Cells{} << keyColumn(29, {77, 84, 91, 98})
            << QStringList{"pressed 77", "name 'F'", "placed 77", "redraw notes"}
            << QStringList{"place key-signature flat on F"} << true << false << 77 << Cursor{77, 2};
        // Rows 0 to 2 have no note name, so they are filled together as one block. For the same
        // reason no name is told and the step's text ends without "on". The cursor is brought from
        // row 1 down to row 3.
        QTest::newRow("a key flat above the staves: the unlabelled rows")
            << 29 << 1 << 1 << 450.0 << Cells{} << keyColumn(29, {0, 1, 2})
            << QStringList{"pressed 1", "placed 1", "redraw notes"} << QStringList{"place key-signature flat"}
            << true << false << 1 << Cursor{3, 2};
        // Nothing was placed, so the cursor stays in column 2 instead of going on to column 3.
        QTest::newRow("a key sign in a music column: nothing placed")
            << 29 << 14 << 2 << 650.0 << Cells{} << Cells{} << QStringList{"pressed 14"} << QStringList{}
            << false << false << 0 << Cursor{14, 2};
        // The sign has one fixed row on each staff: a press on row 40 lands on row 30, and one on
        // row 10 in the next case lands on row 4. The cursor keeps the pressed row, not the
        // snapped one.
        QTest::newRow("a bar line snaps to its staff's row")
            << 23 << 40 << 12 << -1.0 << Cells{} << Cells{{30, 12, 23}}
            << QStringList{"pressed 40", "placed 30"} << QStringList{"place bar line"} << true << false << 30
            << Cursor{40, 13};
        QTest::newRow("a bar line in column 1")
            << 23 << 10 << 1 << 570.0 << Cells{} << Cells{{4, 1, 23}} << QStringList{"pressed 10", "placed 4"}
            << QStringList{"place bar line"} << true << false << 4 << Cursor{10, 2};
        // Row 26 belongs to no staff, so there is no staff row to snap to. The cursor may not rest
        // there and goes up to row 25.
        QTest::newRow("a bar line on a separator row stays there")
            << 23 << 26 << 12 << -1.0 << Cells{} << Cells{{26, 12, 23}}
            << QStringList{"pressed 26", "placed 26"} << QStringList{"place bar line"} << true << false << 26
            << Cursor{25, 13};
        // The fixed row depends on the sign as well as the staff: on the same staff a bar line
        // goes to row 4 and a start repeat to row 14.
        QTest::newRow("a start repeat")
            << 25 << 20 << 12 << -1.0 << Cells{} << Cells{{14, 12, 25}}
            << QStringList{"pressed 20", "placed 14"} << QStringList{"place start of a repeated section"}
            << true << false << 14 << Cursor{20, 13};
        // The top row is the edge case for finding the staff: row 27 must count as staff 1 and not
        // as the separator just above it. The sign lands ten rows below the press.
        QTest::newRow("an end repeat on staff 1's top row")
            << 26 << 27 << 12 << -1.0 << Cells{} << Cells{{37, 12, 26}}
            << QStringList{"pressed 27", "placed 37"} << QStringList{"place end of a repeated section"}
            << true << false << 37 << Cursor{27, 13};
        QTest::newRow("a rest on staff 2")
            << 27 << 73 << 12 << -1.0 << Cells{} << Cells{{61, 12, 27}}
            << QStringList{"pressed 73", "placed 61"} << QStringList{"place rest"} << true << false << 61
            << Cursor{73, 13};
        // An erase is also told as "placed 16" and gives its row, but the result's placed flag is
        // false and the cursor does not go on. The note in the row below must survive.
        QTest::newRow("erase with nothing chosen")
            << 0 << 16 << 10 << -1.0 << Cells{{16, 10, 5}, {17, 10, 5}} << Cells{{17, 10, 5}}
            << QStringList{"pressed 16", "name 'G'", "placed 16"} << QStringList{"erase"} << false << false
            << 16 << Cursor{16, 10};
        // The 0 for the placed row is a filler. With no step and nothing placed, place() does not
        // compare it.
        QTest::newRow("erase of an empty cell: no step")
            << 0 << 16 << 10 << -1.0 << Cells{} << Cells{}
            << QStringList{"pressed 16", "name 'G'", "placed 16"} << QStringList{} << false << false << 0
            << Cursor{16, 10};
    }
    void place() {
        QFETCH(int, chosen);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(double, x);
        QFETCH(Cells, before);
        QFETCH(Cells, after);
        QFETCH(QStringList, told);
        QFETCH(QStringList, history);
        QFETCH(bool, placed);
        QFETCH(bool, note);
        QFETCH(int, placedRow);
        QFETCH(Cursor, cursor);

        EditingFixture f;
        f.fill(before);
        f.module.SelectedSymbol = chosen;
        // The click comes after the cells and the choice are set, since both decide what the press
        // does. Filling the page makes no step, so the history holds the press alone.
        const MouseEditing::PressResult result = f.click(MouseEditing::LeftButton, row, column, x);

        QCOMPARE(f.cells(), after);
        // The whole list is compared, so an extra message, a missing one or a changed order fails
        // the row.
        QCOMPARE(f.mouseView.told, told);
        QCOMPARE(f.history(), history);
        // Row and column are those of the press even when the symbol went elsewhere. For the bar
        // line pressed on row 40, row is 40 and placedRow is 30.
        QCOMPARE(result.row, row);
        QCOMPARE(result.column, column);
        QCOMPARE(result.placed, placed);
        QCOMPARE(result.note, note);
        // An erase that changed a cell has a history but is not placed, and the same note again is
        // placed without a history. In both the row must be right, hence the "or".
        if (!history.isEmpty() || placed) QCOMPARE(result.placedRow, placedRow);
        // The choice stays in hand, and the keyboard goes on from the click.
        QCOMPARE(f.module.SelectedSymbol, chosen);
        // The cursor follows the click even when nothing was placed, and the keyboard's view must
        // hear of it exactly once.
        QCOMPARE(f.cursorCell(), cursor);
        QCOMPARE(f.keyView.told,
                 QStringList{QStringLiteral("cursor %1,%2 by click").arg(cursor.first).arg(cursor.second)});
        // A redo of the step leaves the cursor where the click left it when the press placed a symbol.
        if (!history.isEmpty()) {
            // The step holds a cursor position just for a placed symbol; an erase leaves it empty.
            // The position is passed through an EditCursor before it is compared, so the stored
            // one need not already be a cell where the cursor may stand.
            const auto& next = f.step(0)->cursorAfter();
            QCOMPARE(next.has_value(), placed);
            if (next) {
                EditCursor there;
                there.moveTo(next->row, next->column);
                QCOMPARE((Cursor{there.row(), there.column()}), cursor);
            }
        }
        // Undone, the page is as it was.
        f.edits.stack().undo();
        // Rows without a step hold here too, because an undo with nothing on the stack does
        // nothing and their cells never changed.
        QCOMPARE(f.cells(), before);
    }

    // The right button takes up the symbol under the last move and puts it in hand.
    void pickUp_data() {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<Cells>("before");
        QTest::addColumn<QList<Cursor>>("moves"); // before the press
        QTest::addColumn<Cursor>("pressed");
        QTest::addColumn<double>("x");
        QTest::addColumn<Cells>("after");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<int>("inHand");

        // These are the same four cells that placing a key flat on B leaves in place_data(), so
        // the removal is tested against what a press really writes.
        const Cells flatsOnB = keyColumn(29, {7, 14, 21, 26});
        QTest::newRow("a flat crotchet")
            << 5 << Cells{{16, 10, 37}, {17, 10, 5}} << QList<Cursor>{{16, 10}} << Cursor{16, 10} << -1.0
            << Cells{{17, 10, 5}} << QStringList{"pressed 16", "choice 37", "picked up 37 at 16,10"}
            << QStringList{"pick up flat crotchet"} << 37;
        QTest::newRow("a bar line, with nothing chosen")
            << 0 << Cells{{30, 12, 23}} << QList<Cursor>{{30, 12}} << Cursor{30, 12} << -1.0 << Cells{}
            << QStringList{"pressed 30", "choice 23", "picked up 23 at 30,12"}
            << QStringList{"pick up bar line"} << 23;
        // Move and press are on different cells, each with its own symbol. The view is told row 30
        // for the press but 16,10 for the pick-up, and the 7 at 30,20 stays.
        QTest::newRow("the cell of the last move, not the pressed one")
            << 5 << Cells{{16, 10, 6}, {30, 20, 7}} << QList<Cursor>{{16, 10}} << Cursor{30, 20} << -1.0
            << Cells{{30, 20, 7}} << QStringList{"pressed 30", "choice 6", "picked up 6 at 16,10"}
            << QStringList{"pick up semibreve"} << 6;
        // The crotchet in hand is lost: the choice becomes 0 and no step is made, though the view
        // is asked to drop the highlights and redraw the notes.
        QTest::newRow("an empty cell: nothing in hand, the palette's marks gone")
            << 5 << Cells{{16, 10, 5}} << QList<Cursor>{{16, 10}, {40, 20}} << Cursor{40, 20} << -1.0
            << Cells{{16, 10, 5}} << QStringList{"pressed 40", "no highlights", "redraw notes"}
            << QStringList{} << 0;
        // The flat on row 40 is of the same kind but in another row block, so it must stay. At 300
        // twips the press counts because a key sign is in hand; the last case, at 320 with a note,
        // is refused.
        QTest::newRow("a key flat with a key sign chosen: every B of its row block")
            << 29 << flatsOnB + Cells{{40, 1, 29}} << QList<Cursor>{{14, 1}} << Cursor{14, 1} << 300.0
            << Cells{{40, 1, 29}}
            << QStringList{"pressed 14", "clear", "redraw page", "choice 29", "picked up 29 at 14,1"}
            << QStringList{"remove key-signature flat on B"} << 29;
        QTest::newRow("a key flat with a note chosen, past the key area")
            << 5 << flatsOnB << QList<Cursor>{{21, 1}} << Cursor{21, 1} << 570.0 << Cells{}
            << QStringList{"pressed 21", "clear", "redraw page", "choice 29", "picked up 29 at 21,1"}
            << QStringList{"remove key-signature flat on B"} << 29;
        // The page holds sharps on F in two blocks. Pressing row 84 takes rows 77, 84, 91 and 98
        // and leaves 3, 10, 17 and 24.
        QTest::newRow("a key sharp of staff 3 down to row 98; staff 0's stay")
            << 5 << keyColumn(28, {3, 10, 17, 24, 77, 84, 91, 98}) << QList<Cursor>{{84, 1}} << Cursor{84, 1}
            << 570.0 << keyColumn(28, {3, 10, 17, 24})
            << QStringList{"pressed 84", "clear", "redraw page", "choice 28", "picked up 28 at 84,1"}
            << QStringList{"remove key-signature sharp on F"} << 28;
        // With a key sign in hand the press is reported, but unlike a left press in column 0 it
        // does not reach over to column 1. The choice stays 29.
        QTest::newRow("the label column: nothing taken")
            << 29 << flatsOnB << QList<Cursor>{{14, 0}} << Cursor{14, 0} << 100.0 << flatsOnB
            << QStringList{"pressed 14"} << QStringList{} << 29;
        QTest::newRow("left of the key area with a note chosen: only the name goes")
            << 5 << flatsOnB << QList<Cursor>{{14, 1}} << Cursor{14, 1} << 320.0 << flatsOnB
            << QStringList{"name ''"} << QStringList{} << 5;
    }
    void pickUp() {
        QFETCH(int, chosen);
        QFETCH(Cells, before);
        QFETCH(QList<Cursor>, moves);
        QFETCH(Cursor, pressed);
        QFETCH(double, x);
        QFETCH(Cells, after);
        QFETCH(QStringList, told);
        QFETCH(QStringList, history);
        QFETCH(int, inHand);

        EditingFixture f;
        f.fill(before);
        f.module.SelectedSymbol = chosen;
        f.module.GridShown = true;
        for (const Cursor& at : moves)
            f.moveTo(at.first, at.second);
        // The press is made without a move of its own, so that the last of the moves above decides
        // which cell is taken.
        const MouseEditing::PressResult result =
            f.pressHere(MouseEditing::RightButton, pressed.first, pressed.second, x);

        QCOMPARE(f.cells(), after);
        QCOMPARE(f.mouseView.told, told);
        QCOMPARE(f.history(), history);
        QCOMPARE(f.module.SelectedSymbol, inHand);
        // A list of one message means the press took nothing up and did not empty the hand, as in
        // the label column. The saved choice is then not expected to follow.
        if (f.mouseView.told.size() > 1) QCOMPARE(f.module.SavedSymbol, inHand);
        QVERIFY(!result.placed);
        QVERIFY(!result.note);
        // A key sign's removal draws the page anew, without the grid lines.
        QCOMPARE(f.module.GridShown, !told.contains("redraw page"));
        // Nothing was placed: the cursor stays on the pressed cell (or the first music column).
        QCOMPARE(f.cursorCell(), (Cursor{pressed.first, std::max(pressed.second, 2)}));
        if (!history.isEmpty()) {
            // A pick-up records no cursor position, and a single undo must bring back the whole
            // key signature, not just the pressed cell.
            QVERIFY(!f.step(0)->cursorAfter());
            f.edits.stack().undo();
            QCOMPARE(f.cells(), before);
        }
    }

    // What is in hand after a pick-up is placed by the next left press.
    void pickedUpGoesDownElsewhere() {
        EditingFixture f;
        f.fill({{16, 10, 37}});
        f.click(MouseEditing::RightButton, 16, 10);
        // Drops what the pick-up told the view, so the comparison below covers the left press
        // alone. The history is not cleared and shows both steps.
        f.mouseView.told.clear();
        const MouseEditing::PressResult result = f.click(MouseEditing::LeftButton, 20, 14);
        QCOMPARE(f.cells(), (Cells{{20, 14, 37}}));
        QVERIFY(result.note);
        QCOMPARE(f.mouseView.told, (QStringList{"pressed 20", "name 'C'", "placed 20"}));
        QCOMPARE(f.history(), (QStringList{"pick up flat crotchet", "place flat crotchet"}));
        QCOMPARE(f.module.SavedSymbol, 37);
    }

    // Every press past the key area marks a selected page changed, whether or not a cell changes; a
    // press that changes one is a step of its own. With no page selected nothing is unsaved.
    void pageMarkedChanged_data() {
        QTest::addColumn<bool>("pageSelected");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<Cells>("before");
        QTest::addColumn<Cursor>("pressed");
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("clean");

        const int left = MouseEditing::LeftButton;
        const int right = MouseEditing::RightButton;
        QTest::newRow("a note placed")
            << true << left << 5 << Cells{} << Cursor{16, 10} << -1.0 << true << 1 << false;
        QTest::newRow("a note placed, no page")
            << false << left << 5 << Cells{} << Cursor{16, 10} << -1.0 << false << 1 << false;
        // The stack is empty and yet not clean: the press withdraws the clean state without adding
        // a step. Without a page, in the next case, the stack stays clean.
        QTest::newRow("the same note again")
            << true << left << 5 << Cells{{16, 10, 5}} << Cursor{16, 10} << -1.0 << true << 0 << false;
        QTest::newRow("the same note again, no page")
            << false << left << 5 << Cells{{16, 10, 5}} << Cursor{16, 10} << -1.0 << false << 0 << true;
        QTest::newRow("an empty cell erased")
            << true << left << 0 << Cells{} << Cursor{16, 10} << -1.0 << true << 0 << false;
        QTest::newRow("a note in column 1")
            << true << left << 5 << Cells{} << Cursor{16, 1} << 570.0 << true << 0 << false;
        QTest::newRow("a note in column 1, no page")
            << false << left << 5 << Cells{} << Cursor{16, 1} << 570.0 << false << 0 << true;
        QTest::newRow("a key sign in a music column")
            << true << left << 29 << Cells{} << Cursor{14, 2} << 650.0 << true << 0 << false;
        // This press ends before the page is marked, so even a selected page stays unchanged.
        QTest::newRow("left of the key area")
            << true << left << 5 << Cells{} << Cursor{16, 1} << 320.0 << false << 0 << true;
        QTest::newRow("a note picked up")
            << true << right << 5 << Cells{{16, 10, 5}} << Cursor{16, 10} << -1.0 << true << 1 << false;
        QTest::newRow("nothing to pick up")
            << true << right << 5 << Cells{} << Cursor{16, 10} << -1.0 << true << 0 << false;
        // Marked changed by the press, though the history is left as it was.
        QTest::newRow("the label column")
            << true << right << 29 << Cells{} << Cursor{14, 0} << 100.0 << true << 0 << true;
    }
    void pageMarkedChanged() {
        QFETCH(bool, pageSelected);
        QFETCH(int, button);
        QFETCH(int, chosen);
        QFETCH(Cells, before);
        QFETCH(Cursor, pressed);
        QFETCH(double, x);
        QFETCH(bool, changed);
        QFETCH(int, steps);
        QFETCH(bool, clean);

        EditingFixture f;
        // The page is selected before the press, because the press looks at the selection to
        // decide whether to mark it. The check that follows also makes sure that a new fixture
        // starts with none.
        if (pageSelected) f.selectPage();
        QCOMPARE(MouseEditing::pageSelected(f.module), pageSelected);
        f.fill(before);
        f.module.SelectedSymbol = chosen;
        f.click(button, pressed.first, pressed.second, x);

        // The flag, the number of steps and the clean state are checked apart because they can
        // disagree: a note placed with no page gives no unsaved change, yet one step and a stack
        // that is not clean.
        QCOMPARE(f.module.ChangesUnsaved, changed);
        QCOMPARE(f.edits.stack().count(), steps);
        QCOMPARE(f.edits.stack().isClean(), clean);
        // Notes written with no page selected are in no file.
        QCOMPARE(f.edits.hasUnfiledEdits(), !pageSelected && steps > 0);
    }

    // Undone back to the page as saved, nothing is unsaved; a press that changed nothing after the
    // save is a change that no undo takes back.
    void savedPageAgain() {
        EditingFixture f;
        f.selectPage();
        f.click(MouseEditing::LeftButton, 16, 10);
        // The save point now lies after one step. The undo of the second press returns to it, and
        // the redo leaves it again.
        f.edits.pageSaved();
        QVERIFY(!f.module.ChangesUnsaved);
        f.click(MouseEditing::LeftButton, 18, 11);
        QVERIFY(f.module.ChangesUnsaved);
        f.edits.stack().undo();
        QVERIFY(f.edits.stack().isClean());
        QVERIFY(!f.module.ChangesUnsaved);
        f.edits.stack().redo();
        QVERIFY(f.module.ChangesUnsaved);
        f.edits.stack().undo();

        // With 0 in hand the left button erases, and the cell at 30,30 is empty, so this press
        // changes no cell.
        f.module.SelectedSymbol = 0;
        f.click(MouseEditing::LeftButton, 30, 30);
        // The two steps are the first note and the undone second one, which can still be redone.
        QCOMPARE(f.edits.stack().count(), 2);
        QVERIFY(f.module.ChangesUnsaved);
        QVERIFY(!f.edits.stack().isClean());
        // The undo and redo go from one step to none and back to one, which is where the page was
        // saved. If the stack still kept that save point, it would be clean again here.
        f.edits.stack().undo();
        f.edits.stack().redo();
        QVERIFY(!f.edits.stack().isClean());
        QVERIFY(f.module.ChangesUnsaved);
    }

    // Redo (the redraw button): the grid lines go, the choice is kept as saved, the page drawn anew.
    void redrawPage() {
        EditingFixture f;
        f.module.GridShown = true;
        f.module.SelectedSymbol = 6;
        f.module.SavedSymbol = 0;
        f.fill({{16, 10, 5}});
        // Called directly, without a press. The drawing is left to the view, so the cells and the
        // history must come out untouched.
        MouseEditing::redrawPage(f.module, f.mouseView);
        QVERIFY(!f.module.GridShown);
        QCOMPARE(f.module.SavedSymbol, 6);
        QCOMPARE(f.mouseView.told, QStringList{"redraw page"});
        QCOMPARE(f.cells(), (Cells{{16, 10, 5}}));
        QCOMPARE(f.edits.stack().count(), 0);
    }

    // An empty path and the start text both mean that no page is selected, so testing for an empty
    // path alone would not be enough.
    void pageSelected_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("selected");
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("the start text") << "No File Selected Yet" << false;
        QTest::newRow("a page") << "/pages/THEME01.TXT" << true;
    }
    void pageSelected() {
        QFETCH(QString, path);
        QFETCH(bool, selected);
        EditingFixture f;
        // The path is set as plain text and no file is made for it, so the answer rests on the
        // text alone.
        f.module.selectedPath() = path;
        QCOMPARE(MouseEditing::pageSelected(f.module), selected);
    }
};

// The class has Q_OBJECT and is declared in a .cpp, so the generated .moc must be included below
// it; without that the build lacks its meta-object code.
CANTORIX_TEST(TestMouseEditing)
#include "test_mouseediting.moc"
