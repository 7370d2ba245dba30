#include "score/pageevents.h"
#include "score/pagegrid.h"

#include "testmain.h"

#include <QTest>

using Cells = QList<QList<int>>;  // row, column, code
using Events = QList<QList<int>>; // note byte, duration, staff, column, row

namespace {
PageGrid pageOf(const Cells& cells) {
    PageGrid grid;
    grid.writeRowLabels();
    for (const auto& c : cells)
        grid.set(c[0], c[1], c[2]);
    return grid;
}
} // namespace

class TestPageEvents : public QObject {
    Q_OBJECT
private slots:
    void events_data() {
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<Events>("events");
        QTest::newRow("empty page") << Cells{} << Events{};
        QTest::newRow("one crotchet on C1") << Cells{{13, 5, 5}} << Events{{0x44, 5, 0, 5, 13}};
        // The upper staff's column before the lower staff's, the top row first; the other pair after
        // the first, whatever the columns.
        QTest::newRow("chord across a pair, then the second pair")
            << Cells{{32, 4, 4}, {13, 4, 5}, {11, 4, 5}, {60, 2, 3}, {3, 9, 1}}
            << Events{{0x48, 5, 0, 4, 11},
                      {0x44, 5, 0, 4, 13},
                      {0x59, 1, 0, 9, 3},
                      {0x34, 4, 1, 4, 32},
                      {0x46, 3, 2, 2, 60}};
        QTest::newRow("column order within a staff")
            << Cells{{13, 9, 1}, {11, 3, 2}, {12, 3, 3}}
            << Events{{0x48, 2, 0, 3, 11}, {0x46, 3, 0, 3, 12}, {0x44, 1, 0, 9, 13}};
        // Rests and repeat signs have no pitch and stand for two events, on any row.
        QTest::newRow("rest") << Cells{{14, 6, 27}} << Events{{0x00, 14, 0, 6, 14}, {0x00, 14, 0, 6, 14}};
        QTest::newRow("repeat signs on staff 3")
            << Cells{{85, 2, 25}, {90, 7, 26}}
            << Events{{0x0D, 14, 3, 2, 85}, {0x0D, 14, 3, 2, 85}, {0x0E, 14, 3, 7, 90}, {0x0E, 14, 3, 7, 90}};
        QTest::newRow("rest under a key sign")
            << Cells{{14, 1, 29}, {14, 3, 27}} << Events{{0x00, 14, 0, 3, 14}, {0x00, 14, 0, 3, 14}};
        QTest::newRow("every value and accidental family")
            << Cells{{13, 2, 14}, {13, 3, 7}, {13, 4, 46}, {13, 5, 78}, {13, 6, 93}, {13, 7, 40}}
            << Events{{0x44, 14, 0, 2, 13}, {0x44, 7, 0, 3, 13},  {0x43, 14, 0, 4, 13},
                      {0x45, 14, 0, 5, 13}, {0x44, 14, 0, 6, 13}, {0x43, 8, 0, 7, 13}};
        // The key sign of each row: column 1 of that row.
        QTest::newRow("key sharp on F1")
            << Cells{{10, 1, 28}, {10, 2, 5}, {17, 2, 5}} << Events{{0x4A, 5, 0, 2, 10}, {0x39, 5, 0, 2, 17}};
        QTest::newRow("key flat on B0") << Cells{{21, 1, 29}, {21, 2, 3}} << Events{{0x32, 3, 0, 2, 21}};
        QTest::newRow("key flat on A1 goes below the octave")
            << Cells{{15, 1, 29}, {15, 2, 5}} << Events{{0x40, 5, 0, 2, 15}};
        QTest::newRow("natural under key sharp")
            << Cells{{10, 1, 28}, {10, 2, 84}} << Events{{0x49, 5, 0, 2, 10}};
        QTest::newRow("own flat under key sharp")
            << Cells{{21, 1, 28}, {21, 2, 35}} << Events{{0x32, 3, 0, 2, 21}};
        QTest::newRow("own sharp under key flat")
            << Cells{{10, 1, 29}, {10, 2, 69}} << Events{{0x4A, 5, 0, 2, 10}};
        QTest::newRow("key sign of another row")
            << Cells{{10, 1, 28}, {11, 2, 5}} << Events{{0x48, 5, 0, 2, 11}};
        // Codes that are no symbol, and symbols that do not sound, give nothing.
        QTest::newRow("no events") << Cells{{13, 2, 23},  {13, 3, 28},  {13, 4, 29},  {13, 5, 20},
                                            {13, 6, 21},  {13, 7, 22},  {13, 8, 24},  {13, 9, 15},
                                            {13, 10, 30}, {13, 11, 47}, {13, 12, 64}, {13, 13, 79},
                                            {13, 14, 94}, {13, 15, -5}}
                                   << Events{};
        // A staff's rows are its note rows and the separator below them; rows 0 to 2, the key column
        // and column 38 are not read.
        QTest::newRow("separator rows")
            << Cells{{26, 2, 4}, {50, 2, 6}, {74, 2, 5}, {98, 2, 5}}
            << Events{{0x43, 4, 0, 2, 26}, {0x09, 6, 1, 2, 50}, {0x26, 5, 2, 2, 74}, {0x09, 5, 3, 2, 98}};
        QTest::newRow("outside the staves")
            << Cells{{0, 5, 5}, {2, 5, 27}, {13, 1, 5}, {13, 38, 5}, {99, 5, 5}} << Events{};
    }
    void events() {
        QFETCH(Cells, cells);
        QFETCH(Events, events);
        const QList<NoteEvent> got = pageEvents(pageOf(cells), 7);
        Events seen;
        for (const NoteEvent& e : got) {
            seen.append({e.noteByte, e.duration, e.at.staff, e.at.column, e.at.row});
            QCOMPARE(e.at.page, 7);
            QCOMPARE(e.at.staffPair, e.at.staff / 2);
            QCOMPARE(e.column, e.at.column);
        }
        QCOMPARE(seen, events);
    }

    // The pitch comes from the row's label as the grid holds it: a page read from a file keeps the
    // labels it was written with.
    void labelsOfTheGrid() {
        PageGrid grid;
        grid.setLabel(13, QStringLiteral("D1 "));
        grid.setLabel(14, QStringLiteral("C.5"));
        grid.set(13, 2, 5);
        grid.set(14, 2, 69);
        const QList<NoteEvent> got = pageEvents(grid);
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].noteByte, 0x46);
        QCOMPARE(got[1].noteByte, 0x3D);
        QVERIFY(!got[0].at.known());
    }

    void soundingPitch() {
        PageGrid grid = pageOf({{14, 1, 29}, {14, 3, 5}, {14, 4, 84}, {14, 5, 27}});
        QCOMPARE(PageEvents::soundingPitch(grid, 14, 3)->noteByte(), 0x42);
        QCOMPARE(PageEvents::soundingPitch(grid, 14, 4)->noteByte(), 0x43);
        QVERIFY(!PageEvents::soundingPitch(grid, 14, 5).has_value());
        QVERIFY(!PageEvents::soundingPitch(grid, 14, 6).has_value());
        QVERIFY(!PageEvents::soundingPitch(grid, 14, 1).has_value());
    }
};

CANTORIX_TEST(TestPageEvents)
#include "test_pageevents.moc"
