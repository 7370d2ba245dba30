/*
 * Drives the toolbox window through its buttons and checks its labels, the recorded dialogs and
 * failures, and the files left in a work folder. The tests that need a theme write the sample one,
 * then click PICinterface in the editor, which opens the toolbox on that theme. Order matters
 * after that: viewing or decoding needs a .CNC file, so those tests compile with CompPIC or write
 * the file themselves first. Editor and toolbox share one module, so a decode is checked in both
 * windows as well as on disk.
 */
#include "support/compilefixtures.h"
#include "support/controls.h"
#include "support/themefixtures.h"
#include "toolboxwindows.h"

#include "compiler/compiledriver.h"
#include "picture/surface.h"
#include "score/gridedit.h"
#include "score/pageedits.h"
#include "score/pitchdisplay.h"
#include "shell/dialogs.h"
#include "shell/numbers.h"
#include "windows/cantorixtoolbox.h"
#include "windows/drawscreen.h"

#include "testmain.h"

#include <QTest>

using namespace Fixtures;

namespace {

// Counts the text operations the surface has recorded. The tests take these as the notes of a
// page, so a count above zero means that a page was drawn. Each comparison adds 1 or 0 to the sum.
int noteOps(const Surface& surface) {
    int n = 0;
    for (const auto& op : surface.ops())
        n += op.kind == Surface::Op::Kind::Text;
    return n;
}

} // namespace

class TestToolbox : public QObject {
    Q_OBJECT
private slots:
    void picLinkOpensTheWindow() {
        Windows w;
        w.sampleTheme();
        // A second page beside the sample one gives the window two pages to count, which the label
        // and the page range below both show.
        w.work.writePage(QStringLiteral("WALTZ02.TXT"), page());
        w.module.ChangesUnsaved = true;
        // The answer has to be queued before the click, because the question is asked while the
        // click is being handled.
        w.dialogs.answers.append(Dialogs::Answer::No);
        w.click(control<QPushButton>(w.editor, "PICinterface"));
        // The unsaved-changes question came first; No leaves the page unsaved.
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(w.dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
        QVERIFY(w.toolbox->isVisible());
        // The theme is shown by its bare name, without the page number and the extension of its
        // page files.
        QCOMPARE(control<QLabel>(w.toolbox, "LoadedFile")->text(), QStringLiteral("WALTZ"));
        QCOMPARE(control<QLabel>(w.toolbox, "Label8")->text(), QStringLiteral("2 Pages"));
        // The range for Comp Data starts out covering the whole theme: from page 1 to the number
        // of pages found.
        QCOMPARE(control<QLineEdit>(w.toolbox, "Text1", 0)->text(), QStringLiteral("1"));
        QCOMPARE(control<QLineEdit>(w.toolbox, "Text1", 1)->text(), QStringLiteral("2"));
        QVERIFY(control<QRadioButton>(w.toolbox, "Port", 1)->isChecked());
    }

    void compDataCompilesTheSampleTheme() {
        Windows w;
        w.sampleTheme();
        w.click(control<QPushButton>(w.editor, "PICinterface"));
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        QCOMPARE(w.failures.shown.size(), 0);
        // The file has one line for each record of three bytes and a closing line with # and the
        // byte count. With more than one line there is at least one record.
        const QStringList cnc = w.work.lines(QStringLiteral("theme/WALTZ.CNC"));
        QVERIFY(cnc.size() > 1);
        // The closing line is no record, so it is taken off first: 11 lines would be 10 records
        // and 30 bytes, and the last line would read #30.
        const double bytes = 3.0 * (cnc.size() - 1);
        QCOMPARE(cnc.last(), u'#' + Numbers::plainNumber(bytes));
        // isVisibleTo asks whether the label would show whenever the toolbox does, so the result
        // does not depend on the toolbox itself being on screen.
        QVERIFY(control<QLabel>(w.toolbox, "FileBytesQty")->isVisibleTo(w.toolbox.get()));
        QCOMPARE(control<QLabel>(w.toolbox, "FileBytesQty")->text(), CompileDriver::sizeText(bytes));
        QVERIFY(control<QLabel>(w.toolbox, "Ok2")->isVisibleTo(w.toolbox.get()));
        QVERIFY(!control<QLabel>(w.toolbox, "Label1")->isVisibleTo(w.toolbox.get()));
        QCOMPARE(control<QProgressBar>(w.toolbox, "ProgressBar1")->maximum(), 2);
        QCOMPARE(control<QProgressBar>(w.toolbox, "ProgressBar1")->value(), 2);
        // One page leaves two lines in the list: the page's name after two stars, then the bytes
        // of the compile.
        QCOMPARE(control<TraceList>(w.toolbox, "List1")->count(), 2);
        QCOMPARE(control<TraceList>(w.toolbox, "List1")->text(0), QStringLiteral("**WALTZ01.TXT"));
        QCOMPARE(control<TraceList>(w.toolbox, "List1")->text(1), Numbers::plainNumber(bytes));
        // The batch tool compiles the same page to the same file.
        const QByteArray fromWindow = w.work.read(QStringLiteral("theme/WALTZ.CNC"));
        // The batch run writes to the same path, so the window's result had to be read into memory
        // before it.
        QCOMPARE(
            runCli(w.work.path(), {QStringLiteral("compile"), QStringLiteral("theme/WALTZ01.TXT")}).exitCode,
            0);
        QCOMPARE(w.work.read(QStringLiteral("theme/WALTZ.CNC")), fromWindow);
    }

    // A failed compile shows the message window and leaves the last compile's size and "Compiled" on
    // show, as its .CNC file is left.
    void failedCompileKeepsLastResult() {
        Windows w;
        w.sampleTheme();
        w.click(control<QPushButton>(w.editor, "PICinterface"));
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        QVERIFY(control<QLabel>(w.toolbox, "Ok2")->isVisibleTo(w.toolbox.get()));
        // Size and file are noted after the good compile; the failed one below must leave both
        // exactly as they are here.
        const QString size = control<QLabel>(w.toolbox, "FileBytesQty")->text();
        const QByteArray before = w.work.read(QStringLiteral("theme/WALTZ.CNC"));
        // This page stops right after its Clefs line, which the compiler reports as a failure.
        w.work.writeText(QStringLiteral("WALTZ02.TXT"), QStringLiteral("Clefs=GCGC\r\n\r\n"));
        // The upper end of the range was set when the window opened on one page, so it has to be
        // raised for the compile to reach page 2.
        control<QLineEdit>(w.toolbox, "Text1", 1)->setText(QStringLiteral("2"));
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        QCOMPARE(w.failures.shown.size(), 1);
        QCOMPARE(w.failures.shown[0].context, QStringLiteral("WALTZ02.TXT"));
        QVERIFY(control<QLabel>(w.toolbox, "FileBytesQty")->isVisibleTo(w.toolbox.get()));
        QCOMPARE(control<QLabel>(w.toolbox, "FileBytesQty")->text(), size);
        QVERIFY(control<QLabel>(w.toolbox, "Ok2")->isVisibleTo(w.toolbox.get()));
        QCOMPARE(control<QLabel>(w.toolbox, "Ok2")->text(), QStringLiteral("Compiled"));
        QVERIFY(!control<QLabel>(w.toolbox, "Label1")->isVisibleTo(w.toolbox.get()));
        // Page 1 of the range is still good, so equal bytes show that a compile which fails on a
        // later page puts nothing of the earlier ones into the file.
        QCOMPARE(w.work.read(QStringLiteral("theme/WALTZ.CNC")), before);
    }

    // Comp Data over a range of which no page exists would write a .CNC file of no note: it says so
    // and keeps the old file and the last compile's result.
    void compDataOfNoPageKeepsCnc() {
        Windows w;
        w.sampleTheme();
        w.click(control<QPushButton>(w.editor, "PICinterface"));
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        const QString size = control<QLabel>(w.toolbox, "FileBytesQty")->text();
        const QByteArray before = w.work.read(QStringLiteral("theme/WALTZ.CNC"));
        // The theme has page 1 alone, so none of the pages 5 to 9 can be found.
        control<QLineEdit>(w.toolbox, "Text1", 0)->setText(QStringLiteral("5"));
        control<QLineEdit>(w.toolbox, "Text1", 1)->setText(QStringLiteral("9"));
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        QCOMPARE(w.failures.numbers, QList<int>{53});
        QCOMPARE(w.failures.shown[0].description, QStringLiteral("File not found"));
        // The message names the first page of the range by its full path, whereas a page with bad
        // content is named by its file name alone.
        QCOMPARE(w.failures.shown[0].context, w.work.theme(QStringLiteral("WALTZ05.TXT")));
        QCOMPARE(w.failures.shown[0].explanation,
                 QStringLiteral("No page was compiled; the .CNC file is as it was"));
        QCOMPARE(w.work.read(QStringLiteral("theme/WALTZ.CNC")), before);
        QCOMPARE(control<QLabel>(w.toolbox, "FileBytesQty")->text(), size);
        QVERIFY(control<QLabel>(w.toolbox, "Ok2")->isVisibleTo(w.toolbox.get()));
    }

    // De-code of data of more pages than a theme can have writes pages 1 to 99, each once, and says
    // how many the data holds.
    void decodeOfMoreThan99Pages() {
        Windows w;
        w.sampleTheme();
        w.click(control<QPushButton>(w.editor, "PICinterface"));
        // The data goes straight into the .CNC file without a compile, since no set of page files
        // could produce 120 pages.
        QVERIFY(ThemeFixtures::writeFile(w.work.theme(QStringLiteral("WALTZ.CNC")),
                                         ThemeFixtures::cncOfPages(120, 100)));
        w.click(control<QPushButton>(w.toolbox, "Decode"));
        QCOMPARE(w.failures.numbers, QList<int>{9});
        QCOMPARE(w.failures.shown[0].description,
                 QStringLiteral("The data holds 120 pages; a theme has at most 99"));
        QCOMPARE(w.failures.shown[0].explanation,
                 QStringLiteral("Pages 1 to 99 are saved; pages 100 to 120 were not written."));
        // Page numbers in file names have two digits. Cut to two digits, page 100 would become 00
        // and page 101 would become 01, so neither file may come from a page beyond 99.
        QVERIFY(!QFile::exists(w.work.theme(QStringLiteral("DecodeWALTZ00.TXT"))));
        // Page 101 did not take the place of page 01.
        QCOMPARE(w.work.read(QStringLiteral("theme/DecodeWALTZ01.TXT")),
                 w.work.read(QStringLiteral("theme/DecodeWALTZ99.TXT")));
        // Page 99, the last one written, ends up selected even though the data goes on to page
        // 120.
        QCOMPARE(w.module.selectedName(), QStringLiteral("DecodeWALTZ99.TXT"));
        QCOMPARE(control<QLabel>(w.toolbox, "LoadedFile")->text(), QStringLiteral("DecodeWALTZ99.TXT"));
        QCOMPARE(control<QLabel>(w.editor, "Label2")->text(), QStringLiteral("Saved"));
        QVERIFY(control<QLabel>(w.editor, "Label2")->isVisibleTo(w.editor.get()));
    }

    void viewCnc_data() {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("viewerWorks");
        QTest::newRow("opens the viewer") << true << true;
        QTest::newRow("no page selected") << false << true;
        QTest::newRow("no viewer") << true << false;
    }
    void viewCnc() {
        QFETCH(bool, selected);
        QFETCH(bool, viewerWorks);
        Windows w;
        w.dialogs.viewerWorks = viewerWorks;
        // Without a theme nothing is selected in the module, and the click on ViewCNC has to stop
        // at a message.
        if (selected) {
            w.sampleTheme();
            w.click(control<QPushButton>(w.editor, "PICinterface"));
            w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        }
        w.click(control<QPushButton>(w.toolbox, "ViewCNC"));
        if (!selected) {
            QCOMPARE(w.dialogs.beeps, 1);
            QCOMPARE(w.dialogs.shown.size(), 1);
            QCOMPARE(w.dialogs.shown[0].text,
                     QStringLiteral("No File Selected Yet\r\nSelect one via DIR button"));
            QVERIFY(w.dialogs.viewed.isEmpty());
            return;
        }
        // The path is handed to the viewer in both remaining rows. A viewer that does not start
        // shows up as one reported failure, not as a missing call.
        QCOMPARE(w.dialogs.viewed, QStringList{w.work.theme(QStringLiteral("WALTZ.CNC"))});
        QCOMPARE(w.module.WorkFilePath, w.work.theme(QStringLiteral("WALTZ.CNC")));
        QCOMPARE(w.failures.shown.size(), viewerWorks ? 0 : 1);
    }

    void decodeShowsAndSelectsTheLastPage() {
        Windows w;
        w.sampleTheme();
        w.click(control<QPushButton>(w.editor, "PICinterface"));
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        w.click(control<QPushButton>(w.toolbox, "Decode"));
        QCOMPARE(w.failures.shown.size(), 0);
        // The name is taken from the module, because the number of pages a decode yields depends
        // on the data and is not fixed here.
        const QString last = w.module.selectedName();
        QVERIFY2(last.startsWith(QLatin1String("DecodeWALTZ")), qPrintable(last));
        QVERIFY(QFile::exists(w.work.theme(last)));
        QCOMPARE(w.module.selectedPath(), FileAccess::join(w.work.theme(), last));
        QCOMPARE(control<QLabel>(w.toolbox, "LoadedFile")->text(), last);
        QCOMPARE(control<QLabel>(w.editor, "LoadedFile")->text(), last);
        QCOMPARE(control<QLabel>(w.editor, "Label2")->text(), QStringLiteral("Saved"));
        QCOMPARE(w.module.ChangesUnsaved, false);
        // The page on screen is the decoded one: its notes are drawn.
        PageGrid saved;
        PageFile::read(w.work.theme(last), saved);
        // Rows count from 0 but columns from 1, so the two loops start differently.
        for (int r = 0; r < PageGrid::PageRows; ++r)
            for (int c = 1; c <= PageGrid::LastPageColumn; ++c)
                QCOMPARE(w.module.PageGrid.code(r, c), saved.code(r, c));
        QVERIFY(noteOps(w.editor->surface()) > 0);
    }

    // A decoded page replaces the grid: the edits of the page before it cannot be undone onto it.
    void decodeStartsANewHistory() {
        Windows w;
        w.sampleTheme();
        w.click(control<QPushButton>(w.editor, "PICinterface"));
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        // One edit on the stack gives the decode something to clear; with an empty stack the check
        // after it would prove nothing.
        w.editor->edits().push(GridEdit::place(w.module.PageGrid, 27, 85, 30));
        QCOMPARE(w.editor->edits().stack().count(), 1);
        w.click(control<QPushButton>(w.toolbox, "Decode"));
        QCOMPARE(w.failures.shown.size(), 0);
        QCOMPARE(w.editor->edits().stack().count(), 0);
        QCOMPARE(w.module.ChangesUnsaved, false);
    }

    void exitClosesAndRedrawsTheEditor() {
        Windows w;
        w.sampleTheme();
        w.click(control<QPushButton>(w.editor, "PICinterface"));
        // Clearing the surface removes what was drawn when the theme was loaded, so the notes
        // counted at the end can come only from the redraw that Exit causes.
        w.editor->surface().clear();
        w.click(control<QPushButton>(w.toolbox, "Exit"));
        QVERIFY(!w.toolbox->isVisible());
        QVERIFY(noteOps(w.editor->surface()) > 0);
    }
};

// The moc output is included after the class because a class with Q_OBJECT defined in a source
// file has no header from which it could be built separately.
CANTORIX_TEST(TestToolbox)
#include "test_toolbox.moc"
