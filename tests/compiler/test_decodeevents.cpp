#include "compiler/decoder.h"
#include "score/pagegrid.h"

#include "testmain.h"

#include <QTest>

using Events = QList<QList<int>>; // note byte, duration, staff, column, row
using Pages = QList<Events>;

namespace {
// n plain notes on C1 (no chord bits), two a line, with duration 5, and the count line.
QStringList lineOfNotes(int n) {
    QStringList lines;
    for (int i = 0; i < n; i += 2)
        lines.append(i + 1 < n ? QStringLiteral("H'44', H'46', H'55'")
                               : QStringLiteral("H'44', H'00', H'50'"));
    lines.append(QStringLiteral("#%1").arg(3 * lines.size()));
    return lines;
}
} // namespace

// The decoder's first step: the records of a .CNC file's lines become note events with the positions
// they take on the decoded pages.
class TestDecodeEvents : public QObject {
    Q_OBJECT
private slots:
    void events_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<Pages>("pages");
        QTest::addColumn<int>("stop"); // 0: decoded to the end
        QTest::newRow("worked example: a chord, then a sharp over a bass note")
            << QStringList{"H'C8', H'44', H'55'", "H'C7', H'34', H'34'", "#6"}
            << Pages{{{0xC8, 5, 0, 2, 11}, {0x44, 5, 0, 2, 13}, {0xC7, 3, 0, 3, 12}, {0x34, 4, 0, 3, 20}}}
            << 0;
        QTest::newRow("octaves below 0 on staff 1") << QStringList{"H'2B', H'09', H'34'", "#3"}
                                                    << Pages{{{0x2B, 3, 1, 2, 35}, {0x09, 4, 1, 3, 50}}} << 0;
        // Rests, repeat markers, A flats, semitone 15 and duration 0 take no place and no column.
        QTest::newRow("events without a place")
            << QStringList{"H'80', H'00', H'EE'", "H'8D', H'0E', H'EE'", "H'30', H'4F', H'55'",
                           "H'44', H'46', H'50'", "H'48', H'00', H'30'", "#15"}
            << Pages{{{0x44, 5, 0, 2, 13}, {0x48, 3, 0, 3, 11}}} << 0;
        QTest::newRow("comment lines and a count line inside")
            << QStringList{"*W01.TXT", "H'44', H'00', H'50'", "#3", "H'46', H'00', H'30'", "#3"}
            << Pages{{{0x44, 5, 0, 2, 13}}, {{0x46, 3, 0, 2, 12}}} << 0;
        QTest::newRow("tuning durations") << QStringList{"H'C4', H'47', H'FF'", "#3"}
                                          << Pages{{{0xC4, 15, 0, 2, 13}, {0x47, 15, 0, 2, 12}}} << 0;
        QTest::newRow("only the count line") << QStringList{"#0"} << Pages{{}} << 0;
        // Decoding that cannot go on keeps what was placed before.
        QTest::newRow("a note no staff row holds")
            << QStringList{"H'44', H'64', H'55'", "H'46', H'00', H'50'", "#6"} << Pages{{{0x44, 5, 0, 2, 13}}}
            << 9;
        QTest::newRow("no count line")
            << QStringList{"H'44', H'00', H'50'"} << Pages{{{0x44, 5, 0, 2, 13}}} << 62;
        QTest::newRow("no lines") << QStringList{} << Pages{{}} << 62;
    }
    void events() {
        QFETCH(QStringList, lines);
        QFETCH(Pages, pages);
        QFETCH(int, stop);
        const Decoder::DecodedEvents decoded = Decoder::decodeRecords(lines, QStringLiteral("W.CNC"));
        Pages seen;
        for (int p = 0; p < decoded.pages.size(); ++p) {
            Events events;
            for (const NoteEvent& e : decoded.pages[p]) {
                events.append({e.noteByte, e.duration, e.at.staff, e.at.column, e.at.row});
                QCOMPARE(e.at.page, p + 1);
                QCOMPARE(e.at.staffPair, 0);
                QCOMPARE(e.column, e.at.column);
            }
            seen.append(events);
        }
        QCOMPARE(seen, pages);
        QCOMPARE(decoded.stop.stopped, stop != 0);
        QCOMPARE(decoded.stop.number, stop);
    }

    // Columns 2 to 37 take 36 notes; a page that fills at a line's first note loses its second.
    void pageBreaks() {
        Decoder::DecodedEvents decoded = Decoder::decodeRecords(lineOfNotes(40), QStringLiteral("W.CNC"));
        QCOMPARE(decoded.pages.size(), 2);
        QCOMPARE(decoded.pages[0].size(), 36);
        QCOMPARE(decoded.pages[0].last().at.column, 37);
        QCOMPARE(decoded.pages[1].size(), 4);
        QCOMPARE(decoded.pages[1].first().at.column, 2);

        QStringList odd = lineOfNotes(40);
        odd.prepend(QStringLiteral("H'48', H'00', H'50'"));
        decoded = Decoder::decodeRecords(odd, QStringLiteral("W.CNC"));
        QCOMPARE(decoded.pages[0].size(), 36);
        QCOMPARE(decoded.pages[1].size(), 4); // 41 notes, one lost
        QCOMPARE(decoded.pages[1].first().at.column, 2);
        QCOMPARE(decoded.pages[1].first().noteByte, 0x44);
    }

    void stopSaysWhere() {
        const Decoder::DecodedEvents decoded = Decoder::decodeRecords(
            {"*X", "H'44', H'00', H'50'", "H'88', H'44', H'55'", "#6"}, QStringLiteral("W.CNC"));
        QCOMPARE(decoded.stop.reason, QStringLiteral("No staff row holds the note E-3"));
        QCOMPARE(decoded.stop.context,
                 QStringLiteral("Decode stopped at line 3 of W.CNC: H'88', H'44', H'55'"));
    }

    // The second step: each event into the cell of its position, a sharp as the sharp note value.
    void eventsToCells() {
        const Decoder::DecodedEvents decoded = Decoder::decodeRecords(
            {"H'C7', H'34', H'F4'", "H'44', H'45', H'FF'", "#6"}, QStringLiteral("W.CNC"));
        PageGrid grid;
        grid.writeRowLabels();
        Decoder::placeEvents(grid, decoded.pages[0]);
        QCOMPARE(grid.code(12, 2), 15 + 64);
        QCOMPARE(grid.code(20, 2), 4);
        QCOMPARE(grid.code(13, 3), 15);
        QCOMPARE(grid.code(13, 4), 15 + 64);
    }
};

CANTORIX_TEST(TestDecodeEvents)
#include "test_decodeevents.moc"
