// Whole columns of staves emptied, put in and taken out.
#include "score/columnedits.h"
#include "score/gridedit.h"
#include "score/pagegrid.h"
#include "score/staffgeometry.h"

#include "support/gridcells.h"
#include "testmain.h"

#include <QTest>

using namespace GridCells;

namespace {

// The page comes in by value, so redo() writes into this copy and the caller's page stays as it
// was, ready to be compared with what the changes say they replace.
PageGrid applied(PageGrid g, const QList<GridEdit::Change>& changes) {
    GridEdit(g, GridEdit::Kind::Cells, changes, QString()).redo();
    return g;
}

// A key flat in column 1 of staff 1, a note in each staff at column 5, staff 1's rows 26 and 50 (its
// block's edges: row 26 is staff 0's) filled at column 6, and symbols in column 37 and, off the page,
// column 38.
const Cells kPage = {{34, 1, 29}, {13, 5, 5},  {39, 5, 4},  {62, 5, 6},  {86, 5, 7},   {26, 6, 3},
                     {27, 6, 3},  {50, 6, 27}, {13, 37, 5}, {40, 37, 5}, {30, 37, 23}, {40, 38, 5}};

} // namespace

class TestColumnEdits : public QObject {
    Q_OBJECT
private slots:
    // The blocks differ in size: staff 0 has the 27 rows 0 to 26, staff 1 the 24 rows 27 to 50. A
    // separator row goes with the staff above it, so a symbol on row 26 moves with staff 0.
    void blocks() {
        QCOMPARE(StaffGeometry::staff(0).block.first, 0);
        QCOMPARE(StaffGeometry::staff(0).block.last, 26);
        QCOMPARE(StaffGeometry::staff(1).block.first, 27);
        QCOMPARE(StaffGeometry::staff(1).block.last, 50);
        QCOMPARE(StaffGeometry::staff(3).block.first, 75);
        QCOMPARE(StaffGeometry::staff(3).block.last, 98);
    }

    void insertAndRemove_data() {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("firstStaff");
        QTest::addColumn<int>("lastStaff");
        QTest::addColumn<int>("column");
        QTest::addColumn<Cells>("after");
        QTest::addColumn<int>("lost");

        // Staff 1's symbols on rows 30 and 40 cannot move on from column 37 and count as lost.
        // Staff 0's on row 13 stays, and so does the one in column 38, neither moved nor counted.
        QTest::newRow("insert on staff 1: its rows move, column 37's two symbols go")
            << true << 1 << 1 << 5 << Cells{{34, 1, 29}, {13, 5, 5}, {39, 6, 4},  {62, 5, 6},  {86, 5, 7},
                                            {26, 6, 3},  {27, 7, 3}, {50, 7, 27}, {13, 37, 5}, {40, 38, 5}}
            << 2;
        QTest::newRow("insert on all staves")
            << true << 0 << 3 << 5 << Cells{{34, 1, 29}, {13, 6, 5}, {39, 6, 4},  {62, 6, 6}, {86, 6, 7},
                                            {26, 7, 3},  {27, 7, 3}, {50, 7, 27}, {40, 38, 5}}
            << 3;
        QTest::newRow("insert after a staff's last symbol changes nothing")
            << true << 2 << 2 << 7 << kPage << 0;
        QTest::newRow("insert at column 37")
            << true << 0 << 0 << 37 << kPage.mid(0, 8) + Cells{{40, 37, 5}, {30, 37, 23}, {40, 38, 5}} << 1;
        // "lost" counts what an insertion pushes off the end, so it is 0 here although the note on
        // row 13, column 5 is taken out.
        QTest::newRow("remove on staff 0: its column 5 goes, the rest moves left")
            << false << 0 << 0 << 5
            << Cells{{34, 1, 29}, {39, 5, 4},  {62, 5, 6},  {86, 5, 7},   {26, 5, 3}, {27, 6, 3},
                     {50, 6, 27}, {13, 36, 5}, {40, 37, 5}, {30, 37, 23}, {40, 38, 5}}
            << 0;
        // Column 37 is left empty after the move to 36: the symbol in column 38 is not drawn in.
        QTest::newRow("remove on all staves")
            << false << 0 << 3 << 6 << Cells{{34, 1, 29}, {13, 5, 5},  {39, 5, 4},   {62, 5, 6}, {86, 5, 7},
                                             {13, 36, 5}, {40, 36, 5}, {30, 36, 23}, {40, 38, 5}}
            << 0;
        QTest::newRow("remove at column 2: the key column stays")
            << false << 1 << 1 << 2
            << Cells{{34, 1, 29}, {13, 5, 5},  {39, 4, 4},  {62, 5, 6},  {86, 5, 7},   {26, 6, 3},
                     {27, 5, 3},  {50, 5, 27}, {13, 37, 5}, {40, 36, 5}, {30, 36, 23}, {40, 38, 5}}
            << 0;
    }
    void insertAndRemove() {
        QFETCH(bool, insert);
        QFETCH(int, firstStaff);
        QFETCH(int, lastStaff);
        QFETCH(int, column);
        QFETCH(Cells, after);
        QFETCH(int, lost);
        const PageGrid page = pageOf(kPage);
        const ColumnEdits::Result result =
            insert ? ColumnEdits::insertColumn(page, firstStaff, lastStaff, column)
                   : ColumnEdits::removeColumn(page, firstStaff, lastStaff, column);
        QCOMPARE(filled(applied(page, result.changes)), filled(pageOf(after)));
        QCOMPARE(result.lost, lost);
        // The list itself has rules too: music columns 2 to 37, no change that changes nothing,
        // and a true "before", which is what an undo has to put back.
        for (const GridEdit::Change& c : result.changes) {
            QVERIFY(c.column >= 2 && c.column <= 37);
            QVERIFY(c.before != c.after);
            QCOMPARE(c.before, page.code(c.row, c.column));
        }
    }

    // Put in and taken out again at the same column: the page as it was, but for what fell off.
    void insertThenRemove() {
        const PageGrid page = pageOf(kPage);
        const PageGrid inserted = applied(page, ColumnEdits::insertColumn(page, 0, 3, 9).changes);
        // The removal is worked out from the inserted page, because its changes carry the codes
        // they replace. What moved right from column 9 on comes back, and column 37 ends up empty.
        const PageGrid back = applied(inserted, ColumnEdits::removeColumn(inserted, 0, 3, 9).changes);
        PageGrid expected = page;
        for (int r = 0; r < PageGrid::PageRows; ++r)
            expected.set(r, 37, 0);
        QCOMPARE(filled(back), filled(expected));
    }

    void eraseColumns() {
        const PageGrid page = pageOf(kPage);
        // The numbers are first staff, last staff, first column, last column: rows 39 and 62 in
        // column 5 and rows 27 and 50 in column 6 are emptied. Row 26 stays because it is staff
        // 0's, and nothing closes up.
        QCOMPARE(filled(applied(page, ColumnEdits::erase(page, {1, 2, 5, 6}))),
                 filled(pageOf({{34, 1, 29},
                                {13, 5, 5},
                                {86, 5, 7},
                                {26, 6, 3},
                                {13, 37, 5},
                                {40, 37, 5},
                                {30, 37, 23},
                                {40, 38, 5}})));
    }
};

CANTORIX_TEST(TestColumnEdits)
#include "test_columnedits.moc"
