// Start-up's steps on the real chooser: its lists at the working folder and its history box, with
// the chooser made before start-up and with it made on demand as the program makes it.
#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/startup.h"
#include "support/controls.h"
#include "support/recordingfailurereporter.h"
#include "support/scripteddialogs.h"
#include "windows/cantorixdir.h"
#include "windows/cantorixtoolbox.h"
#include "windows/drawscreen.h"
#include "windows/wirewindows.h"

#include "testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Each test runs twice, once for each row of initTestCase_data. init makes a fresh folder, module
// and recorders; the test then calls start(), or hooks() alone, which makes the editor and either
// the chooser itself or a WindowsOnDemand that makes it later. Just one of m_chooser and m_windows
// is set after that, and chooser() hides the difference.
class TestStartupChooser : public QObject {
    Q_OBJECT
    QString m_oldCurrent;
    std::unique_ptr<QTemporaryDir> m_work;
    ScriptedDialogs m_dialogs;
    // Not reset in cleanup: the old module lives until init replaces it, when the windows that
    // refer to it are gone.
    std::unique_ptr<CantorixModule> m;
    std::unique_ptr<RecordingFailureReporter> m_failures;
    std::unique_ptr<CantorixDir> m_chooser;
    std::unique_ptr<DrawScreen> m_editor;
    std::unique_ptr<WindowsOnDemand> m_windows;

    static bool onDemand() {
        QFETCH_GLOBAL(bool, madeOnDemand);
        return madeOnDemand;
    }

    // Makes the windows as well as the hooks, so call it once in a test: a second call would
    // replace the editor that the first call's windows refer to.
    StartupHooks hooks() {
        m_editor = std::make_unique<DrawScreen>(*m);
        StartupHooks hooks;
        hooks.startValues = [this] { m->setStartValues(); };
        hooks.adjustLines = [this] { m_editor->AdjustLines(); };
        if (onDemand()) {
            m_windows = std::make_unique<WindowsOnDemand>(*m, *m_editor, nullptr);
            m_windows->addStartupHooks(hooks);
            return hooks;
        }
        m_chooser = std::make_unique<CantorixDir>(*m);
        wireWindows(*m_editor, m_chooser.get(), nullptr);
        hooks.pointDriveList = [this](const QString& f) { m_chooser->pointDriveList(f); };
        hooks.pointFolderList = [this](const QString& f) { m_chooser->pointFolderList(f); };
        hooks.addHistoryItem = [this](const QString& t) { m_chooser->addHistoryItem(t); };
        hooks.removeHistoryItem = [this](const QString& t) { m_chooser->removeHistoryItem(t); };
        hooks.setHistoryText = [this](const QString& t) { m_chooser->setHistoryText(t); };
        return hooks;
    }
    bool start() { return Startup::run(*m, hooks()); }
    // With windows made on demand this makes the chooser if there is none yet. To ask whether it
    // has been made, use madeChooser() instead.
    CantorixDir& chooser() { return m_windows ? m_windows->chooser() : *m_chooser; }

private slots:
    void initTestCase_data() {
        QTest::addColumn<bool>("madeOnDemand");
        QTest::newRow("made first") << false;
        QTest::newRow("made on demand") << true;
    }
    void init() {
        m_oldCurrent = QDir::currentPath();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        // The tests name their files without a folder, so the working folder has to be the
        // temporary one.
        QVERIFY(QDir::setCurrent(m_work->path()));
        m_dialogs = ScriptedDialogs{};
        m = std::make_unique<CantorixModule>();
        m->dialogs = &m_dialogs;
        m_failures = std::make_unique<RecordingFailureReporter>(*m);
        m->failures = m_failures.get();
    }
    void cleanup() {
        // m_windows was built on the editor, so it goes first.
        m_windows.reset();
        m_editor.reset();
        m_chooser.reset();
        // The working folder is left before it is deleted, since Windows does not remove a folder
        // that a process is working in.
        QDir::setCurrent(m_oldCurrent);
        m_work.reset();
    }

    void firstRunLeavesTheHistoryBoxEmpty() {
        QVERIFY(start());
        QCOMPARE(control<FolderList>(chooser(), "Dir1")->path(), FileAccess::workingFolder());
        QCOMPARE(control<FileList>(chooser(), "File1")->path(), FileAccess::workingFolder());
        QVERIFY(chooser().historyItems().isEmpty());
        QVERIFY(control<QComboBox>(chooser(), "Combo1")->currentText().isEmpty());
        QCOMPARE(m->HistoryCount, 0.0);
        // The folder goes into the history file at once, though the box stays empty in this run.
        QCOMPARE(FileAccess::readLines("CantorixHistory.txt"), QStringList{FileAccess::workingFolder()});
    }

    // From the first start to a theme of two pages, with every file where it belongs.
    void newUserWritesATheme() {
        QVERIFY(start());
        const QString work = FileAccess::workingFolder();
        if (m_windows) QVERIFY(!m_windows->madeChooser()); // nothing until DIR
        QTest::mouseClick(control<QPushButton>(m_editor, "DirRoute"), Qt::LeftButton);
        QVERIFY(chooser().isVisible());
        control<QLineEdit>(chooser(), "Text3")->setText("Minuet");
        QTest::keyClick(control<QLineEdit>(chooser(), "Text3"), Qt::Key_Return);
        QCOMPARE(control<QLabel>(m_editor, "LoadedFile")->text(), QStringLiteral("Minuet01.txt"));

        m->PageGrid.set(10, 2, 5); // a crotchet, as a mouse press would place it
        // Writing to the grid goes past the editor's mouse handling, so the unsaved mark is set by
        // hand.
        m->ChangesUnsaved = true;
        QTest::mouseClick(control<QPushButton>(m_editor, "SaveIt"), Qt::LeftButton);
        // Answers the question whether to make page 2, which does not exist yet.
        m_dialogs.answers = {Dialogs::Answer::Yes};
        QTest::mouseClick(control<QPushButton>(m_editor, "ForwardPage"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(m_editor, "LoadedFile")->text(), QStringLiteral("Minuet02.txt"));
        // The new page starts blank: the crotchet of page 1 is not carried over.
        QCOMPARE(m->PageGrid.code(10, 2), 0);
        m->PageGrid.set(20, 3, 23);
        m->ChangesUnsaved = true;
        QTest::mouseClick(control<QPushButton>(m_editor, "BackPage"),
                          Qt::LeftButton); // asks; the default answer saves
        QCOMPARE(control<QLabel>(m_editor, "LoadedFile")->text(), QStringLiteral("Minuet01.txt"));
        QCOMPARE(m->PageGrid.code(10, 2), 5);
        QTest::mouseClick(control<QPushButton>(m_editor, "ForwardPage"), Qt::LeftButton);
        QCOMPARE(m->PageGrid.code(20, 3), 23);

        QCOMPARE(QDir(work).entryList(QDir::Files, QDir::Name),
                 (QStringList{"CantorixClear.txt", "CantorixHistory.txt", "CantorixSettings.txt",
                              "Minuet01.txt", "Minuet02.txt"}));
        // Both pages are 8528 bytes long although their symbols differ.
        for (const char* page : {"Minuet01.txt", "Minuet02.txt"})
            QCOMPARE(QFileInfo(page).size(), 8528);
        PageGrid first;
        // Read straight from the file, so the check does not rest on the grid the editor is
        // showing.
        PageFile::read("Minuet01.txt", first);
        QCOMPARE(first.code(10, 2), 5);
    }

    void laterRunFillsTheHistoryBox() {
        // A first start leaves this file behind, so having it here stands for an earlier run.
        FileAccess::writeText("CantorixClear.txt", "x\r\n");
        FileAccess::writeLines("CantorixHistory.txt", {"/B", "/A", "/A", "/C", "/A"});
        QVERIFY(start());
        // The box is sorted and holds one /A fewer than the file: the lines /B, /A, /A, /C, /A
        // give /A, /A, /B, /C. Its text is the last line of the file.
        QCOMPARE(chooser().historyItems(), (QStringList{"/A", "/A", "/B", "/C"}));
        QCOMPARE(control<QComboBox>(chooser(), "Combo1")->currentText(), QStringLiteral("/A"));
        QCOMPARE(control<FolderList>(chooser(), "Dir1")->path(), FileAccess::workingFolder());
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    void historyOfMoreThanAHundredFolders() {
        FileAccess::writeText("CantorixClear.txt", "x\r\n");
        // The numbers are padded to three digits, /F001 to /F102, so that sorting them as text
        // keeps their order.
        QStringList lines;
        for (int i = 1; i <= 102; ++i)
            lines << QStringLiteral("/F%1").arg(i, 3, 10, QLatin1Char('0'));
        FileAccess::writeLines("CantorixHistory.txt", lines);
        QVERIFY(start());
        QCOMPARE(m->HistoryCount, 100.0);
        // The first two of the 102 lines, /F001 and /F002, are dropped and the last hundred stay.
        QCOMPARE(chooser().historyItems(), lines.mid(2));
        QCOMPARE(control<QComboBox>(chooser(), "Combo1")->currentText(), QStringLiteral("/F102"));
    }

    // The program shows the editor alone; DIR, the next page and PIC Link make their windows.
    void startupMakesOnlyTheEditor() {
        if (!onDemand()) QSKIP("the chooser is made before start-up here");
        QVERIFY(start());
        QVERIFY(!m_windows->madeChooser());
        QVERIFY(!m_windows->madeToolbox());

        PageGrid g;
        g.set(10, 2, 5);
        PageFile::write("Fugue01.txt", g, {1, 2, 1, 2});
        // The chooser is not made yet, so the module is told by hand which page is selected.
        m->SelIndex = 1;
        m->selectedPath() = FileAccess::resolve("Fugue01.txt");
        m->selectedName() = QStringLiteral("Fugue01.txt");
        m_editor->LoadPage();
        m_dialogs.answers = {Dialogs::Answer::Yes};
        QTest::mouseClick(control<QPushButton>(m_editor, "ForwardPage"),
                          Qt::LeftButton); // there is no second page: make it
        QVERIFY(m_windows->madeChooser());
        // Making the next page brings the chooser into being but does not show it.
        QVERIFY(!m_windows->madeChooser()->isVisible());
        QCOMPARE(control<QLabel>(m_editor, "LoadedFile")->text(), QStringLiteral("Fugue02.txt"));
        QVERIFY(QFileInfo::exists("Fugue02.txt"));

        QTest::mouseClick(control<QPushButton>(m_editor, "PICinterface"), Qt::LeftButton);
        CantorixToolbox* toolbox = m_windows->madeToolbox();
        QVERIFY(toolbox);
        QVERIFY(toolbox->isVisible());
        QCOMPARE(control<QLabel>(toolbox, "LoadedFile")->text(), QStringLiteral("Fugue"));
        QVERIFY(control<QRadioButton>(toolbox, "Port", 1)->isChecked()); // the port of the settings, COM2
        // toolbox() hands back the window already made instead of making a second one.
        QCOMPARE(&m_windows->toolbox(), toolbox);
        QVERIFY(m_failures->numbers.isEmpty());
    }

    // A folder that is not there stops start-up whether or not the chooser is made yet.
    void missingStartFolderIsFatal() {
        // The hook is called directly and not through start(), so that the Failure it throws is
        // caught here with its number.
        StartupHooks h = hooks();
        try {
            h.pointFolderList(QDir(m_work->path()).filePath("gone"));
            QFAIL("a missing folder was taken");
        } catch (const Failure& failure) {
            QCOMPARE(failure.number(), int(Failure::PathNotFound));
        }
        // The folder is checked without making the chooser for it.
        if (m_windows) QVERIFY(!m_windows->madeChooser());
    }

    // A folder there at start-up and gone by the time DIR is pressed is told, and the chooser opens.
    void startFolderRemovedBeforeDir() {
        if (!onDemand()) QSKIP("the chooser is made before start-up here");
        QVERIFY(QDir(m_work->path()).mkdir("songs"));
        StartupHooks h = hooks();
        // Accepted, as the folder is still there. The chooser is not made at this point; it first
        // meets the folder when DIR is pressed, after the rmdir below.
        h.pointFolderList(QDir(m_work->path()).filePath("songs"));
        QVERIFY(QDir(m_work->path()).rmdir("songs"));
        QTest::mouseClick(control<QPushButton>(m_editor, "DirRoute"), Qt::LeftButton);
        QVERIFY(chooser().isVisible());
        // Here the failure goes to the reporter, where missingStartFolderIsFatal has it thrown.
        QCOMPARE(m_failures->numbers, QList<int>{int(Failure::PathNotFound)});
    }
};

CANTORIX_TEST(TestStartupChooser)
#include "test_startupchooser.moc"
