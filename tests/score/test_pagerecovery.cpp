// The unsaved page kept beside the program: its file written and read back, files that are not
// whole, the question's text, and the edit that puts a kept page back into the grid.
#include "score/pagerecovery.h"

#include "score/gridedit.h"
#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "shell/failure.h"

#include "support/gridcells.h"
#include "support/workingfolder.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

#include <functional>

using namespace GridCells;

namespace {

const std::array<int, 4> kClefs = {1, 2, 1, 2};

// The time carries 250 milliseconds, so a format that kept whole seconds only would fail the round
// trip. The page is held as the bytes of a page file, clefs included, and not as a grid.
UnsavedPage pageWith(const Cells& cells, const QString& path, const QString& name) {
    return {path, name, QDateTime(QDate(2027, 1, 2), QTime(5, 24, 36, 250)),
            PageFile::format(pageOf(cells), kClefs)};
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the failure's text, or an empty string when the bytes are accepted. A damaged file taken
// for a whole one therefore fails the comparison with its expected fault.
QString faultOf(const QByteArray& bytes) {
    try {
        PageRecovery::parse(bytes);
    } catch (const Failure& f) {
        return f.description();
    }
    return QString();
}

} // namespace

// Needed for the data table to carry an UnsavedPage as a QVariant.
Q_DECLARE_METATYPE(UnsavedPage)

class TestPageRecovery : public QObject {
    Q_OBJECT
private slots:
    void readsWhatItWrites_data() {
        QTest::addColumn<UnsavedPage>("unsaved");
        QTest::newRow("a page") << pageWith({{16, 5, 5}, {12, 6, 37}, {7, 1, 29}},
                                            "/home/ann/themes/WALTZ01.TXT", "WALTZ01.TXT");
        QTest::newRow("notes before a page was chosen")
            << pageWith({{16, 2, 5}}, "No File Selected Yet", QString());
        // A line end, a percent sign and letters beyond Latin-1 in the names come back as they were.
        QTest::newRow("names that need encoding")
            << pageWith({}, QStringLiteral("/tmp/100% \u00e9t\u00e9/\u65e5\r\nx/SONG01.TXT"),
                        QStringLiteral("SONG01.TXT"));
    }
    void readsWhatItWrites() {
        QFETCH(UnsavedPage, unsaved);
        const QByteArray bytes = PageRecovery::format(unsaved);
        QVERIFY(bytes.startsWith("Cantorix unsaved page 1\r\n"));
        // Six header lines come before the page: the title, path, name, edited, bytes and check.
        // The row whose path holds a line end must still give this count; written raw, that line
        // end would add one and split the path over two lines.
        QCOMPARE(bytes.count("\r\n"), 6 + PageFile::FileLines);
        QCOMPARE(PageRecovery::parse(bytes), unsaved);
    }

    void theHeaderReads() {
        const UnsavedPage unsaved = pageWith({}, "/t/A01.TXT", "A01.TXT");
        const QByteArray bytes = PageRecovery::format(unsaved);
        // Compares the header up to the check value, which is left out. The time is stored in UTC,
        // so its text depends on the zone the test runs in and is worked out here instead of being
        // written down.
        QCOMPARE(bytes.left(bytes.indexOf("check=")),
                 QByteArray("Cantorix unsaved page 1\r\npath=/t/A01.TXT\r\nname=A01.TXT\r\nedited=") +
                     unsaved.edited.toUTC().toString(Qt::ISODateWithMs).toLatin1() + "\r\nbytes=8528\r\n");
    }

    // A file that is not whole is told by what is wrong and where; none is read as a page.
    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fault");
        // Each fault but the empty file is made from this one whole file, so that a row differs
        // from a good file in a single respect.
        const QByteArray whole = PageRecovery::format(pageWith({{16, 5, 5}}, "/t/A01.TXT", "A01.TXT"));
        // The page begins at "Clefs=", right after the header. Offsets into the page are counted
        // from here, so they do not shift with the header's length.
        const qsizetype pageAt = whole.indexOf("Clefs=");
        QTest::newRow("empty") << QByteArray() << "line 1: the file ends before its page";
        // The first line is 23 characters and its line end, 25 bytes in all, so mid(25) takes away
        // exactly that line and leaves the rest whole.
        QTest::newRow("another file") << QByteArray("tempo = 120\r\n") + whole.mid(25)
                                      << "line 1: it does not begin with \"Cantorix unsaved page 1\"";
        // The first three lines take 25, 17 and 14 bytes, 56 together. A cut at 60 leaves "edit"
        // of the fourth line, which is where the fault must be placed.
        QTest::newRow("cut in the header") << whole.left(60) << "line 4: the file ends before its page";
        QTest::newRow("cut in the page")
            << whole.left(pageAt + 4000) << "line 7: the page has 4000 bytes, not 8528";
        // The added line end makes 8528 + 2 = 8530 bytes. Extra bytes are refused just as missing
        // ones are.
        QTest::newRow("a page longer than told") << whole + "\r\n"
                                                 << "line 7: the page has 8530 bytes, not 8528";
        QByteArray flipped = whole;
        // Picks '6' where the byte is '5' and '5' elsewhere, so the byte changes whatever it was.
        // The length stays 8528, which leaves only the check value to tell the damage.
        flipped[pageAt + 5000] = flipped[pageAt + 5000] == '5' ? '6' : '5';
        QTest::newRow("a byte changed") << flipped << "line 7: the page is not as it was written";
        QByteArray noName = whole;
        noName.replace("name=", "nome=");
        QTest::newRow("a line missing") << noName << "line 3: \"name=\" was expected";
        QByteArray noPath = whole;
        noPath.replace("path=/t/A01.TXT", "path=");
        QTest::newRow("no page named") << noPath << "line 2: it names no page";
        QByteArray badTime = whole;
        // Relies on the year being 2027 in UTC as well. The edit is on 2 January at 05:24 local
        // time, so even a zone 14 hours ahead falls on 1 January 2027.
        badTime.replace("edited=2027", "edited=yesterday");
        QTest::newRow("no time")
            << badTime
            << QString("line 4: \"%1\" is no time").arg(QString::fromLatin1(badTime.split('\r')[3].mid(8)));
        // The expected text above takes the fourth piece between '\r' characters; its first 8
        // characters are the '\n' left from the line end and "edited=".
        QByteArray badSize = whole;
        badSize.replace("bytes=8528", "bytes=lots");
        QTest::newRow("no size") << badSize << "line 5: \"lots\" is no size";
    }
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fault);
        QCOMPARE(faultOf(bytes), fault);
    }

    // In the working folder: kept, read back, set aside when damaged, discarded.
    void theFileInTheWorkingFolder() {
        TemporaryWorkingFolder work;
        QVERIFY(work.isValid());
        const QString file = work.path() + QStringLiteral("/CantorixUnsaved.txt");
        QVERIFY(!PageRecovery::isKept());
        PageRecovery::discard(); // nothing to discard is no failure

        const UnsavedPage unsaved = pageWith({{16, 5, 5}}, "/t/A01.TXT", "A01.TXT");
        PageRecovery::keep(unsaved);
        QVERIFY(PageRecovery::isKept());
        QCOMPARE(bytesOf(file), PageRecovery::format(unsaved));
        QCOMPARE(PageRecovery::read(), unsaved);
        // Hidden files are listed too, so a temporary file left over from the writing would show
        // up here.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"CantorixUnsaved.txt"});

        PageRecovery::discard();
        QVERIFY(!PageRecovery::isKept());

        {
            // The block closes the file before it is read, so the bytes are on disk by then. They
            // stop inside the second line, after "path=" and without a line end.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Cantorix unsaved page 1\r\npath=");
        }
        try {
            PageRecovery::read();
            QFAIL("a damaged file was read");
        } catch (const Failure& f) {
            QCOMPARE(f.description(), QString("line 2: the file ends before its page"));
        }
        // Setting aside moves the damaged file to another name with its bytes unchanged. Nothing
        // is then kept under the usual name, so isKept turns false.
        PageRecovery::setAside();
        QVERIFY(!PageRecovery::isKept());
        QCOMPARE(bytesOf(work.path() + QStringLiteral("/CantorixUnsaved.damaged.txt")),
                 QByteArray("Cantorix unsaved page 1\r\npath="));
    }

    // What no run wrote is refused before a byte is read: a file far larger than a page, a folder,
    // a pipe (which would wait for ever). Neither is set aside, nor lost.
    void whatIsNoKeptPageIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        // 65537 is MaxFileBytes + 1, the smallest size that is refused.
        QTest::newRow("huge") << "huge"
                              << "it is larger than any page the program keeps (65537 bytes)";
        QTest::newRow("a folder") << "folder"
                                  << "it is not a plain file";
        QTest::newRow("a pipe") << "pipe"
                                << "it is not a plain file";
    }
    void whatIsNoKeptPageIsRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        TemporaryWorkingFolder work;
        QVERIFY(work.isValid());
        const QString file = work.path() + QStringLiteral("/CantorixUnsaved.txt");
        if (kind == "huge") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Sets the length without writing any contents, as the size alone must decide.
            QVERIFY(f.resize(PageRecovery::MaxFileBytes + 1));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(file));
        } else {
            // The pipe has no writer, so a plain open for reading would block the test instead of
            // failing it.
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        }
        // isKept is true for the folder and the pipe as well: it tells that something is there,
        // not that it can be read as a page.
        QVERIFY(PageRecovery::isKept());
        // read and setAside must both refuse with the same fault. The lambdas have different
        // types, so each is wrapped in std::function to let one list hold them.
        for (const auto& step : {std::function<void()>([] { PageRecovery::read(); }),
                                 std::function<void()>([] { PageRecovery::setAside(); })}) {
            try {
                step();
                QFAIL("it was taken for a kept page");
            } catch (const Failure& f) {
                QCOMPARE(f.description(), fault);
            }
        }
        QVERIFY(PageRecovery::isKept());
        QVERIFY(!QFile::exists(work.path() + QStringLiteral("/CantorixUnsaved.damaged.txt")));
    }

    // The time is shown as local time in whole seconds; the 250 milliseconds are dropped. A page
    // that was not yet chosen has no name or path to show, so other words take their place.
    void theQuestionNamesThePageAndTheTime() {
        const UnsavedPage onPage = pageWith({}, "/t/A01.TXT", "A01.TXT");
        QCOMPARE(PageRecovery::questionText(onPage),
                 QString("Cantorix ended without saving the changes to A01.TXT (/t/A01.TXT) -\r\r\n"
                         " (last edited 2027-01-02 05:24:36)\r\r\n"
                         " Do you wish to restore them? (No throws them away)"));
        const UnsavedPage unfiled = pageWith({}, "No File Selected Yet", QString());
        QVERIFY(PageRecovery::questionText(unfiled).startsWith(
            "Cantorix ended without saving the notes written before a page was chosen -"));
    }

    // The kept page goes into the grid as one edit over what the grid holds; undone, the grid is
    // as it was. Labels and cells a page file never holds stay.
    void theKeptPageIsOneEdit() {
        // Against the grid below, the edit has three things to do: change row 16 column 5 from 4
        // to 5, empty row 40 column 9, which the kept page lacks, and add the other three notes.
        // Row 150 lies outside what a page file holds and must stay.
        const Cells kept = {{16, 5, 5}, {12, 6, 37}, {7, 1, 29}, {85, 30, 27}};
        const UnsavedPage unsaved = pageWith(kept, "/t/A01.TXT", "A01.TXT");
        PageGrid grid = pageOf({{16, 5, 4}, {40, 9, 6}, {150, 2, 5}});
        const PageGrid before = grid;
        auto edit = PageRecovery::restoreEdit(grid, unsaved);
        QCOMPARE(edit->text(), QString("restore the unsaved work"));
        // The edit is run by hand, with no history around it, so redo and undo are tested on their
        // own.
        edit->redo();
        QCOMPARE(filledCells(grid), filledCells(pageOf(kept + Cells{{150, 2, 5}})));
        // The label keeps its trailing space, so the restore has not rewritten or trimmed the
        // label column.
        QCOMPARE(grid.label(16), QString("G0 "));
        edit->undo();
        QCOMPARE(filledCells(grid), filledCells(before));
    }
};

CANTORIX_TEST(TestPageRecovery)
#include "test_pagerecovery.moc"
