#include "support/controls.h"
#include "windows/drawscreen.h"

#include "editorfixture.h"
#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "support/recordingfailurereporter.h"
#include "support/writefaults.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

const QString ReadOnlyHint = QStringLiteral("Are you trying to write to a Read-Only disk?");

using WriteFaults::WriteProtection;

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A staff editor with a recording message window, a theme folder the unprivileged user can reach
// and, when asked, page 01 of a theme saved in it with one crotchet.
struct FaultEditor {
    QTemporaryDir dir;
    QString theme;
    EditorFixture f;
    RecordingFailureReporter failures{f.module};

    FaultEditor() {
        f.module.failures = &failures;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        theme = dir.filePath(QStringLiteral("theme"));
        QDir().mkpath(theme);
    }
    QString page(int n) const { return QDir(theme).filePath(QStringLiteral("WALTZ0%1.TXT").arg(n)); }
    // Places a crotchet (the palette's choice at start-up) in row 16 of a column.
    void placeNote(int column) { f.press(Qt::LeftButton, cellCentre(16, column)); }
};

} // namespace

// Faults of the disk under the page writer and reader: whatever happens, the message window says so,
// the file on disk stays as it was, and the edits in memory still count as unsaved.
class TestFaultsPageFile : public QObject {
    Q_OBJECT
private slots:
    void folderReadOnlyBetweenTwoSaves_data() {
        QTest::addColumn<bool>("fileToo");
        QTest::newRow("folder read-only") << false;
        QTest::newRow("folder and page file read-only") << true;
    }
    void folderReadOnlyBetweenTwoSaves() {
        QFETCH(bool, fileToo);
        FaultEditor e;
        e.f.selectPage(e.page(1));
        e.placeNote(10);
        e.f.screen->onSaveItClicked();
        QVERIFY(e.failures.numbers.isEmpty());
        const QByteArray first = bytesOf(e.page(1));
        QCOMPARE(first.size(), PageFile::FileBytes);

        e.placeNote(12);
        QCOMPARE(e.f.module.ChangesUnsaved, true);
        {
            WriteProtection readOnly(e.theme, fileToo ? e.page(1) : QString());
            QVERIFY2(readOnly.holds(), "the folder could not be made read-only");
            e.f.screen->onSaveItClicked();
        }
        QCOMPARE(e.failures.numbers, QList<int>{Failure::PermissionDenied});
        QCOMPARE(e.failures.shown[0].number, QStringLiteral("Error number 70"));
        QCOMPARE(e.failures.shown[0].explanation, ReadOnlyHint);
        QCOMPARE(bytesOf(e.page(1)), first);
        // No half-written or temporary file beside it.
        QCOMPARE(QDir(e.theme).entryList(QDir::Files | QDir::Hidden), QStringList{"WALTZ01.TXT"});
        QCOMPARE(e.f.module.ChangesUnsaved, true);
        QVERIFY(control<QLabel>(e.f.screen, "Label2")->isHidden());

        // Once the disk takes writes again, the same save keeps both notes.
        e.f.screen->onSaveItClicked();
        QCOMPARE(e.f.module.ChangesUnsaved, false);
        PageGrid saved;
        PageFile::read(e.page(1), saved);
        QCOMPARE(saved.code(16, 10), 5);
        QCOMPARE(saved.code(16, 12), 5);
    }

    // Closing the window with unsaved edits, Yes to the question and a save that fails: the window
    // stays open rather than dropping the edits.
    void closingWithFailedSaveStaysOpen() {
        FaultEditor e;
        e.f.selectPage(e.page(1));
        e.placeNote(10);
        e.f.screen->onSaveItClicked();
        const QByteArray first = bytesOf(e.page(1));
        e.placeNote(12);
        e.f.screen->show();
        e.f.dialogs.answers = {Dialogs::Answer::Yes};
        bool closed = true;
        {
            WriteProtection readOnly(e.theme);
            QVERIFY(readOnly.holds());
            closed = e.f.screen->close();
        }
        QVERIFY(!closed);
        QVERIFY(e.f.screen->isVisible());
        QCOMPARE(e.f.dialogs.shown.size(), 1);
        QCOMPARE(e.f.dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(e.failures.numbers, QList<int>{Failure::PermissionDenied});
        QCOMPARE(bytesOf(e.page(1)), first);
        QCOMPARE(e.f.module.ChangesUnsaved, true);
        QCOMPARE(e.f.module.PageGrid.code(16, 12), 5);
    }

    // The selected page's file has become a folder: saving reports it and the folder keeps what it holds.
    void saveOntoFolderOfSameName() {
        FaultEditor e;
        QDir().mkpath(e.page(1));
        const QString inside = QDir(e.page(1)).filePath(QStringLiteral("keep.txt"));
        FileAccess::writeText(inside, QStringLiteral("kept\r\n"));
        e.f.selectPage(e.page(1));
        e.placeNote(10);
        e.f.screen->onSaveItClicked();
        QCOMPARE(e.failures.numbers, QList<int>{Failure::PathFileAccess});
        QCOMPARE(e.failures.shown[0].explanation, ReadOnlyHint);
        QVERIFY(QFileInfo(e.page(1)).isDir());
        QCOMPARE(bytesOf(inside), QByteArray("kept\r\n"));
        QCOMPARE(QDir(e.theme).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(e.f.module.ChangesUnsaved, true);
        QCOMPARE(e.f.module.PageGrid.code(16, 10), 5);
    }

    // The neighbour page is a folder: the page buttons report it and the page on screen stays selected
    // and loaded.
    void neighbourPageIsFolder_data() {
        QTest::addColumn<bool>("forward");
        QTest::newRow("next page") << true;
        QTest::newRow("previous page") << false;
    }
    void neighbourPageIsFolder() {
        QFETCH(bool, forward);
        FaultEditor e;
        const int here = forward ? 1 : 2;
        const int there = forward ? 2 : 1;
        PageGrid grid;
        grid.writeRowLabels();
        grid.set(16, 10, 5);
        PageFile::write(e.page(here), grid, {1, 2, 1, 2});
        QDir().mkpath(e.page(there));
        e.f.selectPage(e.page(here));
        e.f.screen->LoadPage();
        QCOMPARE(e.f.module.PageGrid.code(16, 10), 5);

        if (forward)
            e.f.screen->onForwardPageClicked();
        else
            e.f.screen->onBackPageClicked();
        QCOMPARE(e.failures.numbers, QList<int>{Failure::PathFileAccess});
        QCOMPARE(e.failures.shown[0].context, e.page(there));
        // No offer to make the page: it is there, only unusable.
        QVERIFY(e.f.dialogs.shown.isEmpty());
        QCOMPARE(e.f.module.selectedPath(), e.page(here));
        QCOMPARE(control<QLabel>(e.f.screen, "LoadedFile")->text(), FileAccess::nameOf(e.page(here)));
        QCOMPARE(e.f.module.PageGrid.code(16, 10), 5);
        QVERIFY(QFileInfo(e.page(there)).isDir());
    }

    // A 10 MB page file loads to its end or to row 122, whichever comes first; rows beyond keep
    // what they held.
    void tenMegabytePage_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<int>>("cells"); // row, column, value, ...
        const qsizetype tenMB = 10 * 1024 * 1024;
        QByteArray rows;
        for (int k = 0; rows.size() < tenMB; ++k)
            rows += "C1 0 " + QByteArray::number(10 + k % 89) + QByteArray(66, ' ') + "#  " +
                    QByteArray::number(k) + " \r\n";
        QTest::newRow("row lines") << rows << QList<int>{0, 2, 10, 88, 2, 98, 89, 2, 10, 122, 2, 43};
        QTest::newRow("one line without an end")
            << "C1 0 42" + QByteArray(tenMB, '7') << QList<int>{0, 2, 42, 0, 3, 77, 0, 38, 77, 1, 2, 0};
        QByteArray blanks;
        while (blanks.size() < tenMB)
            blanks += "      \r\n";
        QTest::newRow("blank lines, then one row") << blanks + "C1 0 10\r\n" << QList<int>{0, 2, 10, 1, 2, 0};
    }
    void tenMegabytePage() {
        QFETCH(QByteArray, body);
        QFETCH(QList<int>, cells);
        FaultEditor e;
        FileAccess::writeBytes(e.page(1), "Clefs=GCGC\r\n\r\n" + body);
        e.f.module.PageGrid.set(PageFile::LastReadRow + 1, 2, 77);
        e.f.selectPage(e.page(1));
        e.f.screen->LoadPage();
        QCOMPARE(control<QLabel>(e.f.screen, "LoadedFile")->text(), QStringLiteral("WALTZ01.TXT"));
        for (qsizetype i = 0; i + 2 < cells.size(); i += 3)
            QCOMPARE(e.f.module.PageGrid.code(cells[i], cells[i + 1]), cells[i + 2]);
        QCOMPARE(e.f.module.PageGrid.code(PageFile::LastReadRow + 1, 2), 77);
        QCOMPARE(e.f.module.ChangesUnsaved, false);
        QVERIFY(e.failures.numbers.isEmpty());
    }
};

CANTORIX_TEST(TestFaultsPageFile)
#include "test_faults_pagefile.moc"
