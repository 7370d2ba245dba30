// Undo and redo on the staff editor: the keys, the two buttons and their tool tips, and the history
// against the saved page.
#include "keyfixture.h"
#include "support/controls.h"

#include "score/pageedits.h"
#include "score/pagefile.h"
#include "score/pagenavigation.h"

#include "support/gridcells.h"
#include "testmain.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

using namespace GridCells;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two pages of one theme in a folder, THEME01 with a crotchet in column 5.
struct Theme {
    QTemporaryDir dir;
    QString page(int n) const { return dir.filePath(QStringLiteral("THEME0%1.TXT").arg(n)); }
    Theme() {
        PageGrid g;
        g.writeRowLabels();
        g.set(16, 5, 5);
        PageFile::write(page(1), g, {1, 2, 1, 2});
        g.set(16, 5, 0);
        PageFile::write(page(2), g, {1, 2, 1, 2});
    }
};

void open(KeyFixture& f, const QString& path) {
    f.selectPage(path);
    f.screen->LoadPage();
}

} // namespace

class TestUndoRedo : public QObject {
    Q_OBJECT
private slots:
    void buttonsNameTheirKeysAndTheEdit() {
        KeyFixture f;
        DrawScreen& s = *f.screen;
        QVERIFY(!control<QPushButton>(s, "UndoEdit")->isEnabled());
        QVERIFY(!control<QPushButton>(s, "RedoEdit")->isEnabled());
        QCOMPARE(control<QPushButton>(s, "UndoEdit")->toolTip(), QString("Undo (Ctrl+Z): nothing to undo"));
        QCOMPARE(control<QPushButton>(s, "RedoEdit")->toolTip(),
                 QString("Redo (Ctrl+Shift+Z or Ctrl+Y): nothing to redo"));

        f.type("C");
        QVERIFY(control<QPushButton>(s, "UndoEdit")->isEnabled());
        QCOMPARE(control<QPushButton>(s, "UndoEdit")->toolTip(), QString("Undo: place crotchet (Ctrl+Z)"));
        f.type("6 . - D");
        QCOMPARE(control<QPushButton>(s, "UndoEdit")->toolTip(),
                 QString("Undo: place flat dotted minim (Ctrl+Z)"));
        QTest::mouseClick(control<QPushButton>(s, "UndoEdit"), Qt::LeftButton);
        QCOMPARE(f.module.PageGrid.code(12, 3), 0);
        QCOMPARE(control<QPushButton>(s, "UndoEdit")->toolTip(), QString("Undo: place crotchet (Ctrl+Z)"));
        QVERIFY(control<QPushButton>(s, "RedoEdit")->isEnabled());
        QCOMPARE(control<QPushButton>(s, "RedoEdit")->toolTip(),
                 QString("Redo: place flat dotted minim (Ctrl+Shift+Z or Ctrl+Y)"));
        QTest::mouseClick(control<QPushButton>(s, "RedoEdit"), Qt::LeftButton);
        QCOMPARE(f.module.PageGrid.code(12, 3), 44);

        // The tool tips name the other edits too.
        f.type("Home Shift+Right Ctrl+X");
        QCOMPARE(control<QPushButton>(s, "UndoEdit")->toolTip(), QString("Undo: cut 2 columns (Ctrl+Z)"));
        f.type("Ctrl+V");
        QCOMPARE(control<QPushButton>(s, "UndoEdit")->toolTip(), QString("Undo: paste 2 columns (Ctrl+Z)"));
        f.type("Ctrl+A Ctrl+Alt+Down");
        QCOMPARE(control<QPushButton>(s, "UndoEdit")->toolTip(),
                 QString("Undo: transpose down an octave (Ctrl+Z)"));
        f.type("Insert");
        QCOMPARE(control<QPushButton>(s, "UndoEdit")->toolTip(), QString("Undo: insert a column (Ctrl+Z)"));
    }

    // The new redo control does not look like the "Redo" button, which still redraws the page.
    void redoIsNotRedraw() {
        KeyFixture f;
        DrawScreen& s = *f.screen;
        QCOMPARE(control<QPushButton>(s, "RefreshIt")->text(), QString("Redo"));
        QCOMPARE(control<QPushButton>(s, "RefreshIt")->toolTip(), QString("Redraw screen data"));
        QVERIFY(control<QPushButton>(s, "RedoEdit")->text().isEmpty());
        QVERIFY(control<QPushButton>(s, "UndoEdit")->text().isEmpty());
        QVERIFY(!control<QPushButton>(s, "RedoEdit")->icon().isNull());
        const QImage undo = control<QPushButton>(s, "UndoEdit")->icon().pixmap(14, 12).toImage();
        const QImage redo = control<QPushButton>(s, "RedoEdit")->icon().pixmap(14, 12).toImage();
        QVERIFY(undo != redo);
        // Both stand inside the window, clear of every other button.
        const QRect window = s.rect();
        for (QPushButton* b : {control<QPushButton>(s, "UndoEdit"), control<QPushButton>(s, "RedoEdit")}) {
            QVERIFY(window.contains(b->geometry()));
            for (QPushButton* other : s.findChildren<QPushButton*>())
                if (other != b && other->isVisible() && other != control<QPushButton>(s, "UndoEdit") &&
                    other != control<QPushButton>(s, "RedoEdit"))
                    QVERIFY2(!other->geometry().intersects(b->geometry()), qPrintable(other->objectName()));
        }
        // RefreshIt keeps its meaning: the page drawn again, nothing undone.
        f.type("C");
        QTest::mouseClick(control<QPushButton>(s, "RefreshIt"), Qt::LeftButton);
        QCOMPARE(f.module.PageGrid.code(13, 2), 5);
    }

    // Undone back to the page as saved, nothing is unsaved: leaving the page asks nothing.
    void undoneToTheSavedPage() {
        Theme theme;
        KeyFixture f;
        open(f, theme.page(1));
        const QByteArray saved = bytesOf(theme.page(1));
        f.type("C D E Left Alt+Up Home Insert");
        QCOMPARE(f.module.ChangesUnsaved, true);
        f.type("Ctrl+Z Ctrl+Z Ctrl+Z Ctrl+Z Ctrl+Z");
        QCOMPARE(f.module.ChangesUnsaved, false);
        QVERIFY(!control<QPushButton>(f.screen, "UndoEdit")->isEnabled());

        QTest::mouseClick(control<QPushButton>(f.screen, "ForwardPage"), Qt::LeftButton);
        QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(control<QLabel>(f.screen, "LoadedFile")->text(), QString("THEME02.TXT"));
        QCOMPARE(bytesOf(theme.page(1)), saved);
        // Another page, another history: nothing to undo or redo.
        QVERIFY(!control<QPushButton>(f.screen, "UndoEdit")->isEnabled());
        QVERIFY(!control<QPushButton>(f.screen, "RedoEdit")->isEnabled());
        f.type("Ctrl+Z Ctrl+Y");
        QCOMPARE(f.module.PageGrid.code(13, 2), 0);
        QCOMPARE(f.module.ChangesUnsaved, false);
    }

    // A save is the new clean state: typing on after it and undoing back to it asks nothing; one
    // undo further is an unsaved change again.
    void undoneToALaterSave() {
        Theme theme;
        KeyFixture f;
        open(f, theme.page(1));
        f.type("C D");
        QTest::mouseClick(control<QPushButton>(f.screen, "SaveIt"), Qt::LeftButton);
        QVERIFY(!control<QLabel>(f.screen, "Label2")->isHidden());
        f.type("E F");
        QVERIFY(control<QLabel>(f.screen, "Label2")->isHidden());
        f.type("Ctrl+Z Ctrl+Z");
        QCOMPARE(f.module.ChangesUnsaved, false);
        f.type("Ctrl+Z");
        QCOMPARE(f.module.ChangesUnsaved, true);
        f.type("Ctrl+Y");
        QTest::mouseClick(control<QPushButton>(f.screen, "BackPage"),
                          Qt::LeftButton); // page 01: asks nothing, stays
        QVERIFY(f.dialogs.shown.isEmpty());
        f.type("Ctrl+Z");
        f.dialogs.answers = {Dialogs::Answer::No};
        QTest::mouseClick(control<QPushButton>(f.screen, "ForwardPage"), Qt::LeftButton);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].text, PageNavigation::UnsavedChangesText);
    }

    // Clear is one step: Ctrl+Z after it brings the page back rather than taking back an edit out of
    // sight, and the page saved then is the one on screen. The question's Yes saves first, so that
    // undoing the Clear is back at the saved page.
    void clearIsOneStep_data() {
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::newRow("No to saving") << Dialogs::Answer::No;
        QTest::newRow("Yes to saving") << Dialogs::Answer::Yes;
    }
    void clearIsOneStep() {
        QFETCH(Dialogs::Answer, answer);
        Theme theme;
        KeyFixture f;
        open(f, theme.page(2));
        f.type("5 C D");
        const Cells typed = filledCells(f.module.PageGrid);
        QCOMPARE(typed.size(), 2);
        f.dialogs.answers = {answer};
        QTest::mouseClick(control<QPushButton>(f.screen, "ClearIt"), Qt::LeftButton);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].text, PageNavigation::UnsavedChangesText);
        QVERIFY(filledCells(f.module.PageGrid).isEmpty());
        QVERIFY(f.surface().ops().isEmpty());
        QCOMPARE(f.module.ChangesUnsaved, true);
        QCOMPARE(control<QPushButton>(f.screen, "UndoEdit")->toolTip(),
                 QString("Undo: clear the page (Ctrl+Z)"));

        f.type("Ctrl+Z");
        QCOMPARE(filledCells(f.module.PageGrid), typed);
        QCOMPARE(f.module.ChangesUnsaved, answer == Dialogs::Answer::No);
        QTest::mouseClick(control<QPushButton>(f.screen, "RefreshIt"), Qt::LeftButton);
        QCOMPARE(filledCells(f.module.PageGrid), typed);
        QTest::mouseClick(control<QPushButton>(f.screen, "SaveIt"), Qt::LeftButton);
        PageGrid saved;
        PageFile::read(theme.page(2), saved);
        QCOMPARE(filledCells(saved), typed);

        // The next Ctrl+Z takes back the D, which was on screen.
        f.type("Ctrl+Z");
        QCOMPARE(filledCells(f.module.PageGrid), typed.mid(0, 1));
        f.type("Ctrl+Y Ctrl+Y");
        QVERIFY(filledCells(f.module.PageGrid).isEmpty());

        // Another page starts a new history: the Clear is not taken back there.
        f.dialogs.answers = {Dialogs::Answer::No};
        QTest::mouseClick(control<QPushButton>(f.screen, "BackPage"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(f.screen, "LoadedFile")->text(), QString("THEME01.TXT"));
        QVERIFY(!control<QPushButton>(f.screen, "UndoEdit")->isEnabled());
        f.type("Ctrl+Z");
        QCOMPARE(filledCells(f.module.PageGrid), (Cells{{16, 5, 5}}));
    }

    // A Clear of an empty page changes nothing and is no step.
    void clearOfAnEmptyPage() {
        Theme theme;
        KeyFixture f;
        open(f, theme.page(2));
        QTest::mouseClick(control<QPushButton>(f.screen, "ClearIt"), Qt::LeftButton);
        QCOMPARE(f.screen->edits().stack().count(), 0);
        QCOMPARE(f.module.ChangesUnsaved, false);
    }

    // Each key, press and click is one step.
    void oneStepEach() {
        KeyFixture f;
        f.type("Shift+C Shift+E G Home Ctrl+Insert");
        QCOMPARE(f.screen->edits().stack().count(), 4);
        f.press(Qt::LeftButton, cellCentre(20, 20));
        QCOMPARE(f.screen->edits().stack().count(), 5);
        f.type("Ctrl+A Ctrl+Shift+Up");
        QCOMPARE(f.screen->edits().stack().count(), 6);
        f.type("Ctrl+Z");
        QCOMPARE(f.module.PageGrid.code(13, 3), 5); // the whole transposition taken back at once
        QCOMPARE(f.module.PageGrid.code(11, 3), 5);
        QCOMPARE(f.module.PageGrid.code(20, 20), 5);
    }
};

CANTORIX_TEST(TestUndoRedo)
#include "test_undoredo.moc"
