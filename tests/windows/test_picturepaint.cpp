#include "windows/picture1.h"

#include "testmain.h"

#include <QImage>
#include <QTest>

// The picture paints only what was recorded since its last paint; what it shows must always be what
// painting the whole record afresh shows.
class TestPicturePaint : public QObject {
    Q_OBJECT

    // Draws the same record on a new picture of the same scale and size.
    static QImage afresh(const Picture1& shown) {
        Picture1 other;
        other.setScale(shown.scale());
        other.resize(shown.size());
        other.Line1 = shown.Line1;
        for (const Surface::Op& op : shown.surface().ops()) {
            Surface& s = other.surface();
            switch (op.kind) {
            case Surface::Op::Kind::Point:
                s.moveTo(op.from);
                break;
            case Surface::Op::Kind::Text:
                s.moveTo(op.from);
                s.setDrawingColour(op.colour);
                s.setFontSize(op.fontSize);
                s.print(op.text);
                break;
            case Surface::Op::Kind::Line:
                s.line(op.from, op.to, op.colour);
                break;
            case Surface::Op::Kind::Rect:
                s.setDrawingColour(op.colour);
                s.filledRect(op.from, op.to);
                break;
            }
        }
        return other.grab().toImage();
    }

private slots:
    void incrementalPaintMatchesFullPaint() {
        Picture1 p;
        p.setScale(1.0);
        p.resize(777, 497);
        p.Line1[5] = {QPointF(0, 775), QPointF(11655, 775), Qt::black, true};
        const QImage empty = p.grab().toImage();

        p.surface().moveTo(QPointF(950, 656));
        p.surface().print(QStringLiteral("q"));
        const QImage one = p.grab().toImage();
        QVERIFY(one != empty);
        QCOMPARE(one, afresh(p));

        p.surface().setDrawingColour(Qt::red);
        p.surface().moveTo(QPointF(1250, 509));
        p.surface().print(QStringLiteral("#h"));
        p.surface().line(QPointF(2000, 300), QPointF(2000, 3000), Qt::black);
        p.surface().filledRect(QPointF(3000, 1000), QPointF(3060, 1080));
        const QImage more = p.grab().toImage();
        QVERIFY(more != one);
        QCOMPARE(more, afresh(p));

        // Clearing forgets the picture; what is drawn after it stands alone, also when more is drawn
        // after the clear than stood before it.
        p.surface().clear();
        QCOMPARE(p.grab().toImage(), empty);
        p.surface().line(QPointF(500, 500), QPointF(5000, 500), Qt::blue);
        QCOMPARE(p.grab().toImage(), afresh(p));
        p.surface().clear();
        for (int i = 0; i < 8; ++i)
            p.surface().line(QPointF(500, 4000 + 100 * i), QPointF(5000, 4000 + 100 * i), Qt::black);
        QCOMPARE(p.grab().toImage(), afresh(p));

        // A new scale paints the whole record again at that scale.
        p.setScale(2.0);
        p.resize(1554, 994);
        QCOMPARE(p.grab().toImage(), afresh(p));
    }
};

CANTORIX_TEST(TestPicturePaint)
#include "test_picturepaint.moc"
