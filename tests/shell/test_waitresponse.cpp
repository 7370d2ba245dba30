/*
 * Checks how a failure becomes the texts shown to the user. The table-driven test calls
 * WaitResponse directly on a fresh module for each row, while the other two send failures through
 * a recording reporter to see what one failure leaves for the next. The state that links them is
 * the module's ErrorContext and SystemMessage: both feed the texts, and both are empty again after
 * a call. A test must therefore set them before the failure it wants them to affect.
 */
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "support/scripteddialogs.h"
#include "shell/failure.h"
#include "support/recordingfailurereporter.h"
#include "shell/startup.h"
#include "shell/waitresponse.h"

#include "testmain.h"

#include <QTest>

namespace {
// Spelled out here rather than taken from Startup, so generalTextOnlyOnce also fails if the
// start-up wording changes.
const QString General = QStringLiteral(
    "This error has been intercepted by the PC System, not by Cantorix. If the problem persists please "
    "report its details and circumstances of it occurring to Merrowby at KVO");
const QString Corrupted = QStringLiteral("Drive not ready or your disk is corrupted");
const QString ReadOnly = QStringLiteral("Are you trying to write to a Read-Only disk?");
} // namespace

class TestWaitResponse : public QObject {
    Q_OBJECT
private slots:
    // "before" is the SystemMessage in place when the failure arrives, and "explanation" the text
    // expected to come out. An empty "before" stands for a run whose general text is already used
    // up.
    void explanations_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("explanation");

        // A context that does not begin with "problem" leaves the choice of explanation to the
        // error number.
        const QString path = QStringLiteral("/THEMES/WALTZ01.TXT");
        QTest::newRow("6") << 6 << path << General << "You appear to have found an excessively large number";
        QTest::newRow("68") << 68 << path << General << "Drive not ready";
        QTest::newRow("71") << 71 << path << QString() << "Drive not ready";
        QTest::newRow("53") << 53 << path << General << "File not found at stated location";
        QTest::newRow("57") << 57 << path << General << "There may be something wrong with your disk";
        QTest::newRow("70") << 70 << path << General << ReadOnly;
        QTest::newRow("75") << 75 << path << QString() << ReadOnly;
        QTest::newRow("76")
            << 76 << path << General
            << "File Path not found. If you are in Directory and the filter is On, click it Off";
        // 52 has no explanation of its own, so whatever SystemMessage holds comes through
        // unchanged, even when it is empty.
        QTest::newRow("52 keeps the general text") << 52 << path << General << General;
        QTest::newRow("52 after the general text was used") << 52 << path << QString() << QString();
        QTest::newRow("52 keeps a text left by an earlier step") << 52 << QString() << "Insert a disk"
                                                                 << "Insert a disk";
        // A context beginning with "problem" outranks the number: 76 would otherwise give the
        // "File Path not found" text, and 52 would keep the earlier message.
        QTest::newRow("76 changing folder")
            << 76 << "Problem Trying to Change Directory Path" << General << Corrupted;
        QTest::newRow("53 changing drive")
            << 53 << "Problem Trying to Change Drive" << QString() << Corrupted;
        QTest::newRow("lower-case problem") << 52 << "problem reading the list" << QString() << Corrupted;
        QTest::newRow("mixed-case problem") << 70 << "pRoBlEm" << General << Corrupted;
        // The word counts only at the very start, in any case and with all seven letters. Here it
        // comes third, so 53 gives its usual text; "Proble" and a leading blank fail to match in
        // the same way.
        QTest::newRow("problem later in the text")
            << 53 << "A Problem Trying to Change Drive" << General << "File not found at stated location";
        QTest::newRow("six letters only") << 52 << "Proble" << General << General;
        QTest::newRow("leading blank")
            << 76 << " Problem" << General
            << "File Path not found. If you are in Directory and the filter is On, click it Off";
    }
    void explanations() {
        QFETCH(int, number);
        QFETCH(QString, context);
        QFETCH(QString, before);
        QFETCH(QString, explanation);

        CantorixModule module;
        ScriptedDialogs dialogs;
        module.dialogs = &dialogs;
        module.ErrorContext = context;
        module.SystemMessage = before;

        const ErrorTexts texts = WaitResponse(module, Failure(number, QStringLiteral("what went wrong")));
        QCOMPARE(texts.explanation, explanation);
        QCOMPARE(texts.description, QStringLiteral("what went wrong"));
        QCOMPARE(texts.number, QStringLiteral("Error number ") + QString::number(number));
        // Compared with the fetched value, since the call has emptied the module's own copy.
        QCOMPARE(texts.context, context);
        QCOMPARE(dialogs.beeps, 1);
        QVERIFY(module.ErrorContext.isEmpty());
        QVERIFY(module.SystemMessage.isEmpty());
    }

    // The general text set by start-up goes with the first unexplained failure of a run only.
    void generalTextOnlyOnce() {
        CantorixModule module;
        ScriptedDialogs dialogs;
        module.dialogs = &dialogs;
        RecordingFailureReporter reporter(module);
        module.SystemMessage = Startup::GeneralSystemMessage;

        module.ErrorContext = QStringLiteral("first");
        reporter.showFailure(Failure(52, QStringLiteral("Bad file name or number")));
        // Only the context is set again. SystemMessage is left alone on purpose, so the second
        // failure shows whether the first used it up.
        module.ErrorContext = QStringLiteral("second");
        reporter.showFailure(Failure(52, QStringLiteral("Bad file name or number")));

        QCOMPARE(reporter.numbers, (QList<int>{52, 52}));
        QCOMPARE(reporter.shown.size(), 2);
        QCOMPARE(reporter.shown[0].explanation, General);
        QCOMPARE(reporter.shown[0].context, QStringLiteral("first"));
        QCOMPARE(reporter.shown[1].explanation, QString());
        QCOMPARE(reporter.shown[1].context, QStringLiteral("second"));
        QCOMPARE(reporter.shown[1].number, QStringLiteral("Error number 52"));
        QCOMPARE(dialogs.beeps, 2);
    }

    // An explained failure uses up the general text too: a later unexplained one shows nothing.
    void explainedFailureClearsGeneralText() {
        CantorixModule module;
        RecordingFailureReporter reporter(module);
        module.SystemMessage = Startup::GeneralSystemMessage;
        // This number has its own explanation and never shows the general text, yet the 52 that
        // follows must still find SystemMessage empty.
        reporter.showFailure(Failure::of(Failure::FileNotFound));
        reporter.showFailure(Failure(52, QStringLiteral("Bad file name or number")));
        QCOMPARE(reporter.shown[0].explanation, QStringLiteral("File not found at stated location"));
        QCOMPARE(reporter.shown[1].explanation, QString());
    }
};

CANTORIX_TEST(TestWaitResponse)
#include "test_waitresponse.moc"
