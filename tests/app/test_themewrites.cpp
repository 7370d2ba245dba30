// The commands that write a theme's pages or its .CNC file, where they must not: a compile that finds
// no page, a decode of more pages than a theme can have, a write of many pages that fails part-way.
// For each the exit status, the message's words, every old file byte for byte, and no stray file.
#include "support/themefixtures.h"
#include "support/writefaults.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <memory>

namespace {

// FileTooLarge puts a size limit on the child process before it starts. DiskFull puts the theme
// folder on the small disk and leaves room there for only a given number of pages.
enum class Fault { None, FileTooLarge, DiskFull };
// Unchanged compares the whole theme folder as it stands. The other two outcomes first check the
// pages that should differ, then take them out of the comparison, so a change to another file
// still fails the test.
enum class Outcome { Unchanged, Decoded99Pages, ShorterThemeInPlace };

// Rows fill this as an aggregate and leave out trailing fields, so a row that names no outcome
// expects the theme folder to stay as it was.
struct ThemeCase {
    QStringList arguments; // "{theme}" stands for the theme folder as the user types it
    Fault fault = Fault::None;
    // With 12, the write of page 13 is the one that must fail.
    int roomInPages = 0; // on the full disk: pages that still fit
    int status = 0;
    QStringList words; // in the message, "{theme}" as above
    Outcome outcome = Outcome::Unchanged;
};

// The old theme has to be the longer one: pages 21 to 30 are then left over after an import and
// show whether it removes them.
constexpr int OldLongPages = 30;
constexpr int NewLongPages = 20;
// A page file takes three blocks of a tmpfs.
constexpr qint64 PageOnDisk = 3 * 4096;

} // namespace

// The macro specialises a Qt template, so it must stand outside the unnamed namespace and ahead of
// the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(ThemeCase)

class TestThemeWrites : public QObject {
    Q_OBJECT

    std::unique_ptr<WriteFaults::SmallDisk> m_disk;

private slots:
    // One disk serves all the rows, so a row that fills it has to free it again for the next.
    void initTestCase() { m_disk = std::make_unique<WriteFaults::SmallDisk>(); }
    void cleanupTestCase() { m_disk.reset(); }

    void refusedOrWholeWrites_data() {
        QTest::addColumn<ThemeCase>("c");
        const QStringList import{"import-midi", "{theme}/long.mid", "{theme}/LONG", "--force"};
        QTest::newRow("compile of a page that is not there") << ThemeCase{
            {"compile", "{theme}/NOPE01.TXT"},
            Fault::None,
            0,
            1,
            {"File not found (Error number 53)\n  {theme}/NOPE01.TXT\n", "the .CNC file is as it was"}};
        // Only DENSE01 to DENSE03 are copied into the folder, so page 4, the first one asked for,
        // is the one named.
        QTest::newRow("compile of pages past the theme's end")
            << ThemeCase{{"compile", "{theme}/DENSE01.TXT", "--from", "4", "--to", "9"},
                         Fault::None,
                         0,
                         1,
                         {"File not found (Error number 53)\n  {theme}/DENSE04.TXT\n"}};
        // Twelve pages fit before the failure, yet the outcome is Unchanged: LONG01 to LONG12 must
        // hold their old bytes too, not only the page that failed.
        QTest::newRow("import-midi --force, disk full at page 13") << ThemeCase{
            import, Fault::DiskFull, 12, 1, {"Disk full (Error number 57)\n  {theme}/LONG13.TXT\n"}};
        QTest::newRow("import-midi --force, file size limit")
            << ThemeCase{import,
                         Fault::FileTooLarge,
                         0,
                         1,
                         {"File too large for the disk (Error number 57)\n  {theme}/LONG01.TXT\n"}};
        QTest::newRow("decode over old pages, disk full at page 5")
            << ThemeCase{{"decode", "{theme}/DENSE01.TXT"},
                         Fault::DiskFull,
                         4,
                         1,
                         {"Disk full (Error number 57)\n  {theme}/DecodeDENSE05.TXT\n"}};
        // The status is 1 although 99 pages are saved, and both sentences must be in the message.
        QTest::newRow("decode of 150 pages")
            << ThemeCase{{"decode", "{theme}/BIG01.TXT"},
                         Fault::None,
                         0,
                         1,
                         {"The data holds 150 pages; a theme has at most 99 (Error number 9)",
                          "Pages 1 to 99 are saved; pages 100 to 150 were not written."},
                         Outcome::Decoded99Pages};
        QTest::newRow("import-midi --force over a longer theme")
            << ThemeCase{import, Fault::None, 0, 0, {}, Outcome::ShorterThemeInPlace};
    }
    void refusedOrWholeWrites() {
        QFETCH(ThemeCase, c);
        if (c.fault == Fault::DiskFull && !m_disk->isMounted()) QSKIP(qPrintable(m_disk->whyNot()));
        QTemporaryDir work;
        const auto theme =
            c.fault == Fault::DiskFull
                ? std::make_unique<QTemporaryDir>(m_disk->path() + QStringLiteral("/folder-XXXXXX"))
                : std::make_unique<QTemporaryDir>();
        // The path is relative to the working folder, and the messages must repeat it as typed
        // rather than as an absolute path.
        const QString typedTheme = QDir(work.path()).relativeFilePath(theme->path());
        auto typed = [&](QString text) { return text.replace(QStringLiteral("{theme}"), typedTheme); };
        auto in = [&](const QString& name) { return QDir(theme->path()).filePath(name); };

        for (const char* name : {"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT"})
            QVERIFY(
                QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/themes/") + QLatin1String(name), in(name)));
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/compiled/DENSE.CNC"), in("DENSE.CNC")));
        QVERIFY(ThemeFixtures::writeFile(
            in("long.mid"), ThemeFixtures::sixteenths(NewLongPages * ThemeFixtures::SixteenthsAPage)));
        QVERIFY(ThemeFixtures::writeFile(in("BIG.CNC"), ThemeFixtures::cncOfPages(150, 100)));
        for (int page = 1; page <= OldLongPages; ++page) {
            const QString name = QStringLiteral("LONG%1.TXT").arg(page, 2, 10, QChar(u'0'));
            QVERIFY(ThemeFixtures::writeFile(in(name), WriteFaults::previousContents(name)));
        }
        for (int page = 1; page <= 8; ++page) {
            const QString name = QStringLiteral("DecodeDENSE%1.TXT").arg(page, 2, 10, QChar(u'0'));
            QVERIFY(ThemeFixtures::writeFile(in(name), WriteFaults::previousContents(name)));
        }
        // Both folders are recorded after the old files are laid out and before the disk is
        // filled. The filler lies outside the theme folder, so it does not count as a difference.
        const WriteFaults::Snapshot workBefore = WriteFaults::snapshot(work.path());
        const WriteFaults::Snapshot before = WriteFaults::snapshot(theme->path());

        QProcess p;
        if (c.fault == Fault::FileTooLarge) WriteFaults::limitFileSize(p);
        if (c.fault == Fault::DiskFull) {
            // The disk is filled completely and the filler then cut back. For 12 pages, 12 * 12288
            // + 2048 = 149504 bytes come off its end; the extra 2048 are half a block, too little
            // for another page of three blocks.
            QVERIFY(m_disk->fill());
            // Room for so many pages and not one more.
            QVERIFY(::truncate(QFile::encodeName(m_disk->path() + QStringLiteral("/filler")).constData(),
                               QFileInfo(m_disk->path() + QStringLiteral("/filler")).size() -
                                   c.roomInPages * PageOnDisk - 2048) == 0);
        }
        QStringList arguments;
        for (const QString& a : c.arguments)
            arguments << typed(a);
        const ThemeFixtures::Run r = ThemeFixtures::cli(work.path(), arguments, &p);
        // This comes before the checks because a failing QCOMPARE returns at once, which would
        // leave the disk full for the next row.
        m_disk->free();

        QCOMPARE(r.status, c.status);
        for (const QString& w : c.words)
            QVERIFY2(r.err.contains(QDir::toNativeSeparators(typed(w))), qPrintable(r.err));
        // A row without words expects a silent error stream, not just an unchecked one.
        if (c.words.isEmpty()) QCOMPARE(r.err, QString());
        QCOMPARE(WriteFaults::differences(workBefore, WriteFaults::snapshot(work.path())), QStringList{});
        const WriteFaults::Snapshot after = WriteFaults::snapshot(theme->path());
        // The cases below edit this copy until it should equal the state before the run; the last
        // comparison then covers the files they did not touch.
        WriteFaults::Snapshot kept = after;
        switch (c.outcome) {
        case Outcome::Unchanged:
            QCOMPARE(r.out, QString());
            break;
        case Outcome::Decoded99Pages: {
            QStringList names;
            for (int page = 1; page <= 99; ++page) {
                names << QStringLiteral("DecodeBIG%1.TXT").arg(page, 2, 10, QChar(u'0'));
                QVERIFY2(after.contains(names.last()), qPrintable(names.last()));
                // No DecodeBIG page existed before the run, so a page left in the copy, such as a
                // number past 99, shows up as a difference.
                kept.remove(names.last());
            }
            QCOMPARE(r.out, names.join(u'\n') + u'\n');
            // Page 101 did not take the place of page 01: both hold the notes of the first kind.
            QCOMPARE(after.value("DecodeBIG01.TXT"), after.value("DecodeBIG99.TXT"));
            break;
        }
        // Pages 1 to 20 must exist and pages 21 to 30 must be gone. The old contents of all 30 are
        // then put back into the copy, which leaves only the other files to compare.
        case Outcome::ShorterThemeInPlace:
            for (int page = 1; page <= OldLongPages; ++page) {
                const QString name = QStringLiteral("LONG%1.TXT").arg(page, 2, 10, QChar(u'0'));
                QCOMPARE(after.contains(name), page <= NewLongPages);
                // 8528 bytes is more than two blocks of 4096 and less than three, which agrees
                // with PageOnDisk.
                if (page <= NewLongPages) QCOMPARE(after.value(name).size(), 8528);
                kept.insert(name, before.value(name));
            }
            break;
        }
        QCOMPARE(WriteFaults::differences(before, kept), QStringList{});
    }
};

CANTORIX_TEST(TestThemeWrites)
#include "test_themewrites.moc"
