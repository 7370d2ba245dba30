// The chooser and the staff editor together: choosing, making and stepping through page files.
#include "score/cantorixmodule.h"
#include "score/pageedits.h"
#include "score/pagefile.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "support/controls.h"
#include "support/scripteddialogs.h"
#include "windows/cantorixdir.h"
#include "windows/drawscreen.h"
#include "windows/wirewindows.h"

#include "testmain.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
// One failure as the program reported it: its number, and the module's ErrorContext text as it
// stood at that moment.
struct Reported {
    int number;
    QString context;
};
// Stands in for the failure window: it keeps each failure for the tests to inspect instead of
// showing it. The module pointer is used without a check, so it must be set before anything can
// fail; init does that.
struct KeptFailures : FailureReporter {
    CantorixModule* module = nullptr;
    QList<Reported> kept;
    void showFailure(const Failure& f) override {
        // The context is copied before the next line clears it. The clearing is part of what tests
        // see: a failure takes the context with it, and the next one starts with an empty text.
        kept.append({f.number(), module->ErrorContext});
        module->ErrorContext.clear();
    }
};

// Lets a test change the world while a message is up.
struct HookedDialogs : ScriptedDialogs {
    // Called with the message text before an answer is handed out. It is empty unless a test sets
    // it, and message() then goes straight to the scripted answer.
    std::function<void(const QString&)> onMessage;
    Answer message(const QString& text, Icon icon, Buttons buttons) override {
        // The hook runs first, so whatever it changes, such as a folder put back on the disk, is
        // in place before the caller receives its answer.
        if (onMessage) onMessage(text);
        return ScriptedDialogs::message(text, icon, buttons);
    }
};

// The tests compare this text whole, line breaks included, so a change of a single character in
// the program's question must be made here too.
const QString kUnsaved =
    QStringLiteral("Existing changes not saved -\r\r\n (You will lose those changes if you continue "
                   "without saving)\r\r\n Do you wish to save them now?");
const QString kNoFile = QStringLiteral("No File Selected Yet\r\nSelect one via DIR button");

// Reads a file raw, for byte-by-byte comparison. A file that cannot be opened gives an empty
// array, just as an empty one does, so tests for absence ask QFile::exists instead.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Every test gets its own two folders, module and windows from init, so no test depends on the
// files or the state left by another.
class TestChooserPages : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_work;  // the working folder
    std::unique_ptr<QTemporaryDir> m_theme; // a folder of page files
    // The dialogs and failures are plain members declared ahead of the module, which holds raw
    // pointers to them. Members are destroyed in reverse order, so both outlive the module even
    // without cleanup.
    HookedDialogs m_dialogs;
    KeptFailures m_failures;
    std::unique_ptr<CantorixModule> m;
    std::unique_ptr<DrawScreen> m_editor;
    std::unique_ptr<CantorixDir> m_chooser;

    // Native separators are used because the paths in the program's messages and lists are
    // compared as text. The file need not exist, so this also gives the expected name of a file
    // still to be made.
    QString themeFile(const QString& name) const { return QDir::toNativeSeparators(m_theme->filePath(name)); }

    // A page holding one crotchet at row 10, column `column`, so that pages can be told apart.
    void writePage(const QString& name, int column) {
        // The row labels are written first, since a blank page made by the program carries them
        // too. The code 5 in row 10 is the mark that crotchetColumn looks for later.
        PageGrid g;
        g.writeRowLabels();
        g.set(10, column, 5);
        PageFile::write(themeFile(name), g, {1, 2, 1, 2});
    }
    // Tells which page is in memory by the first column of row 10 that holds code 5. A page
    // written with writePage(name, 7) gives 7. Columns start at 1, so 0 can only mean that row 10
    // has no such note.
    int crotchetColumn() const {
        for (int c = 1; c <= 37; ++c)
            if (m->PageGrid.code(10, c) == 5) return c;
        return 0;
    }
    // Gathers the texts of the recorded messages in the order they came up, so one comparison
    // checks the number, the order and the wording.
    QStringList shownTexts() const {
        QStringList t;
        for (const auto& s : m_dialogs.shown)
            t << s.text;
        return t;
    }
    // A press on the editor's picture at a position in twips, after a move there.
    void press(Qt::MouseButton button, QPointF twips) {
        // The position is given in twips and the picture itself converts it to pixels, so the
        // tests need no pixel sizes of their own.
        const QPoint at = control<Picture1>(m_editor, "Picture1")->pixelsOf(twips).toPoint();
        // The move carries no button and is sent directly, so the picture has finished handling it
        // before the click at the same point begins.
        QMouseEvent move(QEvent::MouseMove, at, control<Picture1>(m_editor, "Picture1")->mapToGlobal(at),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control<Picture1>(m_editor, "Picture1"), &move);
        QTest::mouseClick(control<Picture1>(m_editor, "Picture1"), button, {}, at);
    }
    // DIR, then a double-click on a file of the chooser's list.
    void choose(const QString& name) {
        // The checks in this helper leave only the helper when they fail: the calling test is
        // marked as failed but runs on. The file must be listed under exactly the name given, so
        // the chooser has to show the right folder beforehand.
        m_editor->onDirRouteClicked();
        QVERIFY(m_chooser->isVisible());
        QVERIFY2(!control<FileList>(m_chooser, "File1")->findItems(name, Qt::MatchExactly).isEmpty(),
                 qPrintable(name));
        m_chooser->onFile1DblClick(name);
    }

private slots:
    // The order matters: the folders come first, then the module with its dialogs and failures,
    // then the windows built on that module, and last the chooser's lists, which read the folders.
    void init() {
        m_work = std::make_unique<QTemporaryDir>();
        m_theme = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid() && m_theme->isValid());
        // A fresh object drops the answers, recorded messages and hook of the previous test. A
        // hook left behind would run during the next test's messages.
        m_dialogs = HookedDialogs{};
        m = std::make_unique<CantorixModule>();
        m_failures = KeptFailures{};
        // This must follow the assignment above, which sets the pointer back to null.
        m_failures.module = m.get();
        m->dialogs = &m_dialogs;
        m->failures = &m_failures;
        m->StartFolder = QDir::toNativeSeparators(m_work->path());
        m->ChooserIndex = -1;
        // The state before any page is chosen: index 1 with the placeholder text as its path.
        // Loading a page moves the index to 0, which doubleClickLoadsThePage checks.
        m->SelIndex = 1;
        m->SelectedPath[1] = QStringLiteral("No File Selected Yet");
        // With this symbol selected, a left press on the picture writes code 5, the same code that
        // writePage puts into its pages.
        m->SelectedSymbol = 5;
        m_editor = std::make_unique<DrawScreen>(*m);
        m_chooser = std::make_unique<CantorixDir>(*m);
        wireWindows(*m_editor, m_chooser.get(), nullptr);
        m_editor->AdjustLines();
        m_chooser->pointDriveList(m->StartFolder);
        // The chooser starts in the folder of pages, so choose() finds files written there without
        // changing folder. Pages in a subfolder need setFolder first.
        m_chooser->pointFolderList(m_theme->path());
        m->HistoryCount = 0;
    }
    // The windows were built on a reference to the module, so they go before it. QtTest also runs
    // this after a failed test.
    void cleanup() {
        m_chooser.reset();
        m_editor.reset();
        m.reset();
    }

    void noFileMessagesBeforeAPageIsChosen_data() {
        QTest::addColumn<int>("button");
        // The number is the index into the array of buttons in the test below, so the rows and
        // that array must keep the same order.
        QTest::newRow("previous") << 0;
        QTest::newRow("next") << 1;
        QTest::newRow("view file") << 2;
    }
    void noFileMessagesBeforeAPageIsChosen() {
        QFETCH(int, button);
        QPushButton* buttons[] = {control<QPushButton>(m_editor, "BackPage"),
                                  control<QPushButton>(m_editor, "ForwardPage"),
                                  control<QPushButton>(m_editor, "ViewFile")};
        QTest::mouseClick(buttons[button], Qt::LeftButton);
        // Exactly one message is expected, with one beep. The last check makes sure that View File
        // does not go on to start a viewer after the message.
        QCOMPARE(shownTexts(), QStringList{kNoFile});
        QCOMPARE(m_dialogs.shown[0].icon, Dialogs::Icon::Information);
        QCOMPARE(m_dialogs.beeps, 1);
        QVERIFY(m_dialogs.viewed.isEmpty());
    }

    void doubleClickLoadsThePage() {
        writePage("THEME01.TXT", 7);
        choose("THEME01.TXT");
        QVERIFY(!m_chooser->isVisible());
        QCOMPARE(m->SelIndex, 0.0);
        QCOMPARE(m->selectedName(), QStringLiteral("THEME01.TXT"));
        // After a double-click the path is kept in capitals while the name keeps the case it has
        // in the list. The files are still found, as the next test shows for names in mixed case.
        QCOMPARE(m->selectedPath(), themeFile("THEME01.TXT").toUpper());
        // Two less than the 8528 bytes that a page takes on disk. fileClickShowsDetails checks the
        // same figure on the chooser's label.
        QCOMPARE(m->selectedBytes(), 8526.0);
        QCOMPARE(control<QLabel>(m_editor, "LoadedFile")->text(), QStringLiteral("THEME01.TXT"));
        QCOMPARE(crotchetColumn(), 7);
        QVERIFY(m_failures.kept.isEmpty());
        // The folder is recorded in capitals and the history rewritten.
        QCOMPARE(bytesOf(m_work->filePath("CantorixHistory.txt")),
                 (QDir::toNativeSeparators(m_theme->path()).toUpper() + "\r\n").toLatin1());
        QCOMPARE(m_chooser->historyItems(), QStringList{QDir::toNativeSeparators(m_theme->path()).toUpper()});
    }

    // On a case-sensitive file system the upper-cased paths of the chooser still reach the files.
    void mixedCaseNamesLoadSaveAndStep() {
        writePage("waltz01.txt", 3);
        writePage("Waltz02.TXT", 4);
        choose("waltz01.txt");
        QCOMPARE(crotchetColumn(), 3);
        QCOMPARE(m->selectedName(), QStringLiteral("waltz01.txt"));

        m->PageGrid.set(20, 9, 23);
        m_editor->SavePage();
        // The save must land in the existing file although the path is in capitals: a second file
        // named in capitals would show up here as a third entry. The plain name sort puts capitals
        // first, hence Waltz02.TXT before waltz01.txt.
        QCOMPARE(QDir(m_theme->path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"Waltz02.TXT", "waltz01.txt"}));
        PageGrid reread;
        PageFile::read(themeFile("waltz01.txt"), reread);
        QCOMPARE(reread.code(20, 9), 23);

        QTest::mouseClick(control<QPushButton>(m_editor, "ForwardPage"), Qt::LeftButton);
        QCOMPARE(crotchetColumn(), 4);
        // The label shows the name counted up from waltz01.txt, not the spelling on the disk,
        // which is Waltz02.TXT. The page is found all the same.
        QCOMPARE(control<QLabel>(m_editor, "LoadedFile")->text(), QStringLiteral("waltz02.txt"));
        m->PageGrid.set(30, 2, 27);
        m_editor->SavePage();
        PageFile::read(themeFile("Waltz02.TXT"), reread);
        QCOMPARE(reread.code(30, 2), 27);
        QCOMPARE(QDir(m_theme->path()).entryList(QDir::Files).size(), 2);

        QTest::mouseClick(control<QPushButton>(m_editor, "BackPage"), Qt::LeftButton);
        QCOMPARE(crotchetColumn(), 3);
        // Coming back reads the page from disk again, so the 23 set before the first save proves
        // that the save was kept.
        QCOMPARE(m->PageGrid.code(20, 9), 23);
        QVERIFY(m_dialogs.shown.isEmpty());
        QVERIFY(m_failures.kept.isEmpty());
    }

    void previousOnFirstPageWithChangesSavesThenStops() {
        writePage("THEME01.TXT", 7);
        choose("THEME01.TXT");
        // The test writes into the grid directly, without going through the editor's edits, so it
        // sets the unsaved mark itself on the next line.
        m->PageGrid.set(40, 12, 23);
        m->ChangesUnsaved = true;
        m_dialogs.answers = {Dialogs::Answer::Yes};
        QTest::mouseClick(control<QPushButton>(m_editor, "BackPage"), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{kUnsaved});
        QCOMPARE(m_dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
        QCOMPARE(m_dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(m->ChangesUnsaved, false);
        PageGrid saved;
        PageFile::read(themeFile("THEME01.TXT"), saved);
        QCOMPARE(saved.code(40, 12), 23);
        // There is no page before number 01, so after the save the selection stays where it was.
        QCOMPARE(m->selectedName(), QStringLiteral("THEME01.TXT"));
        QVERIFY(control<QLabel>(m_editor, "Label2")->isVisible()); // "Saved", not hidden by a load
    }

    void nextIntoMissingPage_data() {
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::newRow("yes makes it") << Dialogs::Answer::Yes;
        QTest::newRow("no leaves it") << Dialogs::Answer::No;
    }
    void nextIntoMissingPage() {
        QFETCH(Dialogs::Answer, answer);
        writePage("THEME04.TXT", 7);
        choose("THEME04.TXT");
        m_dialogs.answers = {answer};
        QTest::mouseClick(control<QPushButton>(m_editor, "ForwardPage"), Qt::LeftButton);
        QVERIFY(m_failures.kept.isEmpty());
        // With No, nothing may change: no file appears, and the label and the page in memory are
        // still those of THEME04.TXT.
        if (answer == Dialogs::Answer::No) {
            QCOMPARE(shownTexts(), QStringList{"Do you wish to created a new page?"});
            QVERIFY(!QFile::exists(themeFile("THEME05.txt")));
            QCOMPARE(control<QLabel>(m_editor, "LoadedFile")->text(), QStringLiteral("THEME04.TXT"));
            QCOMPARE(crotchetColumn(), 7);
            return;
        }
        // The new name keeps the stem, counts the number up by one in two digits and takes a
        // small-letter ending: THEME04.TXT leads to THEME05.txt.
        const QString made = themeFile("THEME05.txt");
        QCOMPARE(shownTexts(), (QStringList{"Do you wish to created a new page?", made + " created ok"}));
        QCOMPARE(m_dialogs.shown[1].icon, Dialogs::Icon::Information);
        PageGrid empty;
        empty.writeRowLabels();
        // A made page is a blank grid with row labels, byte for byte, with the same four numbers
        // that writePage uses. A change to the format of a blank page has to keep both in step.
        QCOMPARE(bytesOf(made), PageFile::format(empty, {1, 2, 1, 2}));
        QCOMPARE(bytesOf(made).size(), 8528);
        QCOMPARE(m->selectedName(), QStringLiteral("THEME05.txt"));
        // Here the path keeps its case, unlike the path of a page chosen by double-click, which is
        // in capitals.
        QCOMPARE(m->selectedPath(), made);
        QCOMPARE(control<QLabel>(m_editor, "LoadedFile")->text(), QStringLiteral("THEME05.txt"));
        QCOMPARE(crotchetColumn(), 0);
        QVERIFY(!m_chooser->isVisible());
        QVERIFY(control<QLabel>(m_editor, "Label2")->isVisible());
        // The new page follows the old one both ways.
        QTest::mouseClick(control<QPushButton>(m_editor, "BackPage"), Qt::LeftButton);
        QCOMPARE(crotchetColumn(), 7);
    }

    void previousIntoMissingPageSaysNothing() {
        writePage("THEME03.TXT", 7);
        choose("THEME03.TXT");
        // THEME02 does not exist. Stepping forward would offer to make the missing page, but
        // stepping back leaves the current page alone without a message or a failure.
        QTest::mouseClick(control<QPushButton>(m_editor, "BackPage"), Qt::LeftButton);
        QVERIFY(m_dialogs.shown.isEmpty());
        QVERIFY(m_failures.kept.isEmpty());
        QCOMPARE(m->selectedName(), QStringLiteral("THEME03.TXT"));
        QCOMPARE(crotchetColumn(), 7);
    }

    void makeFileTwiceChangesNothing() {
        m_editor->onDirRouteClicked();
        // The name has no number and no ending, so Return completes it to Minuet01.txt. The
        // completed name is put back into the box, and pressing MAKE FILE again therefore asks for
        // the same file.
        control<QLineEdit>(m_chooser, "Text3")->setText("Minuet");
        QTest::keyClick(control<QLineEdit>(m_chooser, "Text3"), Qt::Key_Return);
        const QString made = themeFile("Minuet01.txt");
        QCOMPARE(shownTexts(), QStringList{made + " created ok"});
        QCOMPARE(control<QLineEdit>(m_chooser, "Text3")->text(), QStringLiteral("Minuet01.txt"));
        QVERIFY(!m_chooser->isVisible());
        QCOMPARE(control<QLabel>(m_editor, "LoadedFile")->text(), QStringLiteral("Minuet01.txt"));
        QVERIFY(
            !control<FileList>(m_chooser, "File1")->findItems("Minuet01.txt", Qt::MatchExactly).isEmpty());

        // A note and the unsaved mark are set so that the refused second attempt can be seen to
        // leave the page in memory alone, as well as the file on disk.
        m->PageGrid.set(10, 10, 5);
        m->ChangesUnsaved = true;
        const QByteArray before = bytesOf(made);
        m_dialogs.shown.clear();
        m_chooser->onCreateNewClicked();
        QCOMPARE(shownTexts(), QStringList{made + " already exists"});
        QCOMPARE(m_dialogs.shown[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(bytesOf(made), before);
        QCOMPARE(m->PageGrid.code(10, 10), 5);
        QCOMPARE(m->ChangesUnsaved, true);
        QVERIFY(m->ErrorContext.isEmpty());
    }

    // A file of another case counts as the same file: MAKE FILE never overwrites it.
    void makeFileSeesOtherCase() {
        writePage("MINUET01.TXT", 7);
        const QByteArray before = bytesOf(themeFile("MINUET01.TXT"));
        // The name is completed to minuet01.txt, which differs from the file on disk only in case.
        // The message names the file as asked for, while the folder must still hold just the old
        // one with its old bytes.
        m_chooser->makeFileFor("minuet");
        QCOMPARE(shownTexts(), QStringList{themeFile("minuet01.txt") + " already exists"});
        QCOMPARE(QDir(m_theme->path()).entryList(QDir::Files), QStringList{"MINUET01.TXT"});
        QCOMPARE(bytesOf(themeFile("MINUET01.TXT")), before);
    }

    void emptyNameMakesNothing() {
        control<QLineEdit>(m_chooser, "Text3")->clear();
        m_chooser->onCreateNewClicked();
        // An empty name is passed over in silence: there is no message, and no file is made.
        QVERIFY(m_dialogs.shown.isEmpty());
        QVERIFY(QDir(m_theme->path()).entryList(QDir::Files).isEmpty());
    }

    void exitWithoutChosenFileWritesNothing() {
        writePage("THEME01.TXT", 7);
        m_editor->onDirRouteClicked();
        QVERIFY(m_chooser->isVisible());
        m_chooser->onQuitClicked();
        QVERIFY(!m_chooser->isVisible());
        // Leaving without a chosen file writes no history, though the chooser was open on a folder
        // that holds a page. That page is not loaded either.
        QVERIFY(!QFile::exists(m_work->filePath("CantorixHistory.txt")));
        QCOMPARE(crotchetColumn(), 0);
        QVERIFY(m->WorkFilePath.isEmpty());
    }

    void exitWritesTheSortedHistory() {
        const QString theme = QDir::toNativeSeparators(m_theme->path());
        QDir(m_theme->path()).mkpath("b/inner");
        QDir(m_theme->path()).mkpath("a");
        writePage("a/THEME01.TXT", 7);
        m_editor->onDirRouteClicked();
        // A double-click in the folder list opens the folder.
        control<FolderList>(m_chooser, "Dir1")->reload(); // the folders were made after the list was read
        // The item is looked up by the full path stored in its data, so the test does not depend
        // on the text the list shows.
        QListWidgetItem* folderB = nullptr;
        for (int i = 0; i < control<FolderList>(m_chooser, "Dir1")->count(); ++i)
            if (control<FolderList>(m_chooser, "Dir1")->item(i)->data(Qt::UserRole) ==
                QDir::toNativeSeparators(m_theme->filePath("b")))
                folderB = control<FolderList>(m_chooser, "Dir1")->item(i);
        // Stops the test here if the folder is not listed, before the pointer is used.
        QVERIFY(folderB);
        // Item views take their mouse events on the viewport, so the clicks go there, at the
        // middle of the item's rectangle.
        const QPoint at = control<FolderList>(m_chooser, "Dir1")->visualItemRect(folderB).center();
        QTest::mouseClick(control<FolderList>(m_chooser, "Dir1")->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(control<FolderList>(m_chooser, "Dir1")->path(),
                 QDir::toNativeSeparators(m_theme->path())); // one click only selects
        QTest::mouseDClick(control<FolderList>(m_chooser, "Dir1")->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(control<FolderList>(m_chooser, "Dir1")->path(),
                 QDir::toNativeSeparators(m_theme->filePath("b")));
        QCOMPARE(control<QComboBox>(m_chooser, "Combo1")->currentText(),
                 QDir::toNativeSeparators(m_theme->filePath("b")).toUpper());
        // Counting the double-click, the folders opened are b, b/inner, B and a. The third is b
        // again once in capitals, so three entries remain, sorted as A, B and B/INNER.
        m_chooser->setFolder(QDir(m_theme->path()).filePath("b/inner"));
        m_chooser->setFolder(QDir(m_theme->path()).filePath("B")); // again, other case
        m_chooser->setFolder(QDir(m_theme->path()).filePath("a"));
        m_chooser->onFile1DblClick("THEME01.TXT");
        const QString up = theme.toUpper();
        const QStringList expected{up + QDir::separator() + "A", up + QDir::separator() + "B",
                                   up + QDir::separator() + "B" + QDir::separator() + "INNER"};
        QCOMPARE(bytesOf(m_work->filePath("CantorixHistory.txt")),
                 (expected.join("\r\n") + "\r\n").toLatin1());
        QCOMPARE(m->HistoryCount, 3.0);
        QCOMPARE(m_chooser->historyItems(), expected);
        // The box shows the folder opened last, which is also the first in sorted order.
        QCOMPARE(control<QComboBox>(m_chooser, "Combo1")->currentText(), expected[0]);
        QCOMPARE(crotchetColumn(), 7);
    }

    void historyEntryChosenOpensItsFolder() {
        QDir(m_theme->path()).mkpath("waltz");
        writePage("waltz/WALTZ01.TXT", 2);
        const QString waltz = QDir::toNativeSeparators(m_theme->filePath("waltz")).toUpper();
        const QString gone = QDir::toNativeSeparators(m_theme->filePath("gone")).toUpper();
        m_chooser->addHistoryItem(waltz);
        m_chooser->addHistoryItem(gone);
        m_editor->onDirRouteClicked();
        // The starting folder holds only a subfolder, so the count of 1 further down can only come
        // from opening the history entry.
        QCOMPARE(control<FileList>(m_chooser, "File1")->count(), 0);

        // QComboBox sends activated only when a user picks an entry, not when code changes the
        // index, so the test sends the signal itself.
        emit control<QComboBox>(m_chooser, "Combo1")
            ->activated(control<QComboBox>(m_chooser, "Combo1")->findText(waltz));
        // The history entry is in capitals, yet the list ends up with the folder's name as it is
        // spelled on the disk.
        QCOMPARE(control<FolderList>(m_chooser, "Dir1")->path(),
                 QDir::toNativeSeparators(m_theme->filePath("waltz")));
        QCOMPARE(control<FileList>(m_chooser, "File1")->count(), 1);
        QCOMPARE(control<FileList>(m_chooser, "File1")->item(0)->text(), QStringLiteral("WALTZ01.TXT"));
        QVERIFY(m_failures.kept.isEmpty());

        // A recorded folder that is gone: the message window, and the lists stay where they were.
        emit control<QComboBox>(m_chooser, "Combo1")
            ->activated(control<QComboBox>(m_chooser, "Combo1")->findText(gone));
        QCOMPARE(m_failures.kept.size(), 1);
        QCOMPARE(m_failures.kept[0].number, int(Failure::PathNotFound));
        QCOMPARE(control<FolderList>(m_chooser, "Dir1")->path(),
                 QDir::toNativeSeparators(m_theme->filePath("waltz")));
        QCOMPARE(control<FileList>(m_chooser, "File1")->count(), 1);
    }

    void fileClickShowsDetails_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("bytes");
        // The size shown is two below the size on disk for the first and last rows: 8528 gives
        // 8526 and 6 gives 4. The three-byte file is expected to show 0.
        QTest::newRow("page") << 8528 << "File bytes = 8526";
        QTest::newRow("tiny") << 3 << "File bytes = 0";
        QTest::newRow("six bytes") << 6 << "File bytes = 4";
    }
    void fileClickShowsDetails() {
        QFETCH(int, size);
        QFETCH(QString, bytes);
        // The content is only filler, not a page: a click shows details of the file without
        // loading it.
        FileAccess::writeBytes(themeFile("tune01.txt"), QByteArray(size, 'x'));
        m_editor->onDirRouteClicked();
        m_chooser->onFile1Click("tune01.txt");
        QCOMPARE(control<QLabel>(m_chooser, "Label2")->text(), bytes);
        QVERIFY(
            control<QLabel>(m_chooser, "Label21")->text().endsWith(QStringLiteral(" %1 bytes").arg(size)));
        QCOMPARE(control<QLineEdit>(m_chooser, "Text1")->text(), QStringLiteral("tune01.txt"));
        // The click records the path in capitals in a field of its own, and the double-click on
        // the name box shows that path in full.
        QCOMPARE(m->ClickedPath, themeFile("tune01.txt").toUpper());
        QVERIFY(m->selectedPath().isEmpty()); // a click selects nothing
        QTest::mouseDClick(control<QLineEdit>(m_chooser, "Text1"), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{"Full path name = \r\r" + themeFile("tune01.txt").toUpper()});
    }

    void filterNarrowsTheList() {
        writePage("THEME01.TXT", 1);
        writePage("song01.txt", 1);
        FileAccess::writeBytes(themeFile("notes.dat"), "x");
        m_editor->onDirRouteClicked();
        // Three files are in the folder, but notes.dat is not listed, so two remain before the
        // filter is on.
        QCOMPARE(control<FileList>(m_chooser, "File1")->count(), 2);
        control<QLineEdit>(m_chooser, "Text2")->setText("so");
        QCOMPARE(control<FileList>(m_chooser, "File1")->count(), 2); // filter still off
        control<QCheckBox>(m_chooser, "FilterBox")->click();
        QCOMPARE(control<FileList>(m_chooser, "File1")->count(), 1);
        QCOMPARE(control<FileList>(m_chooser, "File1")->item(0)->text(), QStringLiteral("song01.txt"));
        // With the filter on, a change of text takes effect at once. This text names a folder that
        // does not exist, so it is reported as a missing path.
        control<QLineEdit>(m_chooser, "Text2")->setText("nowhere/x");
        QCOMPARE(m_failures.kept.size(), 1);
        QCOMPARE(m_failures.kept[0].number, int(Failure::PathNotFound));
    }

    void notesShowsTheHelpText() {
        m_chooser->onNotesClicked();
        // The working folder is still empty, so the first press reports the missing file by its
        // bare name. The count at the end shows that the presses after the files were written add
        // no failure.
        QCOMPARE(m_failures.kept.size(), 1);
        QCOMPARE(m_failures.kept[0].number, int(Failure::FileNotFound));
        QCOMPARE(m_failures.kept[0].context, QStringLiteral("CantorixNotesDIR.TXT"));
        FileAccess::writeText(m_work->filePath("CantorixNotesDIR.TXT"), "help");
        FileAccess::writeText(m_work->filePath("CantorixNotes.TXT"), "help");
        m_chooser->onNotesClicked();
        QTest::mouseClick(control<QPushButton>(m_editor, "ShowNotes"), Qt::LeftButton);
        QCOMPARE(m_dialogs.viewed, (QStringList{m_work->filePath("CantorixNotesDIR.TXT"),
                                                m_work->filePath("CantorixNotes.TXT")}));
        // This holds the name of the text opened last, without its folder.
        QCOMPARE(m->WorkFilePath, QStringLiteral("CantorixNotes.TXT"));
        QCOMPARE(m_failures.kept.size(), 1);
    }

    void viewFileOpensTheSelectedPage() {
        writePage("waltz01.txt", 7);
        choose("waltz01.txt");
        QTest::mouseClick(control<QPushButton>(m_editor, "ViewFile"), Qt::LeftButton);
        // The viewer gets the file's real spelling, although the selected path is in capitals.
        QCOMPARE(m_dialogs.viewed, QStringList{m_theme->filePath("waltz01.txt")});
    }

    // A viewer that cannot be started is no missing file: the message names the file, which is there.
    void noViewerSaysSoAndNamesTheFile_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("file");
        QTest::newRow("View File") << 0 << "waltz01.txt";
        QTest::newRow("Read") << 1 << "CantorixNotes.TXT";
        QTest::newRow("NOTES") << 2 << "CantorixNotesDIR.TXT";
    }
    void noViewerSaysSoAndNamesTheFile() {
        QFETCH(int, button);
        QFETCH(QString, file);
        writePage("waltz01.txt", 7);
        choose("waltz01.txt");
        FileAccess::writeText(m_work->filePath("CantorixNotes.TXT"), "help");
        FileAccess::writeText(m_work->filePath("CantorixNotesDIR.TXT"), "help");
        m_dialogs.viewerWorks = false;
        // Choosing the page comes first and may beep, so only the one beep added by the failed
        // viewer is counted.
        const int beeps = m_dialogs.beeps;
        if (button == 0) QTest::mouseClick(control<QPushButton>(m_editor, "ViewFile"), Qt::LeftButton);
        if (button == 1) QTest::mouseClick(control<QPushButton>(m_editor, "ShowNotes"), Qt::LeftButton);
        if (button == 2) m_chooser->onNotesClicked();
        const QString path =
            QDir::toNativeSeparators(button == 0 ? m_theme->filePath(file) : m_work->filePath(file));
        // The attempt is recorded even though the viewer does not start, which shows that the
        // right file was asked for.
        QCOMPARE(m_dialogs.viewed, QStringList{QDir::fromNativeSeparators(path)});
        QVERIFY(m_failures.kept.isEmpty());
        QCOMPARE(shownTexts(), QStringList{"No text viewer could be started to show\r\n" + path});
        QCOMPARE(m_dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
        QCOMPARE(m_dialogs.beeps, beeps + 1);
        QVERIFY(m->ErrorContext.isEmpty());
    }

    // Closing the editor ends the program whatever the answer to the question: the loop that main
    // runs ends once the window is closed, also when the question runs an event loop of its own (as
    // a message box does) while the close is being handled.
    void closingEndsTheProgramWhateverTheAnswer_data() {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::newRow("unsaved, yes") << true << Dialogs::Answer::Yes;
        QTest::newRow("unsaved, no") << true << Dialogs::Answer::No;
        QTest::newRow("nothing unsaved") << false << Dialogs::Answer::No;
    }
    void closingEndsTheProgramWhateverTheAnswer() {
        QFETCH(bool, unsaved);
        QFETCH(Dialogs::Answer, answer);
        writePage("THEME01.TXT", 7);
        choose("THEME01.TXT");
        m->PageGrid.set(40, 12, 23);
        m->ChangesUnsaved = unsaved;
        m_dialogs.answers = {answer};
        // Keeps an event loop of its own running for 20 milliseconds inside the close, as a real
        // message box would, before the scripted answer is given.
        m_dialogs.onMessage = [](const QString&) {
            QEventLoop modal;
            QTimer::singleShot(20, &modal, &QEventLoop::quit);
            modal.exec();
        };
        QEventLoop program;
        // Leaving the loop through quit gives the result 0. If the signal never comes, the timer
        // further down ends the loop with 1 after five seconds, so the test fails rather than
        // hangs.
        QObject::connect(m_editor.get(), &DrawScreen::closed, &program, &QEventLoop::quit);
        QSignalSpy closed(m_editor.get(), &DrawScreen::closed);
        // The close is put off until the loop runs. A quit sent before exec has started would have
        // no effect, and the loop would wait for the timer.
        QTimer::singleShot(0, m_editor.get(), &QWidget::close);
        QTimer::singleShot(5000, &program, [&program] { program.exit(1); });
        QCOMPARE(program.exec(), 0);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(shownTexts(), unsaved ? QStringList{kUnsaved} : QStringList{});
        PageGrid saved;
        PageFile::read(themeFile("THEME01.TXT"), saved);
        // Only unsaved changes answered with Yes reach the file and give 23. In the row with
        // nothing unsaved the grid was changed as well, but the mark decides, so the file still
        // has 0.
        QCOMPARE(saved.code(40, 12), answer == Dialogs::Answer::Yes && unsaved ? 23 : 0);
    }

    // Notes written before any page is chosen are in no file: loading a page over them asks first.
    void notesBeforeAnyPageAreNotDroppedUnasked_data() {
        QTest::addColumn<bool>("makeFile"); // MAKE FILE rather than a double-click on a page
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::newRow("choose, keep them") << false << Dialogs::Answer::No;
        QTest::newRow("choose, lose them") << false << Dialogs::Answer::Yes;
        QTest::newRow("make file, keep them") << true << Dialogs::Answer::No;
        QTest::newRow("make file, lose them") << true << Dialogs::Answer::Yes;
    }
    void notesBeforeAnyPageAreNotDroppedUnasked() {
        QFETCH(bool, makeFile);
        QFETCH(Dialogs::Answer, answer);
        writePage("THEME01.TXT", 7);
        // The crotchet goes to row 16 on purpose: crotchetColumn looks only at row 10, so this
        // note cannot be taken for that of a loaded page.
        press(Qt::LeftButton, QPointF(3150, 1212)); // a crotchet in row 16, column 10
        QCOMPARE(m->PageGrid.code(16, 10), 5);
        QCOMPARE(m->ChangesUnsaved, false); // no page: no unsaved-changes question for it
        m_editor->onDirRouteClicked();
        QVERIFY(m_dialogs.shown.isEmpty());
        m_dialogs.answers = {answer};
        if (makeFile)
            m_chooser->makeFileFor("Minuet");
        else
            m_chooser->onFile1DblClick("THEME01.TXT");
        // value(0) gives an empty text when no message came, so the comparison fails and ends the
        // test before shown[0] is used.
        QCOMPARE(shownTexts().value(0), PageEdits::UnfiledNotesText);
        QCOMPARE(m_dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
        QCOMPARE(m_dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
        // Yes means go on and lose the notes. The checks below follow from it: THEME01.TXT then
        // gives column 7 and a made page gives 0, while after No the note, the missing selection
        // and the open chooser all stay.
        const bool lose = answer == Dialogs::Answer::Yes;
        QCOMPARE(m->PageGrid.code(16, 10), lose ? 0 : 5);
        QCOMPARE(crotchetColumn(), lose && !makeFile ? 7 : 0);
        QCOMPARE(QFile::exists(themeFile("Minuet01.txt")), lose && makeFile);
        QCOMPARE(m->selectedPath().isEmpty(), !lose);
        QCOMPARE(m_chooser->isVisible(), !lose);

        // Once a page is loaded, its edits are the unsaved-changes question's: a load asks nothing more.
        if (!lose) return;
        m_dialogs.shown.clear();
        press(Qt::LeftButton, QPointF(3150, 1212));
        // One answer is enough: DIR asks about the new edit and gets No, and the double-click that
        // follows must not ask again, so a single question is expected in all.
        m_dialogs.answers = {Dialogs::Answer::No};
        m_editor->onDirRouteClicked();
        m_chooser->onFile1DblClick("THEME01.TXT");
        QCOMPARE(shownTexts(), QStringList{kUnsaved});
    }

    // The history belongs to the page on screen: undoing back to the page as saved leaves nothing
    // unsaved, so leaving it asks nothing; another page starts a history of its own.
    void undoBackToTheSavedPageAndLeave() {
        writePage("THEME01.TXT", 7);
        writePage("THEME02.TXT", 8);
        choose("THEME01.TXT");
        PageEdits& edits = m_editor->edits();
        // Loading a page is not an edit, so the stack starts empty.
        QCOMPARE(edits.stack().count(), 0);
        press(Qt::LeftButton, QPointF(3150, 1212));
        // A second note 300 twips further right, so that two separate steps lie on the stack.
        press(Qt::LeftButton, QPointF(3450, 1212));
        QCOMPARE(edits.stack().count(), 2);
        QCOMPARE(m->ChangesUnsaved, true);
        edits.stack().undo();
        edits.stack().undo();
        QCOMPARE(m->ChangesUnsaved, false);
        QCOMPARE(m->PageGrid.code(16, 10), 0);

        QTest::mouseClick(control<QPushButton>(m_editor, "ForwardPage"), Qt::LeftButton);
        QVERIFY(m_dialogs.shown.isEmpty());
        QCOMPARE(crotchetColumn(), 8);
        // The new page must not offer the steps of the old one. The two undone notes could
        // otherwise be redone onto THEME02.TXT.
        QCOMPARE(edits.stack().count(), 0);
        QVERIFY(!edits.stack().canRedo());

        // A save is the new clean state: one undo behind it is unsaved again.
        press(Qt::LeftButton, QPointF(3150, 1212));
        QTest::mouseClick(control<QPushButton>(m_editor, "SaveIt"), Qt::LeftButton);
        QCOMPARE(m->ChangesUnsaved, false);
        // The saved file now holds the note and the grid does not, so an undo makes the page
        // differ from its file just as a new edit would.
        edits.stack().undo();
        QCOMPARE(m->ChangesUnsaved, true);
        m_dialogs.answers = {Dialogs::Answer::No};
        QTest::mouseClick(control<QPushButton>(m_editor, "BackPage"), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{kUnsaved});
        QCOMPARE(crotchetColumn(), 7);
    }

    void closingWithNoWritesNothing() {
        writePage("THEME01.TXT", 7);
        choose("THEME01.TXT");
        const QByteArray before = bytesOf(themeFile("THEME01.TXT"));
        m->PageGrid.set(40, 12, 23);
        m->ChangesUnsaved = true;
        m_dialogs.answers = {Dialogs::Answer::No};
        // close() returns true only when the window accepts it, so answering No must not hold the
        // window open.
        QVERIFY(m_editor->close());
        QCOMPARE(shownTexts(), QStringList{kUnsaved});
        QCOMPARE(bytesOf(themeFile("THEME01.TXT")), before);
    }

    void closingWhenTheSaveFailsStaysOpen() {
        // The page goes into a subfolder, which the chooser has to be pointed to before choose()
        // can find it in its list.
        QDir(m_theme->path()).mkdir("gone");
        writePage("gone/THEME01.TXT", 7);
        m_chooser->setFolder(QDir(m_theme->path()).filePath("gone"));
        choose("THEME01.TXT");
        m->ChangesUnsaved = true;
        // The folder vanishes after the page is loaded, so saving it can only fail with a missing
        // path.
        QVERIFY(QDir(m_theme->path()).removeRecursively());
        m_dialogs.answers = {Dialogs::Answer::Yes};
        QSignalSpy closed(m_editor.get(), &DrawScreen::closed);
        QVERIFY(!m_editor->close());
        QVERIFY(m_editor->isVisible());
        QCOMPARE(closed.size(), 0); // the program goes on
        QCOMPARE(m_failures.kept.size(), 1);
        QCOMPARE(m_failures.kept[0].number, int(Failure::PathNotFound));
        // The changes still exist only in memory, so the mark has to survive the failed save.
        QCOMPARE(m->ChangesUnsaved, true);
    }

    // A save that cannot reach its folder, asked for by DIR, offers Retry and Cancel.
    void dirAsksAboutTheDrive() {
        QDir(m_theme->path()).mkdir("gone");
        writePage("gone/THEME01.TXT", 7);
        m_chooser->setFolder(QDir(m_theme->path()).filePath("gone"));
        choose("THEME01.TXT");
        m->ChangesUnsaved = true;
        m->PageGrid.set(40, 12, 23);
        QVERIFY(QDir(m_theme->path()).removeRecursively());
        // The chooser has to be out of sight beforehand, or the check after Cancel could not tell
        // whether DIR opened it.
        m_chooser->hide();

        // Answers are used up in order: Yes to saving, then Cancel to the message about the drive
        // that follows the failed save.
        m_dialogs.answers = {Dialogs::Answer::Yes, Dialogs::Answer::Cancel};
        m->ErrorContext = QStringLiteral("the page file");
        m_editor->onDirRouteClicked();
        QCOMPARE(shownTexts(), (QStringList{kUnsaved, QStringLiteral("Drive not ready for\rthe page file")}));
        QCOMPARE(m_dialogs.shown[1].buttons, Dialogs::Buttons::RetryCancel);
        // The message used up the text set above and the start folder took its place, which is why
        // the second message further down names that folder.
        QCOMPARE(m->ErrorContext, m->StartFolder);
        QVERIFY(!m_chooser->isVisible());

        // Retry, answered once the folder is back, asks again and the save goes through.
        m_dialogs.shown.clear();
        m_dialogs.answers = {Dialogs::Answer::Yes, Dialogs::Answer::Retry, Dialogs::Answer::Yes};
        // The folder comes back while the drive message is up, thus before Retry is returned. Only
        // the folder is restored, not the file, so the page read at the end was written by the
        // save.
        m_dialogs.onMessage = [this](const QString& text) {
            if (text.startsWith("Drive not ready")) QVERIFY(QDir().mkpath(m_theme->filePath("gone")));
        };
        m_editor->onDirRouteClicked();
        // Retry starts the whole action again rather than only the save, so the question about
        // unsaved changes comes up a second time and needs the third answer.
        QCOMPARE(shownTexts(), (QStringList{kUnsaved, "Drive not ready for\r" + m->StartFolder, kUnsaved}));
        QVERIFY(m_chooser->isVisible());
        QCOMPARE(m->ChangesUnsaved, false);
        PageGrid saved;
        PageFile::read(m_theme->filePath("gone/THEME01.TXT"), saved);
        QCOMPARE(saved.code(40, 12), 23);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output is
// included below, after the class it refers to.
CANTORIX_TEST(TestChooserPages)
#include "test_chooserpages.moc"
