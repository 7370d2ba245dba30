/*
 * Checks how stepping to the previous or next page moves the selection, and which dialogs,
 * failures and editor steps go with it. A neighbour has the same name with its two-digit number
 * one lower or higher. previousPage and nextPage work on the selection in a CantorixModule, call
 * back into the editor through EditorSteps and return an Outcome. Here the editor, the dialogs and
 * the failure window are recorders, and the pages are empty files in one temporary folder. The
 * tests share that folder and the module, so init has to reset them before each test.
 */
#include "score/pagenavigation.h"

#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "support/scripteddialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Keeps the number of each failure instead of opening a window, so a test can tell a reported
// failure from a silent outcome.
struct KeptFailures : FailureReporter {
    QList<int> numbers;
    void showFailure(const Failure& f) override { numbers.append(f.number()); }
};

// Stands in for the staff editor: records which of its steps the navigation ran.
struct Editor {
    // One list for all the steps, so comparing it checks their order as well as which ran. The
    // lambdas hold this, so an Editor must outlive the steps made from it and stay where it is.
    QStringList calls;
    bool saveFails = false;
    PageNavigation::EditorSteps steps() {
        PageNavigation::EditorSteps s;
        s.askUnsavedChanges = [this] {
            calls << "ask";
            // Thrown after the call is recorded, so a failed save still shows as "ask".
            if (saveFails) throw Failure::of(Failure::PermissionDenied);
        };
        s.showSelectedName = [this] { calls << "show"; };
        s.loadPage = [this] { calls << "load"; };
        s.makePage = [this](const QString& stem) { calls << "make " + stem; };
        return s;
    }
};
} // namespace

class TestPageNavigation : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The module holds pointers to these two recorders; declared before it, they are destroyed
    // after it.
    ScriptedDialogs m_dialogs;
    KeptFailures m_failures;
    CantorixModule m;

    // An empty file is enough, because the load step is only recorded and the page is not read.
    void touch(const QString& name) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Sets up a page that is both selected and loaded: WorkFilePath equals the selected path.
    // noPageLoadedYet leaves that last part out.
    void select(const QString& name) {
        m.selectedName() = name;
        m.selectedPath() = QDir::toNativeSeparators(m_dir.filePath(name));
        m.WorkFilePath = m.selectedPath();
    }

private slots:
    // The two characters before the extension are the number, and letters there count as 0: SONG
    // gives SO-1 and SO01. A stem of one letter has no prefix left, so A gives -1 and 01.
    void neighbourNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::newRow("middle") << "THEME03.TXT"
                                << "THEME02.TXT"
                                << "THEME04.TXT";
        // Number 1 has no previous name; the empty string is what says so.
        QTest::newRow("first") << "THEME01.TXT"
                               << ""
                               << "THEME02.TXT";
        QTest::newRow("into tens") << "THEME09.TXT"
                                   << "THEME08.TXT"
                                   << "THEME10.TXT";
        // 99 + 1 keeps its last two digits, so the next name goes round to 00 and does not grow
        // longer.
        QTest::newRow("last") << "THEME99.TXT"
                              << "THEME98.TXT"
                              << "THEME00.TXT";
        QTest::newRow("no digits") << "SONG.TXT"
                                   << "SO-1.TXT"
                                   << "SO01.TXT";
        QTest::newRow("small extension kept") << "waltz05.txt"
                                              << "waltz04.txt"
                                              << "waltz06.txt";
        QTest::newRow("short") << "A.TXT"
                               << "-1.TXT"
                               << "01.TXT";
    }
    void neighbourNames() {
        QFETCH(QString, name);
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QCOMPARE(PageNavigation::previousName(name), previous);
        QCOMPARE(PageNavigation::nextName(name), next);
    }

    // Qt Test runs this before each test function and, for those with data, before each row.
    void init() {
        QVERIFY(m_dir.isValid());
        m = CantorixModule{};
        m_dialogs = ScriptedDialogs{};
        m_failures.numbers.clear();
        // The reset above replaces the whole module, pointers included, so both recorders have to
        // be attached again after it.
        m.dialogs = &m_dialogs;
        m.failures = &m_failures;
        m.StartFolder = QDir::toNativeSeparators(m_dir.path());
        m.SelIndex = 0;
        // QDir::Files leaves folders out, so a test that makes a folder has to remove it itself.
        for (const QString& e : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(e));
    }

    void noPageSelectedStopsBothSteps_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("start-up text") << "No File Selected Yet";
    }
    void noPageSelectedStopsBothSteps() {
        QFETCH(QString, path);
        m.selectedPath() = path;
        Editor editor;
        QCOMPARE(PageNavigation::previousPage(m, editor.steps()), PageNavigation::Outcome::Stopped);
        QCOMPARE(PageNavigation::nextPage(m, editor.steps()), PageNavigation::Outcome::Stopped);
        QVERIFY(editor.calls.isEmpty());
        // One message and one beep for each of the two steps, and no call into the editor.
        QCOMPARE(m_dialogs.shown.size(), 2);
        for (const auto& s : m_dialogs.shown) {
            QCOMPARE(s.text, QStringLiteral("No File Selected Yet\r\nSelect one via DIR button"));
            QCOMPARE(s.icon, Dialogs::Icon::Information);
        }
        QCOMPARE(m_dialogs.beeps, 2);
    }

    // Next asks about unsaved changes before it sees that no page was loaded; Previous does not.
    void noPageLoadedYet() {
        // Selected but not loaded: WorkFilePath stays as init left it, which is why select is not
        // used here.
        m.selectedPath() = QDir::toNativeSeparators(m_dir.filePath("THEME02.TXT"));
        m.selectedName() = "THEME02.TXT";
        Editor editor;
        QCOMPARE(PageNavigation::previousPage(m, editor.steps()), PageNavigation::Outcome::Stopped);
        QCOMPARE(editor.calls, QStringList{});
        QCOMPARE(PageNavigation::nextPage(m, editor.steps()), PageNavigation::Outcome::Stopped);
        QCOMPARE(editor.calls, QStringList{"ask"});
    }

    void previousOnFirstPageAsksThenStops() {
        touch("THEME01.TXT");
        // With THEME00 on disk, the stop must come from the number 1 and not from a missing file.
        touch("THEME00.TXT");
        select("THEME01.TXT");
        Editor editor;
        QCOMPARE(PageNavigation::previousPage(m, editor.steps()), PageNavigation::Outcome::Stopped);
        QCOMPARE(editor.calls, (QStringList{"ask", "show"}));
        QCOMPARE(m.selectedName(), QStringLiteral("THEME01.TXT"));
    }

    void movesToExistingNeighbours() {
        touch("THEME02.TXT");
        touch("THEME03.TXT");
        touch("THEME04.TXT");
        select("THEME03.TXT");
        Editor editor;
        QCOMPARE(PageNavigation::nextPage(m, editor.steps()), PageNavigation::Outcome::Moved);
        QCOMPARE(m.selectedName(), QStringLiteral("THEME04.TXT"));
        QCOMPARE(m.selectedPath(), QDir::toNativeSeparators(m_dir.filePath("THEME04.TXT")));
        // The whole list is compared, so one more or one fewer "show" fails here, as does a load
        // that comes before them.
        QCOMPARE(editor.calls, (QStringList{"ask", "show", "show", "load"}));
        // The recorded load step leaves the module alone, so the test marks THEME04 as loaded
        // itself. The two steps back then go from 04 to 03 and from 03 to 02, the second starting
        // from the name the first one selected.
        m.WorkFilePath = m.selectedPath();
        QCOMPARE(PageNavigation::previousPage(m, editor.steps()), PageNavigation::Outcome::Moved);
        QCOMPARE(PageNavigation::previousPage(m, editor.steps()), PageNavigation::Outcome::Moved);
        QCOMPARE(m.selectedName(), QStringLiteral("THEME02.TXT"));
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    // Page files are matched without regard to case, on any file system.
    void neighbourFoundIgnoringCase() {
        touch("waltz01.txt");
        touch("Waltz02.TXT");
        m.selectedName() = "WALTZ01.TXT";
        // The folder part is put in capitals too, so the match has to ignore case along the path
        // and not just in the file name.
        m.selectedPath() = QDir::toNativeSeparators(m_dir.path().toUpper() + "/WALTZ01.TXT");
        m.WorkFilePath = m.selectedPath();
        Editor editor;
        QCOMPARE(PageNavigation::nextPage(m, editor.steps()), PageNavigation::Outcome::Moved);
        // The selection keeps its own spelling with the new number; resolve is what finds the name
        // as it stands on disk.
        QCOMPARE(m.selectedName(), QStringLiteral("WALTZ02.TXT"));
        QCOMPARE(FileAccess::nameOf(FileAccess::resolve(m.selectedPath())), QStringLiteral("Waltz02.TXT"));
    }

    // Going back to a page that does not exist leaves the selection where it was and says nothing,
    // whereas going forward offers to make the page.
    void previousIntoMissingPageIsSilent() {
        touch("THEME03.TXT");
        select("THEME03.TXT");
        Editor editor;
        QCOMPARE(PageNavigation::previousPage(m, editor.steps()), PageNavigation::Outcome::Missing);
        QCOMPARE(m.selectedName(), QStringLiteral("THEME03.TXT"));
        QVERIFY(m_dialogs.shown.isEmpty());
        QVERIFY(m_failures.numbers.isEmpty());
        QVERIFY(!editor.calls.contains("load"));
    }

    void nextIntoMissingPage_data() {
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::addColumn<bool>("made");
        QTest::newRow("yes") << Dialogs::Answer::Yes << true;
        QTest::newRow("no") << Dialogs::Answer::No << false;
        QTest::newRow("cancel") << Dialogs::Answer::Cancel << false;
    }
    void nextIntoMissingPage() {
        QFETCH(Dialogs::Answer, answer);
        QFETCH(bool, made);
        touch("THEME04.TXT");
        select("THEME04.TXT");
        m_dialogs.answers = {answer};
        Editor editor;
        QCOMPARE(PageNavigation::nextPage(m, editor.steps()),
                 made ? PageNavigation::Outcome::Made : PageNavigation::Outcome::Missing);
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown[0].text, QStringLiteral("Do you wish to created a new page?"));
        QCOMPARE(m_dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
        QCOMPARE(m_dialogs.shown[0].buttons, Dialogs::Buttons::YesNoCancel);
        // The question does not beep, unlike the message for no selected page.
        QCOMPARE(m_dialogs.beeps, 0);
        // The make step gets the stem without its extension: THEME05, not THEME05.TXT.
        QCOMPARE(editor.calls.contains("make THEME05"), made);
        QVERIFY(!editor.calls.contains("load"));
        // Holds for Yes as well: nextPage does not leave the new page selected, and the recorded
        // make step changes nothing.
        QCOMPARE(m.selectedName(), QStringLiteral("THEME04.TXT"));
    }

    // A neighbour that is a folder is a failure of its own, not a missing page.
    void otherFailuresGoToTheMessageWindow() {
        touch("THEME03.TXT");
        QVERIFY(QDir(m_dir.path()).mkdir("THEME02.TXT"));
        select("THEME03.TXT");
        Editor editor;
        QCOMPARE(PageNavigation::previousPage(m, editor.steps()), PageNavigation::Outcome::Failed);
        QCOMPARE(m_failures.numbers, QList<int>{Failure::PathFileAccess});
        // The context names the neighbour that was tried, while the selection stays on the page
        // before the step.
        QCOMPARE(m.ErrorContext, QDir::toNativeSeparators(m_dir.filePath("THEME02.TXT")));
        QCOMPARE(m.selectedName(), QStringLiteral("THEME03.TXT"));
        // Left behind, this folder would be met by later tests that step back from THEME03 or
        // create a THEME02 file.
        QDir(m_dir.path()).rmdir("THEME02.TXT");
    }

    void failedSaveEndsTheStep() {
        touch("THEME03.TXT");
        // The neighbour exists, so nothing but the failed save can end the step.
        touch("THEME04.TXT");
        select("THEME03.TXT");
        Editor editor;
        editor.saveFails = true;
        QCOMPARE(PageNavigation::nextPage(m, editor.steps()), PageNavigation::Outcome::Failed);
        QCOMPARE(m_failures.numbers, QList<int>{Failure::PermissionDenied});
        // After the throw neither "show" nor "load" runs, so the page with the unsaved changes is
        // not replaced by the next one.
        QCOMPARE(editor.calls, QStringList{"ask"});
        QCOMPARE(m.selectedName(), QStringLiteral("THEME03.TXT"));
    }
};

CANTORIX_TEST(TestPageNavigation)
#include "test_pagenavigation.moc"
