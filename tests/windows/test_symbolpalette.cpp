/*
 * Checks the editor's symbol palette: which symbol a click chooses, which labels turn red for it,
 * where the labels stand and what they say, and the font viewer behind the Font button. Each test
 * makes its own EditorFixture, some at several scales. Clicks are given in window twips, so the
 * same numbers serve at each scale; the outcome is read from the module's SelectedSymbol and from
 * redLabels(). A note with an accidental has one code but two red labels, the note's and the
 * accidental's, and both come from the same column of the palette.
 */
#include "editorfixture.h"
#include "support/controls.h"

#include "picture/musicfont.h"
#include "picture/surface.h"
#include "score/symbolcodes.h"
#include "windows/notesymbols.h"

#include "testmain.h"

#include <QPushButton>

using Names = QSet<QString>;
// Makes the set usable as a test column. Being a set, it compares label names without regard to
// their order.
Q_DECLARE_METATYPE(Names)

namespace {
// Middle of the strip of each label that no other label covers, in window twips.
QPointF noteAt(int x) {
    // 187 is half the 375 twips that a plain note label is wide, so noteAt(4320) is the point
    // (4507, 500).
    return QPointF(x + 187, 500);
}
} // namespace

class TestSymbolPalette : public QObject {
    Q_OBJECT
private slots:
    void startState() {
        EditorFixture f;
        QCOMPARE(f.redLabels(), Names{"notesymbol(5)"});
        QVERIFY(control<PaletteLabel>(f.screen, "notesymbol", 100)->isHidden());
        QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 101)->text(), QString());
        QCOMPARE(control<PaletteLabel>(f.screen, "NoteFreq")->text(), QString("Note Frequency"));
        QVERIFY(control<PaletteLabel>(f.screen, "NoteFreq")->isVisible());
        // These codes have no label at all, which is different from a label that is there but
        // hidden, such as 37 below.
        QVERIFY(!findControl<PaletteLabel>(f.screen, "notesymbol", 24));
        QVERIFY(!findControl<PaletteLabel>(f.screen, "notesymbol", 30) &&
                !findControl<PaletteLabel>(f.screen, "notesymbol", 79) &&
                !findControl<PaletteLabel>(f.screen, "notesymbol", 96));
        // The labels of the codes the palette does not offer are hidden and carry the hover texts.
        QVERIFY(control<PaletteLabel>(f.screen, "notesymbol", 37)->isHidden());
        QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 37)->text(), QString("qb"));
        QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 20)->text(), QString("&"));
        QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 22)->text(), QString("D E L "));
        QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 94)->text(), QString("nW"));
        QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 95)->text(), QString(""));
        // Each visible label must have the unchosen colour. Three are passed over: the note name
        // and the frequency, which are no symbols to choose, and the crotchet, which starts out
        // red.
        for (PaletteLabel* l : f.screen->findChildren<PaletteLabel*>()) {
            if (l->isHidden() || l == control<PaletteLabel>(f.screen, "notesymbol", 101) ||
                l == control<PaletteLabel>(f.screen, "NoteFreq") || l->objectName() == "notesymbol(5)")
                continue;
            QVERIFY2(l->faceColour() == SymbolPalette::NotChosen, qPrintable(l->objectName()));
        }
    }

    // Codes are the note's number plus an offset: 32 for a flat, 64 for a sharp, 79 for a natural.
    // The crotchet is 5, so flat it is 37, and the natural dotted breve is 14 + 79 = 93. The
    // labels of a column overlap, so the height of the click matters: 120 is in the sharp's strip
    // (0 to 255), 850 is in both the flat's (360 to 975) and the natural's (720 to 1215) and must
    // go to the flat, and 1100 is in the natural's alone.
    void click_data() {
        QTest::addColumn<QPointF>("before"); // an earlier click, or (-1, -1)
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<int>("code");
        QTest::addColumn<Names>("red");
        const QPointF none(-1, -1);
        QTest::newRow("flat crotchet")
            << none << QPointF(3960 + 187, 850) << 37 << Names{"notesymbol(5)", "FlatSymbol(5)"};
        QTest::newRow("natural dotted breve")
            << none << QPointF(7920 + 187, 1100) << 93 << Names{"notesymbol(14)", "NaturalSymbol(14)"};
        QTest::newRow("sharp demisemiquaver")
            << none << QPointF(2880 + 187, 120) << 65 << Names{"notesymbol(1)", "SharpSymbol(1)"};
        QTest::newRow("sharp minim") << none << QPointF(4320 + 187, 120) << 68
                                     << Names{"notesymbol(4)", "SharpSymbol(4)"};
        QTest::newRow("flat dotted minim")
            << none << QPointF(7200 + 187, 850) << 44 << Names{"notesymbol(12)", "FlatSymbol(12)"};
        QTest::newRow("minim right of crotchet") << none << noteAt(4320) << 4 << Names{"notesymbol(4)"};
        QTest::newRow("wide dotted demisemiquaver")
            << none << QPointF(5760 + 180, 500) << 8 << Names{"notesymbol(8)"};
        // The flat crotchet chosen first must lose both its red labels, the note's and the flat's.
        QTest::newRow("key sharp on top")
            << QPointF(3960 + 187, 850) << QPointF(1027, 400) << 28 << Names{"notesymbol(28)"};
        QTest::newRow("key flat below it") << none << QPointF(1027, 800) << 29 << Names{"notesymbol(29)"};
        QTest::newRow("bar line") << none << QPointF(1687, 600) << 23 << Names{"notesymbol(23)"};
        QTest::newRow("start repeat") << none << QPointF(1987, 600) << 25 << Names{"notesymbol(25)"};
        QTest::newRow("end repeat") << none << QPointF(2347, 600) << 26 << Names{"notesymbol(26)"};
        QTest::newRow("rest") << none << QPointF(2647, 600) << 27 << Names{"notesymbol(27)"};
        // From 93 to 2 + 32 = 34: the note and the accidental both change with one click.
        QTest::newRow("accidental replaces earlier choice")
            << QPointF(7920 + 187, 1100) << QPointF(3240 + 187, 850) << 34
            << Names{"notesymbol(2)", "FlatSymbol(2)"};
        // In this row and the next the second click falls on a label that only displays, so the
        // code and the red labels of the first click must stay.
        QTest::newRow("note name changes nothing") << QPointF(3960 + 187, 850) << QPointF(5587, 180) << 37
                                                   << Names{"notesymbol(5)", "FlatSymbol(5)"};
        QTest::newRow("preview changes nothing") << QPointF(4320 + 187, 120) << QPointF(5587, 800) << 68
                                                 << Names{"notesymbol(4)", "SharpSymbol(4)"};
    }
    void click() {
        QFETCH(QPointF, before);
        QFETCH(QPointF, at);
        QFETCH(int, code);
        QFETCH(Names, red);
        for (double scale : {1.0, 1.5}) {
            // A new editor for each scale, so that the choice made at 1.0 is not carried into 1.5.
            EditorFixture f(scale);
            // A hidden label takes no clicks, so the preview has to be showing for a click to land
            // on it.
            control<PaletteLabel>(f.screen, "notesymbol", 100)->show(); // as after a hover over a symbol
            if (before.x() >= 0) f.clickWindow(before);
            f.clickWindow(at);
            QCOMPARE(f.module.SelectedSymbol, double(code));
            QCOMPARE(f.redLabels(), red);
        }
    }

    // The same offsets as in click_data, taken the other way: from 43 the palette must find note
    // 11 and the flat, as 11 + 32 = 43. The rows with no names are codes that turn nothing red. 47
    // is one past the last flat, 14 + 32 = 46, and 94 is one past the last natural, 14 + 79 = 93.
    void showSelection_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Names>("red");
        QTest::newRow("crotchet") << 5 << Names{"notesymbol(5)"};
        QTest::newRow("dotted crotchet") << 11 << Names{"notesymbol(11)"};
        QTest::newRow("flat crotchet") << 37 << Names{"notesymbol(5)", "FlatSymbol(5)"};
        QTest::newRow("flat dotted crotchet") << 43 << Names{"notesymbol(11)", "FlatSymbol(11)"};
        QTest::newRow("sharp crotchet") << 69 << Names{"notesymbol(5)", "SharpSymbol(5)"};
        QTest::newRow("sharp dotted breve") << 78 << Names{"notesymbol(14)", "SharpSymbol(14)"};
        QTest::newRow("natural crotchet") << 84 << Names{"notesymbol(5)", "NaturalSymbol(5)"};
        QTest::newRow("natural dotted breve") << 93 << Names{"notesymbol(14)", "NaturalSymbol(14)"};
        QTest::newRow("key flat") << 29 << Names{"notesymbol(29)"};
        QTest::newRow("rest") << 27 << Names{"notesymbol(27)"};
        QTest::newRow("deletion label") << 22 << Names{"notesymbol(22)"};
        QTest::newRow("ledger block has no label") << 24 << Names{};
        QTest::newRow("after the naturals") << 94 << Names{};
        QTest::newRow("47 has no label") << 47 << Names{};
        QTest::newRow("none") << 0 << Names{};
    }
    void showSelection() {
        QFETCH(int, code);
        QFETCH(Names, red);
        EditorFixture f;
        // Gives ShowSelection two red labels to clear; without them the rows that expect none
        // would show less.
        f.clickWindow(QPointF(7920 + 187, 1100)); // natural dotted breve chosen first
        f.palette().ShowSelection(code);
        QCOMPARE(f.redLabels(), red);
    }

    // Places are left, top, width and height in twips at scale 1; an empty tool tip means that the
    // control must have none.
    void placesAndToolTips_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("crotchet") << "notesymbol(5)" << QRect(3960, 120, 375, 615)
                                  << "Crotchet  select for use (key 5)";
        QTest::newRow("dotted demisemiquaver") << "notesymbol(8)" << QRect(5760, 120, 495, 615)
                                               << "Dotted DemiSemiQuaver select for use (keys 2 and .)";
        QTest::newRow("sharp") << "SharpSymbol(4)" << QRect(4320, 0, 375, 255) << "Sharp Symbol (key +)";
        QTest::newRow("flat") << "FlatSymbol(14)" << QRect(7920, 360, 375, 615) << "Flat Symbol (key -)";
        QTest::newRow("natural")
            << "NaturalSymbol(1)" << QRect(2880, 720, 375, 495)
            << "Natural symbol, replacing general stave symbol for this note only (key =)";
        QTest::newRow("key sharp") << "notesymbol(28)" << QRect(840, 240, 375, 375)
                                   << "General stave sharp symbol select";
        QTest::newRow("bar line") << "notesymbol(23)" << QRect(1560, 240, 255, 735)
                                  << "Vertical Bar Line (key |)";
        QTest::newRow("note name") << "notesymbol(101)" << QRect(5400, 0, 375, 375)
                                   << "Shows name and octave of any note positioned at the cursor grid point";
        QTest::newRow("preview") << "notesymbol(100)" << QRect(5400, 360, 375, 855) << "";
        QTest::newRow("frequency") << "NoteFreq" << QRect(0, 0, 2775, 225) << "";
        QTest::newRow("font button")
            << "ShowFonts" << QRect(0, 720, 735, 495)
            << "For interest, all the font characters from which the symbols have been selected";
        QTest::newRow("redo") << "RefreshIt" << QRect(10800, 0, 615, 495) << "Redraw screen data";
        QTest::newRow("pressed row") << "Label8" << QRect(10320, 960, 1575, 255) << "";
        QTest::newRow("placed row") << "Label9" << QRect(8880, 960, 1335, 255) << "";
    }
    void placesAndToolTips() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, toolTip);
        for (double scale : {1.0, 2.0}) {
            EditorFixture f(scale);
            QCOMPARE(f.screen->scale(), scale);
            auto* w = f.screen->findChild<QWidget*>(name);
            QVERIFY(w);
            const QRect g = w->geometry();
            // Both corners are converted, not the size, so that rounding falls on the edges. QRect
            // built from two points counts the second one as inside, so its width() is one more
            // than the distance: corners at 264 and 289 give 26, where right() - left() gives the
            // 25 wanted.
            const QRect want(f.windowPixels(twips.topLeft()),
                             f.windowPixels(twips.topLeft() + QPoint(twips.width(), twips.height())));
            // One pixel either way is allowed for rounding from twips.
            QVERIFY2(std::abs(g.x() - want.x()) <= 1 && std::abs(g.y() - want.y()) <= 1 &&
                         std::abs(g.width() - (want.right() - want.left())) <= 1 &&
                         std::abs(g.height() - (want.bottom() - want.top())) <= 1,
                     qPrintable(QString("%1 at %2,%3 %4x%5")
                                    .arg(name)
                                    .arg(g.x())
                                    .arg(g.y())
                                    .arg(g.width())
                                    .arg(g.height())));
            QCOMPARE(w->toolTip(), toolTip);
        }
    }

    void buttonsFaceAndCaption() {
        EditorFixture f;
        auto* font = f.screen->findChild<QPushButton*>("ShowFonts");
        auto* redo = f.screen->findChild<QPushButton*>("RefreshIt");
        QCOMPARE(font->text(), QString("Font"));
        QCOMPARE(redo->text(), QString("Redo"));
        // The faces, read from the rendered buttons: the style shades them, so compare the mean colour.
        const auto mean = [](QWidget* w) {
            const QImage img = w->grab().toImage();
            double r = 0, g = 0, b = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c(img.pixel(x, y));
                    r += c.red();
                    g += c.green();
                    b += c.blue();
                }
            // A double, so that the divisions below keep their fractions.
            const double n = img.width() * img.height();
            return std::array<double, 3>{r / n, g / n, b / n};
        };
        const auto cyan = mean(font);
        // Cyan is strong green and blue with clearly less red: at least 60 below the green on
        // average.
        QVERIFY2(cyan[1] > 190 && cyan[2] > 190 && cyan[0] < cyan[1] - 60,
                 qPrintable(QString::number(cyan[0])));
        // Yellow is strong red and green, with the blue at least 60 below the red.
        const auto yellow = mean(redo);
        QVERIFY2(yellow[0] > 190 && yellow[1] > 190 && yellow[2] < yellow[0] - 60,
                 qPrintable(QString::number(yellow[2])));
    }

    // The font viewer: shown by the Font button; closing it hides it, shows the editor again and
    // draws the page once more.
    void fontViewer() {
        EditorFixture f;
        // A crotchet on the page gives the redraw at the end something to be recognised by.
        f.module.PageGrid.set(16, 10, 5);
        QTest::mouseClick(control<QPushButton>(f.screen, "ShowFonts"), Qt::LeftButton);
        NoteSymbols* viewer = findControl<NoteSymbols>(f.screen, "NoteSymbols");
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        // Every character the symbols are drawn with is shown, and each shown one draws a glyph.
        QSet<QChar> shown;
        for (const NoteSymbols::Entry& e : NoteSymbols::entries()) {
            QVERIFY2(MusicFont::isMusic(e.key), qPrintable(QString(e.key)));
            shown.insert(e.key);
        }
        // Goes through both the text drawn on the page and the hover text of each code, and passes
        // over characters that are not from the music font.
        for (int code = 1; code <= 99; ++code)
            for (QChar c : SymbolCodes::glyphText(code) + SymbolCodes::hoverText(code))
                if (MusicFont::isMusic(c)) QVERIFY2(shown.contains(c), qPrintable(QString(c)));

        // The drawing record is emptied and the editor hidden first, so that what is found after
        // the close was caused by the close.
        f.surface().clear();
        f.screen->hide();
        viewer->close();
        QVERIFY(!viewer->isVisible());
        QVERIFY(f.screen->isVisible());
        // Looks for the crotchet set above: its character q, drawn at the place that belongs to
        // column 16, row 10.
        bool drawn = false;
        for (const Surface::Op& op : f.surface().ops())
            if (op.kind == Surface::Op::Kind::Text && op.text == "q" && op.from == QPointF(3050, 656))
                drawn = true;
        QVERIFY(drawn);

        // The same window comes back on the next click.
        QTest::mouseClick(control<QPushButton>(f.screen, "ShowFonts"), Qt::LeftButton);
        // Comparing the pointers shows that closing only hid the window: the next click shows it
        // again and makes no second one.
        QCOMPARE(findControl<NoteSymbols>(f.screen, "NoteSymbols"), viewer);
        QVERIFY(viewer->isVisible());
    }
};

CANTORIX_TEST(TestSymbolPalette)
#include "test_symbolpalette.moc"
