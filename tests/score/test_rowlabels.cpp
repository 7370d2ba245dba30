/*
 * Puts together by hand the full list of 99 three-character labels, has a PageGrid write its own,
 * and compares the two row by row. The list runs from the top of the page down, so an entry's
 * index is its row number, and one entry too many or too few would shift all the rows after it.
 */
#include "score/pagegrid.h"

#include "testmain.h"

#include <QTest>

// Every row's label after the clef drawing has written them, against the table of the staff layout.
class TestRowLabels : public QObject {
    Q_OBJECT
private slots:
    void everyRow() {
        const QStringList treble = {"F2 ", "E2 ", "D2 ", "C2 ", "B2 ", "A2 ", "G1 ", "F1 ",
                                    "E1 ", "D1 ", "C1 ", "B1 ", "A1 ", "G0 ", "F0 ", "E0 ",
                                    "D0 ", "C0 ", "B0 ", "A0 ", "G-1", "F-1", "E-1"};
        QStringList expected = {"   ", "   ", "   "};
        expected += treble; // rows 3..25
        expected += QStringList{"B+1", "A+1", "G0 ", "F0 ", "E0 ", "D0 ", "C0 ", "B0 ", "A0 ",
                                "G-1", "F-1", "E-1", "D-1", "C-1", "B-1", "A-1", "G-2", "F-2",
                                "E-2", "D-2", "C-2", "B-2", "A-2", "G-3", "F-3"}; // rows 26..50
        expected += treble;
        expected += "D-1"; // rows 51..74
        expected += QStringList{"A+1", "G0 ", "F0 ", "E0 ", "D0 ", "C0 ", "B0 ", "A0 ",
                                "G-1", "F-1", "E-1", "D-1", "C-1", "B-1", "A-1", "G-2",
                                "F-2", "E-2", "D-2", "C-2", "B-2", "A-2", "G-3", "F-3"}; // rows 75..98
        // 3 blank rows + 23 + 25 + 24 + 24 make 99, so a slip in the lists shows here, before
        // expected[r] is read.
        QCOMPARE(expected.size(), 99);

        PageGrid grid;
        // A label already on row 26 must be replaced, here by "B+1".
        grid.setLabel(26, QStringLiteral("XX "));
        grid.writeRowLabels();
        for (int r = 0; r < 99; ++r) {
            QVERIFY2(grid.label(r) == expected[r],
                     qPrintable(QStringLiteral("row %1: '%2'").arg(r).arg(grid.label(r))));
            QCOMPARE(grid.label(r).size(), 3);
        }
        QVERIFY(grid.label(99).isEmpty());
        // Row 34 is labelled "A0 ", and the letter comes back without its octave.
        QCOMPARE(grid.noteLetter(34), QChar(u'A'));
    }
};

CANTORIX_TEST(TestRowLabels)
#include "test_rowlabels.moc"
