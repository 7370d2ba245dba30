// The edit commands on the page's history, and the picture that follows the grid through them.
#include "picture/pagepicture.h"
#include "picture/staffdrawing.h"
#include "picture/surface.h"
#include "score/cantorixmodule.h"
#include "score/clipboardtext.h"
#include "score/columnedits.h"
#include "score/gridedit.h"
#include "score/pageedits.h"
#include "score/transpose.h"
#include "support/scripteddialogs.h"

#include "testmain.h"

#include <QTest>

#include <functional>

namespace {

using Cells = QList<PageGrid::Cell>;
using MakeEdit = std::function<std::unique_ptr<GridEdit>(PageGrid&)>;

// Every notification the grid sends, in order.
struct Recorder : PageGrid::Observer {
    // Holds one list per notification, so a test can check both how often the grid spoke and which
    // cells it named each time.
    QList<Cells> told;
    void cellsChanged(const Cells& cells) override { told.append(cells); }
};

// Wraps the expected cells as a record of exactly one notification. Being a function call also
// matters inside QCOMPARE: the preprocessor splits macro arguments at commas within braces, but
// not at commas within parentheses.
QList<Cells> told(const Cells& once) {
    return {once};
}

// Returns one entry for each label or code that differs, and an empty string for equal grids. The
// tests compare the result with QString(), so a failure names the cells, for instance "(16,10): 5
// vs 0". Codes are read from column 1 because column 0 stands for the label.
QString differences(const PageGrid& a, const PageGrid& b) {
    QStringList out;
    for (int r = 0; r < PageGrid::Rows; ++r) {
        if (a.label(r) != b.label(r)) out << QStringLiteral("label %1").arg(r);
        for (int c = 1; c < PageGrid::Columns; ++c)
            if (a.code(r, c) != b.code(r, c))
                out << QStringLiteral("(%1,%2): %3 vs %4").arg(r).arg(c).arg(a.code(r, c)).arg(b.code(r, c));
    }
    return out.join(u"; ");
}

// A laid-out module with a page on it: a chord in column 10, a key flat on B in staff 0, a bar line.
struct Page {
    ScriptedDialogs dialogs;
    CantorixModule module;
    Surface surface;
    std::unique_ptr<PagePicture> picture;
    std::unique_ptr<PageEdits> edits;

    // Fills the grid before the picture and the history exist, so the starting symbols are no undo
    // step: the history begins empty and ChangesUnsaved begins false.
    Page() {
        module.dialogs = &dialogs;
        module.LineSpacing = 147;
        module.RowHeight = 73.5;
        module.StaffOffset = 40;
        module.SelIndex = 0;
        // With a path selected, a pushed edit turns ChangesUnsaved on. editsWithoutAPage puts
        // another text here, and the flag then stays off.
        module.selectedPath() = QStringLiteral("/nowhere/THEME01.TXT");
        PageGrid& g = module.PageGrid;
        g.writeRowLabels();
        // The chord is a plain crotchet on row 16, a flat crotchet on row 14 and a sharp dotted
        // demisemiquaver on row 10. The accidental is part of the code: 37 is 5 + 32 and 72 is 8 +
        // 64.
        g.set(16, 10, 5);
        g.set(14, 10, 37);
        g.set(10, 10, 72);
        // One key flat takes four cells, one on each of these B rows. The key-signature edits are
        // expected to change all four together, so a page with fewer would break their cell
        // counts.
        for (int r : {7, 14, 21, 26})
            g.set(r, 1, 29);
        g.set(4, 12, 23);
        // The rest stands on staff 3, away from the chord and the bar line. It shows whether an
        // edit limited to staff 0 leaves the other staves alone, and it adds to the count of edits
        // over all staves.
        g.set(85, 20, 27);
        picture = std::make_unique<PagePicture>(surface, module);
        edits = std::make_unique<PageEdits>(module);
        // The one full drawing of this picture. From here on the tests change only the grid, and
        // the picture has to keep up by itself.
        picture->redrawPage();
    }
    // Lets go of the history first and the picture second, while the module and the surface they
    // were built with still exist.
    ~Page() {
        edits.reset();
        picture.reset();
    }
};

// The picture a page freshly drawn from this grid shows.
QList<Surface::Op> freshPicture(const Page& page) {
    // Draws from a copy of the module, so making the reference cannot disturb the page under test.
    // The operation lists are compared in order, so an updated picture must hold the same
    // operations in the same sequence as a full redraw.
    CantorixModule copy = page.module;
    Surface fresh;
    PagePicture picture(fresh, copy);
    picture.redrawPage();
    return fresh.ops();
}

} // namespace

// Lets a data row carry a function as a column, since addColumn and QFETCH work through Qt's
// meta-type system. The macro specialises a Qt template and therefore stands outside the unnamed
// namespace.
Q_DECLARE_METATYPE(MakeEdit)
Q_DECLARE_METATYPE(Cells)

class TestEditCommands : public QObject {
    Q_OBJECT
private slots:
    // Each kind of edit: applied, the grid holds the new codes and the picture is that of the new
    // page; undone, the grid and the picture are what they were; redone, the new ones again.
    void applyUndoRedo_data() {
        QTest::addColumn<MakeEdit>("make");
        QTest::addColumn<GridEdit::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<bool>("marked"); // the picked-up symbol is marked in red as a press does

        // The rows hold functions and not finished edits, because an edit is built from a grid and
        // each row runs on its own new page. The arguments of place are code, row and column: code
        // 5 goes to cell (20,11).
        QTest::newRow("place into an empty cell")
            << MakeEdit([](PageGrid& g) { return GridEdit::place(g, 5, 20, 11); }) << GridEdit::Kind::Place
            << "place crotchet" << Cells{{20, 11}} << false;
        QTest::newRow("place over a chord note")
            << MakeEdit([](PageGrid& g) { return GridEdit::place(g, 4, 16, 10); }) << GridEdit::Kind::Place
            << "place minim" << Cells{{16, 10}} << false;
        QTest::newRow("place a bar line")
            << MakeEdit([](PageGrid& g) { return GridEdit::place(g, 23, 54, 20); }) << GridEdit::Kind::Place
            << "place bar line" << Cells{{54, 20}} << false;
        // Erasing is a place with code 0; the edit then reports the kind Erase instead of Place.
        QTest::newRow("erase") << MakeEdit([](PageGrid& g) { return GridEdit::place(g, 0, 14, 10); })
                               << GridEdit::Kind::Erase << "erase" << Cells{{14, 10}} << false;
        QTest::newRow("pick up") << MakeEdit([](PageGrid& g) { return GridEdit::pickUp(g, 10, 10); })
                                 << GridEdit::Kind::PickUp << "pick up sharp dotted demisemiquaver"
                                 << Cells{{10, 10}} << true;
        QTest::newRow("pick up a rest")
            << MakeEdit([](PageGrid& g) { return GridEdit::pickUp(g, 85, 20); }) << GridEdit::Kind::PickUp
            << "pick up rest" << Cells{{85, 20}} << true;
        // keySign gets a code and a single row, and the edit spreads to the other rows of the same
        // note name: row 10 gives rows 3, 10, 17 and 24, all in column 1.
        QTest::newRow("key sharp on F")
            << MakeEdit([](PageGrid& g) { return GridEdit::keySign(g, 28, 10); }) << GridEdit::Kind::KeySign
            << "place key-signature sharp on F" << Cells{{3, 1}, {10, 1}, {17, 1}, {24, 1}} << false;
        // Row 21 is a B, so the sharp lands on the very cells that hold the flat, and each is told
        // once. The fourth B is row 26 and not 28, so the rows cannot be found by adding 7
        // throughout.
        QTest::newRow("key sharp over the key flat")
            << MakeEdit([](PageGrid& g) { return GridEdit::keySign(g, 28, 21); }) << GridEdit::Kind::KeySign
            << "place key-signature sharp on B" << Cells{{7, 1}, {14, 1}, {21, 1}, {26, 1}} << false;
        QTest::newRow("remove the key flat")
            << MakeEdit([](PageGrid& g) { return GridEdit::removeKeySign(g, 14, 1); })
            << GridEdit::Kind::RemoveKeySign << "remove key-signature flat on B"
            << Cells{{7, 1}, {14, 1}, {21, 1}, {26, 1}} << true;
    }
    void applyUndoRedo() {
        QFETCH(MakeEdit, make);
        QFETCH(GridEdit::Kind, kind);
        QFETCH(QString, text);
        QFETCH(Cells, cells);
        QFETCH(bool, marked);
        Page page;
        PageGrid& grid = page.module.PageGrid;
        const PageGrid before = grid;
        const QList<Surface::Op> pictureBefore = page.surface.ops();
        QCOMPARE(pictureBefore, freshPicture(page));
        Recorder recorder;
        grid.addObserver(&recorder);

        // Building the edit must leave the grid alone. Had it changed a cell already, the recorder
        // would hold more than the one notification expected after push.
        auto edit = make(grid);
        QCOMPARE(edit->kind(), kind);
        QCOMPARE(edit->text(), text);
        // push takes ownership, so a plain pointer is kept for reading the changes afterwards. It
        // is used only after the count of 1 has shown that the history kept the edit.
        const GridEdit* applied = edit.get();
        page.edits->push(std::move(edit));
        QCOMPARE(page.edits->stack().count(), 1);
        QCOMPARE(recorder.told, QList<Cells>{cells});
        for (const GridEdit::Change& c : applied->changes()) {
            QCOMPARE(c.before, before.code(c.row, c.column));
            QCOMPARE(grid.code(c.row, c.column), c.after);
        }
        QCOMPARE(page.module.ChangesUnsaved, true);
        const PageGrid after = grid;
        const QList<Surface::Op> pictureAfter = page.surface.ops();
        QCOMPARE(pictureAfter, freshPicture(page));
        QVERIFY(pictureAfter != pictureBefore);
        if (marked) {
            // The code comes from the grid as it was, because the edit has already changed the
            // cell. For the key flat the pressed row is 14, whereas cells[0] would give row 7.
            const PageGrid::Cell at =
                kind == GridEdit::Kind::RemoveKeySign ? PageGrid::Cell{14, 1} : cells[0];
            page.picture->showPickedUp(before.code(at.row, at.column), at.row, at.column);
            QVERIFY(page.surface.ops() != pictureAfter);
        }

        // Undo must also remove the red mark, since the picture is compared with the unmarked one
        // from before the edit. Back at the start of the history, which is its clean state,
        // nothing is unsaved.
        page.edits->stack().undo();
        QCOMPARE(differences(grid, before), QString());
        QCOMPARE(page.surface.ops(), pictureBefore);
        QCOMPARE(page.module.ChangesUnsaved, false);
        QCOMPARE(recorder.told.size(), 2);
        QCOMPARE(recorder.told[1].size(), cells.size());

        page.edits->stack().redo();
        QCOMPARE(differences(grid, after), QString());
        QCOMPARE(page.surface.ops(), pictureAfter);
        QCOMPARE(page.module.ChangesUnsaved, true);
        // The recorder is declared after the page and so destroyed before it; the grid has to let
        // go of it first.
        grid.removeObserver(&recorder);
    }

    // The edits of the keyboard, the clipboard, whole columns and transposing, each of many cells:
    // applied, the grid and the picture are those of the new page; undone, of the old one; redone, of
    // the new one again. The grid tells each change in one notification.
    void keyboardEdits_data() {
        QTest::addColumn<MakeEdit>("make");
        QTest::addColumn<GridEdit::Kind>("kind");
        QTest::addColumn<int>("cells");
        // Turns a function that lists changes into a MakeEdit. That function runs only when the
        // test calls make, so the changes are worked out against the test's own page.
        const auto cells = [](GridEdit::Kind kind, const char* text, auto changes) {
            return MakeEdit([kind, text, changes](PageGrid& g) {
                return std::make_unique<GridEdit>(g, kind, changes(g), QLatin1String(text));
            });
        };
        // A move is two changes in one edit, each given as row, column, code before and code
        // after: row 16 goes from 5 to 0 and row 15 from 0 to 5.
        QTest::newRow("move a note a row") << cells(GridEdit::Kind::MoveNote, "move note up", [](PageGrid&) {
            return QList<GridEdit::Change>{{16, 10, 5, 0}, {15, 10, 0, 5}};
        }) << GridEdit::Kind::MoveNote << 2;
        // Three notes in column 10 and the bar line in column 12 make 4 cells. Column 11 is empty
        // and adds no change.
        QTest::newRow("erase columns") << cells(GridEdit::Kind::EraseColumns, "erase 3 columns",
                                                [](PageGrid& g) {
                                                    return ColumnEdits::erase(g, {0, 0, 10, 12});
                                                })
                                       << GridEdit::Kind::EraseColumns << 4;
        // The range covers staves 0 to 3 and columns 2 to 37: three notes, the bar line and the
        // rest make 5 cells. The key flat in column 1 lies outside it.
        QTest::newRow("cut all staves") << cells(GridEdit::Kind::Cut, "cut 36 columns", [](PageGrid& g) {
            return ColumnEdits::erase(g, {0, 3, 2, 37});
        }) << GridEdit::Kind::Cut << 5;
        QTest::newRow("paste a bar over another")
            << cells(GridEdit::Kind::Paste, "paste 3 columns",
                     [](PageGrid& g) {
                         // The four filled cells of columns 10 to 12 land from column 19 on staff
                         // 2, where nothing stands yet. The rest in column 20 belongs to staff 3
                         // and is not touched, or a fifth cell would change.
                         const auto clip = ClipboardText::copy(g, {0, 0, 10, 12});
                         return ClipboardText::paste(g, clip, 2, 19).changes;
                     })
            << GridEdit::Kind::Paste << 4;
        // Five symbols move one column to the right. Each changes the cell it leaves and the cell
        // it enters, so 5 x 2 = 10.
        QTest::newRow("insert a column on all staves")
            << cells(GridEdit::Kind::InsertColumn, "insert a column on all staves",
                     [](PageGrid& g) { return ColumnEdits::insertColumn(g, 0, 3, 3).changes; })
            << GridEdit::Kind::InsertColumn << 10;
        // Three notes of column 10 vanish and the bar line shifts from column 12 to 11, which is 3
        // + 2 = 5 cells. If the rest on staff 3 shifted too, there would be 7.
        QTest::newRow("delete a column")
            << cells(GridEdit::Kind::RemoveColumn, "delete a column",
                     [](PageGrid& g) { return ColumnEdits::removeColumn(g, 0, 0, 10).changes; })
            << GridEdit::Kind::RemoveColumn << 5;
        QTest::newRow("transpose a chord under a key flat")
            << cells(GridEdit::Kind::Transpose, "transpose up a semitone",
                     [](PageGrid& g) {
                         // Three notes change four cells. G and B flat stay on their rows with
                         // another accidental, while F sharp becomes G one row up, which empties
                         // one cell and fills another.
                         return Transpose::move(g, Transpose::notesIn(g, {0, 3, 2, 37}), 1, false).changes;
                     })
            << GridEdit::Kind::Transpose << 4;
    }
    void keyboardEdits() {
        QFETCH(MakeEdit, make);
        QFETCH(GridEdit::Kind, kind);
        QFETCH(int, cells);
        Page page;
        PageGrid& grid = page.module.PageGrid;
        const PageGrid before = grid;
        const QList<Surface::Op> pictureBefore = page.surface.ops();
        Recorder recorder;
        grid.addObserver(&recorder);

        auto edit = make(grid);
        QCOMPARE(edit->kind(), kind);
        QCOMPARE(edit->changes().size(), cells);
        const QList<GridEdit::Change> changes = edit->changes();
        page.edits->push(std::move(edit));
        QCOMPARE(recorder.told.size(), 1);
        QCOMPARE(recorder.told[0].size(), cells);
        for (const GridEdit::Change& c : changes) {
            QCOMPARE(c.before, before.code(c.row, c.column));
            QCOMPARE(grid.code(c.row, c.column), c.after);
        }
        const PageGrid after = grid;
        const QList<Surface::Op> pictureAfter = page.surface.ops();
        QCOMPARE(pictureAfter, freshPicture(page));
        QVERIFY(pictureAfter != pictureBefore);

        page.edits->stack().undo();
        QCOMPARE(differences(grid, before), QString());
        QCOMPARE(page.surface.ops(), pictureBefore);
        QCOMPARE(page.module.ChangesUnsaved, false);
        QCOMPARE(recorder.told.size(), 2);

        page.edits->stack().redo();
        QCOMPARE(differences(grid, after), QString());
        QCOMPARE(page.surface.ops(), pictureAfter);
        grid.removeObserver(&recorder);
    }

    // The grid tells exactly the cells that now differ, once per change.
    void notificationTellsTheChangedCells() {
        PageGrid grid;
        grid.writeRowLabels();
        grid.set(16, 10, 5);
        Recorder r;
        grid.addObserver(&r);

        grid.set(16, 10, 5); // the same code: no change
        QVERIFY(r.told.isEmpty());
        grid.set(16, 10, 6);
        QCOMPARE(r.told, told({{16, 10}}));

        r.told.clear();
        {
            // Changes are held back while the scope lives and then judged by their net effect.
            // Cell (20,3) goes 0, 7, 0 and is not told; (30,5) goes 0, 23, 25 and is told once. A
            // changed label is told as column 0.
            PageGrid::ChangeScope scope(grid);
            grid.set(20, 3, 7);
            grid.set(20, 3, 0); // back to what it held
            grid.set(30, 5, 23);
            grid.set(30, 5, 25);
            grid.setLabel(99, QStringLiteral("X"));
            QVERIFY(r.told.isEmpty()); // told at the end of the scope
        }
        QCOMPARE(r.told, told({{30, 5}, {99, 0}}));

        // Clearing the cells only: the filled ones; labels stay.
        r.told.clear();
        // Starting at column 1 spares the labels, so (99,0) is not told although that row was
        // given one above.
        grid.clear(0, PageGrid::Rows - 1, 1, PageGrid::Columns - 1);
        QCOMPARE(r.told, told({{16, 10}, {30, 5}}));

        // Taking another grid's contents: the cells that differ, labels included.
        PageGrid other = grid;
        other.set(40, 37, 27);
        other.setLabel(3, QStringLiteral("   "));
        r.told.clear();
        // Assignment replaces the contents but keeps this grid's observers, so the recorder still
        // hears of it.
        grid = other;
        QCOMPARE(r.told, told({{3, 0}, {40, 37}}));

        // A copy is a new grid that nobody watches.
        r.told.clear();
        PageGrid copy = grid;
        copy.set(41, 2, 5);
        QVERIFY(r.told.isEmpty());
        grid.removeObserver(&r);
        grid.set(42, 2, 5);
        QVERIFY(r.told.isEmpty());
    }

    // ChangesUnsaved follows the history's clean state: the page as saved or loaded.
    void unsavedFollowsTheHistory() {
        Page page;
        PageEdits& edits = *page.edits;
        PageGrid& grid = page.module.PageGrid;
        QCOMPARE(page.module.ChangesUnsaved, false);
        edits.push(GridEdit::place(grid, 5, 20, 11));
        edits.push(GridEdit::place(grid, 6, 20, 12));
        QCOMPARE(page.module.ChangesUnsaved, true);
        // Makes the present position, two edits in, the clean one. Undo and redo are then measured
        // from here and not from the empty history.
        edits.pageSaved();
        QCOMPARE(page.module.ChangesUnsaved, false);
        edits.stack().undo(); // behind the saved page
        QCOMPARE(page.module.ChangesUnsaved, true);
        edits.stack().redo(); // back at it
        QCOMPARE(page.module.ChangesUnsaved, false);

        // An edit that changes nothing is no step, but a press on the page still counts as a change.
        edits.push(GridEdit::place(grid, 6, 20, 12));
        QCOMPARE(edits.stack().count(), 2);
        QCOMPARE(page.module.ChangesUnsaved, true);
        edits.pageSaved();

        edits.startNewHistory();
        QCOMPARE(edits.stack().count(), 0);
        QCOMPARE(page.module.ChangesUnsaved, false);
    }

    // Edits made while no page is selected are nobody's unsaved changes, but they are in no file.
    void editsWithoutAPage() {
        Page page;
        PageEdits& edits = *page.edits;
        PageGrid& grid = page.module.PageGrid;
        page.module.selectedPath() = QStringLiteral("No File Selected Yet");
        edits.push(GridEdit::place(grid, 5, 20, 11));
        QCOMPARE(page.module.ChangesUnsaved, false);
        QVERIFY(edits.hasUnfiledEdits());
        edits.markChanged();
        QCOMPARE(page.module.ChangesUnsaved, false);
        // With the only edit undone there is nothing to lose, so loading is allowed without a
        // question. The redo below brings the edit back, and then the question is asked.
        edits.stack().undo();
        QVERIFY(!edits.hasUnfiledEdits());
        QVERIFY(edits.mayLoadOverUnfiledEdits());
        QVERIFY(page.dialogs.shown.isEmpty());
        edits.stack().redo();

        page.dialogs.answers = {Dialogs::Answer::No};
        QVERIFY(!edits.mayLoadOverUnfiledEdits());
        QCOMPARE(page.dialogs.shown.size(), 1);
        QCOMPARE(page.dialogs.shown[0].text, PageEdits::UnfiledNotesText);
        QCOMPARE(page.dialogs.beeps, 1);

        // Made on a page, they are the unsaved-changes question's business.
        page.module.selectedPath() = QStringLiteral("/nowhere/THEME01.TXT");
        // Drops the edit made without a page, so the checks below concern only the edit pushed
        // after it.
        edits.startNewHistory();
        edits.push(GridEdit::place(grid, 5, 20, 13));
        QVERIFY(!edits.hasUnfiledEdits());
        QCOMPARE(page.module.ChangesUnsaved, true);
    }
};

CANTORIX_TEST(TestEditCommands)
#include "test_editcommands.moc"
