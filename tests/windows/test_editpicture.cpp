// What the staff picture shows after edits made with the mouse: the grid, exactly as a fresh editor
// that loads the same grid shows it, pixel for pixel.
#include "editorfixture.h"
#include "support/controls.h"

#include "picture/pagepicture.h"
#include "score/keyboardediting.h"
#include "score/pageedits.h"
#include "score/pagefile.h"

#include "testmain.h"

#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace {

using Steps = std::function<void(EditorFixture&)>;

// A page of chords, ledger-line notes, accidentals, a key flat, a bar line, a rest and a repeat mark.
PageGrid samplePage() {
    PageGrid g;
    g.writeRowLabels();
    g.set(16, 10, 5);
    g.set(14, 10, 4);
    g.set(12, 10, 37);
    g.set(3, 11, 72);
    g.set(30, 12, 23);
    g.set(40, 13, 6);
    g.set(85, 14, 27);
    g.set(61, 15, 25);
    g.set(20, 16, 88);
    for (int r : {7, 14, 21, 26})
        g.set(r, 1, 29);
    return g;
}

struct Loaded : EditorFixture {
    QTemporaryDir dir;
    explicit Loaded(double scale, const PageGrid& grid) : EditorFixture(scale) {
        const QString path = dir.filePath(QStringLiteral("THEME01.TXT"));
        PageFile::write(path, grid, {1, 2, 1, 2});
        selectPage(path);
        screen->LoadPage();
        QCoreApplication::processEvents();
    }
    QImage picture() { return control<Picture1>(screen, "Picture1")->grab().toImage(); }
    // The keyboard's cursor where another editor's stands, so that the two pictures may match.
    void cursorAs(EditorFixture& other) {
        const EditCursor& c = other.screen->keys().cursor();
        screen->keys().goTo(c.row(), c.column());
    }
};

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestEditPicture : public QObject {
    Q_OBJECT
private slots:
    void pictureShowsTheGrid_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<bool>("pickedUp"); // the last step picked a symbol up: its red mark shows

        const QList<std::pair<const char*, std::pair<Steps, bool>>> cases = {
            {"erase with nothing chosen",
             {[](EditorFixture& f) {
                  f.press(Qt::RightButton, cellCentre(50, 30)); // an empty cell: nothing chosen
                  f.press(Qt::LeftButton, cellCentre(14, 10));
                  f.press(Qt::LeftButton, cellCentre(3, 11));
              },
              false}},
            {"pick up", {[](EditorFixture& f) { f.press(Qt::RightButton, cellCentre(12, 10)); }, true}},
            {"pick up and put down",
             {[](EditorFixture& f) {
                  f.press(Qt::RightButton, cellCentre(12, 10));
                  f.press(Qt::LeftButton, cellCentre(18, 20));
              },
              false}},
            {"overwrite",
             {[](EditorFixture& f) {
                  f.module.SelectedSymbol = 7;
                  f.press(Qt::LeftButton, cellCentre(16, 10));
                  f.module.SelectedSymbol = 69;
                  f.press(Qt::LeftButton, cellCentre(40, 13));
              },
              false}},
            {"pick up the key flat",
             {[](EditorFixture& f) { f.press(Qt::RightButton, QPointF(570, cellCentre(14, 1).y())); }, true}},
            {"pick up, then Redo",
             {[](EditorFixture& f) {
                  f.press(Qt::RightButton, cellCentre(16, 10));
                  f.press(Qt::RightButton, cellCentre(85, 14));
                  QTest::mouseClick(control<QPushButton>(f.screen, "RefreshIt"), Qt::LeftButton);
              },
              false}},
            {"erase, undo, redo",
             {[](EditorFixture& f) {
                  f.module.SelectedSymbol = 0;
                  f.press(Qt::LeftButton, cellCentre(20, 16));
                  f.press(Qt::LeftButton, cellCentre(30, 12));
                  f.screen->edits().stack().undo();
                  f.screen->edits().stack().undo();
                  f.screen->edits().stack().redo();
              },
              false}},
            // Clear empties the picture, clefs too; taking it back shows the page whole again.
            {"clear, undo",
             {[](EditorFixture& f) {
                  f.press(Qt::LeftButton, cellCentre(18, 20));
                  f.dialogs.answers = {Dialogs::Answer::No};
                  QTest::mouseClick(control<QPushButton>(f.screen, "ClearIt"), Qt::LeftButton);
                  f.screen->undo();
              },
              false}},
            {"clear, undo, redo",
             {[](EditorFixture& f) {
                  f.dialogs.answers = {Dialogs::Answer::No};
                  QTest::mouseClick(control<QPushButton>(f.screen, "ClearIt"), Qt::LeftButton);
                  f.screen->undo();
                  f.screen->redo();
              },
              false}},
        };
        for (double scale : {1.0, 1.5})
            for (const auto& [name, c] : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(name).arg(scale)))
                    << scale << c.first << c.second;
    }
    void pictureShowsTheGrid() {
        QFETCH(double, scale);
        QFETCH(Steps, steps);
        QFETCH(bool, pickedUp);
        Loaded edited(scale, samplePage());
        const QImage before = edited.picture(); // painted once in full, as on screen
        steps(edited);
        const QImage after = edited.picture();
        QVERIFY(after != before);

        Loaded fresh(scale, edited.module.PageGrid);
        fresh.cursorAs(edited);
        if (pickedUp) {
            const int s = edited.module.SymbolUnderCursor;
            fresh.screen->picture().showPickedUp(s, edited.module.MouseRow, edited.module.MouseColumn);
        }
        QCOMPARE(after, fresh.picture());
    }

    // After one edit of a dense page, the picture paints again only where the edited cell's drawing
    // was and is, on its own picture of the record and on the widget.
    void anEditRepaintsOnlyItsCell_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }
    void anEditRepaintsOnlyItsCell() {
        QFETCH(double, scale);
        PageGrid dense;
        dense.writeRowLabels();
        for (int column = 2; column <= 37; ++column)
            for (int top : {3, 27, 51, 75})
                for (int n = 0; n < 3; ++n)
                    dense.set(top + 4 + 5 * n + column % 3, column, 1 + (column + n) % 14);
        Loaded f(scale, dense);
        ::Picture1& picture = *control<Picture1>(*f.screen, "Picture1");
        picture.repaint(); // the page is painted
        const QList<Surface::Op> before = f.surface().ops();
        QVERIFY(before.size() > 1000);

        const int row = 7 + 20 % 3; // the lowest note of staff 0 in column 20
        QCOMPARE(f.module.PageGrid.code(row, 20), 1 + 20 % 14);
        f.module.SelectedSymbol = 70; // a sharp semibreve over it
        // The keyboard's cursor stands where the press leaves it, so that only the cell repaints.
        f.screen->keys().goTo(row, 21);
        QCoreApplication::processEvents();
        f.press(Qt::LeftButton, cellCentre(row, 20));
        QCOMPARE(f.module.PageGrid.code(row, 20), 70);
        QCoreApplication::processEvents();

        // The area the cell's drawing covered before and covers now.
        const QList<Surface::Op> after = f.surface().ops();
        QRect cell;
        for (const Surface::Op& op : before)
            if (!after.contains(op)) cell |= picture.pixelArea(op);
        for (const Surface::Op& op : after)
            if (!before.contains(op)) cell |= picture.pixelArea(op);
        QVERIFY(!cell.isEmpty());
        const Picture1::PaintCount& painted = picture.lastPaint();
        QVERIFY(!painted.whole);
        QCOMPARE(painted.area, cell);
        QVERIFY2(cell.contains(painted.shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(painted.shown.x())
                                                              .arg(painted.shown.y())
                                                              .arg(painted.shown.width())
                                                              .arg(painted.shown.height())));
        QVERIFY(painted.painted > 0);
        QVERIFY2(painted.painted * 20 < after.size(), qPrintable(QString::number(painted.painted)));
        // And what it shows is the edited page.
        Loaded fresh(scale, f.module.PageGrid);
        fresh.cursorAs(f);
        QCOMPARE(picture.grab().toImage(), fresh.picture());
    }
};

CANTORIX_TEST(TestEditPicture)
#include "test_editpicture.moc"
