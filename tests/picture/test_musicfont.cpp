#include "picture/musicfont.h"

#include "testmain.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// Where the embedded font's glyphs fall when printed at the text positions the drawing uses, in
// twips of the surface. Staff 0's lines lie at y = 775, 922, 1069, 1216, 1363.
class TestMusicFont : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(MusicFont::ensureLoaded()); }

    void mapping() {
        QCOMPARE(MusicFont::codePoint(u'q'), char32_t(0xE1D5));
        QCOMPARE(MusicFont::codePoint(u'&'), char32_t(0xE050));
        QCOMPARE(MusicFont::codePoint(u'g'), char32_t(0xE4E5));
        QCOMPARE(MusicFont::codePoint(u'D'), char32_t(0));
        QCOMPARE(MusicFont::codePoint(u' '), char32_t(0));
    }

    // A note head printed at row r's text position (73.5 r - 520) is centred on the row's staff
    // position (73.5 r + 40), and one staff space tall, at the base size.
    void noteHeadsOnTheirRows_data() {
        QTest::addColumn<QString>("glyph");
        QTest::newRow("semibreve") << "w";
        QTest::newRow("breve") << "W";
        QTest::newRow("sharp") << "#";
        QTest::newRow("natural") << "n";
    }
    void noteHeadsOnTheirRows() {
        QFETCH(QString, glyph);
        const QRectF ink = MusicFont::inkRectTwips(glyph, 20.25);
        QVERIFY2(qAbs(ink.center().y() - 560) < 8, qPrintable(QString::number(ink.center().y())));
        if (glyph == u"w") QVERIFY(qAbs(ink.height() - 147) < 30);
    }

    // Stemmed notes: the bottom of the ink is the bottom of the head, half a space below its position.
    void stemmedHeads() {
        for (QChar c : QStringLiteral("ryeqh")) {
            const QRectF ink = MusicFont::inkRectTwips(QString(c), 20.25);
            QVERIFY2(qAbs(ink.bottom() - (560 + 73.5)) < 15, qPrintable(QString(c)));
            QVERIFY2(ink.top() < 560 - 2 * 147, qPrintable(QString(c))); // the stem rises
        }
    }

    // Clefs, repeat marks and the rest printed where the clef drawing and symbol drawing print them
    // stand on or inside their staff.
    void staffSymbols_data() {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("y");      // text position
        QTest::addColumn<double>("inkTop"); // the ink must reach at least this far up and down
        QTest::addColumn<double>("inkBottom");
        QTest::addColumn<bool>("inside"); // and must stay within top..bottom
        QTest::newRow("G clef") << "&" << 20.25 << 775.0 << 775.0 - 100 << 1363.0 + 100 << false;
        QTest::newRow("F clef") << "?" << 20.25 << 2432.0 << 2539.0 << 2539.0 + 3 * 147 << false;
        QTest::newRow("start repeat") << "]" << 20.25 << 701.5 << 775.0 << 1363.0 << true;
        QTest::newRow("end repeat") << "}" << 20.25 << 4229.5 << 4303.0 << 4891.0 << true;
        QTest::newRow("rest") << "g" << 36.0 << 260.5 << 922.0 << 1216.0 << true;
    }
    void staffSymbols() {
        QFETCH(QString, glyph);
        QFETCH(double, size);
        QFETCH(double, y);
        QFETCH(double, inkTop);
        QFETCH(double, inkBottom);
        QFETCH(bool, inside);
        const QRectF ink = MusicFont::inkRectTwips(glyph, size).translated(0, y);
        QVERIFY2(ink.top() <= inkTop + 2 && ink.bottom() >= inkBottom - 2,
                 qPrintable(QStringLiteral("%1..%2").arg(ink.top()).arg(ink.bottom())));
        if (inside) {
            const double staffTop = glyph == u"g" ? 775 : inkTop,
                         staffBottom = glyph == u"g" ? 1363 : inkBottom;
            QVERIFY(ink.top() >= staffTop - 2 && ink.bottom() <= staffBottom + 2);
        }
    }

    // The F clef's dots lie either side of the F line: its ink's top is on the top line.
    void fClefOnTheFLine() {
        const QRectF ink = MusicFont::inkRectTwips(QStringLiteral("?"), 20.25).translated(0, 2432);
        QVERIFY2(qAbs(ink.top() - 2539) < 20, qPrintable(QString::number(ink.top())));
    }

    // A text of several characters advances by each character's own width; sizes scale the em.
    void advances() {
        const double sharp = MusicFont::advanceTwips(u'#', 20.25);
        QVERIFY(sharp > 100 && sharp < 200);
        QCOMPARE(MusicFont::widthTwips(QStringLiteral("#q"), 20.25),
                 sharp + MusicFont::advanceTwips(u'q', 20.25));
        QCOMPARE(MusicFont::emTwips(u'q', 20.25), 588.0);
        QCOMPARE(MusicFont::emTwips(u'q', 40.5), 1176.0);
        const QRectF sharpNote = MusicFont::inkRectTwips(QStringLiteral("#q"), 20.25);
        QVERIFY(sharpNote.width() > MusicFont::inkRectTwips(QStringLiteral("q"), 20.25).width() + 100);
    }

    // Characters without a music meaning are drawn in the window font, so "D E L " shows letters.
    void windowFontFallback() {
        QImage image(200, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::black);
        MusicFont::drawText(p, QPointF(2, 2), QStringLiteral("D E L "), 18, 1.0);
        p.end();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        QVERIFY(dark > 20);
        QVERIFY(MusicFont::widthTwips(QStringLiteral("D E L "), 18) > 0);
    }

    // Painting puts the ink where the layout says, at any scale.
    void paintsWhereLaidOut() {
        for (double scale : {1.0, 2.5}) {
            QImage image(200, 120, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setPen(Qt::black);
            MusicFont::drawText(p, QPointF(10, 0), QStringLiteral("w"), 20.25, scale);
            p.end();
            QRect dark;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) dark |= QRect(x, y, 1, 1);
            const QRectF ink = MusicFont::inkRectTwips(QStringLiteral("w"), 20.25);
            const double k = scale / 15;
            QVERIFY(qAbs(dark.center().y() - ink.center().y() * k) < 2);
            QVERIFY(qAbs(dark.center().x() - (10 + ink.center().x() * k)) < 2);
        }
    }
};

CANTORIX_TEST(TestMusicFont)
#include "test_musicfont.moc"
