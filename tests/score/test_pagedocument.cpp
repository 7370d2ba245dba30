// The page being edited: whether it has a file, loading and saving it, and its being modified
// following the history's clean state.
#include "score/pagedocument.h"

#include "score/cantorixmodule.h"
#include "score/gridedit.h"
#include "score/pageedits.h"
#include "score/pagefile.h"
#include "shell/failure.h"

#include "support/gridcells.h"
#include "support/scripteddialogs.h"
#include "testmain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace GridCells;

namespace {

// One clef value per staff. The same four go into the module and into the expected bytes, so a
// save that wrote other clefs fails the byte comparison.
const std::array<int, 4> kClefs = {1, 2, 1, 2};

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here. The save test asks QFile::exists as well for that reason.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A module with the page at path selected.
void select(CantorixModule& module, const QString& path, const QString& name) {
    // The start values go in before the selection, so that the path and name given here are the
    // ones that stand.
    module.setStartValues();
    module.selectedPath() = path;
    module.selectedName() = name;
}

// The whole text of the message a load gives when no page is selected, compared character for
// character, line end included.
const QString kNoFile = QStringLiteral("No File Selected Yet\r\nSelect one via DIR button");

// The steps the editor is told of, each with the page's state when it comes: "modified" while the
// history is away from clean, "unsaved" while ChangesUnsaved is set.
class RecordingView : public PageDocument::View {
public:
    // Both are kept as references and asked afresh at each step, so the module and the document
    // must outlive the view.
    RecordingView(CantorixModule& module, PageDocument& document) : m_module(module), m_document(document) {}
    QStringList steps;

    void loadStarting() override { note(QStringLiteral("load starting")); }
    void readStarting() override { note(QStringLiteral("read starting")); }
    // The view has to call load itself, since the read and the fill run inside it. A failure
    // thrown there passes straight through, so "loading done" is noted only when load returns; the
    // row for an unreadable page ends at "loading" for this reason.
    void whileLoading(const std::function<void()>& load) override {
        note(QStringLiteral("loading"));
        load();
        note(QStringLiteral("loading done"));
    }
    void fileRead() override { note(QStringLiteral("file read")); }
    void pageLoaded() override { note(QStringLiteral("page loaded")); }
    void saveStarting() override { note(QStringLiteral("save starting")); }
    void fileWritten() override { note(QStringLiteral("file written")); }

private:
    // Appends the step with its state in a fixed order: "save starting [modified, unsaved]" with
    // both, "read starting [modified]" with the history alone, and the bare step when neither
    // holds. The expected lists must spell it the same way.
    void note(const QString& step) {
        QStringList state;
        if (m_document.isModified()) state << QStringLiteral("modified");
        if (m_module.ChangesUnsaved) state << QStringLiteral("unsaved");
        steps << (state.isEmpty() ? step
                                  : step + QStringLiteral(" [") + state.join(QStringLiteral(", ")) + ']');
    }
    CantorixModule& m_module;
    PageDocument& m_document;
};

// Where the selected page stands in a test row. NoPage selects the "No File Selected Yet" text in
// place of a path. NoFile selects a path that fails: for a load a file that was not written, for a
// save a file in a folder that was not made.
enum class PageAt { NoPage, File, NoFile };

} // namespace

// Lets QTest carry a PageAt through its data table as a QVariant. The macro has to stand at global
// scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(PageAt)

class TestPageDocument : public QObject {
    Q_OBJECT
private slots:
    // The answer rests on the selected path's text and not on the disk: "/t/A01.TXT" counts as a
    // file though the test creates none. An empty path and the "No File Selected Yet" text both
    // count as no file, and the static form judges a path without a document.
    void hasFileOnlyOnceAPageIsSelected() {
        CantorixModule module;
        PageDocument document(module);
        QVERIFY(!document.hasFile());
        module.setStartValues();
        QVERIFY(!document.hasFile());
        module.selectedPath() = QStringLiteral("/t/A01.TXT");
        QVERIFY(document.hasFile());
        QVERIFY(!PageDocument::hasFile(QString()));
        QVERIFY(!PageDocument::hasFile(QStringLiteral("No File Selected Yet")));
    }

    // The folder comes from the selected path and the file name from the selected name. They
    // differ in case here, a01.txt against A01.TXT, so the result shows which of the two gave the
    // name.
    void filePathIsTheSelectedNameInThePathsFolder() {
        CantorixModule module;
        select(module, QStringLiteral("/t/themes/a01.txt"), QStringLiteral("A01.TXT"));
        PageDocument document(module);
        QCOMPARE(document.filePath(), QStringLiteral("/t/themes/A01.TXT"));
    }

    // The edit made before the load gives the page something to lose: a cell that the file does
    // not hold, a history entry and the unsaved flag. After the load all three must be gone.
    void loadsThePageAndStartsAHistory() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A01.TXT"));
        const PageGrid page = pageOf({{16, 2, 5}, {40, 9, 6}});
        PageFile::write(path, page, kClefs);

        CantorixModule module;
        select(module, path, QStringLiteral("A01.TXT"));
        module.PageGrid.writeRowLabels();
        PageDocument document(module);
        // place takes the code first, then the row and the column, while the cell lists give row,
        // column, code. This note is therefore {20, 3, 5} in a list.
        document.edits().push(GridEdit::place(module.PageGrid, 5, 20, 3));
        QVERIFY(document.isModified());
        QVERIFY(module.ChangesUnsaved);

        // Starts at -1 so that a callback that is not run cannot pass for one that saw an empty
        // grid.
        int cellsWhenRead = -1;
        // The callback comes after the file is read but before the grid is filled. It still counts
        // the one note placed above, not the two in the file.
        document.load([&] { cellsWhenRead = int(filledCells(document.grid()).size()); });
        QCOMPARE(cellsWhenRead, 1);
        QCOMPARE(filledCells(document.grid()), filledCells(page));
        QCOMPARE(module.WorkFilePath, path);
        QVERIFY(!document.isModified());
        QVERIFY(!module.ChangesUnsaved);
        // The former page's edits must leave the stack, or an undo would apply them to the newly
        // loaded page.
        QCOMPARE(document.edits().stack().count(), 0);
    }

    // The file has to be read in full before anything is replaced. With the file missing, the
    // callback is not run, the placed note stays in the grid and the history still counts as
    // modified.
    void aFailedLoadLeavesTheGridAndHistory() {
        QTemporaryDir dir;
        CantorixModule module;
        select(module, dir.filePath(QStringLiteral("GONE01.TXT")), QStringLiteral("GONE01.TXT"));
        module.PageGrid.writeRowLabels();
        PageDocument document(module);
        document.edits().push(GridEdit::place(module.PageGrid, 5, 20, 3));
        bool read = false;
        QVERIFY_THROWS_EXCEPTION(Failure, document.load([&] { read = true; }));
        QVERIFY(!read);
        QCOMPARE(filledCells(document.grid()), (Cells{{20, 3, 5}}));
        QVERIFY(document.isModified());
    }

    // One note is in the grid from the start and the other comes through the history, so the file
    // must hold the grid as it is at the time of the save.
    void savesTheGridAndClefs() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A01.TXT"));
        CantorixModule module;
        select(module, path, QStringLiteral("A01.TXT"));
        module.PageGrid = pageOf({{16, 2, 5}});
        module.StaffClef = kClefs;
        PageDocument document(module);
        document.edits().push(GridEdit::place(module.PageGrid, 6, 40, 9));
        document.save();
        // The expected page is built from the cell list and not from the module's grid, so a note
        // lost from the grid cannot drop out of both sides unnoticed.
        QCOMPARE(bytesOf(path), PageFile::format(pageOf({{16, 2, 5}, {40, 9, 6}}), kClefs));
        QCOMPARE(bytesOf(path).size(), PageFile::FileBytes);
    }

    // The clean state is a place in the history and not a count of edits. Undoing past the save
    // makes the page differ from its file, and redoing brings it back to what was saved.
    // ChangesUnsaved has to follow in both directions.
    void isModifiedFollowsTheCleanState() {
        CantorixModule module;
        select(module, QStringLiteral("/t/A01.TXT"), QStringLiteral("A01.TXT"));
        module.PageGrid.writeRowLabels();
        PageDocument document(module);
        QVERIFY(!document.isModified());
        document.edits().push(GridEdit::place(module.PageGrid, 5, 16, 2));
        QVERIFY(document.isModified());
        document.edits().pageSaved();
        QVERIFY(!document.isModified());
        QVERIFY(!module.ChangesUnsaved);
        document.edits().stack().undo();
        QVERIFY(document.isModified());
        QVERIFY(module.ChangesUnsaved);
        document.edits().stack().redo();
        QVERIFY(!document.isModified());
        QVERIFY(!module.ChangesUnsaved);
    }

    // LoadPage: the page on show gives up its changes first, whatever follows; the editor hears of
    // each step in order, the read and the fill inside whileLoading.
    void loadTellsTheViewEachStep_data() {
        QTest::addColumn<PageAt>("at");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("modified");

        // The note written before a page was chosen stays in the history, in no file.
        QTest::newRow("no page selected")
            << PageAt::NoPage << QStringList{"load starting [modified]"} << false << true;
        // No step shows "unsaved", though the test sets the flag just before the load: it is
        // cleared ahead of the first step. "modified" goes between "file read" and "loading done",
        // so the history is clean before whileLoading returns and pageLoaded meets a clean page.
        QTest::newRow("a page") << PageAt::File
                                << QStringList{"load starting [modified]",
                                               "read starting [modified]",
                                               "loading [modified]",
                                               "file read [modified]",
                                               "loading done",
                                               "page loaded"}
                                << true << false;
        // The history is kept for the page still on show, but its changes are not asked about again.
        QTest::newRow("a page that cannot be read")
            << PageAt::NoFile
            << QStringList{"load starting [modified]", "read starting [modified]", "loading [modified]"}
            << false << true;
    }
    void loadTellsTheViewEachStep() {
        QFETCH(PageAt, at);
        QFETCH(QStringList, steps);
        QFETCH(bool, loaded);
        QFETCH(bool, modified);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A01.TXT"));
        const PageGrid page = pageOf({{16, 2, 5}});
        if (at == PageAt::File) PageFile::write(path, page, kClefs);
        CantorixModule module;
        ScriptedDialogs dialogs;
        select(module, at == PageAt::NoPage ? QStringLiteral("No File Selected Yet") : path,
               QStringLiteral("A01.TXT"));
        // Messages land in dialogs.shown, where the test can count them and read their text.
        module.dialogs = &dialogs;
        module.PageGrid.writeRowLabels();
        PageDocument document(module);
        document.edits().push(GridEdit::place(module.PageGrid, 5, 20, 3));
        // Set by hand where the history does not set it (no page): it goes all the same.
        module.ChangesUnsaved = true;
        RecordingView view(module, document);

        // The failure is caught and only noted, so that the steps, the grid and the flags can
        // still be compared after it.
        bool failed = false;
        try {
            document.load(view);
        } catch (const Failure&) {
            failed = true;
        }
        QCOMPARE(view.steps, steps);
        QCOMPARE(failed, at == PageAt::NoFile);
        // Only the missing selection is told by a message; an unreadable page is told by the
        // exception. A failed QCOMPARE leaves the test, so shown[0] below is not reached with an
        // empty list.
        QCOMPARE(dialogs.shown.size(), at == PageAt::NoPage ? 1 : 0);
        if (at == PageAt::NoPage) QCOMPARE(dialogs.shown[0].text, kNoFile);
        QCOMPARE(filledCells(document.grid()), loaded ? filledCells(page) : (Cells{{20, 3, 5}}));
        QCOMPARE(document.isModified(), modified);
        // Holds for the unreadable page too, where isModified stays true. After a failed load the
        // flag and the history disagree on purpose.
        QVERIFY(!module.ChangesUnsaved);
    }

    // SavePage: the editor shows the page as saved before the history is marked; a save that does not
    // reach the disk leaves the page modified and tells nobody it was saved.
    void saveTellsTheViewEachStep_data() {
        QTest::addColumn<PageAt>("at");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("written");

        // With no page selected the save stops before its first step, so the view hears nothing.
        QTest::newRow("no page selected") << PageAt::NoPage << QStringList{} << false;
        QTest::newRow("a page") << PageAt::File
                                << QStringList{"save starting [modified, unsaved]",
                                               "file written [modified, unsaved]"}
                                << true;
        QTest::newRow("a folder that is not there")
            << PageAt::NoFile << QStringList{"save starting [modified, unsaved]"} << false;
    }
    void saveTellsTheViewEachStep() {
        QFETCH(PageAt, at);
        QFETCH(QStringList, steps);
        QFETCH(bool, written);

        QTemporaryDir dir;
        // The GONE folder is not created, so opening the file for writing fails. The other rows
        // point straight into the temporary folder, which exists.
        const QString path =
            dir.filePath(at == PageAt::NoFile ? QStringLiteral("GONE/A01.TXT") : QStringLiteral("A01.TXT"));
        CantorixModule module;
        ScriptedDialogs dialogs;
        select(module, at == PageAt::NoPage ? QStringLiteral("No File Selected Yet") : path,
               QStringLiteral("A01.TXT"));
        module.dialogs = &dialogs;
        module.PageGrid.writeRowLabels();
        module.StaffClef = kClefs;
        PageDocument document(module);
        document.edits().push(GridEdit::place(module.PageGrid, 5, 16, 2));
        // Read back instead of taken as true: with no page selected the history does not set the
        // flag, and a save that does nothing must leave it as it was.
        const bool unsaved = module.ChangesUnsaved;
        // Has to be in place before the save, as a spy counts only what is emitted after it is
        // made.
        QSignalSpy saved(&document, &PageDocument::saved);
        RecordingView view(module, document);

        bool failed = false;
        try {
            document.save(view);
        } catch (const Failure&) {
            failed = true;
        }
        QCOMPARE(view.steps, steps);
        QCOMPARE(failed, at == PageAt::NoFile);
        QCOMPARE(dialogs.shown.size(), at == PageAt::NoPage ? 1 : 0);
        QCOMPARE(saved.count(), written ? 1 : 0);
        // Also shows that a save with no page selected leaves no file behind in the folder.
        QCOMPARE(QFile::exists(path), written);
        if (written) QCOMPARE(bytesOf(path), PageFile::format(module.PageGrid, kClefs));
        QCOMPARE(document.isModified(), !written);
        QCOMPARE(module.ChangesUnsaved, written ? false : unsaved);
    }

    // A change the history does not hold (a press on the label column, a decoded page left unsaved)
    // counts until the clean state next moves, and leaves the history as it was.
    void aChangeBesideTheHistory() {
        // Two marks are kept apart here: isModified asks the history alone, while ChangesUnsaved
        // also takes in changes made outside it. The flag can therefore be set over an empty
        // stack.
        CantorixModule module;
        select(module, QStringLiteral("/t/A01.TXT"), QStringLiteral("A01.TXT"));
        module.PageGrid.writeRowLabels();
        PageDocument document(module);
        document.edits().markChangedBesideHistory();
        QVERIFY(module.ChangesUnsaved);
        QVERIFY(!document.isModified());
        QCOMPARE(document.edits().stack().count(), 0);
        // Clears the flag even though the history was clean already and has no state to move.
        document.markSaved();
        QVERIFY(!module.ChangesUnsaved);

        // The change outside the history is followed by a push and an undo. Coming back to the
        // clean state clears the flag, although the undo took back only the pushed note.
        document.edits().markChangedBesideHistory();
        document.edits().push(GridEdit::place(module.PageGrid, 5, 16, 2));
        document.edits().stack().undo();
        QVERIFY(!document.isModified());
        QVERIFY(!module.ChangesUnsaved);

        // Nobody's change while no page is selected.
        module.selectedPath() = QStringLiteral("No File Selected Yet");
        document.edits().markChangedBesideHistory();
        QVERIFY(!module.ChangesUnsaved);
    }
};

CANTORIX_TEST(TestPageDocument)
#include "test_pagedocument.moc"
