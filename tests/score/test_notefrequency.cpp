#include "score/cantorixmodule.h"
#include "score/pitchdisplay.h"

#include "testmain.h"

#include <QTest>

// The frequency shown over a note is the one it sounds at: with its row's key sign, as the compiler
// gives it, in the texts of the frequency table.
class TestNoteFrequency : public QObject {
    Q_OBJECT
private slots:
    void underKeySigns_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");  // column 1 of the row
        QTest::addColumn<int>("code"); // column 10 of the row
        QTest::addColumn<QString>("caption");
        QTest::newRow("B1 under key flat") << 14 << 29 << 5 << "466.164Hz";
        QTest::newRow("B0 under key flat") << 21 << 29 << 5 << "233.082Hz";
        QTest::newRow("F1 under key sharp") << 10 << 28 << 5 << "739.988Hz";
        QTest::newRow("natural F1 under key sharp") << 10 << 28 << 84 << "698.458Hz";
        QTest::newRow("own flat under key sharp") << 10 << 28 << 37 << "659.254Hz";
        QTest::newRow("own sharp under key flat") << 14 << 29 << 69 << "523.25Hz";
        QTest::newRow("A1 under key flat is G# below") << 15 << 29 << 5 << "415.304Hz";
        QTest::newRow("A-2 under key flat, lowest octave") << 48 << 29 << 3 << "51.913Hz";
        QTest::newRow("F-3 under key sharp, lowest row") << 98 << 28 << 6 << "46.24925Hz";
        QTest::newRow("F2 under key sharp, top row") << 3 << 28 << 1 << "1479.976Hz";
        QTest::newRow("dotted note under key flat") << 33 << 29 << 11 << "233.082Hz";
        // Symbols that are no note show their row as before.
        QTest::newRow("rest under key flat") << 14 << 29 << 27 << "493.882Hz";
        QTest::newRow("bar line under key sharp") << 14 << 28 << 23 << "493.882Hz";
        QTest::newRow("no symbol under key flat") << 14 << 29 << 63 << "466.164Hz";
    }
    void underKeySigns() {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(int, code);
        QFETCH(QString, caption);
        CantorixModule m;
        m.PageGrid.writeRowLabels();
        CalcFreq(m);
        m.PageGrid.set(row, 1, key);
        m.PageGrid.set(row, 10, code);
        QCOMPARE(PitchDisplay::ShowNoteFreq(m, row, 10).value_or(QStringLiteral("hidden")), caption);
    }

    // A key sign holds for its own row only, and the sign itself shows its row's plain pitch.
    void keySignOfTheRow() {
        CantorixModule m;
        m.PageGrid.writeRowLabels();
        CalcFreq(m);
        m.PageGrid.set(13, 1, 28);
        m.PageGrid.set(14, 1, 29);
        m.PageGrid.set(14, 10, 5);
        m.PageGrid.set(13, 10, 5);
        QCOMPARE(PitchDisplay::ShowNoteFreq(m, 14, 1).value_or(QStringLiteral("hidden")),
                 QStringLiteral("493.882Hz"));
        QCOMPARE(PitchDisplay::ShowNoteFreq(m, 13, 10).value_or(QStringLiteral("hidden")),
                 QStringLiteral("554.364Hz"));
        m.PageGrid.set(14, 1, 0);
        QCOMPARE(PitchDisplay::ShowNoteFreq(m, 14, 10).value_or(QStringLiteral("hidden")),
                 QStringLiteral("493.882Hz"));
    }
};

CANTORIX_TEST(TestNoteFrequency)
#include "test_notefrequency.moc"
