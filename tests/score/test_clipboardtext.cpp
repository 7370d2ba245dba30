// Columns as clipboard text: what is written, what pastes where, and texts that are not cells.
#include "score/clipboardtext.h"
#include "score/gridedit.h"
#include "score/pagegrid.h"
#include "score/symbolcodes.h"

#include "support/gridcells.h"
#include "testmain.h"

#include <QTest>

using namespace GridCells;

namespace {

// A bar of staff 0: a chord, a flat, a rest, a bar line, a note above the staff's top line and one
// in row 26 (labelled B+1), a rest left above the staff in row 1; and a note in staff 1 beside it.
const Cells kBar = {{13, 5, 5}, {11, 5, 5}, {9, 5, 5},  {12, 6, 37}, {14, 7, 27},
                    {4, 8, 23}, {3, 6, 3},  {26, 7, 6}, {1, 6, 27},  {39, 5, 4}};

void applyPaste(PageGrid& g, const ClipboardText::Clip& clip, int staff, int column, int* lost = nullptr) {
    const auto pasted = ClipboardText::paste(g, clip, staff, column);
    if (lost) *lost = pasted.lost;
    GridEdit(g, GridEdit::Kind::Paste, pasted.changes, QStringLiteral("paste")).redo();
}

} // namespace

class TestClipboardText : public QObject {
    Q_OBJECT
private slots:
    void textOfABar() {
        const PageGrid g = pageOf(kBar);
        const QString text = ClipboardText::write(ClipboardText::copy(g, {0, 0, 5, 8}));
        QCOMPARE(text, QStringLiteral("Cantorix cells 1\n"
                                      "columns 4\n"
                                      "staff 0\n"
                                      "1: G1=5 E1=5 C1=5\n"
                                      "2: row1=27 F2=3 D1=37\n"
                                      "3: staff=27 B+1=6\n"
                                      "4: staff=23\n"
                                      "end\n"));
    }

    void textOfTwoStaves() {
        const PageGrid g = pageOf(kBar);
        const QString text = ClipboardText::write(ClipboardText::copy(g, {0, 1, 5, 5}));
        QCOMPARE(text, QStringLiteral("Cantorix cells 1\ncolumns 1\nstaff 0\n1: G1=5 E1=5 C1=5\n"
                                      "staff 1\n1: C-1=4\nend\n"));
    }

    // Written and read back, every selection gives the clip it came from.
    void readsWhatItWrites() {
        const PageGrid g = pageOf(kBar);
        for (const EditCursor::Selection& s :
             {EditCursor::Selection{0, 0, 5, 8}, EditCursor::Selection{0, 3, 2, 37},
              EditCursor::Selection{1, 1, 5, 5}, EditCursor::Selection{2, 2, 30, 37}}) {
            const ClipboardText::Clip clip = ClipboardText::copy(g, s);
            QString fault;
            const auto back = ClipboardText::read(ClipboardText::write(clip), &fault);
            QVERIFY2(back.has_value(), qPrintable(fault));
            QCOMPARE(*back, clip);
        }
    }

    // Pasted where it came from on an empty page, the bar is what it was, cell for cell.
    void roundTrips_data() {
        QTest::addColumn<int>("staff");
        QTest::addColumn<int>("column");
        QTest::addColumn<Cells>("expected");
        QTest::newRow("the same place") << 0 << 5 << kBar.mid(0, 9);
        QTest::newRow("later on the staff")
            << 0 << 30 << Cells{{13, 30, 5}, {11, 30, 5}, {9, 30, 5},  {12, 31, 37}, {14, 32, 27},
                                {4, 33, 23}, {3, 31, 3},  {26, 32, 6}, {1, 31, 27}};
        // Staff 2 has the same rows 48 lower; rows 1 and 26 of staff 0 are not in its block, and its
        // own B+1 is B1.
        QTest::newRow("the other treble staff")
            << 2 << 5 << Cells{{61, 5, 5},  {59, 5, 5},  {57, 5, 5}, {60, 6, 37},
                               {61, 7, 27}, {54, 8, 23}, {51, 6, 3}, {62, 7, 6}};
    }
    void roundTrips() {
        QFETCH(int, staff);
        QFETCH(int, column);
        QFETCH(Cells, expected);
        const PageGrid source = pageOf(kBar);
        const auto clip =
            ClipboardText::read(ClipboardText::write(ClipboardText::copy(source, {0, 0, 5, 8})));
        QVERIFY(clip.has_value());
        PageGrid target = pageOf({});
        int lost = -1;
        applyPaste(target, *clip, staff, column, &lost);
        QCOMPARE(filled(target), filled(pageOf(expected)));
        QCOMPARE(lost, kBar.size() - 1 - expected.size());
    }

    // Onto a bass staff a note keeps its pitch where the staff has its row; the others do not fit.
    void pasteOntoABassStaff() {
        PageGrid source = pageOf({{15, 2, 5}, {18, 2, 5}, {20, 3, 4}, {8, 3, 5}, {4, 4, 23}, {14, 5, 27}});
        const auto clip =
            ClipboardText::read(ClipboardText::write(ClipboardText::copy(source, {0, 0, 2, 5})));
        QVERIFY(clip.has_value());
        PageGrid target = pageOf({});
        int lost = 0;
        applyPaste(target, *clip, 3, 10, &lost);
        // A1 is the bass staff's A+1 (row 75), E0 row 78, C0 row 80; A2 has no row there.
        QCOMPARE(filled(target),
                 filled(pageOf({{75, 10, 5}, {78, 10, 5}, {80, 11, 4}, {78, 12, 23}, {85, 13, 27}})));
        QCOMPARE(lost, 1);
    }

    // The columns pasted over are replaced on the staves pasted onto; other staves keep theirs.
    void pasteReplacesItsColumns() {
        PageGrid g = pageOf({{13, 20, 5}, {16, 21, 6}, {18, 23, 4}, {39, 20, 4}, {4, 20, 23}});
        const auto clip =
            ClipboardText::read(QStringLiteral("Cantorix cells 1\ncolumns 2\nstaff 0\n1: E0=7\n2:\nend\n"));
        QVERIFY(clip.has_value());
        applyPaste(g, *clip, 0, 20);
        QCOMPARE(filled(g), filled(pageOf({{18, 20, 7}, {18, 23, 4}, {39, 20, 4}})));
    }

    void pastePastTheLastColumn() {
        const PageGrid source = pageOf(kBar);
        const auto clip = ClipboardText::copy(source, {0, 0, 5, 8});
        PageGrid target = pageOf({{13, 37, 4}});
        int lost = 0;
        applyPaste(target, clip, 0, 36, &lost);
        // Columns 1 and 2 of the clip fit; 3 and 4 (a rest, B+1 and the bar line) do not.
        QCOMPARE(lost, 3);
        QCOMPARE(
            filled(target),
            filled(pageOf({{13, 36, 5}, {11, 36, 5}, {9, 36, 5}, {12, 37, 37}, {3, 37, 3}, {1, 37, 27}})));
    }

    // A clip of all four staves pastes each staff onto its own, whatever staff the cursor is on. The
    // key flat a page file left in a music column is no symbol there and is not copied.
    void allStavesGoToTheirOwn() {
        const PageGrid source = pageOf(kBar + Cells{{62, 5, 5}, {86, 6, 29}});
        const auto clip = ClipboardText::copy(source, {0, 3, 2, 37});
        PageGrid target = pageOf({});
        applyPaste(target, clip, 2, 2);
        QCOMPARE(filled(target), filled(pageOf(kBar + Cells{{62, 5, 5}})));
    }

    // Texts that are not cells, or are damaged: no clip, and the fault names its line.
    void damagedTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fault");
        const QString head = QStringLiteral("Cantorix cells 1\ncolumns 2\nstaff 0\n");
        QTest::newRow("empty") << ""
                               << "line 1: the text does not begin with \"Cantorix cells 1\"";
        QTest::newRow("another program's text")
            << "Dear Sir,\nplease find"
            << "line 1: the text does not begin with \"Cantorix cells 1\"";
        QTest::newRow("another version") << "Cantorix cells 2\ncolumns 1\n"
                                         << "line 1: the text does not begin with \"Cantorix cells 1\"";
        QTest::newRow("no column count") << "Cantorix cells 1\nstaff 0\n"
                                         << "line 2: \"columns N\" with N from 1 to 36 was expected";
        QTest::newRow("too many columns") << "Cantorix cells 1\ncolumns 37\n"
                                          << "line 2: \"columns N\" with N from 1 to 36 was expected";
        QTest::newRow("cut short") << head + "1: C1=5\n"
                                   << "line 5: the text ends before column 2";
        QTest::newRow("no end") << head + "1: C1=5\n2:\n"
                                << "line 6: the text ends without \"end\"";
        QTest::newRow("a column missing") << head + "1: C1=5\n3:\nend\n"
                                          << "line 5: column 2 was expected";
        QTest::newRow("a staff out of range")
            << "Cantorix cells 1\ncolumns 1\nstaff 4\n1:\nend\n"
            << "line 3: \"staff N\" with N from 0 to 3, or \"end\", was expected";
        QTest::newRow("staves out of order") << head + "1:\n2:\nstaff 0\n1:\n2:\nend\n"
                                             << "line 6: staff 0 comes out of order";
        QTest::newRow("no staff") << "Cantorix cells 1\ncolumns 1\nend\n"
                                  << "line 3: no staff is given";
        QTest::newRow("a cell without its code") << head + "1: C1\n2:\nend\n"
                                                 << "line 4: \"C1\" is not ROW=CODE";
        QTest::newRow("a code of three digits") << head + "1: C1=105\n2:\nend\n"
                                                << "line 4: \"105\" is no symbol code from 1 to 99";
        QTest::newRow("a code 0") << head + "1: C1=0\n2:\nend\n"
                                  << "line 4: \"0\" is no symbol code from 1 to 99";
        QTest::newRow("a row that is no label") << head + "1: H1=5\n2:\nend\n"
                                                << "line 4: \"H1\" names no row";
        QTest::newRow("a row given twice") << head + "1: C1=5 C1=6\n2:\nend\n"
                                           << "line 4: row C1 is given twice";
        QTest::newRow("a note at the staff's own row")
            << head + "1: staff=5\n2:\nend\n"
            << "line 4: only a bar line, repeat mark or rest stands at \"staff\"";
        // Codes that are no symbol of a music column, and symbols where they do not stand.
        QTest::newRow("a key sharp") << head + "1: C1=28\n2:\nend\n"
                                     << "line 4: 28 is no symbol of a music column";
        QTest::newRow("a key flat at the staff's row") << head + "1: staff=29\n2:\nend\n"
                                                       << "line 4: 29 is no symbol of a music column";
        QTest::newRow("code 15") << head + "1:\n2: G0=15\nend\n"
                                 << "line 5: 15 is no symbol of a music column";
        QTest::newRow("a G clef") << head + "1: G0=20\n2:\nend\n"
                                  << "line 4: 20 is no symbol of a music column";
        QTest::newRow("the deletion tool") << head + "1: row1=22\n2:\nend\n"
                                           << "line 4: 22 is no symbol of a music column";
        QTest::newRow("between the flats and the sharps") << head + "1: E0=50\n2:\nend\n"
                                                          << "line 4: 50 is no symbol of a music column";
        QTest::newRow("past the naturals") << head + "1: E0=94\n2:\nend\n"
                                           << "line 4: 94 is no symbol of a music column";
        QTest::newRow("a rest on a row of a pitch") << head + "1: C1=5 B1=27\n2:\nend\n"
                                                    << "line 4: only a note stands on row B1";
        QTest::newRow("a bar line on a row of a pitch") << head + "1:\n2: F-1=23\nend\n"
                                                        << "line 5: only a note stands on row F-1";
        QTest::newRow("a repeat mark on a row of a pitch") << head + "1: A+1=25\n2:\nend\n"
                                                           << "line 4: only a note stands on row A+1";
        QTest::newRow("a note above staff 0")
            << head + "1: row2=5\n2:\nend\n"
            << "line 4: only a bar line, repeat mark or rest stands at \"row2\"";
        QTest::newRow("text after the end") << head + "1:\n2:\nend\nmore\n"
                                            << "line 7: text follows \"end\"";
    }
    void damagedTexts() {
        QFETCH(QString, text);
        QFETCH(QString, fault);
        QString found;
        QVERIFY(!ClipboardText::read(text, &found).has_value());
        QCOMPARE(found, fault);
    }

    // What other programs do to text on its way: line ends, blanks, blank lines.
    void toleratesLineEndsAndBlanks() {
        const auto clip =
            ClipboardText::read(QStringLiteral("\r\n  Cantorix cells 1  \r\ncolumns 2\r\n\r\nstaff 1\r\n1:   "
                                               "G-1=5    B-1=4\r\n2:\r\nend\r\n\r\n"));
        QVERIFY(clip.has_value());
        QCOMPARE(clip->columnCount, 2);
        QCOMPARE(clip->staves.size(), 1);
        QCOMPARE(clip->staves[0].index, 1);
        QCOMPARE(clip->staves[0].columns[0], (QList<ClipboardText::Cell>{{"G-1", 5}, {"B-1", 4}}));
    }

    // Every symbol of a music column is read where it stands; the copy leaves out what a page file
    // may hold but a text may not, so that what is copied always pastes.
    void symbolsOfAMusicColumnAreRead() {
        QList<ClipboardText::Cell> cells{{"staff", 23}, {"row0", 25}, {"row1", 26}, {"row2", 27}};
        for (int code = 1; code <= 99; ++code)
            if (SymbolCodes::isNote(code)) cells.append({code % 2 ? "C1" : "A+1", code});
        QCOMPARE(cells.size(), 4 + 4 * 14);
        for (const ClipboardText::Cell& cell : std::as_const(cells)) {
            const QString text = QStringLiteral("Cantorix cells 1\ncolumns 1\nstaff 0\n1: %1=%2\nend\n")
                                     .arg(cell.row)
                                     .arg(cell.code);
            QString fault;
            const auto clip = ClipboardText::read(text, &fault);
            QVERIFY2(clip.has_value(), qPrintable(text + fault));
            QCOMPARE(clip->staves[0].columns[0], QList<ClipboardText::Cell>{cell});
        }
    }
    void copyLeavesOutWhatNoTextHolds() {
        // A rest on row 16 (G0), code 15 and a key flat in music columns, a note in row 0, beside a
        // crotchet on C1 that is copied.
        const PageGrid g = pageOf({{16, 3, 27}, {13, 3, 5}, {12, 4, 15}, {11, 5, 29}, {0, 6, 5}});
        const ClipboardText::Clip clip = ClipboardText::copy(g, {0, 0, 2, 6});
        QCOMPARE(ClipboardText::write(clip), QStringLiteral("Cantorix cells 1\ncolumns 5\nstaff 0\n"
                                                            "1:\n2: C1=5\n3:\n4:\n5:\nend\n"));
        QVERIFY(ClipboardText::read(ClipboardText::write(clip)).has_value());
    }
};

CANTORIX_TEST(TestClipboardText)
#include "test_clipboardtext.moc"
