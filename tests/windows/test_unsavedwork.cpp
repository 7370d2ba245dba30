// The staff editor keeps its unsaved page beside the program a little after each edit, drops it when
// nothing is left unsaved, and at the next start offers it back.
#include "keyfixture.h"
#include "support/controls.h"

#include "score/pageedits.h"
#include "score/pagefile.h"
#include "score/pagenavigation.h"
#include "score/pagerecovery.h"

#include "support/gridcells.h"
#include "support/recordingfailurereporter.h"
#include "support/workingfolder.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace GridCells;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A working folder of its own, a theme folder with THEME01 (a crotchet in column 5) and an editor.
struct Session {
    TemporaryWorkingFolder work;
    QTemporaryDir themeDir;
    KeyFixture f;
    RecordingFailureReporter failures{f.module};

    Session() {
        f.module.failures = &failures;
        PageFile::write(page(), pageOf({{16, 5, 5}}), {1, 2, 1, 2});
    }
    QString page() const { return themeDir.filePath(QStringLiteral("THEME01.TXT")); }
    QString keptFile() const { return work.path() + QStringLiteral("/CantorixUnsaved.txt"); }
    bool kept() const { return QFile::exists(keptFile()); }
    void open() {
        f.selectPage(page());
        f.screen->LoadPage();
    }
};

} // namespace

class TestUnsavedWork : public QObject {
    Q_OBJECT
private slots:
    // An edit starts the wait; the edits after it do not restart it, so steady typing is kept too.
    void anEditIsKeptSoon() {
        Session s;
        s.open();
        QVERIFY(!s.f.screen->keepTimer().isActive());
        s.f.type("C");
        QVERIFY(s.f.screen->keepTimer().isActive());
        QVERIFY(s.f.screen->keepTimer().interval() <= 5000);
        QTest::qWait(30);
        const int left = s.f.screen->keepTimer().remainingTime();
        s.f.type("D");
        QVERIFY(s.f.screen->keepTimer().remainingTime() <= left);
        QVERIFY(!s.kept());

        s.f.screen->keepUnsavedWork();
        QVERIFY(s.kept());
        const UnsavedPage unsaved = PageRecovery::read();
        QCOMPARE(unsaved.path, s.page());
        QCOMPARE(unsaved.name, QString("THEME01.TXT"));
        QCOMPARE(unsaved.page, PageFile::format(s.f.module.PageGrid, s.f.module.StaffClef));
        QVERIFY(qAbs(unsaved.edited.secsTo(QDateTime::currentDateTimeUtc())) < 60);
        // Nothing beside the theme.
        QCOMPARE(QDir(s.themeDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"THEME01.TXT"});
    }

    // Whatever leaves nothing unsaved leaves no kept page.
    void nothingUnsavedKeepsNothing_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<std::function<void(Session&)>>("step");
        QTest::newRow("Save It") << "C D" << std::function<void(Session&)>([](Session& s) {
            QTest::mouseClick(control<QPushButton>(s.f.screen, "SaveIt"), Qt::LeftButton);
        });
        QTest::newRow("undone to the saved page") << "C D" << std::function<void(Session&)>([](Session& s) {
            s.f.type("Ctrl+Z Ctrl+Z");
            s.f.screen->keepUnsavedWork();
        });
        QTest::newRow("No at the close question") << "C" << std::function<void(Session&)>([](Session& s) {
            s.f.dialogs.answers = {Dialogs::Answer::No};
            QVERIFY(s.f.screen->close());
        });
        QTest::newRow("Yes at the close question") << "C" << std::function<void(Session&)>([](Session& s) {
            s.f.dialogs.answers = {Dialogs::Answer::Yes};
            QVERIFY(s.f.screen->close());
            QCOMPARE(PageFile::read(s.page(), s.f.module.PageGrid), PageGrid::PageRows);
        });
        QTest::newRow("No, then the next page made") << "C" << std::function<void(Session&)>([](Session& s) {
            PageFile::write(s.themeDir.filePath("THEME02.TXT"), pageOf({}), {1, 2, 1, 2});
            s.f.dialogs.answers = {Dialogs::Answer::No};
            QTest::mouseClick(control<QPushButton>(s.f.screen, "ForwardPage"), Qt::LeftButton);
            QCOMPARE(control<QLabel>(s.f.screen, "LoadedFile")->text(), QString("THEME02.TXT"));
        });
    }
    void nothingUnsavedKeepsNothing() {
        QFETCH(QString, keys);
        QFETCH(std::function<void(Session&)>, step);
        Session s;
        s.open();
        s.f.type(keys);
        s.f.screen->keepUnsavedWork();
        QVERIFY(s.kept());
        step(s);
        QVERIFY(!s.kept());
        QVERIFY(!s.f.screen->keepTimer().isActive());
        QVERIFY(s.failures.numbers.isEmpty());
    }

    // An editor drops only the page it kept: one that never offered the file (the snapshot tool's,
    // a second program in the folder) leaves it for the next start.
    void anotherRunsPageIsLeftAlone() {
        Session s;
        const UnsavedPage other{s.page(), "THEME01.TXT", QDateTime::currentDateTimeUtc(),
                                PageFile::format(pageOf({{13, 6, 5}}), {1, 2, 1, 2})};
        PageRecovery::keep(other);
        s.open();
        s.f.type("C Ctrl+Z");
        s.f.screen->keepUnsavedWork();
        QTest::mouseClick(control<QPushButton>(s.f.screen, "SaveIt"), Qt::LeftButton);
        QVERIFY(s.f.screen->close());
        QCOMPARE(PageRecovery::read(), other);
    }

    // Notes written before a page was chosen are kept the same way, also when DIR was left without
    // choosing one (the selection's slot is then empty).
    void notesBeforeAPageAreKept_data() {
        QTest::addColumn<bool>("dirLeft");
        QTest::newRow("as started") << false;
        QTest::newRow("DIR left without a page") << true;
    }
    void notesBeforeAPageAreKept() {
        QFETCH(bool, dirLeft);
        Session s;
        if (dirLeft) {
            s.f.module.SelIndex = 0;
            QVERIFY(s.f.module.selectedPath().isEmpty());
        }
        s.f.type("C E");
        s.f.screen->keepUnsavedWork();
        const UnsavedPage unsaved = PageRecovery::read();
        QCOMPARE(unsaved.path, PageNavigation::NoFileSelectedText);
        QVERIFY(!unsaved.onPage());
        QCOMPARE(unsaved.page, PageFile::format(s.f.module.PageGrid, s.f.module.StaffClef));

        // The next start gives them back as they were: unfiled.
        EditorFixture next;
        RecordingFailureReporter failures(next.module);
        next.module.failures = &failures;
        next.screen->offerUnsavedWork();
        QCOMPARE(next.dialogs.shown.size(), 1);
        QVERIFY(failures.numbers.isEmpty());
        QCOMPARE(filledCells(next.module.PageGrid), filledCells(s.f.module.PageGrid));
        QVERIFY(next.screen->edits().hasUnfiledEdits());
    }

    // Restored (the default answer), the page shows with its edits, unsaved; Save It writes it, byte
    // for byte what the editor kept, and undoing goes back to the page as saved.
    void restored_data() {
        QTest::addColumn<bool>("pageFileThere");
        QTest::newRow("the page file there") << true;
        QTest::newRow("the page file gone") << false;
    }
    void restored() {
        QFETCH(bool, pageFileThere);
        Session s;
        const QByteArray saved = bytesOf(s.page());
        UnsavedPage unsaved{s.page(), "THEME01.TXT", QDateTime(QDate(2027, 1, 2), QTime(5, 24, 36)),
                            PageFile::format(pageOf({{16, 5, 5}, {13, 6, 5}, {12, 7, 37}}), {1, 2, 1, 2})};
        PageRecovery::keep(unsaved);
        if (!pageFileThere) QVERIFY(QFile::remove(s.page()));

        s.f.screen->offerUnsavedWork();
        QCOMPARE(s.f.dialogs.shown.size(), 1);
        QCOMPARE(s.f.dialogs.shown[0].text, PageRecovery::questionText(unsaved));
        QCOMPARE(s.f.dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(s.f.dialogs.shown[0].defaultAnswer, Dialogs::Answer::Yes);
        QVERIFY(s.failures.numbers.isEmpty());

        QCOMPARE(filledCells(s.f.module.PageGrid), (Cells{{16, 5, 5}, {13, 6, 5}, {12, 7, 37}}));
        QCOMPARE(control<QLabel>(s.f.screen, "LoadedFile")->text(), QString("THEME01.TXT"));
        QCOMPARE(s.f.module.selectedPath(), s.page());
        QCOMPARE(s.f.module.ChangesUnsaved, true);
        QVERIFY(!s.f.screen->edits().stack().isClean());
        QVERIFY(!control<QPushButton>(s.f.screen, "SaveIt")->isHidden());
        QVERIFY(s.kept()); // until it is saved

        if (pageFileThere) {
            s.f.type("Ctrl+Z");
            QCOMPARE(filledCells(s.f.module.PageGrid), (Cells{{16, 5, 5}}));
            QCOMPARE(s.f.module.ChangesUnsaved, false);
            s.f.type("Ctrl+Y");
        }
        QTest::mouseClick(control<QPushButton>(s.f.screen, "SaveIt"), Qt::LeftButton);
        QCOMPARE(bytesOf(s.page()), unsaved.page);
        QVERIFY(bytesOf(s.page()) != saved);
        QVERIFY(!s.kept());
        QCOMPARE(s.f.module.ChangesUnsaved, false);
    }

    void restoredBeforeAPage() {
        Session s;
        const UnsavedPage unsaved{PageNavigation::NoFileSelectedText, QString(),
                                  QDateTime::currentDateTimeUtc(),
                                  PageFile::format(pageOf({{13, 2, 5}}), {1, 2, 1, 2})};
        PageRecovery::keep(unsaved);
        s.f.screen->offerUnsavedWork();
        QCOMPARE(filledCells(s.f.module.PageGrid), (Cells{{13, 2, 5}}));
        QCOMPARE(s.f.module.selectedPath(), PageNavigation::NoFileSelectedText);
        // Unfiled as before the end: the chooser asks before a page is loaded over them.
        QCOMPARE(s.f.module.ChangesUnsaved, false);
        QVERIFY(s.f.screen->edits().hasUnfiledEdits());
    }

    // No throws the kept page away and leaves the editor as it starts.
    void declined() {
        Session s;
        PageRecovery::keep({s.page(), "THEME01.TXT", QDateTime::currentDateTimeUtc(),
                            PageFile::format(pageOf({{13, 6, 5}}), {1, 2, 1, 2})});
        s.f.dialogs.answers = {Dialogs::Answer::No};
        s.f.screen->offerUnsavedWork();
        QCOMPARE(s.f.dialogs.shown.size(), 1);
        QVERIFY(!s.kept());
        QVERIFY(filledCells(s.f.module.PageGrid).isEmpty());
        QCOMPARE(s.f.module.selectedPath(), PageNavigation::NoFileSelectedText);
        QCOMPARE(s.f.screen->edits().stack().count(), 0);
    }

    // No kept page: no question, nothing written.
    void nothingKept() {
        Session s;
        s.f.screen->offerUnsavedWork();
        QVERIFY(s.f.dialogs.shown.isEmpty());
        QVERIFY(QDir(s.work.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // A damaged file is told, named, and set aside; the editor starts as ever.
    void damagedIsToldAndSetAside() {
        Session s;
        {
            QFile f(s.keptFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Cantorix unsaved page 1\r\npath=/t/A01.TXT\r\nna");
        }
        s.f.screen->offerUnsavedWork();
        QVERIFY(s.f.dialogs.shown.isEmpty());
        QCOMPARE(s.failures.numbers.size(), 1);
        const ErrorTexts& told = s.failures.shown[0];
        QCOMPARE(told.context, s.keptFile());
        QCOMPARE(told.description,
                 QString("The unsaved work of the last run is not restored: line 3: the file ends "
                         "before its page. Set aside as CantorixUnsaved.damaged.txt."));
        QVERIFY(!s.kept());
        QCOMPARE(bytesOf(s.work.path() + "/CantorixUnsaved.damaged.txt"),
                 QByteArray("Cantorix unsaved page 1\r\npath=/t/A01.TXT\r\nna"));
        QVERIFY(filledCells(s.f.module.PageGrid).isEmpty());
    }
};

CANTORIX_TEST(TestUnsavedWork)
#include "test_unsavedwork.moc"
