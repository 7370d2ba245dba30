// The keyboard's cell cursor and its column selections.
#include "score/editcursor.h"

#include "testmain.h"

#include <QTest>

class TestEditCursor : public QObject {
    Q_OBJECT
private slots:
    void startsOnStaff0sMiddleLine() {
        EditCursor c;
        QCOMPARE(c.row(), 14);
        QCOMPARE(c.column(), 2);
        QCOMPARE(c.staff(), 0);
        QVERIFY(!c.selection());
    }

    // Wherever it is sent, it stands on a note row of the staff whose block holds the row, in a music
    // column.
    void movesOnlyWhereNotesGo_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toColumn");
        QTest::newRow("inside") << 40 << 20 << 40 << 20;
        QTest::newRow("above staff 0") << 0 << 2 << 3 << 2;
        QTest::newRow("separator 26 is staff 0's") << 26 << 5 << 25 << 5;
        QTest::newRow("separator 50 is staff 1's") << 50 << 5 << 49 << 5;
        QTest::newRow("row 51 opens staff 2") << 51 << 5 << 51 << 5;
        QTest::newRow("below the page") << 150 << 5 << 97 << 5;
        QTest::newRow("the key column") << 20 << 1 << 20 << 2;
        QTest::newRow("the labels") << 20 << 0 << 20 << 2;
        QTest::newRow("past the last music column") << 20 << 38 << 20 << 37;
    }
    void movesOnlyWhereNotesGo() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, toRow);
        QFETCH(int, toColumn);
        EditCursor c;
        c.moveTo(row, column);
        QCOMPARE(c.row(), toRow);
        QCOMPARE(c.column(), toColumn);
    }

    void stopsAtTheEdges() {
        EditCursor c;
        c.moveTo(28, 2);
        c.up();
        c.up();
        QCOMPARE(c.row(), 27); // staff 1's top row; Up does not leave the staff
        c.left();
        QCOMPARE(c.column(), 2);
        c.end();
        c.right();
        QCOMPARE(c.column(), 37);
        c.moveTo(96, 10);
        c.down();
        c.down();
        QCOMPARE(c.row(), 97);
        c.home();
        QCOMPARE(c.column(), 2);
    }

    // The next staff at the same place on it: the same distance from its middle line.
    void tabKeepsThePlaceOnTheStaff() {
        EditCursor c;
        c.moveTo(9, 12); // five rows above staff 0's middle line
        const int expected[] = {33, 57, 81, 9};
        for (int row : expected) {
            c.nextStaff();
            QCOMPARE(c.row(), row);
            QCOMPARE(c.column(), 12);
        }
        c.previousStaff();
        QCOMPARE(c.row(), 81);
        QCOMPARE(c.staff(), 3);
    }

    void selectionsGrowFromTheirAnchor() {
        EditCursor c;
        c.moveTo(40, 10);
        c.selectTo(40, 12);
        QCOMPARE(*c.selection(), (EditCursor::Selection{1, 1, 10, 12}));
        c.selectTo(40, 7); // past the anchor: the other side of it
        QCOMPARE(*c.selection(), (EditCursor::Selection{1, 1, 7, 10}));
        QCOMPARE(c.column(), 7);
        // A Shift+click on another staff selects there, from the same anchor.
        c.selectTo(60, 11);
        QCOMPARE(*c.selection(), (EditCursor::Selection{2, 2, 10, 11}));
        c.clearSelection();
        QCOMPARE(c.selectionOrCursorColumn(), (EditCursor::Selection{2, 2, 11, 11}));
        c.selectAll();
        QCOMPARE(*c.selection(), (EditCursor::Selection{0, 3, 2, 37}));
        QCOMPARE(c.selection()->columnCount(), 36);
    }
};

CANTORIX_TEST(TestEditCursor)
#include "test_editcursor.moc"
