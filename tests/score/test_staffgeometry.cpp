/*
 * Pins down the page layout in literal row numbers: which rows belong to each of the four staves,
 * where bar lines, marks and ledger lines go, and how rows and columns turn into drawing
 * coordinates. The tests go from whole staves to lookups at the edges of their row ranges, then to
 * ledger lines over every row from 0 to 100. PageGrid comes in to tie the decoder's rows to the
 * labels written on the page. The tables repeat the layout by hand, so a change to StaffGeometry
 * has to be made here too.
 */
#include "score/pagegrid.h"
#include "score/staffgeometry.h"

#include "testmain.h"

#include <QTest>

using namespace StaffGeometry;
using RowList = QList<int>;

class TestStaffGeometry : public QObject {
    Q_OBJECT
private slots:
    // Each staff's rows, as the page layout has them.
    void staves_data() {
        QTest::addColumn<int>("staff");
        QTest::addColumn<bool>("treble");
        QTest::addColumn<RowList>("block");    // first, last
        QTest::addColumn<RowList>("noteRows"); // first, last
        QTest::addColumn<RowList>("lines");    // the five staff lines
        QTest::addColumn<RowList>("ledgers");  // three above, three below
        QTest::addColumn<RowList>("snapping"); // separator, bar line, repeat mark or rest
        QTest::addColumn<RowList>("compiled"); // first, last
        QTest::addColumn<QString>("topLine");  // the pitch of the top line
        QTest::newRow("0") << 0 << true << RowList{0, 26} << RowList{3, 25} << RowList{10, 12, 14, 16, 18}
                           << RowList{4, 6, 8, 20, 22, 24} << RowList{26, 4, 14} << RowList{3, 26} << "F1 ";
        QTest::newRow("1") << 1 << false << RowList{27, 50} << RowList{27, 49} << RowList{34, 36, 38, 40, 42}
                           << RowList{28, 30, 32, 44, 46, 48} << RowList{50, 30, 37} << RowList{27, 50}
                           << "A0 ";
        QTest::newRow("2") << 2 << true << RowList{51, 74} << RowList{51, 73} << RowList{58, 60, 62, 64, 66}
                           << RowList{52, 54, 56, 68, 70, 72} << RowList{74, 54, 61} << RowList{51, 74}
                           << "F1 ";
        QTest::newRow("3") << 3 << false << RowList{75, 98} << RowList{75, 97} << RowList{82, 84, 86, 88, 90}
                           << RowList{76, 78, 80, 92, 94, 96} << RowList{98, 78, 85} << RowList{75, 98}
                           << "A0 ";
    }
    void staves() {
        QFETCH(int, staff);
        QFETCH(bool, treble);
        QFETCH(RowList, block);
        QFETCH(RowList, noteRows);
        QFETCH(RowList, lines);
        QFETCH(RowList, ledgers);
        QFETCH(RowList, snapping);
        QFETCH(RowList, compiled);
        QFETCH(QString, topLine);
        // The local variable staff hides the function of that name, so the call must be qualified.
        const Staff& s = StaffGeometry::staff(staff);
        QCOMPARE(s.index, staff);
        QCOMPARE(s.pair(), staff / 2);
        QCOMPARE(s.clef == Clef::G, treble);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE((RowList{s.block.first, s.block.last}), block);
        QCOMPARE((RowList{s.noteRows.first, s.noteRows.last}), noteRows);
        QCOMPARE(RowList(s.lineRows.begin(), s.lineRows.end()), lines);
        RowList l(s.ledgerRowsAbove.begin(), s.ledgerRowsAbove.end());
        l += RowList(s.ledgerRowsBelow.begin(), s.ledgerRowsBelow.end());
        QCOMPARE(l, ledgers);
        QCOMPARE((RowList{s.separatorRow, s.barLineRow, s.markRow}), snapping);
        QCOMPARE((RowList{s.compiledRows().first, s.compiledRows().last}), compiled);
        QCOMPARE(s.pitchOfRow(s.lineRows[0]).label(), topLine);
        // Every line row is a line position (even), every staff line a staff line, no separator.
        for (int r : lines) {
            QVERIFY(isStaffLineRow(r));
            QVERIFY(!isSeparatorRow(r));
        }
        QVERIFY(isSeparatorRow(s.separatorRow));
        // The key sign shows over one octave of the staff, from the G down to the A.
        QCOMPARE(s.keySignRows.count(), 7);
        // Rows go down by one letter, so seven rows starting on a G hold each letter once.
        QCOMPARE(s.pitchOfRow(s.keySignRows.first).letter(), QChar(u'G'));
        QCOMPARE(s.pitchOfRow(s.keySignRows.last).letter(), QChar(u'A'));
    }

    // Rows at the edges of the ranges.
    void rowsToStaves_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("noteStaff");
        QTest::addColumn<int>("compiledStaff");
        QTest::addColumn<int>("barLine");
        QTest::addColumn<int>("mark");
        // -1 means no staff. Row 0 is in the block of staff 0 but above its notes, so both
        // snapping functions give it back unchanged.
        QTest::newRow("0") << 0 << 0 << -1 << -1 << 0 << 0;
        QTest::newRow("2") << 2 << 0 << -1 << -1 << 2 << 2;
        QTest::newRow("3") << 3 << 0 << 0 << 0 << 4 << 14;
        QTest::newRow("25") << 25 << 0 << 0 << 0 << 4 << 14;
        // A separator is compiled with the staff above it but holds no notes. Snapping goes by the
        // note rows, so 26 stays 26 instead of moving to 4 or 14.
        QTest::newRow("26") << 26 << 0 << -1 << 0 << 26 << 26;
        QTest::newRow("27") << 27 << 1 << 1 << 1 << 30 << 37;
        QTest::newRow("49") << 49 << 1 << 1 << 1 << 30 << 37;
        QTest::newRow("50") << 50 << 1 << -1 << 1 << 50 << 50;
        QTest::newRow("51") << 51 << 2 << 2 << 2 << 54 << 61;
        QTest::newRow("74") << 74 << 2 << -1 << 2 << 74 << 74;
        QTest::newRow("75") << 75 << 3 << 3 << 3 << 78 << 85;
        QTest::newRow("97") << 97 << 3 << 3 << 3 << 78 << 85;
        QTest::newRow("98") << 98 << 3 << -1 << 3 << 98 << 98;
        // staffOfBlock still answers 3 past the last row, so it cannot tell whether a row is on
        // the page; staffOfCompiledRow can, with -1.
        QTest::newRow("100, off the page") << 100 << 3 << -1 << -1 << 100 << 100;
    }
    void rowsToStaves() {
        QFETCH(int, row);
        QFETCH(int, block);
        QFETCH(int, noteStaff);
        QFETCH(int, compiledStaff);
        QFETCH(int, barLine);
        QFETCH(int, mark);
        QCOMPARE(staffOfBlock(row), block);
        QCOMPARE(rowBlock(row), StaffGeometry::staff(block).block);
        QCOMPARE(staffOfNoteRow(row), noteStaff);
        QCOMPARE(staffOfCompiledRow(row), compiledStaff);
        QCOMPARE(snappedBarLineRow(row), barLine);
        QCOMPARE(snappedMarkRow(row), mark);
    }

    // The ledger lines a note needs, row by row over the whole page, as the page is drawn: from the
    // note to its staff; the spaces just below staves 1 to 3 take the first line below.
    void ledgers() {
        struct Range {
            int first, last;
            RowList rows;
        };
        const Range drawn[] = {
            {3, 4, {4, 6, 8}},      {5, 6, {6, 8}},     {7, 8, {8}},
            {20, 21, {20}},         {22, 23, {20, 22}}, {24, 25, {20, 22, 24}},
            {27, 28, {28, 30, 32}}, {29, 30, {30, 32}}, {31, 32, {32}},
            {43, 44, {44}},         {45, 46, {44, 46}}, {47, 49, {44, 46, 48}},
            {51, 52, {52, 54, 56}}, {53, 54, {54, 56}}, {55, 56, {56}},
            {67, 68, {68}},         {69, 70, {68, 70}}, {71, 73, {68, 70, 72}},
            {75, 76, {76, 78, 80}}, {77, 78, {78, 80}}, {79, 80, {80}},
            {91, 92, {92}},         {93, 94, {92, 94}}, {95, 97, {92, 94, 96}},
        };
        for (int row = 0; row <= 100; ++row) {
            // Rows in no span, such as staff lines and separators, keep the empty list, so the
            // loop also checks that they get no ledger lines.
            RowList expected;
            for (const Range& r : drawn)
                if (row >= r.first && row <= r.last) expected = r.rows;
            QVERIFY2(ledgerRows(row) == expected, qPrintable(QStringLiteral("row %1").arg(row)));
        }
    }

    void decoderRows() {
        // Row 22 is A0 and row 35 is G-1, the next letter down, so the two ranges join without a
        // gap or a pitch held twice. Row 34, the top line of staff 1, is A0 again and stays
        // outside.
        QCOMPARE(decodedRows(), (QList<Rows>{{3, 22}, {35, 50}}));
        PageGrid grid;
        grid.writeRowLabels();
        QCOMPARE(grid.label(22), QStringLiteral("A0 "));
        QCOMPARE(grid.label(35), QStringLiteral("G-1"));
    }

    void twips() {
        // Columns are 300 apart, (11150 - 650) / 35, and column 2 lies at 2 x 300 + 50.
        QCOMPARE(columnX(2), 650.0);
        QCOMPARE(columnX(37), 11150.0);
        // Rows are 73.5 apart: 16 x 73.5 = 1176. lineY adds 40 to that: 10 x 73.5 + 40 = 775.
        QCOMPARE(rowY(16), 1176.0);
        // The top and bottom lines of staff 0 and the lowest separator.
        QCOMPARE(lineY(10), 775.0);
        QCOMPARE(lineY(18), 1363.0);
        QCOMPARE(lineY(98), 7243.0);
        // Column 2 begins half a unit before 2 x 300 = 600, not at its columnX of 650.
        QCOMPARE(columnAt(599.4), 1);
        QCOMPARE(columnAt(599.5), 2);
        QCOMPARE(rowAt(73.49), 0);
        QCOMPARE(rowAt(73.5), 1);
        // 7243 / 73.5 is about 98.5, which must go down to 98, not up.
        QCOMPARE(rowAt(7243), 98);
        // By the row spacing 500 would fall in row 6; the second argument of 0 holds the result at
        // 0.
        QCOMPARE(rowAt(500, 0), 0);
    }
};

CANTORIX_TEST(TestStaffGeometry)
#include "test_staffgeometry.moc"
