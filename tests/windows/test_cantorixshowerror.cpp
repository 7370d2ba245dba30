/*
 * Sends two failures through a UiFailureReporter and reads the window it brings up, then builds a
 * window alone to check its geometry, and last runs a table of line-end cases through
 * QtDialogs::screenText. The module carries state between test and reporter: the test puts a text
 * in ErrorContext before each showFailure call, and the first report is checked to have emptied
 * it. ScriptedDialogs stands in for real dialogs and counts the beeps.
 */
#include "score/cantorixmodule.h"
#include "windows/cantorixshowerror.h"
#include "shell/dialogs.h"
#include "support/scripteddialogs.h"
#include "shell/failure.h"
#include "windows/qtdialogs.h"
#include "windows/uifailurereporter.h"

#include "testmain.h"

#include <QTest>

// A Q_OBJECT class defined in a source file needs its generated code included in that same file,
// hence the .moc line at the end.
class TestCantorixShowError : public QObject {
    Q_OBJECT
private slots:
    void failureFillsTheWindow() {
        CantorixModule module;
        ScriptedDialogs dialogs;
        module.dialogs = &dialogs;
        UiFailureReporter reporter(module);
        // The window is made on demand: before the first failure there is none to ask for.
        QVERIFY(reporter.window() == nullptr);

        module.ErrorContext = QStringLiteral("/THEMES/WALTZ01.TXT");
        // A text that differs from the failure's own, so the check on Label2 shows that the window
        // takes its message from the Failure and not from what the module still holds.
        module.SystemMessage = QStringLiteral("left by start-up");
        reporter.showFailure(Failure(53, QStringLiteral("File not found")));

        CantorixShowError* w = reporter.window();
        QVERIFY(w != nullptr);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        QCOMPARE(w->windowTitle(), QStringLiteral("Cantorix Error Message"));
        QCOMPARE(w->Label2->text(), QStringLiteral("File not found"));
        QCOMPARE(w->Label3->text(), QStringLiteral("Error number 53"));
        QCOMPARE(w->Label7->text(), QStringLiteral("/THEMES/WALTZ01.TXT"));
        QCOMPARE(w->Label1->text(), QStringLiteral("File not found at stated location"));
        QCOMPARE(w->Label4->text(), QStringLiteral("SYSTEM MESSAGE"));
        QCOMPARE(w->Label5->text(), QStringLiteral("CANTORIX MESSAGE"));
        QCOMPARE(w->Label6->text(), QStringLiteral("Click OK to continue"));
        QCOMPARE(w->Exit->text(), QStringLiteral("OK"));
        QVERIFY(w->Label1->wordWrap());
        QCOMPARE(dialogs.beeps, 1);
        // One report uses the context up; otherwise a later failure that sets none would be shown
        // with this path.
        QVERIFY(module.ErrorContext.isEmpty());

        // OK only hides; the labels keep their texts.
        QTest::mouseClick(w->Exit, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->Label3->text(), QStringLiteral("Error number 53"));

        // The next failure brings the same window back with new texts.
        module.ErrorContext = QStringLiteral("Problem Trying to Change Drive");
        reporter.showFailure(Failure(71, QStringLiteral("Disk not ready")));
        QCOMPARE(reporter.window(), w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->Label2->text(), QStringLiteral("Disk not ready"));
        QCOMPARE(w->Label3->text(), QStringLiteral("Error number 71"));
        QCOMPARE(w->Label7->text(), QStringLiteral("Problem Trying to Change Drive"));
        // Label1 depends on the error number: 53 gave the text about the stated location, 71 gives
        // this one.
        QCOMPARE(w->Label1->text(), QStringLiteral("Drive not ready or your disk is corrupted"));
    }

    // Controls stand where the window's table puts them (twips / 15 = pixels).
    void layout() {
        CantorixShowError w;
        // At 15 twips to a pixel, 312 by 306 pixels stand for 4680 by 4590 twips.
        QCOMPARE(w.size(), QSize(312, 306));
        QCOMPARE(w.Exit->geometry(), QRect(256, 16, 41, 33));
        QCOMPARE(w.Shape1->geometry(), QRect(16, 8, 217, 97));
        QCOMPARE(w.Shape2->geometry(), QRect(16, 112, 217, 185));
        QCOMPARE(w.Label7->geometry(), QRect(24, 144, 201, 57));
        QCOMPARE(w.Label1->geometry(), QRect(32, 208, 185, 80));
        // The size has a fraction, which the whole-number pointSize could not show.
        QCOMPARE(w.Label4->font().pointSizeF(), 9.75);
        QVERIFY(w.Label1->alignment() & Qt::AlignHCenter);
    }

    void screenText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR") << "a\rb"
                            << "a\nb";
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a\nb";
        // The pair counts as one break in either order, so LF CR must not turn into two.
        QTest::newRow("LF CR") << "a\n\rb"
                               << "a\nb";
        QTest::newRow("LF") << "a\nb"
                            << "a\nb";
        QTest::newRow("two CR") << "a\r\rb"
                                << "a\n\nb";
        QTest::newRow("CR LF CR LF") << "a\r\n\r\nb"
                                     << "a\n\nb";
        // The first CR stands alone and the CR LF after it is one pair, which makes two breaks and
        // not three.
        QTest::newRow("CR CR LF") << "a\r\r\nb"
                                  << "a\n\nb";
        QTest::newRow("none") << "plain"
                              << "plain";
    }
    void screenText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(QtDialogs::screenText(text), shown);
    }
};

CANTORIX_TEST(TestCantorixShowError)
#include "test_cantorixshowerror.moc"
