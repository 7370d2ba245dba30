/*
 * Checks how a page cell becomes a pitch: the table of frequency texts, the mapping from picture
 * coordinates to column and row, and what a mouse move over a cell shows and records. The tests
 * build their modules with one shared helper, so layout and table are the same throughout. The
 * table is tested first by itself, then through ShowNoteFreq, which picks an entry from row and
 * symbol code, and then through mouseMove, which combines name, frequency and preview. Data
 * functions supply the rows for the test of the same name, and expected frequencies are compared
 * as text, digits included.
 */
#include "score/pitchdisplay.h"
#include "score/symbolcodes.h"
#include "score/cantorixmodule.h"
#include "score/staffgeometry.h"

#include "testmain.h"

#include <QTest>

#include <cmath>

namespace {
CantorixModule laidOutModule() {
    // RowHeight is half of LineSpacing, so a row is a line or a space of the staff. The cell tests
    // depend on 73.5 for their row edges.
    CantorixModule m;
    m.LineSpacing = 147;
    m.RowHeight = 73.5;
    m.StaffOffset = 40;
    m.PageGrid.writeRowLabels();
    CalcFreq(m);
    return m;
}
} // namespace

class TestPitchDisplay : public QObject {
    Q_OBJECT
private slots:
    // Table rows are semitones counted up from A, columns are octaves. Column 3 holds the given
    // three-decimal text and the others follow by halving or doubling: C is 261.625 in column 3,
    // so column 0 is 261.625 / 8 = 32.703125.
    void calcFreqRows_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("A") << 0 << QStringList{"27.5", "55", "110", "220.000", "440", "880", "1760", "3520"};
        QTest::newRow("C") << 3 << QStringList{"32.703125", "65.40625", "130.8125", "261.625",
                                               "523.25",    "1046.5",   "2093",     "4186"};
        QTest::newRow("F") << 8 << QStringList{"43.653625", "87.30725", "174.6145", "349.229",
                                               "698.458",   "1396.916", "2793.832", "5587.664"};
        QTest::newRow("G#") << 11 << QStringList{"51.913",  "103.826",  "207.652",  "415.304",
                                                 "830.608", "1661.216", "3322.432", "6644.864"};
    }
    void calcFreqRows() {
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        const CantorixModule m = laidOutModule();
        for (int c = 0; c < 8; ++c)
            QCOMPARE(m.NoteFreqTable[row][c], cells[c]);
    }

    // Every computed cell: the exact value of octave 0 scaled by a power of two, in the plain form
    // (no blank, no sign, no trailing zero or point, at most 15 significant digits).
    void calcFreqTextForm() {
        const CantorixModule m = laidOutModule();
        const QStringList octaveZero = {"220.000", "233.082", "246.941", "261.625", "277.182", "293.664",
                                        "311.126", "329.627", "349.229", "369.994", "391.995", "415.304"};
        for (int n = 0; n < 12; ++n) {
            QCOMPARE(m.NoteFreqTable[n][3], octaveZero[n]);
            const double v = octaveZero[n].toDouble();
            for (int c = 0; c < 8; ++c) {
                // Column 3 keeps its text as given, so 220.000 would fail the trailing-zero check
                // below; it has already been compared literally.
                if (c == 3) continue;
                const QString t = m.NoteFreqTable[n][c];
                QVERIFY2(!t.isEmpty(), qPrintable(QString("cell %1,%2").arg(n).arg(c)));
                // The shift runs from -3 to 4. For A, column 0 is 220 / 8 = 27.5 and column 7 is
                // 220 * 16 = 3520.
                QCOMPARE(t.toDouble(), std::ldexp(v, c - 3));
                QVERIFY2(!t.startsWith(u' ') && !t.startsWith(u'+') && !t.endsWith(u' '), qPrintable(t));
                QVERIFY2(!t.contains(u'e') && !t.contains(u'E'), qPrintable(t));
                // A trailing zero is wrong only after a decimal point; whole numbers such as 110
                // and 440 must keep theirs.
                if (t.contains(u'.')) QVERIFY2(!t.endsWith(u'0') && !t.endsWith(u'.'), qPrintable(t));
                // Only significant digits count towards the limit, so the point and leading zeros
                // go first: 43.653625 becomes 43653625, eight digits.
                QString digits = t;
                digits.remove(u'.');
                while (digits.startsWith(u'0'))
                    digits.remove(0, 1);
                QVERIFY2(digits.size() <= 15, qPrintable(t));
            }
        }
        // Row 12 exists but stays empty.
        for (int c = 0; c < 8; ++c)
            QVERIFY(m.NoteFreqTable[12][c].isEmpty());
    }

    // Codes 37, 69 and 84 are the plain crotchet 5 with flat, sharp and natural. An accidental
    // moves one semitone and may cross a table edge: A1 is row 0, column 4, and its flat is row
    // 11, column 3, hence 415.304Hz.
    void showNoteFreq_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption"); // empty: hidden
        QTest::newRow("A+1 plain") << 27 << 5 << "440Hz";
        QTest::newRow("A1 plain") << 15 << 5 << "440Hz";
        QTest::newRow("A0 plain keeps decimals") << 22 << 5 << "220.000Hz";
        QTest::newRow("A1 sharp") << 15 << 69 << "466.164Hz";
        QTest::newRow("A1 flat") << 15 << 37 << "415.304Hz";
        QTest::newRow("A-2 flat is G# below") << 48 << 37 << "51.913Hz";
        QTest::newRow("A0 natural crotchet") << 22 << 84 << "220.000Hz";
        QTest::newRow("B0 sharp reads as C0") << 21 << 69 << "261.625Hz";
        QTest::newRow("F0 flat reads as E0") << 17 << 37 << "329.627Hz";
        QTest::newRow("C0 flat reads as B0") << 20 << 33 << "246.941Hz";
        QTest::newRow("E1 sharp reads as F1") << 11 << 65 << "698.458Hz";
        QTest::newRow("C-1 computed digits") << 39 << 5 << "130.8125Hz";
        QTest::newRow("F2 top row") << 3 << 1 << "1396.916Hz";
        QTest::newRow("F-3 lowest row") << 98 << 6 << "43.653625Hz";
        // On this row 493.882Hz is the unaltered B1, and codes 27, 28 and 29 all expect it. Codes
        // 63 and 79 expect the semitone below and above.
        QTest::newRow("rest counts as note") << 14 << 27 << "493.882Hz";
        QTest::newRow("key flat counts as flat") << 14 << 29 << "493.882Hz";
        QTest::newRow("key sharp counts as plain") << 14 << 28 << "493.882Hz";
        QTest::newRow("code 63 still flat") << 14 << 63 << "466.164Hz";
        QTest::newRow("code 79 still sharp") << 14 << 79 << "523.25Hz";
        // No caption is expected for an empty cell or outside the staff rows. Together with rows 3
        // and 98 above, these cases pin both ends of the range.
        QTest::newRow("empty cell") << 15 << 0 << "";
        QTest::newRow("row 0") << 0 << 5 << "";
        QTest::newRow("row 2") << 2 << 5 << "";
        QTest::newRow("row 99") << 99 << 5 << "";
        QTest::newRow("row 100") << 100 << 5 << "";
    }
    void showNoteFreq() {
        QFETCH(int, row);
        QFETCH(int, code);
        QFETCH(QString, caption);
        CantorixModule m = laidOutModule();
        m.PageGrid.set(row, 10, code);
        const std::optional<QString> shown = PitchDisplay::ShowNoteFreq(m, row, 10);
        if (caption.isEmpty()) {
            // If a caption appears where none belongs, the failure message prints it.
            QVERIFY2(!shown.has_value(), qPrintable(shown.value_or(QString())));
        } else {
            QVERIFY(shown.has_value());
            QCOMPARE(*shown, caption);
        }
    }

    // Columns are 300 wide and x is rounded to a whole number, halves to even, before the
    // division: 299.5 becomes 300 and lands in column 1. y is divided unrounded: 7276.5 is exactly
    // 99 * 73.5 and gives row 99, while rounding it to 7276 first would give 98.
    void cellAt_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("crotchet press") << 3000.0 << 1180.0 << 10 << 16;
        QTest::newRow("bottom line of staff 3") << 100.0 << 6655.0 << 0 << 90;
        QTest::newRow("lowest separator") << 100.0 << 7243.0 << 0 << 98;
        QTest::newRow("row edge below") << 0.0 << 73.49 << 0 << 0;
        QTest::newRow("row edge") << 0.0 << 73.5 << 0 << 1;
        QTest::newRow("x rounds up into next column") << 299.5 << 0.0 << 1 << 0;
        QTest::newRow("x half goes to even") << 598.5 << 0.0 << 1 << 0;
        QTest::newRow("x 599.4 stays") << 599.4 << 0.0 << 1 << 0;
        QTest::newRow("column 38") << 11400.0 << 7276.5 << 38 << 99;
    }
    void cellAt() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, column);
        QFETCH(int, row);
        const CantorixModule m = laidOutModule();
        QCOMPARE(StaffGeometry::columnAt(x), column);
        QCOMPARE(StaffGeometry::rowAt(y, m.RowHeight), row);
    }

    // One module is carried through all four moves, so each step also checks what the previous one
    // left behind. Reordering them would change the expected SymbolUnderCursor.
    void mouseMoveOverCells() {
        CantorixModule m = laidOutModule();
        m.PageGrid.set(16, 10, 37);
        m.PageGrid.set(30, 12, SymbolCodes::FClef);

        // Over a flat crotchet: its hover text, its frequency and the record of the cell.
        auto v = PitchDisplay::mouseMove(m, StaffGeometry::cellAt(3000, 1180, m.RowHeight));
        QCOMPARE(m.MouseColumn, 10.0);
        QCOMPARE(m.MouseRow, 16.0);
        QCOMPARE(m.SymbolUnderCursor, 37.0);
        // The name belongs to the row and ignores the accidental, while the frequency applies it:
        // G0 is 391.995, its flat 369.994.
        QCOMPARE(v.noteName, QString("G0"));
        QCOMPARE(v.noteFreq.value_or("hidden"), QString("369.994Hz"));
        QCOMPARE(v.preview, PitchDisplay::HoverView::Preview::Show);
        QCOMPARE(v.previewText, QString("qb"));

        // Over an empty cell: preview hidden, frequency hidden, the name still shown, the last
        // symbol kept.
        v = PitchDisplay::mouseMove(m, StaffGeometry::cellAt(3300, 1180, m.RowHeight));
        QCOMPARE(m.MouseColumn, 11.0);
        QCOMPARE(v.noteName, QString("G0"));
        QVERIFY(!v.noteFreq.has_value());
        QCOMPARE(v.preview, PitchDisplay::HoverView::Preview::Hide);
        QCOMPARE(m.SymbolUnderCursor, 37.0);

        // Over a clef: the preview and the symbol stay, the cell and name follow the cursor.
        v = PitchDisplay::mouseMove(m, StaffGeometry::cellAt(3600, 30 * 73.5 + 1, m.RowHeight));
        QCOMPARE(m.MouseRow, 30.0);
        QCOMPARE(m.MouseColumn, 12.0);
        QCOMPARE(v.noteName, QString("E0"));
        QCOMPARE(v.preview, PitchDisplay::HoverView::Preview::Unchanged);
        QCOMPARE(m.SymbolUnderCursor, 37.0);

        // Above the staves: no name.
        v = PitchDisplay::mouseMove(m, StaffGeometry::cellAt(3600, 100, m.RowHeight));
        QCOMPARE(v.noteName, QString());
        QVERIFY(!v.noteFreq.has_value());
    }

    void mouseMovePreviewTexts_data() {
        QTest::addColumn<int>("code");
        // A marker is needed because an empty text is a valid result: code 95 shows a preview with
        // nothing in it.
        QTest::addColumn<QString>("text"); // "<hidden>" for no preview
        QTest::newRow("dotted minim") << 12 << "h.";
        QTest::newRow("deletion") << 22 << "D E L ";
        QTest::newRow("bar line") << 23 << "l";
        QTest::newRow("key flat") << 29 << "b";
        // A flat sign follows the note letter, whereas sharp and natural signs precede it, as in
        // the next two rows.
        QTest::newRow("flat minim") << 36 << "hb";
        QTest::newRow("sharp dotted breve") << 78 << "#W.";
        QTest::newRow("natural dotted breve") << 93 << "nW.";
        QTest::newRow("94") << 94 << "nW";
        QTest::newRow("95 shows empty") << 95 << "";
        QTest::newRow("ledger block has none") << 24 << "<hidden>";
        QTest::newRow("47 has none") << 47 << "<hidden>";
    }
    void mouseMovePreviewTexts() {
        QFETCH(int, code);
        QFETCH(QString, text);
        CantorixModule m = laidOutModule();
        m.PageGrid.set(40, 5, code);
        const auto v = PitchDisplay::mouseMove(m, StaffGeometry::cellAt(1500, 40 * 73.5 + 10, m.RowHeight));
        // The symbol is recorded even for codes without a preview, such as 24 and 47, unlike the
        // empty and clef cells in the test above.
        QCOMPARE(m.SymbolUnderCursor, double(code));
        if (text == "<hidden>") {
            QCOMPARE(v.preview, PitchDisplay::HoverView::Preview::Hide);
        } else {
            QCOMPARE(v.preview, PitchDisplay::HoverView::Preview::Show);
            QCOMPARE(v.previewText, text);
        }
    }
};

CANTORIX_TEST(TestPitchDisplay)
#include "test_pitchdisplay.moc"
