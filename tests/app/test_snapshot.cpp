#include "testmain.h"

#include "score/pagefile.h"
#include "score/pagegrid.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The snapshot tool renders a page file through the real editor window.
class TestSnapshot : public QObject {
    Q_OBJECT

    static int run(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-snapshot"), args);
        if (!p.waitForFinished(60000)) return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Dark pixels inside a rectangle of the picture, in twips of the window at scale 1.
    static int darkPixels(const QImage& image, int x, int y, int w, int h, double scale) {
        int n = 0;
        for (int py = int(y * scale / 15); py < int((y + h) * scale / 15); ++py)
            for (int px = int(x * scale / 15); px < int((x + w) * scale / 15); ++px)
                if (qGray(image.pixel(px, py)) < 80) ++n;
        return n;
    }

private slots:
    void samplePageIsDrawn_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
    }
    void samplePageIsDrawn() {
        QFETCH(double, scale);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("sample.png"));
        QStringList args{QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"), out};
        if (scale > 1) args << QString::number(scale);
        QCOMPARE(run(args), 0);
        QImage image(out);
        QVERIFY(!image.isNull());
        // The window: the menu bar, and below it the editor's area at the scale asked for.
        const QSize area(qRound(11880 * scale / 15), qRound(8595 * scale / 15));
        QCOMPARE(image.width(), area.width());
        QVERIFY(image.height() > area.height() && image.height() < area.height() + 60);
        const auto belowBar = [&area](const QImage& window) {
            return window.copy(0, window.height() - area.height(), area.width(), area.height());
        };
        image = belowBar(image);

        // An empty page at the same scale: staves, clefs and the window, no symbols.
        PageGrid empty;
        empty.writeRowLabels();
        const QString emptyPage = dir.filePath(QStringLiteral("EMPTY01.TXT"));
        PageFile::write(emptyPage, empty, {1, 2, 1, 2});
        const QString emptyOut = dir.filePath(QStringLiteral("empty.png"));
        args[0] = emptyPage;
        args[1] = emptyOut;
        QCOMPARE(run(args), 0);
        const QImage blank = belowBar(QImage(emptyOut));
        QCOMPARE(blank.size(), image.size());

        // The sample's symbols darken the music columns of both staff pairs; the clefs are on both.
        const int music[] = {240 + 700, 1200 + 200, 10800, 7000};
        QVERIFY(darkPixels(image, music[0], music[1], music[2], music[3], scale) >
                darkPixels(blank, music[0], music[1], music[2], music[3], scale) + 1000 * scale * scale);
        QVERIFY(darkPixels(blank, 240, 1200 + 600, 280, 1000, scale) > 50 * scale * scale);
        QCOMPARE(darkPixels(image, 240, 1200 + 600, 280, 1000, scale),
                 darkPixels(blank, 240, 1200 + 600, 280, 1000, scale));
    }

    void missingPageFails() {
        QTemporaryDir dir;
        QCOMPARE(run({dir.filePath(QStringLiteral("NONE01.TXT")), dir.filePath(QStringLiteral("x.png"))}), 1);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.png"))));
    }

    void badArgumentsAreRefused() { QCOMPARE(run({QStringLiteral("only-one")}), 2); }
};

CANTORIX_TEST(TestSnapshot)
#include "test_snapshot.moc"
