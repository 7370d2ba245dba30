/*
 * Runs the command-line tool's PDF export on pages in a temporary folder and checks the result
 * from outside, with PDF tools and by comparing pictures. The expected picture comes from the
 * snapshot tool, cut down to the editor's area, and is held against the rendered sheet of the same
 * page. A second test alters one note and requires that same comparison to fail, so that a match
 * means something. The tests share one folder, filled once before the first of them, and each
 * writes its PDF under a name of its own.
 */
#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "support/sheetimages.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace SheetImages;

namespace {

// A status of -1 stands for a program that did not start, crashed or ran out of time, so it can't
// be mistaken for an exit code of 0 or 1.
struct Run {
    int status = -1;
    QString out, err;
};

Run run(const QString& program, const QStringList& args, const QString& folder = {}) {
    QProcess p;
    // Without a folder the program inherits the test's own working folder, so the paths in its
    // arguments must not rely on the temporary one.
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(program, args);
    Run r;
    // On a timeout or a failed start both texts stay empty and the status stays -1.
    if (!p.waitForFinished(120000)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

Run cli(const QStringList& args, const QString& folder) {
    return run(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), args, folder);
}

// The editor's window showing a page file at its natural size, from the snapshot tool.
QImage editorWindow(const QString& page, const QString& folder) {
    // Each call overwrites the same editor.png; the picture returned is already in memory, so
    // earlier results stay valid.
    const QString png = QDir(folder).filePath(QStringLiteral("editor.png"));
    if (run(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-snapshot"), {page, png}).status != 0) return {};
    // The editor's area lies below its menu bar, at the bottom of the window.
    const QImage window(png);
    // Keeps the bottom 573 rows at full width. A window 600 rows high, for example, would be cut
    // from row 27. If the picture could not be loaded, the copy is null too, which callers have to
    // check.
    return window.copy(0, window.height() - 573, window.width(), 573);
}

} // namespace

class TestExportPdf : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const QString themes = QStringLiteral(CANTORIX_TEST_DATA "/themes/");
        for (const char* name : {"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT", "FULL01.TXT"})
            QVERIFY(QFile::copy(themes + QLatin1String(name), path(QLatin1String(name))));
        QVERIFY(
            QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"), path("SAMPLE01.TXT")));
    }

    // Each sheet of the PDF file, rendered, is the editor's picture of its page.
    void sheetsMatchTheEditor_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("the sample page") << "SAMPLE01.TXT" << false << QStringList{"SAMPLE01.TXT"};
        // The expected names are those on the disk, in capitals, and begin with DENSE01.TXT
        // although the second page was asked for: --all takes the whole theme.
        QTest::newRow("a dense theme from its second page, named in small letters")
            << "dense02.txt" << true << QStringList{"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT"};
        QTest::newRow("one page of a theme") << "DENSE03.TXT" << false << QStringList{"DENSE03.TXT"};
        QTest::newRow("a full page") << "FULL01.TXT" << false << QStringList{"FULL01.TXT"};
    }
    void sheetsMatchTheEditor() {
        QFETCH(QString, page);
        QFETCH(bool, all);
        QFETCH(QStringList, pages);
        QStringList args{QStringLiteral("export-pdf"), page, QStringLiteral("out.pdf")};
        if (all) args << QStringLiteral("--all");
        const Run r = cli(args, m_dir.path());
        // Compared first, so that a failing export shows its message in the test's log and not
        // just a wrong status.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // For the dense theme this is "pages: DENSE01.TXT DENSE02.TXT DENSE03.TXT" on one line.
        QCOMPARE(r.out, QStringLiteral("pages: %1\n").arg(pages.join(u' ')));
        const QString pdf = path(QStringLiteral("out.pdf"));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QString::number(pages.size()));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));

        // The margin names the theme and each page.
        const QList<QStringList> words = pdfWords(pdf);
        QCOMPARE(words.size(), pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            // The last six characters are the two-digit page number and ".TXT". DENSE02.TXT has 11
            // characters, so the theme is the first five, DENSE, and the number is "02", which
            // toInt turns into 2: the margin must read "DENSE page 2", without the zero.
            const QString theme = pages[i].left(pages[i].size() - 6);
            const QString number = QString::number(pages[i].mid(theme.size(), 2).toInt());
            QCOMPARE(words[i], (QStringList{theme, QStringLiteral("page"), number}));

            const QImage editor = editorWindow(path(pages[i]), m_dir.path());
            QVERIFY(!editor.isNull());
            // Sheets are counted from 1, the list of pages from 0.
            const QImage sheet = pdfPage(pdf, i + 1);
            QVERIFY(!sheet.isNull());
            const QString mismatch = sheetMismatch(editor, sheet);
            QVERIFY2(mismatch.isEmpty(), qPrintable(pages[i] + QStringLiteral(": ") + mismatch));
        }
    }

    // The comparison above tells a page from one that differs by a single note.
    void oneNoteMakesAnotherPicture_data() {
        QTest::addColumn<int>("rowMovedTo"); // -1: the note is left out
        QTest::newRow("a crotchet left out") << -1;
        QTest::newRow("a crotchet one row higher") << 8;
    }
    void oneNoteMakesAnotherPicture() {
        QFETCH(int, rowMovedTo);
        PageGrid grid;
        PageFile::read(path(QStringLiteral("SAMPLE01.TXT")), grid);
        grid.writeRowLabels();
        // Makes sure the sample still has its note at row 9, column 6. Otherwise the change below
        // would not be the single-note difference this test relies on.
        QCOMPARE(grid.code(9, 6), 5);
        grid.set(9, 6, 0);
        // Row 8 lies above row 9, so the same code 5 goes back one row higher in the same column.
        // With -1 nothing is put back.
        if (rowMovedTo >= 0) grid.set(rowMovedTo, 6, 5);
        PageFile::write(path(QStringLiteral("OTHER01.TXT")), grid, {1, 2, 1, 2});
        QCOMPARE(
            cli({QStringLiteral("export-pdf"), QStringLiteral("OTHER01.TXT"), QStringLiteral("other.pdf")},
                m_dir.path())
                .status,
            0);
        // The editor shows the untouched sample while the PDF holds the altered page, so the two
        // differ by that note.
        const auto d = compare(editorWindow(path(QStringLiteral("SAMPLE01.TXT")), m_dir.path()),
                               pdfPage(path(QStringLiteral("other.pdf")), 1), Radius, Largest);
        QVERIFY(d);
        QVERIFY(!matches(*d));
        // Failing to match is not enough: the count has to be clearly above the limit, not just
        // past it.
        QVERIFY(d->over > 20);
    }

    // Vector drawing: no picture inside the file, and the margin's font is embedded in it.
    void sheetsAreVector() {
        QCOMPARE(cli({QStringLiteral("export-pdf"), QStringLiteral("SAMPLE01.TXT"), QStringLiteral("v.pdf")},
                     m_dir.path())
                     .status,
                 0);
        const QString pdf = path(QStringLiteral("v.pdf"));
        const QStringList images = toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .split(u'\n', Qt::SkipEmptyParts);
        // Empty parts are skipped because the line end after the last row would otherwise count as
        // a third line.
        QCOMPARE(images.size(), 2); // the heading and its rule, no image
        const QStringList fonts =
            toolOutput(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(fonts.size(), 3); // one font under the heading
        // "DejaVuSans  CID TrueType  Identity-H  yes no yes  7 0": embedded, subset, unicode, object
        const QStringList font = fonts[2].split(u' ', Qt::SkipEmptyParts);
        // Counted from the end because the type, "CID TrueType", contains a space. The example
        // splits into nine parts, and index 9 - 5 = 4 is the first "yes", the embedded column.
        QCOMPARE(font[font.size() - 5], QStringLiteral("yes"));
    }

    // A page that cannot be read stops the command before anything is written.
    void missingPageWritesNothing() {
        const Run r =
            cli({QStringLiteral("export-pdf"), QStringLiteral("NONE01.TXT"), QStringLiteral("none.pdf")},
                m_dir.path());
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        // The whole text is compared, so an extra line or a path other than the typed one fails.
        QCOMPARE(r.err,
                 QStringLiteral("cantorix-cli export-pdf: File not found (Error number 53)\n  NONE01.TXT\n"
                                "  File not found at stated location\n"));
        QVERIFY(!QFile::exists(path(QStringLiteral("none.pdf"))));
    }
};

CANTORIX_TEST(TestExportPdf)
#include "test_exportpdf.moc"
