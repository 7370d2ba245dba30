/*
 * Presses the editor's Print button and checks what comes out. Each test gives the button an
 * askPrinter function in place of the print dialog: it can look at the QPrinter it is handed, say
 * where to print, and return true to print or false to cancel. It has to be set before the click,
 * because the print is over when QTest::mouseClick returns. The tests then look at the PDF file,
 * the folder, the recorded failures and the dialogs shown. Most start from World, which holds a
 * theme of three pages in a folder of its own.
 */
#include "editorfixture.h"
#include "support/controls.h"
#include "windows/printbutton.h"

#include "score/pagefile.h"
#include "shell/fileaccess.h"
#include "support/recordingfailurereporter.h"
#include "support/sheetimages.h"
#include "support/writefaults.h"

#include "testmain.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace SheetImages;

// Print on the staff editor, with the print dialog answered by the test: the printer prints into a
// PDF file, which is read back.
class TestPrint : public QObject {
    Q_OBJECT

    struct Printed {
        // The start values differ from what the test expects (asked, CurrentPage, 1 and 3), so an
        // offer that was not recorded fails the comparisons.
        bool asked = false;
        QPrinter::PrintRange offered = QPrinter::AllPages;
        int offeredFrom = 0, offeredTo = 0;
    };

    // The editor with DENSE02.TXT loaded and a crotchet placed on it, not saved.
    struct World {
        // The order of these members matters: failures is built from f.module, so f comes before
        // it, and dir comes before both so that the folder is removed last.
        QTemporaryDir dir;
        EditorFixture f;
        RecordingFailureReporter failures{f.module};
        World() {
            // Copies are used so that a test can print beside the pages, or delete one, without
            // touching the shared test data.
            for (const char* name : {"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT"})
                QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/themes/") + QLatin1String(name),
                            dir.filePath(QLatin1String(name)));
            f.module.failures = &failures;
            f.selectPage(dir.filePath(QStringLiteral("DENSE02.TXT")));
            f.screen->LoadPage();
            f.press(Qt::LeftButton, cellCentre(16, 30));
        }
        QString pdf() const { return dir.filePath(QStringLiteral("printed.pdf")); }
    };

private slots:
    // A from of 0 stands for no page numbers: the function answering the dialog then leaves the
    // printer's own from and to alone. The pages column holds the theme's page numbers in printing
    // order; the page on screen is 2 because World loads DENSE02.TXT.
    void printsTheChosenPages_data() {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("the page on screen") << int(QPrinter::CurrentPage) << 0 << 0 << QList<int>{2};
        QTest::newRow("the whole theme") << int(QPrinter::AllPages) << 0 << 0 << QList<int>{1, 2, 3};
        QTest::newRow("pages 2 to 3") << int(QPrinter::PageRange) << 2 << 3 << QList<int>{2, 3};
        QTest::newRow("page 1") << int(QPrinter::PageRange) << 1 << 1 << QList<int>{1};
    }
    void printsTheChosenPages() {
        QFETCH(int, range);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, pages);
        World w;
        QVERIFY(w.f.module.ChangesUnsaved);
        Printed printed;
        control<PrintButton>(w.f.screen, "Print")->askPrinter = [&](QPrinter& printer) {
            // Taken before the lines below change the printer, so that the offer is kept and not
            // the answer.
            printed = {true, printer.printRange(), printer.fromPage(), printer.toPage()};
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(w.pdf());
            printer.setPrintRange(QPrinter::PrintRange(range));
            if (from) printer.setFromTo(from, to);
            return true;
        };
        QTest::mouseClick(control<PrintButton>(w.f.screen, "Print"), Qt::LeftButton);
        QCOMPARE(w.failures.numbers, QList<int>{});
        // The dialog offers the page on screen, and the theme's three pages.
        QVERIFY(printed.asked);
        QCOMPARE(printed.offered, QPrinter::CurrentPage);
        QCOMPARE(printed.offeredFrom, 1);
        QCOMPARE(printed.offeredTo, 3);

        QCOMPARE(pdfInfo(w.pdf(), QStringLiteral("Pages")), QString::number(pages.size()));
        // A4 lying on its side: 297 by 210 mm at 72 points to the inch is 842 by 595.
        QCOMPARE(pdfInfo(w.pdf(), QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
        const QList<QStringList> words = pdfWords(w.pdf());
        QCOMPARE(words.size(), pages.size());
        const QImage editor = w.f.screen->client()->grab().toImage();
        // i counts the sheets of the PDF, pages[i] gives the theme's page. For pages 2 to 3, i = 0
        // is PDF page 1 with theme page 2, which must match the screen, and i = 1 is PDF page 2
        // with theme page 3, which must differ from it.
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(words[i], (QStringList{QStringLiteral("DENSE"), QStringLiteral("page"),
                                            QString::number(pages[i])}));
            // The page on screen is printed as the editor shows it, with the crotchet not yet saved.
            const QString mismatch = sheetMismatch(editor, pdfPage(w.pdf(), i + 1));
            if (pages[i] == 2)
                QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            else
                QVERIFY(!mismatch.isEmpty());
        }
        // Printing neither saves the page nor clears the mark.
        QVERIFY(w.f.module.ChangesUnsaved);
    }

    void cancelledDialogPrintsNothing() {
        World w;
        // The file name is set before cancelling, so a print that went ahead all the same would
        // leave a file to be found.
        control<PrintButton>(w.f.screen, "Print")->askPrinter = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(w.pdf());
            return false;
        };
        QTest::mouseClick(control<PrintButton>(w.f.screen, "Print"), Qt::LeftButton);
        QVERIFY(!QFile::exists(w.pdf()));
        QCOMPARE(w.failures.numbers, QList<int>{});
    }

    // Printing to PRINTED.pdf beside the user's printed.pdf asks first, naming that file: Yes writes
    // the sheets under the name given in its place, No writes nothing and keeps it byte for byte.
    void caseTwinAskedAbout_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void caseTwinAskedAbout() {
        QFETCH(bool, yes);
        World w;
        const QByteArray users("the user's own printed.pdf\r\n");
        FileAccess::writeBytes(w.pdf(), users);
        const QString named = w.dir.filePath(QStringLiteral("PRINTED.pdf"));
        control<PrintButton>(w.f.screen, "Print")->askPrinter = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(named);
            return true;
        };
        // Queued before the click, as the question comes up while the click is handled.
        w.f.dialogs.answers << (yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        QTest::mouseClick(control<PrintButton>(w.f.screen, "Print"), Qt::LeftButton);

        QCOMPARE(w.failures.numbers, QList<int>{});
        QCOMPARE(w.f.dialogs.shown.size(), 1);
        QVERIFY2(w.f.dialogs.shown[0].text.startsWith(QStringLiteral("printed.pdf already exists")),
                 qPrintable(w.f.dialogs.shown[0].text));
        // QDir matches name filters without regard to case unless told otherwise, so *.pdf finds
        // either spelling and the list shows that just one file is left.
        QCOMPARE(QDir(w.dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files),
                 QStringList{yes ? QStringLiteral("PRINTED.pdf") : QStringLiteral("printed.pdf")});
        // One page, since the range is left at the page on screen, as it was offered.
        if (yes)
            QCOMPARE(pdfInfo(named, QStringLiteral("Pages")), QStringLiteral("1"));
        else
            QCOMPARE(FileAccess::readBytes(w.pdf()), users);
    }

    // A PDF file that cannot be written whole leaves the old one, and says why with its name.
    void pdfFileNotWritten() {
        World w;
        QFile old(w.pdf());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous printed.pdf\r\n");
        old.close();
        control<PrintButton>(w.f.screen, "Print")->askPrinter = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(w.pdf());
            printer.setPrintRange(QPrinter::AllPages);
            return true;
        };
        {
            // The inner block ends the limit's life before the checks below read the files.
            WriteFaults::FileSizeLimit limit;
            QTest::mouseClick(control<PrintButton>(w.f.screen, "Print"), Qt::LeftButton);
        }
        QCOMPARE(w.failures.numbers, QList<int>{WriteFaults::failureNumber(WriteFaults::Kind::FileTooLarge)});
        QCOMPARE(w.failures.shown[0].context, w.pdf());
        QCOMPARE(FileAccess::readBytes(w.pdf()), QByteArray("previous printed.pdf\r\n"));
        // The three theme pages and the old PDF: no half-written file is left beside them.
        QCOMPARE(QDir(w.dir.path()).entryList(QDir::Files).size(), 4);
    }

    // Without a page there is nothing to print: the editor says so, as Save It does.
    void noPageSelected() {
        // World is not used here because it selects a page.
        EditorFixture f;
        bool asked = false;
        control<PrintButton>(f.screen, "Print")->askPrinter = [&](QPrinter&) { return asked = true; };
        QTest::mouseClick(control<PrintButton>(f.screen, "Print"), Qt::LeftButton);
        QVERIFY(!asked);
        QCOMPARE(f.dialogs.beeps, 1);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].text,
                 QStringLiteral("No File Selected Yet\r\nSelect one via DIR button"));
    }

    // A theme page that cannot be read is reported, and nothing is printed.
    void unreadablePageOfTheTheme() {
        World w;
        QFile::remove(w.dir.filePath(QStringLiteral("DENSE03.TXT")));
        // A folder under the page's name exists but cannot be read as a file. The file has to be
        // removed first, as mkdir fails on a name in use.
        QVERIFY(QDir().mkdir(w.dir.filePath(QStringLiteral("DENSE03.TXT"))));
        bool asked = false;
        control<PrintButton>(w.f.screen, "Print")->askPrinter = [&](QPrinter&) { return asked = true; };
        QTest::mouseClick(control<PrintButton>(w.f.screen, "Print"), Qt::LeftButton);
        // The screen shows page 2, yet the bad page 3 stops the print before the dialog is asked
        // for.
        QVERIFY(!asked);
        QCOMPARE(w.failures.numbers.size(), 1);
        QCOMPARE(w.failures.shown[0].context, w.dir.filePath(QStringLiteral("DENSE03.TXT")));
    }
};

CANTORIX_TEST(TestPrint)
#include "test_print.moc"
