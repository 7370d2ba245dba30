#include "support/compilefixtures.h"

#include "compiler/compiledriver.h"
#include "compiler/recordformat.h"
#include "shell/failure.h"
#include "testmain.h"

#include <QDir>
#include <QTest>

using namespace Fixtures;

namespace {

// The stored theme's pages in a theme folder of a fresh working folder.
void copyTheme(const WorkFolder& work, const QStringList& names) {
    for (const QString& name : names)
        QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/themes/") + name, work.theme(name));
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// The compile that writes nothing, and the records it hands on with the positions of their events.
class TestCompileInMemory : public QObject {
    Q_OBJECT
private slots:
    // The same pages give the same bytes in memory as on disk, and nothing is written.
    void sameBytesAsCompDataAndNothingWritten() {
        WorkFolder work;
        const QStringList pages{"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT"};
        copyTheme(work, pages);
        Session s(work.theme(QStringLiteral("DENSE01.TXT")));
        const auto theme =
            CompileDriver::compileThemeInMemory(s.module, QStringLiteral("1"), QStringLiteral("3"));
        QVERIFY(theme.compiled);
        QCOMPARE(filesIn(work.path()), QStringList());
        QCOMPARE(filesIn(work.theme()), pages);

        const auto result = CompileDriver::CompileTheme(s.module, QStringLiteral("1"), QStringLiteral("3"));
        QVERIFY(result.compiled);
        QCOMPARE(theme.cnc, work.read(QStringLiteral("theme/DENSE.CNC")));
        QCOMPARE(theme.storeTmp, work.read(QStringLiteral("StoreTMP.TXT")));
        QCOMPARE(theme.byteCount, 3 * theme.records.size());
        QVERIFY(s.failures.shown.isEmpty());
    }

    // Each record holds the bytes of its line in the .CNC file; the shares add up to the whole.
    void recordsFollowTheFileAndSharesAddUp() {
        WorkFolder work;
        copyTheme(work, {"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT"});
        Session s(work.theme(QStringLiteral("DENSE01.TXT")));
        const auto theme =
            CompileDriver::compileThemeInMemory(s.module, QStringLiteral("1"), QStringLiteral("3"));
        const QStringList lines = FileAccess::splitLines(QString::fromLatin1(theme.cnc));
        QCOMPARE(theme.records.size(), lines.size() - 1);
        QCOMPARE(RecordFormat::readRecords(lines).size(), theme.records.size());
        for (int i = 0; i < theme.records.size(); ++i)
            QCOMPARE(theme.records[i].bytes, RecordFormat::recordOf(lines[i]).bytes);
        QCOMPARE(theme.shares.size(), 3);
        int bytes = 0, repeats = 0;
        for (const PageShare& share : theme.shares) {
            bytes += share.bytes;
            repeats += share.repeatBytes;
        }
        QCOMPARE(bytes + repeats, theme.byteCount);
        // Every dense page holds repeated sections, which its share counts apart.
        for (const PageShare& share : theme.shares)
            QVERIFY2(share.repeatBytes > 0, qPrintable(share.page));
        QCOMPARE(theme.shares[1].page, QStringLiteral("DENSE02.TXT"));
    }

    // The positions: a chord of the worked example's page, a note of the bass staff, and the events
    // of a repeated section, whose copies point back at the notes they repeat.
    void positionsOfTheEvents() {
        WorkFolder work;
        // A chord E1 + C1 in column 2 of staff 0, a start repeat at column 3, a quaver D1 in column 4,
        // an end repeat at column 5, a minim C0 in column 4 of staff 1 (row 32).
        work.writePage(
            QStringLiteral("W01.TXT"),
            page({{{11, 2, 5}}, {{13, 2, 5}}, {{14, 3, 25}}, {{12, 4, 3}}, {{14, 5, 26}}, {{32, 4, 4}}}));
        Session s(work.theme(QStringLiteral("W01.TXT")));
        const auto theme =
            CompileDriver::compileThemeInMemory(s.module, QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(theme.compiled);
        QList<SourcePosition> seen;
        for (const CompiledRecord& r : theme.records)
            for (const SourcePosition& at : r.at)
                if (at.known()) seen.append(at);
        const SourcePosition e1{1, 0, 0, 2, 11}, c1{1, 0, 0, 2, 13}, d1{1, 0, 0, 4, 12}, c0{1, 0, 1, 4, 32};
        QVERIFY(seen.contains(e1));
        QVERIFY(seen.contains(c1));
        QVERIFY(seen.contains(c0));
        // D1 and C0 stand inside the repeated section: written, then written again.
        QCOMPARE(seen.count(d1), 2);
        QCOMPARE(seen.count(c0), 2);
    }

    // The page in the editor as it stands replaces its file; the other pages come from disk.
    void replacedPageIsCompiledInsteadOfItsFile() {
        WorkFolder work;
        work.writePage(QStringLiteral("T01.TXT"), page({{{11, 2, 5}}}));
        work.writePage(QStringLiteral("T02.TXT"), page({{{12, 2, 5}}}));
        Session s(work.theme(QStringLiteral("T02.TXT")));
        const QString edited = QString::fromLatin1(PageFile::format(page({{{13, 2, 5}}}), kClefs));
        const auto theme = CompileDriver::compileThemeInMemory(s.module, QStringLiteral("1"),
                                                               QStringLiteral("2"), {{2, edited}});
        QVERIFY(theme.compiled);
        QCOMPARE(theme.records.size(), 2);
        QCOMPARE(theme.records[0].at[0].row, 11);
        QCOMPARE(theme.records[1].at[0].row, 13);
        QCOMPARE(theme.records[1].at[0].page, 2);
    }

    // A failing page is reported and nothing claims a compile.
    void brokenPageIsReported() {
        WorkFolder work;
        work.writeText(QStringLiteral("B01.TXT"), QStringLiteral("Clefs=GCGC\r\n\r\n"));
        Session s(work.theme(QStringLiteral("B01.TXT")));
        const auto theme =
            CompileDriver::compileThemeInMemory(s.module, QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(!theme.compiled);
        QVERIFY(theme.cnc.isEmpty());
        QCOMPARE(s.failures.numbers, QList<int>{62});
        QCOMPARE(filesIn(work.path()), QStringList());
    }

    // The compile of a theme by its files, without an application state: what it reads, and what a
    // failure names, come from the theme and the range given.
    void themeCompileNamesWhatFails() {
        WorkFolder work;
        work.writePage(QStringLiteral("T01.TXT"), page({{{11, 2, 5}}}));
        work.writeText(QStringLiteral("T02.TXT"), QStringLiteral("Clefs=GCGC\r\n\r\n"));
        work.writePage(QStringLiteral("T03.TXT"), page({{{12, 2, 5}}}));
        const auto theme = CompileDriver::ThemeFiles::ofPage(work.theme(QStringLiteral("T03.TXT")));
        QCOMPARE(theme.name, QStringLiteral("T"));
        QList<std::pair<int, QString>> failures;
        const auto sink = [&](const Failure& f, const QString& context) {
            failures.append({f.number(), context});
        };

        const auto whole = CompileDriver::compileTheme(theme, {1, 3}, sink);
        QVERIFY(!whole.compiled);
        QCOMPARE(failures, (QList<std::pair<int, QString>>{{62, QStringLiteral("T02.TXT")}}));
        // The pages after the broken one were still read.
        QCOMPARE(whole.pagesCompiled, 2);

        failures.clear();
        const auto firstOnly = CompileDriver::compileTheme(theme, {1, 1}, sink);
        QVERIFY(firstOnly.compiled);
        QVERIFY(failures.isEmpty());
        QCOMPARE(firstOnly.records.size(), 1);
        QCOMPARE(QString::fromLatin1(firstOnly.cnc.left(9)), QStringLiteral("H'48', H'")); // row 11, E1
        QCOMPARE(filesIn(work.path()), QStringList());
    }

    // Pages handed over as texts keep their own names in the compiled data's comment lines.
    void pagesAsTextsKeepTheirNames() {
        const QString text = QString::fromLatin1(PageFile::format(page({{{11, 2, 5}}}), kClefs));
        const auto theme = CompileDriver::compilePages(
            {{QStringLiteral("SONG01.TXT"), text}, {QStringLiteral("SONG02.TXT"), text}});
        QVERIFY(theme.compiled);
        QVERIFY(theme.storeTmp.startsWith("*SONG01.TXT\r\n"));
        QVERIFY(theme.storeTmp.contains("*SONG02.TXT\r\n"));
        QCOMPARE(theme.records.size(), 2);
        QCOMPARE(theme.records[1].at[0].page, 2);
    }

    void readRecordsRefusesBrokenLines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("says");
        QTest::newRow("no count line")
            << QStringList{"H'44', H'45', H'55'"} << "ends without its # count line";
        QTest::newRow("short line") << QStringList{"H'44', H'45'", "#3"} << "Line 1";
        QTest::newRow("no hexadecimal") << QStringList{"*T01.TXT", "H'4G', H'45', H'55'", "#3"} << "Line 2";
    }
    void readRecordsRefusesBrokenLines() {
        QFETCH(QStringList, lines);
        QFETCH(QString, says);
        try {
            RecordFormat::readRecords(lines);
            QFAIL("a broken file was read");
        } catch (const Failure& f) {
            QCOMPARE(f.number(), 380);
            QVERIFY2(f.description().contains(says), qPrintable(f.description()));
        }
    }
};

CANTORIX_TEST(TestCompileInMemory)
#include "test_compileinmemory.moc"
