/*
 * Checks the theme compiler from page files to the .CNC file, partly through the command line tool
 * and partly by calling CompileDriver in the test's own process. A typical test writes pages into
 * a WorkFolder, opens a Session on one of them, compiles a range and compares the records, the
 * StoreTMP.TXT listing or the failures shown. The Session must be made with a page's path, because
 * the theme and its page names follow from the selected file. Expected records are written out
 * byte by byte, so a change in pitch, length, order or pairing shows at once.
 */
#include "support/compilefixtures.h"

#include "compiler/compiledriver.h"
#include "compiler/noteallocation.h"
#include "compiler/recordformat.h"

#include "testmain.h"

#include <QTest>

using namespace Fixtures;

namespace {

// The page of the worked example: a chord E1+C1, a start repeat, a sharp quaver D1 over a minim C0
// in the bass, an end repeat.
PageGrid waltzPage() {
    // A cell is given as row, column, code. The markers 25 and 26 stand in columns 3 and 5, so
    // only the chord in column 4 lies in the repeated section.
    return page({{{11, 2, 5}}, {{13, 2, 5}}, {{14, 3, 25}}, {{12, 4, 67}}, {{14, 5, 26}}, {{32, 4, 4}}});
}

// The page numbers are passed as text, as the driver takes them, and no progress callback is
// given.
CompileDriver::CompileResult compile(Session& s, const QString& from, const QString& to) {
    return CompileDriver::CompileTheme(s.module, from, to);
}

// The record lines of the .CNC file, without its count line.
QStringList records(const WorkFolder& work, const QString& cnc) {
    // Only a last line that starts with # is dropped, so a file without its count line still gives
    // all its records, and a file with no lines gives an empty list.
    QStringList lines = work.lines(QStringLiteral("theme/") + cnc);
    if (!lines.isEmpty() && lines.last().startsWith(u'#')) lines.removeLast();
    return lines;
}

} // namespace

class TestCompile : public QObject {
    Q_OBJECT
private slots:
    void workedExampleThroughBatchTool() {
        WorkFolder work;
        work.writePage(QStringLiteral("WALTZ01.TXT"), waltzPage());
        // Selected by another letter case: names are matched without regard to it.
        const CliRun run =
            runCli(work.path(), {QStringLiteral("compile"), QStringLiteral("theme/waltz01.txt")});
        QCOMPARE(run.exitCode, 0);
        // Three records of three bytes make 9. The chord of column 2 is written once and that of
        // column 4 twice, as the end marker repeats it. 9 / 1024 is below 0.01 and is shown as 0.
        QCOMPARE(run.out, QStringLiteral("9 bytes ( 0 KB)\n"));
        // In H'C8', H'44', H'55' the first byte is E1, H'48', with H'80' added because a second
        // note sounds with it; the second byte is C1. The third holds both lengths, a crotchet's 5
        // twice. The page's heading keeps the small letters that were typed.
        QCOMPARE(work.read(QStringLiteral("StoreTMP.TXT")),
                 crlf({"*waltz01.TXT", "H'C8', H'44', H'55'", "H'C7', H'34', H'34'", "H'C7', H'34', H'34'"}));
        QCOMPARE(work.read(QStringLiteral("theme/waltz.CNC")),
                 crlf({"H'C8', H'44', H'55'", "H'C7', H'34', H'34'", "H'C7', H'34', H'34'", "#9"}));
    }

    // One symbol on page row 13 ("C1 ") or wherever given, with the key cell of its row.
    void allocationExamples_data() {
        // The code carries both length and accidental. Codes 5, 37, 69 and 84 are all crotchets:
        // plain, flat, sharp and natural. A key of 28 is a key sharp, 29 a key flat and 0 leaves
        // the row without one.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("cnc");
        const auto one = [](const char* line) { return QStringList{QString::fromLatin1(line)}; };
        // A note on its own leaves the second byte at zero and puts its length in the upper half
        // of the third, so code 5 gives H'50'.
        QTest::newRow("C1 crotchet") << 13 << 5 << 0 << one("H'44', H'00', H'50'");
        // F1 is H'49'. The key sharp raises it by one to H'4A', and the natural in the next row
        // cancels that and gives H'49' again.
        QTest::newRow("F1 key sharp") << 10 << 5 << 28 << one("H'4A', H'00', H'50'");
        QTest::newRow("F1 natural under key sharp") << 10 << 84 << 28 << one("H'49', H'00', H'50'");
        QTest::newRow("B0 quaver key flat") << 21 << 3 << 29 << one("H'32', H'00', H'30'");
        QTest::newRow("A0 flat crotchet") << 22 << 37 << 0 << one("H'30', H'00', H'50'");
        QTest::newRow("G-1 sharp crotchet") << 35 << 69 << 0 << one("H'2C', H'00', H'50'");
        // Rows 26 and 50 separate staves but still have a pitch, so a symbol placed on them must
        // sound.
        QTest::newRow("F-3 semibreve, separator row 50") << 50 << 6 << 0 << one("H'09', H'00', H'60'");
        QTest::newRow("B+1 minim, separator row 26") << 26 << 4 << 0 << one("H'43', H'00', H'40'");
        // The key sharp on the row must not alter a rest, which has no pitch to raise.
        QTest::newRow("rest") << 14 << 27 << 28 << one("H'80', H'00', H'EE'");
        QTest::newRow("bar line") << 4 << 23 << 28 << QStringList();
        QTest::newRow("dotted breve") << 13 << 14 << 0 << one("H'44', H'00', H'E0'");
        // A note's own accidental wins over the key signature of the other kind.
        QTest::newRow("own sharp on key flat row") << 10 << 69 << 29 << one("H'4A', H'00', H'50'");
        QTest::newRow("own flat on key sharp row") << 21 << 35 << 28 << one("H'32', H'00', H'30'");
        // The two sharps do not add up: the result is H'4A', not H'4B'.
        QTest::newRow("own sharp on key sharp row") << 10 << 69 << 28 << one("H'4A', H'00', H'50'");
        // Codes that stand for no symbol, or for none that sounds, give nothing.
        QTest::newRow("code 15") << 13 << 15 << 0 << QStringList();
        QTest::newRow("deletion tool") << 13 << 22 << 0 << QStringList();
        QTest::newRow("ledger block") << 13 << 24 << 0 << QStringList();
        QTest::newRow("key sharp in a music column") << 13 << 28 << 0 << QStringList();
        QTest::newRow("G clef on key sharp row") << 13 << 20 << 28 << QStringList();
        QTest::newRow("code 47") << 13 << 47 << 0 << QStringList();
        QTest::newRow("code 79") << 13 << 79 << 0 << QStringList();
        QTest::newRow("code 94") << 13 << 94 << 0 << QStringList();
    }
    void allocationExamples() {
        QFETCH(int, row);
        QFETCH(int, code);
        QFETCH(int, key);
        QFETCH(QStringList, cnc);
        WorkFolder work;
        PageGrid grid = page({{{row, 6, code}}});
        // Column 1 holds the key signature; the symbol itself is in column 6. A key of 0 writes no
        // cell.
        if (key) grid.set(row, 1, key);
        work.writePage(QStringLiteral("A01.TXT"), grid);
        Session s(work.theme(QStringLiteral("A01.TXT")));
        const auto result = compile(s, QStringLiteral("1"), QStringLiteral("1"));
        // A page whose symbols give no sound still counts as compiled. What matters is that the
        // page was read, not that it gave records.
        QVERIFY(result.compiled);
        QCOMPARE(records(work, QStringLiteral("A.CNC")), cnc);
        // The count line is written even without records, as #0; one record gives #3.
        QCOMPARE(work.lines(QStringLiteral("theme/A.CNC")).last(), u'#' + QString::number(3 * cnc.size()));
    }

    // The gapped sort: events sharing a column leave it in the order its exact steps give, which a
    // stable sort would not.
    void sortOrder_data() {
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QList<int>>("order"); // indexes of the input events after the sort
        QTest::newRow("n=1") << QList<int>{7} << QList<int>{0};
        // Exchanging the two ends, a gap of 2, turns columns 5, 3, 3 into 3, 3, 5 with the last
        // event first: 2, 1, 0. A stable sort would give 1, 2, 0.
        QTest::newRow("n=3") << QList<int>{5, 3, 3} << QList<int>{2, 1, 0};
        QTest::newRow("n=5") << QList<int>{7, 5, 5, 3, 3} << QList<int>{4, 3, 2, 1, 0};
        QTest::newRow("n=7") << QList<int>{9, 7, 7, 5, 5, 3, 3} << QList<int>{6, 5, 4, 3, 2, 1, 0};
        // Equal columns that are already in place must not be swapped, so a comparison that
        // exchanges equals would fail here.
        QTest::newRow("n=4 already sorted") << QList<int>{3, 3, 5, 5} << QList<int>{0, 1, 2, 3};
    }
    void sortOrder() {
        QFETCH(QList<int>, columns);
        QFETCH(QList<int>, order);
        QList<NoteEvent> events;
        // The note byte carries the event's input index, which makes events of the same column
        // distinguishable after the sort.
        for (int i = 0; i < columns.size(); ++i)
            events.append(NoteEvent{i, 1, columns[i]});
        RecordFormat::sortEvents(events, static_cast<int>(events.size()));
        QList<int> got;
        for (const NoteEvent& e : events)
            got.append(e.noteByte);
        QCOMPARE(got, order);
    }

    void chordAcrossStavesAndPairs() {
        WorkFolder work;
        // Column 2: C1 on staff 0 and C0 on staff 1 sound together; a lone A0 on staff 2 comes after the
        // first pair's records.
        work.writePage(QStringLiteral("C01.TXT"),
                       page({{{13, 2, 5}}, {{32, 2, 4}}, {{13, 3, 3}}, {{70, 2, 6}}}));
        Session s(work.theme(QStringLiteral("C01.TXT")));
        QVERIFY(compile(s, QStringLiteral("1"), QStringLiteral("1")).compiled);
        // C1 and C0 share the first record, with lengths 5 and 4 packed as H'54'. The lone quaver
        // of column 3 follows, and only then the second pair's semibreve, although that stands in
        // column 2.
        QCOMPARE(records(work, QStringLiteral("C.CNC")),
                 QStringList({"H'C4', H'34', H'54'", "H'44', H'00', H'30'", "H'31', H'00', H'60'"}));
    }

    void repeatMarkers_data() {
        QTest::addColumn<QList<QList<int>>>("cells"); // row, column, code on page 01
        QTest::addColumn<QStringList>("cnc");
        // The start marker takes the second place of one record and the first place of the next.
        // H'4E' holds the minim's 4 beside an E, and H'E5' holds the E beside the crotchet's 5.
        // Without an end marker nothing is repeated.
        QTest::newRow("marker in byte 2") << QList<QList<int>>{{20, 2, 4}, {14, 3, 25}, {13, 4, 5}}
                                          << QStringList{"H'34', H'8D', H'4E'", "H'0D', H'44', H'E5'"};
        // An end marker without a section is accepted and adds nothing.
        QTest::newRow("end marker with nothing recorded") << QList<QList<int>>{{14, 2, 26}} << QStringList{};
        // The chord is written once when it is read and once more for each of the two end markers,
        // three times in all. The first end marker therefore neither clears the section nor adds
        // its own repeat to it, which would give none or two more at the second.
        QTest::newRow("second end marker repeats again")
            << QList<QList<int>>{{14, 2, 25}, {11, 3, 5}, {13, 3, 5}, {14, 4, 26}, {14, 5, 26}}
            << QStringList{"H'C8', H'44', H'55'", "H'C8', H'44', H'55'", "H'C8', H'44', H'55'"};
    }
    void repeatMarkers() {
        QFETCH(QList<QList<int>>, cells);
        QFETCH(QStringList, cnc);
        WorkFolder work;
        PageGrid grid = page();
        for (const auto& c : cells)
            grid.set(c[0], c[1], c[2]);
        work.writePage(QStringLiteral("R01.TXT"), grid);
        Session s(work.theme(QStringLiteral("R01.TXT")));
        QVERIFY(compile(s, QStringLiteral("1"), QStringLiteral("1")).compiled);
        QCOMPARE(records(work, QStringLiteral("R.CNC")), cnc);
    }

    void repeatAcrossPages() {
        WorkFolder work;
        // The section is still open when page 01 ends, so the recorded lines must survive the
        // change of page. The marker on page 02 then repeats the chord before the minim of column
        // 3 is added once.
        work.writePage(QStringLiteral("R01.TXT"), page({{{14, 2, 25}}, {{11, 3, 5}}, {{13, 3, 5}}}));
        work.writePage(QStringLiteral("R02.TXT"), page({{{37, 2, 26}}, {{32, 3, 4}}}));
        Session s(work.theme(QStringLiteral("R01.TXT")));
        QVERIFY(compile(s, QStringLiteral("1"), QStringLiteral("2")).compiled);
        QCOMPARE(records(work, QStringLiteral("R.CNC")),
                 QStringList({"H'C8', H'44', H'55'", "H'C8', H'44', H'55'", "H'34', H'00', H'40'"}));
    }

    // A section left open by one compile records nothing into the next one.
    void compileStartsWithoutOpenSection() {
        WorkFolder work;
        work.writePage(QStringLiteral("OPEN01.TXT"), page({{{14, 2, 25}}, {{11, 3, 5}}, {{13, 3, 5}}}));
        work.writePage(QStringLiteral("SHUT01.TXT"), page({{{14, 2, 26}}}));
        Session s(work.theme(QStringLiteral("OPEN01.TXT")));
        QVERIFY(compile(s, QStringLiteral("1"), QStringLiteral("1")).compiled);
        // The same module is used again on purpose, since a new Session would hide state left from
        // the first compile. Path and name are kept separately and both have to be changed.
        s.module.selectedPath() = work.theme(QStringLiteral("SHUT01.TXT"));
        s.module.selectedName() = QStringLiteral("SHUT01.TXT");
        QVERIFY(compile(s, QStringLiteral("1"), QStringLiteral("1")).compiled);
        // A chord left over from the first theme would be added by the end marker and give #3
        // instead of #0.
        QCOMPARE(work.read(QStringLiteral("theme/SHUT.CNC")), crlf({"#0"}));
    }

    void tuningTheme() {
        WorkFolder work;
        work.writePage(QStringLiteral("Tuning01.TXT"), waltzPage());
        Session s(work.theme(QStringLiteral("Tuning01.TXT")));
        QVERIFY(compile(s, QStringLiteral("1"), QStringLiteral("1")).compiled);
        // These are the waltz page's notes, but the theme named Tuning gets H'FF' as the third
        // byte in place of the lengths H'55' and H'34'. The number of bytes stays the same.
        QCOMPARE(work.read(QStringLiteral("theme/Tuning.CNC")),
                 crlf({"H'C8', H'44', H'FF'", "H'C7', H'34', H'FF'", "H'C7', H'34', H'FF'", "#9"}));
    }

    // More events than the old fixed tables held (200 a pair, 2000 lines a section) still compile.
    void largeTablesGrow() {
        WorkFolder work;
        PageGrid dense = page();
        // The codes run from 1 to 14, so every cell filled here is a sounding note. Column 2 stays
        // free for the repeat markers, which puts the music of both pages inside the section.
        for (int column = 3; column <= 37; ++column)
            for (int row = 3; row <= 50; ++row)
                dense.set(row, column, 1 + (row + column) % 14);
        PageGrid first = dense;
        first.set(14, 2, 25);
        work.writePage(QStringLiteral("BIG01.TXT"), first);
        work.writePage(QStringLiteral("BIG02.TXT"), dense);
        work.writePage(QStringLiteral("BIG03.TXT"), page({{{14, 2, 26}}}));
        Session s(work.theme(QStringLiteral("BIG01.TXT")));
        QVERIFY(compile(s, QStringLiteral("1"), QStringLiteral("3")).compiled);
        const QStringList lines = records(work, QStringLiteral("BIG.CNC"));
        // 35 columns of 48 notes make 1680 notes, and two notes share a record, which gives 840. A
        // column's 48 notes pair off evenly, so no record is left half empty.
        const int perPage = 35 * 48 / 2;
        // Two pages give 1680 records, and the end marker on page 03 adds the same 1680 again:
        // 3360 in all. The next check compares the two halves line by line.
        QCOMPARE(lines.size(), 4 * perPage);
        QCOMPARE(lines.mid(2 * perPage), lines.mid(0, 2 * perPage));
        QCOMPARE(s.failures.shown.size(), 0);
    }

    void pageCount_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("to");
        // Counting starts at page 01 whichever page is selected. Here W07 is selected, the count
        // stops at the missing W06, and W07 is not included.
        QTest::newRow("gap ends the count")
            << QStringList{"W01.TXT", "W02.TXT", "W03.TXT", "W04.TXT", "W05.TXT", "W07.TXT"} << "5 Pages"
            << "5";
        QTest::newRow("one page") << QStringList{"W01.TXT"} << "1 Pages"
                                  << "1";
        // Without page 01 the result is a count of 0, not a failure, even though the selected page
        // exists.
        QTest::newRow("no page 01") << QStringList{"W02.TXT"} << "0 Pages"
                                    << "0";
    }
    void pageCount() {
        QFETCH(QStringList, files);
        QFETCH(QString, label);
        QFETCH(QString, to);
        WorkFolder work;
        for (const QString& f : files)
            work.writePage(f, page());
        Session s(work.theme(files.last()));
        const auto q = CompileDriver::GetFileQty(s.module);
        QVERIFY(q.has_value());
        QCOMPARE(q->pagesText, label);
        QCOMPARE(q->fromText, QStringLiteral("1"));
        QCOMPARE(q->toText, to);
    }

    // With every two-digit number present the count would wrap from 99 to 00 and never end.
    void pageCountStopsAt99() {
        WorkFolder work;
        const QByteArray empty = PageFile::format(page(), kClefs);
        // All 100 files from 00 to 99 are needed, since a gap would end the count by itself and
        // the limit would not be tested. They share one empty page, formatted once.
        for (int p = 0; p <= 99; ++p)
            FileAccess::writeBytes(work.theme(QStringLiteral("Z%1.TXT").arg(p, 2, 10, QChar(u'0'))), empty);
        Session s(work.theme(QStringLiteral("Z01.TXT")));
        const auto q = CompileDriver::GetFileQty(s.module);
        QVERIFY(q.has_value());
        QCOMPARE(q->pagesText, QStringLiteral("99 Pages"));
        QCOMPARE(q->toText, QStringLiteral("99"));
    }

    void rangeOfPages_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("storeTmp");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("progressEnd");
        // Page 01 is selected but lies before the range, so it is left out. Pages 04 to 09 do not
        // exist and are passed over without failure, while the progress still runs to 10 as for
        // the full range asked for.
        QTest::newRow("past the end")
            << "2"
            << "9" << QStringList{"*P02.TXT", "H'44', H'00', H'50'", "*P03.TXT", "H'34', H'00', H'40'"}
            << "6 bytes ( 0 KB)" << 10;
    }
    void rangeOfPages() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, storeTmp);
        QFETCH(QString, size);
        QFETCH(int, progressEnd);
        WorkFolder work;
        work.writePage(QStringLiteral("P01.TXT"), page({{{11, 2, 5}}}));
        work.writePage(QStringLiteral("P02.TXT"), page({{{13, 2, 5}}}));
        work.writePage(QStringLiteral("P03.TXT"), page({{{20, 2, 4}}}));
        // An old listing must be replaced, not added to; otherwise its line would come before the
        // heading of page 02.
        FileAccess::writeText(QStringLiteral("StoreTMP.TXT"), QStringLiteral("left from before\r\n"));
        Session s(work.theme(QStringLiteral("P01.TXT")));
        // The start value of -1 makes the test fail if the callback is never called. Only the last
        // report is kept, and there value and maximum must be equal.
        int lastValue = -1, lastMaximum = -1;
        const auto result = CompileDriver::CompileTheme(s.module, from, to, [&](int value, int maximum) {
            lastValue = value;
            lastMaximum = maximum;
        });
        QVERIFY(result.compiled);
        QCOMPARE(result.sizeText, size);
        QCOMPARE(work.read(QStringLiteral("StoreTMP.TXT")), crlf(storeTmp));
        QCOMPARE(lastMaximum, progressEnd);
        QCOMPARE(lastValue, progressEnd);
        // The first word of the size text, 6, must agree with the count line of the file.
        QCOMPARE(work.lines(QStringLiteral("theme/P.CNC")).last(), u'#' + size.section(u' ', 0, 0));
    }

    // A compile that finds none of the pages asked for would write a .CNC file of no note over the
    // theme's good one: it fails naming the first page asked for, and the old file stays.
    void noPageCompiledKeepsCnc_data() {
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<QString>("named");
        // Without a range the pages are counted from 01, which is missing, so the message names
        // N01 although N02 is the file given.
        QTest::newRow("no page 01") << QStringList{} << "theme/N01.TXT";
        QTest::newRow("range past the end") << QStringList{"--from", "3", "--to", "5"} << "theme/N03.TXT";
        // A range that runs backwards covers no page. It is not turned round, so the existing N02
        // is not compiled and the message names the start, N06.
        QTest::newRow("from 6 to 2") << QStringList{"--from", "6", "--to", "2"} << "theme/N06.TXT";
    }
    void noPageCompiledKeepsCnc() {
        QFETCH(QStringList, range);
        QFETCH(QString, named);
        WorkFolder work;
        work.writePage(QStringLiteral("N02.TXT"), page({{{13, 2, 5}}}));
        const QByteArray old("H'44', H'00', H'50'\r\n#3\r\n");
        FileAccess::writeBytes(work.theme(QStringLiteral("N.CNC")), old);
        const CliRun run = runCli(
            work.path(), QStringList{QStringLiteral("compile"), QStringLiteral("theme/N02.TXT")} + range);
        QCOMPARE(run.exitCode, 1);
        // Nothing goes to the standard output on failure, so a script that reads the size finds no
        // false one.
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QStringLiteral("File not found (Error number 53)\n  ") + named + u'\n'),
                 qPrintable(run.err));
        QCOMPARE(work.read(QStringLiteral("theme/N.CNC")), old);
    }

    // A page that ends too early fails under its own name; the compile as a whole fails and the
    // .CNC file stays as it was, while the pages after it are still read into StoreTMP.TXT.
    void failingPageLeavesCncAlone() {
        WorkFolder work;
        work.writePage(QStringLiteral("F01.TXT"), page({{{13, 2, 5}}}));
        // The page is cut at the first blank line from byte 3000 on. What remains is well formed
        // as far as it goes and fails only because it ends too soon.
        const QByteArray full = PageFile::format(page({{{11, 2, 5}}}), kClefs);
        FileAccess::writeBytes(work.theme(QStringLiteral("F02.TXT")),
                               full.left(full.indexOf("\r\n\r\n", 3000)));
        work.writePage(QStringLiteral("F03.TXT"), page({{{20, 2, 4}}}));
        work.writeText(QStringLiteral("F.CNC"), QStringLiteral("H'11', H'22', H'33'\r\n#3\r\n"));

        const CliRun run = runCli(work.path(), {QStringLiteral("compile"), QStringLiteral("theme/F01.TXT")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("F02.TXT")), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(work.read(QStringLiteral("theme/F.CNC")), QByteArray("H'11', H'22', H'33'\r\n#3\r\n"));
        // The failing page leaves no trace in the listing, not even its heading, while page 03
        // follows in full.
        QCOMPARE(work.read(QStringLiteral("StoreTMP.TXT")),
                 crlf({"*F01.TXT", "H'44', H'00', H'50'", "*F03.TXT", "H'34', H'00', H'40'"}));

        // The same theme is compiled again in the test's process, where the failure can be
        // counted: one is shown for page 02, and the result carries no size text.
        Session s(work.theme(QStringLiteral("F01.TXT")));
        const auto result = compile(s, QStringLiteral("1"), QStringLiteral("3"));
        QVERIFY(!result.compiled);
        QVERIFY(result.sizeText.isEmpty());
        QCOMPARE(s.failures.shown.size(), 1);
        QCOMPARE(s.failures.shown[0].context, QStringLiteral("F02.TXT"));
    }

    void failureBeforeThePages_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("to");
        // A page name ends in two digits before the extension, as in S01.TXT, and A.TXT has no
        // room for them.
        QTest::newRow("name too short") << "A.TXT"
                                        << "1";
        QTest::newRow("last page below 0") << "S01.TXT"
                                           << "-1";
    }
    void failureBeforeThePages() {
        QFETCH(QString, selected);
        QFETCH(QString, to);
        WorkFolder work;
        work.writePage(QStringLiteral("S01.TXT"), page({{{13, 2, 5}}}));
        work.writeText(QStringLiteral("S.CNC"), QStringLiteral("#0\r\n"));
        Session s(work.theme(selected));
        const auto result = compile(s, QStringLiteral("1"), to);
        QVERIFY(!result.compiled);
        // One failure is shown for the whole compile and not one per page, and the .CNC file is
        // not touched.
        QCOMPARE(s.failures.shown.size(), 1);
        QCOMPARE(work.read(QStringLiteral("theme/S.CNC")), QByteArray("#0\r\n"));
    }

    // Hand-edited page files: the cell of column 2 on row 13 ("C1 ") written in other ways.
    void handEditedCells_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("cnc");
        // The cell is expected to read as the number it begins with, so a blank, a point or a
        // letter beside the 5 still gives a crotchet.
        const QStringList crotchet{"H'44', H'00', H'50'"};
        QTest::newRow("blank first") << " 5"
                                     << "C1 " << crotchet;
        QTest::newRow("point after") << "5."
                                     << "C1 " << crotchet;
        QTest::newRow("exponent letter") << "5e"
                                         << "C1 " << crotchet;
        QTest::newRow("small letter label") << "5 "
                                            << "c1 " << crotchet;
        // The value .5 must not be taken for code 5 by skipping the point, and -5 must not lose
        // its sign. Both give no note, yet the compile succeeds.
        QTest::newRow("fraction") << ".5"
                                  << "C1 " << QStringList();
        QTest::newRow("negative") << "-5"
                                  << "C1 " << QStringList();
        QTest::newRow("hex prefix without digits") << "&H"
                                                   << "C1 " << QStringList();
        // A sharp s has no capital of one character: the fields after it keep their places, so
        // "0 " in column 3 is not read as "10".
        QTest::newRow("sharp s") << QStringLiteral("\u00DF1") << "C1 " << QStringList();
    }
    void handEditedCells() {
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QStringList, cnc);
        WorkFolder work;
        QStringList lines = FileAccess::splitLines(QString::fromLatin1(PageFile::format(page(), kClefs)));
        // Row 13 is line 16 of the file (lines 3..29 hold rows 0..26).
        QString& row = lines[15];
        QCOMPARE(row.left(3), QStringLiteral("C1 "));
        // A line starts with a label of three characters, followed by two for each column, so
        // column 2 begins at 3 + 2 = 5. Both replacements keep the length, and the reference
        // changes the line inside the list that is written below.
        row.replace(0, 3, label);
        row.replace(5, 2, field);
        FileAccess::writeLines(work.theme(QStringLiteral("H01.TXT")), lines);
        Session s(work.theme(QStringLiteral("H01.TXT")));
        QVERIFY(compile(s, QStringLiteral("1"), QStringLiteral("1")).compiled);
        QCOMPARE(records(work, QStringLiteral("H.CNC")), cnc);
    }

    void sizeText_data() {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        // 3000 / 1024 is 2.929..., shown as 2.92: the second decimal is cut off, not rounded.
        // Zeros at the end are dropped, so 1536 gives 1.5 and 1024 gives 1.
        QTest::newRow("3000") << 3000.0 << "3000 bytes ( 2.92 KB)";
        QTest::newRow("300") << 300.0 << "300 bytes ( 0.29 KB)";
        QTest::newRow("1536") << 1536.0 << "1536 bytes ( 1.5 KB)";
        QTest::newRow("1024") << 1024.0 << "1024 bytes ( 1 KB)";
        QTest::newRow("0") << 0.0 << "0 bytes ( 0 KB)";
    }
    void sizeText() {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        QCOMPARE(CompileDriver::sizeText(bytes), text);
    }

    void traceList() {
        WorkFolder work;
        work.writePage(QStringLiteral("T01.TXT"), page({{{13, 2, 5}}}));
        work.writePage(QStringLiteral("T02.TXT"), page());
        Session s(work.theme(QStringLiteral("T01.TXT")));
        const auto result = compile(s, QStringLiteral("1"), QStringLiteral("2"));
        // The trace marks a page with two stars where StoreTMP.TXT has one. The empty second page
        // is listed too, and the last entry is the number of bytes, 3 for the single record.
        QCOMPARE(result.trace, QStringList({"**T01.TXT", "**T02.TXT", "3"}));
    }
};

CANTORIX_TEST(TestCompile)
#include "test_compile.moc"
