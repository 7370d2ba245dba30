// Start-up's steps on the real chooser: its lists at the working folder and its history box.
#include "files/cantorixdir.h"
#include "shell/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/fileaccess.h"
#include "shell/startup.h"

#include "testmain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Each test first lays the files it needs in the current folder, then calls start() once and looks
// at the chooser, the module and the history file.
class TestStartupChooser : public QObject {
    Q_OBJECT
    QString m_oldCurrent;
    std::unique_ptr<QTemporaryDir> m_work;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<CantorixModule> m;
    // The chooser is built on *m, so it is declared after the module and destroyed before it.
    std::unique_ptr<CantorixDir> m_chooser;

    // Builds the chooser, then runs Startup::run with hooks that pass each step on to it. The
    // hooks look up m_chooser when they are called, so it has to exist before the run.
    bool start() {
        m_chooser = std::make_unique<CantorixDir>(*m);
        StartupHooks hooks;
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
        // The tests name their files without a folder, so this step keeps them inside the
        // temporary folder.
        QVERIFY(QDir::setCurrent(m_work->path()));
        m_dialogs = ScriptedDialogs{};
        m = std::make_unique<CantorixModule>();
        m->dialogs = &m_dialogs;
    }
    void cleanup() {
        m_chooser.reset();
        // The process leaves the temporary folder before QTemporaryDir removes it, as some systems
        // refuse to delete a current folder.
        QDir::setCurrent(m_oldCurrent);
        m_work.reset();
    }

    void firstRunLeavesTheHistoryBoxEmpty() {
        QVERIFY(start());
        QCOMPARE(m_chooser->Dir1->path(), FileAccess::workingFolder());
        QCOMPARE(m_chooser->File1->path(), FileAccess::workingFolder());
        QVERIFY(m_chooser->historyItems().isEmpty());
        QVERIFY(m_chooser->Combo1->currentText().isEmpty());
        QCOMPARE(m->HistoryCount, 0.0);
        QCOMPARE(FileAccess::readLines("CantorixHistory.txt"), QStringList{FileAccess::workingFolder()});
    }

    void laterRunFillsTheHistoryBox() {
        FileAccess::writeText("CantorixClear.txt", "x\r\n");
        FileAccess::writeLines("CantorixHistory.txt", {"/B", "/A", "/A", "/C", "/A"});
        QVERIFY(start());
        // The five lines give four sorted items: one "/A" is gone from the list and the box's text
        // shows the file's last line, "/A".
        QCOMPARE(m_chooser->historyItems(), (QStringList{"/A", "/A", "/B", "/C"}));
        QCOMPARE(m_chooser->Combo1->currentText(), QStringLiteral("/A"));
        QCOMPARE(m_chooser->Dir1->path(), FileAccess::workingFolder());
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    void historyOfMoreThanAHundredFolders() {
        FileAccess::writeText("CantorixClear.txt", "x\r\n");
        QStringList lines;
        // Numbers are padded to three digits, so that sorting by text keeps them in number order.
        for (int i = 1; i <= 102; ++i)
            lines << QStringLiteral("/F%1").arg(i, 3, 10, QLatin1Char('0'));
        FileAccess::writeLines("CantorixHistory.txt", lines);
        QVERIFY(start());
        QCOMPARE(m->HistoryCount, 100.0);
        // The first two lines, /F001 and /F002, are dropped; /F003 to /F102 make the hundred
        // items.
        QCOMPARE(m_chooser->historyItems(), lines.mid(2));
        QCOMPARE(m_chooser->Combo1->currentText(), QStringLiteral("/F102"));
    }
};

CANTORIX_TEST(TestStartupChooser)
#include "test_startupchooser.moc"
