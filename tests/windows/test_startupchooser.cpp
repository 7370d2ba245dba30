// Start-up's steps on the real chooser: its lists at the working folder and its history box.
#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "shell/dialogs.h"
#include "shell/fileaccess.h"
#include "shell/startup.h"
#include "support/scripteddialogs.h"
#include "windows/cantorixdir.h"
#include "windows/drawscreen.h"
#include "windows/wirewindows.h"

#include "testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Each test runs in a temporary working folder of its own, because start-up and the page files use
// names relative to the current folder. init() makes the folder and the module but does not start
// anything: a test first writes the files it wants start-up to find, then calls start(). The
// module is declared before the two windows built on it, so it also outlives them when the object
// is destroyed.
class TestStartupChooser : public QObject {
    Q_OBJECT
    QString m_oldCurrent;
    std::unique_ptr<QTemporaryDir> m_work;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<CantorixModule> m;
    std::unique_ptr<CantorixDir> m_chooser;
    std::unique_ptr<DrawScreen> m_editor;

    // Both windows must exist and be wired before Startup::run, since the hooks reach them through
    // the members. Returns what the run returns.
    bool start() {
        m_chooser = std::make_unique<CantorixDir>(*m);
        m_editor = std::make_unique<DrawScreen>(*m);
        wireWindows(*m_editor, m_chooser.get(), nullptr);
        StartupHooks hooks;
        hooks.startValues = [this] { m->setStartValues(); };
        hooks.adjustLines = [this] { m_editor->AdjustLines(); };
        hooks.pointDriveList = [this](const QString& f) { m_chooser->pointDriveList(f); };
        hooks.pointFolderList = [this](const QString& f) { m_chooser->pointFolderList(f); };
        hooks.addHistoryItem = [this](const QString& t) { m_chooser->addHistoryItem(t); };
        hooks.removeHistoryItem = [this](const QString& t) { m_chooser->removeHistoryItem(t); };
        hooks.setHistoryText = [this](const QString& t) { m_chooser->setHistoryText(t); };
        return Startup::run(*m, hooks);
    }

private slots:
    void init() {
        m_oldCurrent = QDir::currentPath();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        // Done before the module is made and before any file is touched, so nothing lands in the
        // folder the tests were started from.
        QVERIFY(QDir::setCurrent(m_work->path()));
        m_dialogs = ScriptedDialogs{};
        m = std::make_unique<CantorixModule>();
        m->dialogs = &m_dialogs;
    }
    void cleanup() {
        // The windows hold on to the module, so they go first; the module stays until the next
        // init() replaces it. The current folder is moved back before m_work deletes its folder,
        // because Windows will not remove a folder that is still current.
        m_editor.reset();
        m_chooser.reset();
        QDir::setCurrent(m_oldCurrent);
        m_work.reset();
    }

    void firstRunLeavesTheHistoryBoxEmpty() {
        QVERIFY(start());
        QCOMPARE(m_chooser->Dir1->path(), FileAccess::workingFolder());
        QCOMPARE(m_chooser->File1->path(), FileAccess::workingFolder());
        QVERIFY(m_chooser->historyItems().isEmpty());
        QVERIFY(m_chooser->Combo1->currentText().isEmpty());
        // The box and its count stay empty, yet the working folder is already written to the
        // history file for a later run.
        QCOMPARE(m->HistoryCount, 0.0);
        QCOMPARE(FileAccess::readLines("CantorixHistory.txt"), QStringList{FileAccess::workingFolder()});
    }

    // From the first start to a theme of two pages, with every file where it belongs.
    void newUserWritesATheme() {
        QVERIFY(start());
        const QString work = FileAccess::workingFolder();
        QTest::mouseClick(m_editor->DirRoute, Qt::LeftButton);
        QVERIFY(m_chooser->isVisible());
        m_chooser->Text3->setText("Minuet");
        QTest::keyClick(m_chooser->Text3, Qt::Key_Return);
        QCOMPARE(m_editor->LoadedFile->text(), QStringLiteral("Minuet01.txt"));

        // Writing to the grid directly goes round the editor, so ChangesUnsaved has to be set by
        // hand for the page to count as edited.
        m->PageGrid.set(10, 2, 5); // a crotchet, as a mouse press would place it
        m->ChangesUnsaved = 1;
        QTest::mouseClick(m_editor->SaveIt, Qt::LeftButton);
        // Set before the click, which runs to its end, question included, before mouseClick
        // returns.
        m_dialogs.answers = {Dialogs::Answer::Yes};
        QTest::mouseClick(m_editor->ForwardPage, Qt::LeftButton);
        QCOMPARE(m_editor->LoadedFile->text(), QStringLiteral("Minuet02.txt"));
        // Page 2 must start blank and not carry over the crotchet of page 1.
        QCOMPARE(m->PageGrid.code(10, 2), 0);
        m->PageGrid.set(20, 3, 23);
        m->ChangesUnsaved = 1;
        QTest::mouseClick(m_editor->BackPage, Qt::LeftButton); // asks; the default answer saves
        QCOMPARE(m_editor->LoadedFile->text(), QStringLiteral("Minuet01.txt"));
        QCOMPARE(m->PageGrid.code(10, 2), 5);
        QTest::mouseClick(m_editor->ForwardPage, Qt::LeftButton);
        QCOMPARE(m->PageGrid.code(20, 3), 23);

        QCOMPARE(QDir(work).entryList(QDir::Files, QDir::Name),
                 (QStringList{"CantorixClear.txt", "CantorixHistory.txt", "CantorixSettings.txt",
                              "Minuet01.txt", "Minuet02.txt"}));
        for (const char* page : {"Minuet01.txt", "Minuet02.txt"})
            QCOMPARE(QFileInfo(page).size(), 8528);
        // Read into a separate grid, so the check rests on the file and not on what the module
        // still holds.
        PageGrid first;
        PageFile::read("Minuet01.txt", first);
        QCOMPARE(first.code(10, 2), 5);
    }

    void laterRunFillsTheHistoryBox() {
        FileAccess::writeText("CantorixClear.txt", "x\r\n");
        // The last line, /A, is the expected text of the box. The list is expected sorted, with
        // two of the three /A left, so five lines give four items and repeats are not all folded
        // into one.
        FileAccess::writeLines("CantorixHistory.txt", {"/B", "/A", "/A", "/C", "/A"});
        QVERIFY(start());
        QCOMPARE(m_chooser->historyItems(), (QStringList{"/A", "/A", "/B", "/C"}));
        QCOMPARE(m_chooser->Combo1->currentText(), QStringLiteral("/A"));
        QCOMPARE(m_chooser->Dir1->path(), FileAccess::workingFolder());
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    void historyOfMoreThanAHundredFolders() {
        FileAccess::writeText("CantorixClear.txt", "x\r\n");
        QStringList lines;
        // Zero padding gives /F001 to /F102, so sorting by name keeps the order of the numbers.
        // With room for 100, the first two lines drop out and /F003 to /F102 remain, which is
        // lines.mid(2).
        for (int i = 1; i <= 102; ++i)
            lines << QStringLiteral("/F%1").arg(i, 3, 10, QLatin1Char('0'));
        FileAccess::writeLines("CantorixHistory.txt", lines);
        QVERIFY(start());
        QCOMPARE(m->HistoryCount, 100.0);
        QCOMPARE(m_chooser->historyItems(), lines.mid(2));
        QCOMPARE(m_chooser->Combo1->currentText(), QStringLiteral("/F102"));
    }
};

CANTORIX_TEST(TestStartupChooser)
#include "test_startupchooser.moc"
