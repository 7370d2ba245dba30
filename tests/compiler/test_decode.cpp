/*
 * Runs the decoder over small .CNC texts and checks the page files, results and messages that come
 * out. A test writes W.CNC into a fresh folder, opens a Session on a page name of that theme and
 * calls decode(), which wires in scripted dialogs first. The saved DecodeW pages are then read
 * back with filledCells() and compared with sorted expected cells. Two tests go through the batch
 * tool instead, where compile has to run before decode because it produces the .CNC file that
 * decode reads.
 */
#include "support/compilefixtures.h"

#include "compiler/compiledriver.h"
#include "compiler/decoder.h"
#include "shell/dialogs.h"
#include "support/scripteddialogs.h"

#include "testmain.h"

#include <QTest>

using namespace Fixtures;

namespace {

using Cells = QList<QList<int>>; // row, column, code

// The filled cells of a page file, row by row.
Cells filledCells(const QString& path) {
    // A cell code of 0 means an empty cell, so it is left out. Music starts in column 2, but
    // column 1 is scanned too, so that anything the decoder put there would make the comparison
    // fail.
    PageGrid grid;
    PageFile::read(path, grid);
    Cells cells;
    for (int r = 0; r < PageGrid::PageRows; ++r)
        for (int c = 1; c <= PageGrid::LastPageColumn; ++c)
            if (grid.code(r, c)) cells.append({r, c, grid.code(r, c)});
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Expected lists may be written in the order the notes sound, while filledCells() goes by row and
// then column. QList compares element by element, so {12, 3, 67} sorts before {13, 2, 5} although
// it sounds later.
Cells sorted(Cells cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Decodes the .CNC text of the theme W (selected page W01.TXT).
Decoder::DecodeResult decode(Session& s, ScriptedDialogs& dialogs) {
    // This has to be set before Decode runs, so that its messages land in dialogs.shown. The
    // module gets only the address: the caller's object must live until decoding is over.
    s.module.dialogs = &dialogs;
    DecodeHooks hooks;
    return Decoder::Decode(s.module, hooks);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data supplies the rows for the
// slot of the same name without it. Each row runs with its own WorkFolder, so no files carry over.
class TestDecode : public QObject {
    Q_OBJECT
private slots:
    void names() {
        // The page number is cut off for the .CNC name, since one such file serves the whole
        // theme, and replaced for a decoded page: 03 gives way to 12.
        QCOMPARE(CompileDriver::cncPath(QStringLiteral("WALTZ03.TXT")), QStringLiteral("WALTZ.CNC"));
        QCOMPARE(Decoder::decodedPageName(QStringLiteral("WALTZ03.TXT"), 12),
                 QStringLiteral("DecodeWALTZ12.TXT"));
        // The low four bits pick the semitone, with 4 for C, and the three bits above them the
        // octave, counted from -3. So 0x48 is octave 4 - 3 = 1 and four semitones above C: E1. The
        // top bit is the chord mark and does not change the pitch: 0xB4 is named like 0x34. 0x0D
        // is a repeat marker and has no row.
        QCOMPARE(Decoder::rowLabel(0x48), QStringLiteral("E1 "));
        QCOMPARE(Decoder::rowLabel(0xB4), QStringLiteral("C0 "));
        QCOMPARE(Decoder::rowLabel(0x2B), QStringLiteral("G-1"));
        QCOMPARE(Decoder::rowLabel(0x0D), QString());
    }

    // The worked example: the compiled waltz decodes to one page with the notes on staff 0.
    void workedExampleThroughBatchTool() {
        WorkFolder work;
        work.writePage(
            QStringLiteral("WALTZ01.TXT"),
            page({{{11, 2, 5}}, {{13, 2, 5}}, {{14, 3, 25}}, {{12, 4, 67}}, {{14, 5, 26}}, {{32, 4, 4}}}));
        QCOMPARE(
            runCli(work.path(), {QStringLiteral("compile"), QStringLiteral("theme/WALTZ01.TXT")}).exitCode,
            0);
        const CliRun run =
            runCli(work.path(), {QStringLiteral("decode"), QStringLiteral("theme/WALTZ01.TXT")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("DecodeWALTZ01.TXT\n"));
        // The repeat signs are gone and the repeated section is written out twice, in columns 3
        // and 4. C0 was entered on staff 1 in row 32 but comes back in row 20, because the decoder
        // chooses the row by pitch. Code 67 is duration 3 plus 64 for the sharp.
        QCOMPARE(filledCells(work.theme(QStringLiteral("DecodeWALTZ01.TXT"))),
                 sorted({{11, 2, 5}, {13, 2, 5}, {12, 3, 67}, {20, 3, 4}, {12, 4, 67}, {20, 4, 4}}));
        QVERIFY(!QFile::exists(work.theme(QStringLiteral("DecodeWALTZ02.TXT"))));
    }

    void pagesFromRecords_data() {
        QTest::addColumn<QStringList>("cnc");
        QTest::addColumn<Cells>("page1");
        QTest::addColumn<Cells>("page2"); // empty list and no file when only one page
        QTest::addColumn<int>("pages");
        QTest::newRow("only #0") << QStringList{"#0"} << Cells{} << Cells{} << 1;
        // The note after three records of rests and markers still lands in column 2: events that
        // place nothing do not use up a column.
        QTest::newRow("rests and repeat markers place nothing")
            << QStringList{"H'80', H'00', H'EE'", "H'8D', H'0D', H'EE'", "H'0E', H'8E', H'EE'",
                           "H'44', H'00', H'50'", "#12"}
            << Cells{{13, 2, 5}} << Cells{} << 1;
        QTest::newRow("comment lines are skipped")
            << QStringList{"*W01.TXT", "H'44', H'00', H'50'", "#3"} << Cells{{13, 2, 5}} << Cells{} << 1;
        // H'FF' holds two durations of 15, one in each half. H'47' is D sharp 1, so its cell is 15
        // + 64 = 79 in the row of D1.
        QTest::newRow("tuning durations")
            << QStringList{"H'44', H'47', H'FF'", "#3"} << Cells{{13, 2, 15}, {12, 3, 79}} << Cells{} << 1;
        QTest::newRow("A flat lost") << QStringList{"H'30', H'44', H'55'", "#3"} << Cells{{13, 2, 5}}
                                     << Cells{} << 1;
        QTest::newRow("bass octaves on staff 1")
            << QStringList{"H'2B', H'09', H'34'", "#3"} << Cells{{35, 2, 3}, {50, 3, 4}} << Cells{} << 1;
        // The first line has no duration byte, so both durations are 0 and neither note is placed.
        // In the second, the cut-off H'5 reads as 05: duration 0 for the first note and 5 for the
        // second, C sharp 1, which gives 5 + 64 = 69 in column 2.
        QTest::newRow("short record lines")
            << QStringList{"H'44', H'45'", "H'44', H'45', H'5", "#6"} << Cells{{13, 2, 69}} << Cells{} << 1;
        // A byte read as 0 is a rest, so only the second note is placed, and it takes the first
        // free column.
        QTest::newRow("not hexadecimal reads as 0")
            << QStringList{"H'XY', H'44', H'55'", "#3"} << Cells{{13, 2, 5}} << Cells{} << 1;
    }
    void pagesFromRecords() {
        QFETCH(QStringList, cnc);
        QFETCH(Cells, page1);
        QFETCH(Cells, page2);
        QFETCH(int, pages);
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("W.CNC")), cnc);
        // W01.TXT is never written. Only its name counts: it leads to W.CNC and to the names of
        // the decoded pages.
        Session s(work.theme(QStringLiteral("W01.TXT")));
        ScriptedDialogs dialogs;
        const Decoder::DecodeResult result = decode(s, dialogs);
        QVERIFY(result.finished);
        QCOMPARE(result.pages.size(), pages);
        QCOMPARE(filledCells(work.theme(QStringLiteral("DecodeW01.TXT"))), sorted(page1));
        if (pages > 1) QCOMPARE(filledCells(work.theme(QStringLiteral("DecodeW02.TXT"))), sorted(page2));
        QVERIFY(dialogs.shown.isEmpty());
        // The last decoded page is the selected page.
        QCOMPARE(s.module.selectedName(), result.pages.last());
        QCOMPARE(s.module.selectedPath(), FileAccess::join(work.theme(), result.pages.last()));
    }

    void emptyCncGivesTheEmptyPageFile() {
        WorkFolder work;
        work.writeText(QStringLiteral("W.CNC"), QStringLiteral("#0\r\n"));
        Session s(work.theme(QStringLiteral("W01.TXT")));
        ScriptedDialogs dialogs;
        const Decoder::DecodeResult result = decode(s, dialogs);
        // Comparing the bytes covers the clefs and row labels as well, which filledCells() does
        // not look at.
        QCOMPARE(work.read(QStringLiteral("theme/DecodeW01.TXT")), PageFile::format(page(), kClefs));
    }

    // Forty notes in twenty lines: 36 fill columns 2..37 of page 1, the last four start page 2.
    // Filling a page at a line's first note loses the line's second note.
    void pageBreaks_data() {
        QTest::addColumn<bool>("offset"); // a lone note first, so that a page fills at a first event
        QTest::newRow("forty notes") << false;
        QTest::newRow("page full at a first event") << true;
    }
    void pageBreaks() {
        // None of the three note bytes has the chord bit set, so every note takes a column of its
        // own.
        QFETCH(bool, offset);
        // Notes cycle over C1, D1, E1 (rows 13, 12, 11) with durations 1..7.
        const int bytes[3] = {0x44, 0x46, 0x48};
        const int rows[3] = {13, 12, 11};
        QList<int> notes; // index into the cycle, in order
        QStringList cnc;
        if (offset) {
            cnc.append(QStringLiteral("H'44', H'00', H'10'"));
            notes.append(0);
        }
        for (int line = 0; line < 20; ++line) {
            const int a = (2 * line) % 3, b = (2 * line + 1) % 3;
            const int da = 1 + (2 * line) % 7, db = 1 + (2 * line + 1) % 7;
            cnc.append(QStringLiteral("H'%1', H'%2', H'%3'")
                           .arg(bytes[a], 2, 16, QChar(u'0'))
                           .arg(bytes[b], 2, 16, QChar(u'0'))
                           .arg(16 * da + db, 2, 16, QChar(u'0'))
                           .toUpper());
            notes.append(a);
            notes.append(b);
        }
        // With the offset there are 21 records, 63 bytes, above this same count line, and decoding
        // is still expected to finish.
        cnc.append(QStringLiteral("#60"));
        // Runs parallel to notes. The lone note's duration is the 1 in the upper half of H'10'.
        QList<int> durations;
        if (offset) durations.append(1);
        for (int i = 0; i < 40; ++i)
            durations.append(1 + i % 7);

        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("W.CNC")), cnc);
        Session s(work.theme(QStringLiteral("W01.TXT")));
        ScriptedDialogs dialogs;
        const Decoder::DecodeResult result = decode(s, dialogs);
        QVERIFY(result.finished);
        QCOMPARE(result.pages, QStringList({"DecodeW01.TXT", "DecodeW02.TXT"}));

        // With the offset, note 35 (the first of its line) fills column 37 and its partner is lost.
        Cells first, second;
        for (int i = 0; i < 36; ++i)
            first.append({rows[notes[i]], 2 + i, durations[i]});
        // With the offset, index 36 is the lost partner, so page 2 starts at index 37. Either way
        // four notes remain, in columns 2 to 5.
        const int resume = offset ? 37 : 36;
        for (int i = resume, c = 2; i < notes.size(); ++i, ++c)
            second.append({rows[notes[i]], c, durations[i]});
        QCOMPARE(filledCells(work.theme(QStringLiteral("DecodeW01.TXT"))), sorted(first));
        QCOMPARE(filledCells(work.theme(QStringLiteral("DecodeW02.TXT"))), sorted(second));
    }

    // Decoding that cannot go on keeps the page in hand and says in the message window which line
    // stopped it and why.
    void stoppedDecodingSavesThePageInHand_data() {
        QTest::addColumn<QStringList>("cnc");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("where");
        QTest::newRow("foreign octave")
            << QStringList{"H'44', H'45', H'55'", "H'64', H'44', H'55'", "H'44', H'44', H'55'", "#9"} << 9
            << "No staff row holds the note C3"
            << "Decode stopped at line 2 of W.CNC: H'64', H'44', H'55'";
        QTest::newRow("no # line") << QStringList{"H'44', H'45', H'55'"} << 62
                                   << "The file ends without its # count line"
                                   << "Decode stopped after line 1 of W.CNC";
    }
    void stoppedDecodingSavesThePageInHand() {
        QFETCH(QStringList, cnc);
        QFETCH(int, number);
        QFETCH(QString, reason);
        QFETCH(QString, where);
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("W.CNC")), cnc);
        Session s(work.theme(QStringLiteral("W01.TXT")));
        ScriptedDialogs dialogs;
        const Decoder::DecodeResult result = decode(s, dialogs);
        QVERIFY(!result.finished);
        QCOMPARE(result.pages, QStringList{"DecodeW01.TXT"});
        QCOMPARE(filledCells(work.theme(QStringLiteral("DecodeW01.TXT"))), sorted({{13, 2, 5}, {13, 3, 69}}));
        // A stop is reported through the session's failures, not through a dialog.
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(s.failures.numbers, QList<int>{number});
        const ErrorTexts& shown = s.failures.shown[0];
        QCOMPARE(shown.description, reason);
        QCOMPARE(shown.context, where);
        QCOMPARE(shown.explanation, QStringLiteral("The pages decoded until then are saved."));
        QVERIFY(s.module.ErrorContext.isEmpty());
        QCOMPARE(s.module.selectedName(), QStringLiteral("DecodeW01.TXT"));
    }

    void missingCnc_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("present"); // a .CNC file of another theme
        QTest::addColumn<QString>("text");
        QTest::newRow("theme page") << "W01.TXT"
                                    << "X.CNC"
                                    << "W01\n\rDecode finished";
        // The theme of DecodeW03.TXT is DecodeW, so the W.CNC lying beside it is not used.
        QTest::newRow("decoded page") << "DecodeW03.TXT"
                                      << "W.CNC"
                                      << "DecodeW03\n\rDecode finished";
    }
    void missingCnc() {
        QFETCH(QString, selected);
        QFETCH(QString, present);
        QFETCH(QString, text);
        WorkFolder work;
        work.writeText(present, QStringLiteral("#0\r\n"));
        Session s(work.theme(selected));
        ScriptedDialogs dialogs;
        const Decoder::DecodeResult result = decode(s, dialogs);
        QVERIFY(result.pages.isEmpty());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text, text);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Information);
        // The .CNC file put there is still the only file: no empty page was saved.
        QCOMPARE(QDir(work.theme()).entryList(QDir::Files), QStringList{present});
    }

    // Compile, decode, compile again. The decoder places every note by pitch alone, one column a
    // time step, on staves 0 and 1: the second .CNC file equals the first for single notes, plain or
    // sharp, on both staves, whatever columns they stood in. (Chords would come back in row order,
    // key signatures as sharps, and rests, bar lines and repeat signs not at all.)
    void roundTrip() {
        WorkFolder work;
        work.writePage(QStringLiteral("RT01.TXT"), page({{{3, 2, 5}},
                                                         {{11, 4, 67}},
                                                         {{22, 5, 12}},
                                                         {{25, 7, 1}},
                                                         {{28, 9, 70}},
                                                         {{34, 10, 4}},
                                                         {{41, 12, 9}},
                                                         {{50, 15, 78}},
                                                         {{26, 20, 13}},
                                                         {{17, 37, 2}}}));
        QCOMPARE(runCli(work.path(), {QStringLiteral("compile"), QStringLiteral("theme/RT01.TXT")}).exitCode,
                 0);
        QCOMPARE(runCli(work.path(), {QStringLiteral("decode"), QStringLiteral("theme/RT01.TXT")}).exitCode,
                 0);
        QCOMPARE(
            runCli(work.path(), {QStringLiteral("compile"), QStringLiteral("theme/DecodeRT01.TXT")}).exitCode,
            0);
        const QByteArray first = work.read(QStringLiteral("theme/RT.CNC"));
        // Ten single notes fill five records of two, and the count line makes six.
        QCOMPARE(first.count("\r\n"), 6);
        // The decoded page is a theme of its own, so its compile writes DecodeRT.CNC and leaves
        // RT.CNC as it was for this comparison.
        QCOMPARE(work.read(QStringLiteral("theme/DecodeRT.CNC")), first);
    }
};

CANTORIX_TEST(TestDecode)
#include "test_decode.moc"
