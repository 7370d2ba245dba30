/*
 * Calls the staff drawing routines on a surface that keeps a list of its drawing operations, and
 * compares that list with positions, texts and colours worked out by hand. A test sets the same
 * fixed geometry on a new module, draws one cell or a whole page, then picks out the operations of
 * one kind. Where a slot has a partner ending in _data, QTest runs it once for each row of that
 * table, and the column names in both must match. Colour and font size are state of the surface
 * that outlasts a call, so several tests set red beforehand to tell symbols drawn in the current
 * colour from those forced to black.
 */
#include "picture/staffdrawing.h"

#include "picture/surface.h"
#include "score/cantorixmodule.h"

#include "testmain.h"

#include <QTest>

namespace {

using Op = Surface::Op;
using Kind = Surface::Op::Kind;

// The expected numbers in the tables hold only for these values, so a change here means working
// them out again. Two rows make one line spacing (2 * 73.5 = 147), and a note on row r is then
// printed at y = 73.5 * r - 520: row 16 gives 1176 - 520 = 656.
void setGeometry(CantorixModule& m) {
    m.LineSpacing = 147;
    m.RowHeight = 73.5;
    m.StaffOffset = 40;
}

// Keeps the order of drawing, so an index into the result is also a statement about which
// operation came first. The filter is needed because DrawSymbol records a position point besides
// its glyph.
QList<Op> opsOf(const Surface& s, Kind kind) {
    QList<Op> out;
    for (const Op& op : s.ops())
        if (op.kind == kind) out += op;
    return out;
}

// Ledger lines and the symbol of one cell, as the page drawing draws them.
void drawCell(Surface& s, const CantorixModule& m, int code, int row, int column) {
    // The lines go before the symbol, the same order that redrawNotes expects of the page drawing.
    StaffDrawing::DrawLedgerLines(s, m.PageGrid, code, row, column);
    StaffDrawing::DrawSymbol(s, m.PageGrid, code, row, column);
}

// Only horizontal lines count, which leaves out the upright stroke of a bar line. The order of
// drawing is kept, so the comparisons check the sequence from top to bottom as well as the
// heights.
QList<double> ledgerYs(const Surface& s) {
    QList<double> ys;
    for (const Op& op : opsOf(s, Kind::Line))
        if (op.from.y() == op.to.y()) ys += op.from.y();
    return ys;
}

} // namespace

// addColumn and QFETCH carry their values through Qt's meta-type system, which has to know the
// list type used by the ledger line table.
Q_DECLARE_METATYPE(QList<double>)

class TestStaffDrawing : public QObject {
    Q_OBJECT
private slots:
    void crotchetAboveTheStaff() {
        CantorixModule m;
        setGeometry(m);
        Surface s;
        // Row 3, column 10: the glyph belongs at x = 300 * 10 + 50 = 3050 and y = 73.5 * 3 - 520 =
        // -299.5. A negative y is a valid position here, not a mark for "not drawn".
        drawCell(s, m, 5, 3, 10);
        const QList<Op> lines = opsOf(s, Kind::Line);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(ledgerYs(s), (QList<double>{331, 478, 625}));
        for (const Op& l : lines) {
            // A ledger line reaches from 60 left of the glyph's x to 180 right of it: 3050 - 60 =
            // 2990 and 3050 + 180 = 3230.
            QCOMPARE(l.from.x(), 2990.0);
            QCOMPARE(l.to.x(), 3230.0);
            QCOMPARE(l.colour, QColor(Qt::black));
        }
        const QList<Op> texts = opsOf(s, Kind::Text);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].text, QStringLiteral("q"));
        QCOMPARE(texts[0].from, QPointF(3050, -299.5));
        // The font size of a surface on which no rest has been drawn yet; see rests for the size
        // afterwards.
        QCOMPARE(texts[0].fontSize, 20.25);
    }

    // Ledger lines by row: the rows between a note and its staff get them, symbols without a glyph too.
    void ledgerLines_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<double>>("ys");
        // Height of line k, counted from 1 in steps of the line spacing: y(4) = 40 + 3 * 147 - 150
        // = 331, the topmost line in crotchetAboveTheStaff.
        auto y = [](int k) { return 40.0 + (k - 1) * 147 - 150; };
        QTest::newRow("row 5") << 5 << 5 << QList<double>{y(5), y(6)};
        QTest::newRow("row 8") << 5 << 8 << QList<double>{y(6)};
        QTest::newRow("inside the staff") << 5 << 12 << QList<double>{};
        QTest::newRow("row 25") << 5 << 25 << QList<double>{y(12), y(13), y(14)};
        QTest::newRow("row 27 above bass") << 4 << 27 << QList<double>{y(16), y(17), y(18)};
        QTest::newRow("row 49") << 6 << 49 << QList<double>{y(24), y(25), y(26)};
        QTest::newRow("row 73") << 5 << 73 << QList<double>{y(36), y(37), y(38)};
        QTest::newRow("row 97") << 5 << 97 << QList<double>{y(48), y(49), y(50)};
        QTest::newRow("separator row 50") << 5 << 50 << QList<double>{};
        // The row decides here, not the glyph: code 15 prints nothing in noGlyph, yet gets the
        // same three lines as a crotchet on row 3.
        QTest::newRow("no symbol 15") << 15 << 3 << QList<double>{y(4), y(5), y(6)};
        QTest::newRow("G clef code") << 20 << 22 << QList<double>{y(12), y(13)};
        QTest::newRow("bar line") << 23 << 4 << QList<double>{};
        // Bar lines and key signs are exempt by code. On this same row 3 code 15 gets three lines,
        // while the key sharp gets none.
        QTest::newRow("key sharp") << 28 << 3 << QList<double>{};
        QTest::newRow("key flat") << 29 << 24 << QList<double>{};
    }
    void ledgerLines() {
        QFETCH(int, code);
        QFETCH(int, row);
        QFETCH(QList<double>, ys);
        CantorixModule m;
        setGeometry(m);
        Surface s;
        StaffDrawing::DrawLedgerLines(s, m.PageGrid, code, row, 4);
        // Compares heights and their order only; how far the lines reach sideways is checked in
        // crotchetAboveTheStaff.
        QCOMPARE(ledgerYs(s), ys);
    }

    // Glyph text and where it is printed, by code (column 2: x = 650; row 16: y = 656).
    void glyphs_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QPointF>("at");
        QTest::newRow("demisemiquaver") << 1 << 16 << "r" << QPointF(650, 656);
        QTest::newRow("minim") << 4 << 16 << "h" << QPointF(650, 656);
        QTest::newRow("crotchet") << 5 << 16 << "q" << QPointF(650, 656);
        // A dotted note prints the same letter as the plain one. Its dot is a separate rectangle,
        // checked in dots.
        QTest::newRow("dotted crotchet") << 11 << 16 << "q" << QPointF(650, 656);
        QTest::newRow("dotted minim") << 12 << 16 << "h" << QPointF(650, 656);
        // An accidental is part of the same text, so the text starts further left to leave room
        // for it: 60 for a flat or natural, 95 for a sharp, and 100 for the flat breve (650 - 100
        // = 550).
        QTest::newRow("flat minim") << 36 << 16 << "bh" << QPointF(590, 656);
        QTest::newRow("flat dotted crotchet") << 43 << 16 << "bq" << QPointF(590, 656);
        QTest::newRow("flat dotted breve") << 46 << 16 << "bW" << QPointF(550, 656);
        QTest::newRow("sharp crotchet") << 69 << 16 << "#q" << QPointF(555, 656);
        QTest::newRow("sharp dotted minim") << 76 << 16 << "#h" << QPointF(555, 656);
        QTest::newRow("natural crotchet") << 84 << 16 << "nq" << QPointF(590, 656);
        QTest::newRow("natural dotted minim") << 91 << 16 << "nh" << QPointF(590, 656);
        // Repeat marks do not follow the note rule for y. Row 14 would give 509 as a note, but the
        // mark is expected at 9 * 73.5 + 40 = 701.5.
        QTest::newRow("start repeat") << 25 << 14 << "]" << QPointF(650, 701.5);
        QTest::newRow("end repeat bass") << 26 << 37 << "}" << QPointF(650, 33.2 * 73.5 + 40);
        QTest::newRow("start repeat staff 2") << 25 << 61 << "]" << QPointF(650, 4229.5);
        QTest::newRow("end repeat staff 3") << 26 << 85 << "}" << QPointF(650, 5993.5);
    }
    void glyphs() {
        QFETCH(int, code);
        QFETCH(int, row);
        QFETCH(QString, glyph);
        QFETCH(QPointF, at);
        CantorixModule m;
        setGeometry(m);
        Surface s;
        // Red shows that the glyph takes the surface's current colour; with black, a colour fixed
        // in the drawing code would pass unnoticed.
        s.setDrawingColour(Qt::red);
        StaffDrawing::DrawSymbol(s, m.PageGrid, code, row, 2);
        const QList<Op> texts = opsOf(s, Kind::Text);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].text, glyph);
        QCOMPARE(texts[0].from, at);
        QCOMPARE(texts[0].colour, QColor(Qt::red));
        // Printing leaves the text position at the start of the glyph text, not behind it.
        QCOMPARE(s.textPosition(), at);
    }

    // The dot of a dotted note: a rectangle outlined in the drawing colour (filled black when painted).
    void dots_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QRectF>("rect");
        // Each rectangle is given by its two corners. The dots are all 80 high, but the plain
        // dotted minim's is 40 wide and the other four are 60 wide. Place and width depend on the
        // code, so each case needs its own numbers.
        QTest::newRow("dotted minim") << 12 << QRectF(QPointF(770, 1176), QPointF(810, 1256));
        QTest::newRow("dotted demisemiquaver") << 8 << QRectF(QPointF(910, 1156), QPointF(970, 1236));
        QTest::newRow("flat dotted semiquaver") << 41 << QRectF(QPointF(890, 1136), QPointF(950, 1216));
        QTest::newRow("sharp dotted minim") << 76 << QRectF(QPointF(850, 1176), QPointF(910, 1256));
        QTest::newRow("natural dotted breve") << 93 << QRectF(QPointF(910, 1176), QPointF(970, 1256));
    }
    void dots() {
        QFETCH(int, code);
        QFETCH(QRectF, rect);
        CantorixModule m;
        setGeometry(m);
        Surface s;
        s.setDrawingColour(Qt::red);
        StaffDrawing::DrawSymbol(s, m.PageGrid, code, 16, 2);
        const QList<Op> rects = opsOf(s, Kind::Rect);
        QCOMPARE(rects.size(), 1);
        QCOMPARE(QRectF(rects[0].from, rects[0].to), rect);
        QCOMPARE(rects[0].colour, QColor(Qt::red));
    }

    void undottedNotesHaveNoDot() {
        CantorixModule m;
        setGeometry(m);
        for (int code : {1, 4, 5, 7, 33, 39, 65, 71, 80, 86}) {
            // A new surface for each code, so that a rectangle left by one code cannot be counted
            // against the next.
            Surface s;
            StaffDrawing::DrawSymbol(s, m.PageGrid, code, 16, 2);
            // The loop has no table rows to name a failure, so the message gives the code.
            QVERIFY2(opsOf(s, Kind::Rect).isEmpty(), qPrintable(QString::number(code)));
        }
    }

    void keySignature_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row");
        QTest::addColumn<QPointF>("at"); // (-1, -1): not drawn
        QTest::newRow("sharp row 10") << 28 << 10 << QPointF(400, 215);
        // Key signs are drawn on some rows only. Each undrawn row in this table lies seven rows,
        // one octave, from a drawn one of the same sign: 3 and 10, 16 and 9, 42 and 35, 90 and 83.
        // In the drawn cases even rows stand at x = 400 and odd rows at 300.
        QTest::newRow("sharp copy row 3") << 28 << 3 << QPointF(-1, -1);
        QTest::newRow("flat odd row 13") << 29 << 13 << QPointF(300, 73.5 * 13 - 520);
        QTest::newRow("flat row 9") << 29 << 9 << QPointF(300, 73.5 * 9 - 520);
        QTest::newRow("flat row 16") << 29 << 16 << QPointF(-1, -1);
        QTest::newRow("sharp row 35") << 28 << 35 << QPointF(300, 73.5 * 35 - 520);
        QTest::newRow("sharp row 41") << 28 << 41 << QPointF(300, 73.5 * 41 - 520);
        QTest::newRow("sharp row 42") << 28 << 42 << QPointF(-1, -1);
        QTest::newRow("flat row 62") << 29 << 62 << QPointF(400, 73.5 * 62 - 520);
        QTest::newRow("flat row 83") << 29 << 83 << QPointF(300, 73.5 * 83 - 520);
        QTest::newRow("flat row 90") << 29 << 90 << QPointF(-1, -1);
    }
    void keySignature() {
        QFETCH(int, code);
        QFETCH(int, row);
        QFETCH(QPointF, at);
        CantorixModule m;
        setGeometry(m);
        Surface s;
        StaffDrawing::DrawSymbol(s, m.PageGrid, code, row, 1);
        const QList<Op> texts = opsOf(s, Kind::Text);
        // The negative x stands for "not drawn", so the table must not use it for a real position.
        if (at.x() < 0) {
            QVERIFY(texts.isEmpty());
            return;
        }
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].text, code == 28 ? QStringLiteral("#") : QStringLiteral("b"));
        QCOMPARE(texts[0].from, at);
    }

    void barLines_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("top"); // negative: nothing drawn
        QTest::addColumn<double>("bottom");
        // Staves 0 and 1 share one stroke: a bar line on either is expected to give the same line
        // from 234 to 3677. For the lower pair, the stroke comes from staff 2 and a bar line on
        // staff 3 draws nothing.
        QTest::newRow("staff 0") << 4 << 234.0 << 3677.0;
        QTest::newRow("staff 1") << 30 << 234.0 << 3677.0;
        QTest::newRow("staff 2") << 54 << 3809.0 << 7205.0;
        QTest::newRow("staff 3") << 78 << -1.0 << 0.0;
        QTest::newRow("separator 50") << 50 << -1.0 << 0.0;
        QTest::newRow("above staves") << 1 << -1.0 << 0.0;
    }
    void barLines() {
        QFETCH(int, row);
        QFETCH(double, top);
        QFETCH(double, bottom);
        CantorixModule m;
        setGeometry(m);
        Surface s;
        s.setDrawingColour(Qt::red);
        // Drawing through drawCell makes the line count below also show that a bar line brings no
        // ledger lines with it.
        drawCell(s, m, 23, row, 7);
        const QList<Op> lines = opsOf(s, Kind::Line);
        QVERIFY(opsOf(s, Kind::Text).isEmpty());
        if (top < 0) {
            QVERIFY(lines.isEmpty());
            return;
        }
        QCOMPARE(lines.size(), 1);
        // x = 300 * 7 + 130 = 2230, the same at both ends, so the stroke is upright.
        QCOMPARE(lines[0].from, QPointF(2230, top));
        QCOMPARE(lines[0].to, QPointF(2230, bottom));
        QCOMPARE(lines[0].colour, QColor(Qt::red));
    }

    // The rest is printed at 36 points and leaves the surface at 20.
    void rests_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("y"); // negative: nothing drawn
        // The height belongs to the staff, as 3 * 73.5 + 40 = 260.5 does here. Rows 27 and 98 draw
        // no rest.
        QTest::newRow("staff 0") << 14 << 260.5;
        QTest::newRow("staff 1") << 37 << 2024.5;
        QTest::newRow("staff 2") << 61 << 3788.5;
        QTest::newRow("staff 3") << 85 << 5552.5;
        QTest::newRow("row 27") << 27 << -1.0;
        QTest::newRow("row 98") << 98 << -1.0;
    }
    void rests() {
        QFETCH(int, row);
        QFETCH(double, y);
        CantorixModule m;
        setGeometry(m);
        Surface s;
        StaffDrawing::DrawSymbol(s, m.PageGrid, 27, row, 3);
        const QList<Op> texts = opsOf(s, Kind::Text);
        if (y < 0) {
            QVERIFY(texts.isEmpty());
            // A rest that is not drawn must leave the font size alone as well.
            QCOMPARE(s.fontSize(), 20.25);
            return;
        }
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].text, QStringLiteral("g"));
        QCOMPARE(texts[0].fontSize, 36.0);
        QCOMPARE(texts[0].from, QPointF(990, y));
        QCOMPARE(s.fontSize(), 20.0);
        // A note drawn after a rest takes over the size the rest left behind, 20 instead of 20.25,
        // so the order of drawing affects the size of later symbols.
        StaffDrawing::DrawSymbol(s, m.PageGrid, 5, 16, 4);
        QCOMPARE(opsOf(s, Kind::Text).last().fontSize, 20.0);
    }

    void ledgerBlock_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("y0"); // negative: nothing drawn
        // The value is the first of three heights, a whole number of line spacings plus the staff
        // offset: 2 * 147 + 40 = 334 for row 3.
        QTest::newRow("row 3") << 3 << 2 * 147.0 + 40;
        QTest::newRow("row 25") << 25 << 10 * 147.0 + 40;
        QTest::newRow("row 30") << 30 << 14 * 147.0 + 40;
        QTest::newRow("row 40") << 40 << 22 * 147.0 + 40;
        QTest::newRow("row 58") << 58 << 26 * 147.0 + 40;
        QTest::newRow("row 66") << 66 << 34 * 147.0 + 40;
        QTest::newRow("row 81") << 81 << 38 * 147.0 + 40;
        QTest::newRow("row 97") << 97 << 46 * 147.0 + 40;
        QTest::newRow("row 15") << 15 << -1.0;
        QTest::newRow("row 82") << 82 << -1.0;
    }
    void ledgerBlock() {
        QFETCH(int, row);
        QFETCH(double, y0);
        CantorixModule m;
        setGeometry(m);
        Surface s;
        s.setDrawingColour(Qt::red);
        StaffDrawing::DrawSymbol(s, m.PageGrid, 24, row, 5);
        const QList<Op> lines = opsOf(s, Kind::Line);
        if (y0 < 0) {
            QVERIFY(lines.isEmpty());
            return;
        }
        QCOMPARE(lines.size(), 3);
        // The gaps are unequal, 167 and then 147: row 3 gives 334, 501 and 648.
        const double ys[3] = {y0, y0 + 167, y0 + 314};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lines[i].from, QPointF(1450, ys[i]));
            QCOMPARE(lines[i].to, QPointF(1750, ys[i]));
            // Black although the surface was set to red, unlike glyphs, dots and bar lines.
            QCOMPARE(lines[i].colour, QColor(Qt::black));
        }
    }

    // Codes that are no symbol, clefs and the deletion tool draw nothing but the position point.
    void noGlyph() {
        CantorixModule m;
        setGeometry(m);
        for (int code : {0, 15, 19, 20, 21, 22, 30, 32, 47, 64, 79, 94, 95, 200, -3}) {
            Surface s;
            StaffDrawing::DrawSymbol(s, m.PageGrid, code, 16, 6);
            // Counts all operations, not one kind, so any stray line or text fails as well.
            QCOMPARE(s.ops().size(), 1);
            QCOMPARE(s.ops()[0].kind, Kind::Point);
            QCOMPARE(s.ops()[0].from, QPointF(1850, 656));
        }
    }

    // Column by column, top row down, each cell in black with its ledger lines first; row 98 and
    // column 38 are not drawn.
    void redrawNotes() {
        CantorixModule m;
        setGeometry(m);
        Surface s;
        s.setDrawingColour(Qt::red);
        StaffDrawing::RedrawNotes(s, m.PageGrid);
        // An empty page records nothing at all, not even position points.
        QVERIFY(s.ops().isEmpty());

        // The cells are set in a different order from the one expected below, so the result can
        // only come from the order in which the page is walked.
        m.PageGrid.set(20, 3, 6);
        m.PageGrid.set(4, 3, 23);
        m.PageGrid.set(10, 2, 5);
        m.PageGrid.set(98, 2, 5);
        m.PageGrid.set(10, 38, 5);
        m.PageGrid.set(0, 5, 0);
        StaffDrawing::RedrawNotes(s, m.PageGrid);
        QStringList order;
        for (const Op& op : s.ops()) {
            if (op.kind == Kind::Text) order += op.text + QString::number(op.from.x());
            if (op.kind == Kind::Line) order += QStringLiteral("line") + QString::number(op.from.y());
            // Points are exempt from the colour check and are left out of the order as well.
            QVERIFY(op.kind == Kind::Point || op.colour == QColor(Qt::black));
        }
        // Column 2 comes first with its crotchet, which needs no ledger line. In column 3 the bar
        // line on row 4 precedes row 20, whose single ledger line, 40 + 11 * 147 - 150 = 1507,
        // comes before its glyph.
        QCOMPARE(order, (QStringList{"q650", "line234", "line1507", "w950"}));
        // The red set at the start is not restored, so a caller that needs its own colour has to
        // set it again after the redraw.
        QCOMPARE(s.drawingColour(), QColor(Qt::black));
    }

    void drawGclef() {
        CantorixModule m;
        setGeometry(m);
        Surface s;
        // Besides printing the clefs this changes the module: it sets the clef of each staff and
        // writes the row labels, which is why both are checked.
        StaffDrawing::DrawGclef(s, m);
        QCOMPARE(m.StaffClef, (std::array<int, 4>{1, 2, 1, 2}));
        QCOMPARE(m.PageGrid.label(26), QStringLiteral("B+1"));
        QCOMPARE(m.PageGrid.label(74), QStringLiteral("D-1"));
        QStringList clefs;
        for (const Op& op : opsOf(s, Kind::Text))
            clefs += QStringLiteral("%1(%2,%3)").arg(op.text).arg(op.from.x()).arg(op.from.y());
        // Both treble clefs are printed before the bass clefs, not staff by staff. The two of a
        // kind lie 48 rows apart: 775 + 48 * 73.5 = 4303.
        QCOMPARE(clefs, (QStringList{"&(0,775)", "&(0,4303)", "?(0,2432)", "?(0,5960)"}));
    }
};

CANTORIX_TEST(TestStaffDrawing)
#include "test_staffdrawing.moc"
