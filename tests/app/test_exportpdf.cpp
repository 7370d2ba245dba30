#include "score/pagefile.h"
#include "score/pagegrid.h"

#include "sheetimages.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = -1;
    QString out, err;
};

Run run(const QString& program, const QStringList& args, const QString& folder = {}) {
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(120000)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

Run cli(const QStringList& args, const QString& folder) {
    return run(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), args, folder);
}

// The editor's window showing a page file at its natural size.
QImage editorWindow(const QString& page, const QString& folder) {
    const QString png = QDir(folder).filePath(QStringLiteral("editor.png"));
    if (run(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-snapshot"), {page, png}).status != 0) return {};
    return QImage(png);
}

QString pdfInfo(const QString& pdf, const QString& field) {
    const auto m =
        QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(field), QRegularExpression::MultilineOption)
            .match(run(QStringLiteral("pdfinfo"), {pdf}).out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Page n of a PDF file rendered at a resolution; at 150 dots an inch the picture is twice as wide
// as on screen, and is scaled down to it.
QImage pdfPage(const QString& pdf, int n, int dpi = 150) {
    const QString stem = pdf + QStringLiteral("-page");
    const Run r = run(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                       QString::number(dpi), QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                       QString::number(n), pdf, stem});
    return r.status == 0 ? QImage(stem + QStringLiteral(".png")) : QImage();
}

// How a sheet may differ from the editor's picture. Both are softened over 3 x 3 pixels and compared
// channel by channel: the screen paints lines unsmoothed and snapped to whole pixels and glyphs
// smoothed, while the sheet is rendered smoothed throughout and scaled down, so an edge may stand half
// a pixel away and a glyph's edge pixels differ in shade. The pages below differ by at most 0.45 on a
// pixel and 0.021 on average; a crotchet left out or one row higher gives about ninety pixels a
// difference over 0.6, up to a full one. So no pixel may differ by more than 0.6, and the mean no more
// than 0.03.
constexpr int kRadius = 1;
constexpr double kLargest = 0.6;
constexpr double kMean = 0.03;

bool matches(const SheetImages::Difference& d) {
    return d.largest <= kLargest && d.mean <= kMean;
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
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("pages: %1\n").arg(pages.join(u' ')));
        const QString pdf = path(QStringLiteral("out.pdf"));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QString::number(pages.size()));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));

        // The margin names the theme and each page.
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
        const QStringList sheetsText = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(sheetsText.size(), pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            const QString theme = pages[i].left(pages[i].size() - 6);
            const QStringList words = sheetsText[i].simplified().split(u' ');
            QCOMPARE(words, (QStringList{theme, QStringLiteral("page"),
                                         QString::number(pages[i].mid(theme.size(), 2).toInt())}));

            const QImage editor = editorWindow(path(pages[i]), m_dir.path());
            QVERIFY(!editor.isNull());
            const QImage sheet = pdfPage(pdf, i + 1);
            QVERIFY(!sheet.isNull());
            const auto d = SheetImages::compare(editor, sheet, kRadius, kLargest);
            QVERIFY2(d, "no picture in the page's proportions on the sheet");
            QVERIFY2(matches(*d),
                     qPrintable(QStringLiteral("%1: largest difference %2 (%3 pixels over %4), mean %5")
                                    .arg(pages[i])
                                    .arg(d->largest)
                                    .arg(d->over)
                                    .arg(kLargest)
                                    .arg(d->mean)));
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
        QCOMPARE(grid.code(9, 6), 5);
        grid.set(9, 6, 0);
        if (rowMovedTo >= 0) grid.set(rowMovedTo, 6, 5);
        PageFile::write(path(QStringLiteral("OTHER01.TXT")), grid, {1, 2, 1, 2});
        QCOMPARE(
            cli({QStringLiteral("export-pdf"), QStringLiteral("OTHER01.TXT"), QStringLiteral("other.pdf")},
                m_dir.path())
                .status,
            0);
        const auto d = SheetImages::compare(editorWindow(path(QStringLiteral("SAMPLE01.TXT")), m_dir.path()),
                                            pdfPage(path(QStringLiteral("other.pdf")), 1), kRadius, kLargest);
        QVERIFY(d);
        QVERIFY(!matches(*d));
        QVERIFY(d->over > 20);
    }

    // Vector drawing: no picture inside the file, and the margin's font is embedded in it.
    void sheetsAreVector() {
        QCOMPARE(cli({QStringLiteral("export-pdf"), QStringLiteral("SAMPLE01.TXT"), QStringLiteral("v.pdf")},
                     m_dir.path())
                     .status,
                 0);
        const QString pdf = path(QStringLiteral("v.pdf"));
        const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 2); // the heading and its rule, no image
        const QStringList fonts = run(QStringLiteral("pdffonts"), {pdf}).out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(fonts.size(), 3); // one font under the heading
        // "DejaVuSans  CID TrueType  Identity-H  yes no yes  7 0": embedded, subset, unicode, object
        const QStringList font = fonts[2].split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(font[font.size() - 5], QStringLiteral("yes"));
    }

    // A page that cannot be read stops the command before anything is written.
    void missingPageWritesNothing() {
        const Run r =
            cli({QStringLiteral("export-pdf"), QStringLiteral("NONE01.TXT"), QStringLiteral("none.pdf")},
                m_dir.path());
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err,
                 QStringLiteral("cantorix-cli export-pdf: File not found (Error number 53)\n  NONE01.TXT\n"
                                "  File not found at stated location\n"));
        QVERIFY(!QFile::exists(path(QStringLiteral("none.pdf"))));
    }
};

CANTORIX_TEST(TestExportPdf)
#include "test_exportpdf.moc"
