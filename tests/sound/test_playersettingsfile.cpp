/*
 * Checks how the player settings are kept in a small text file of "name = value" lines. Each test
 * works in a temporary folder of its own, because the file name is relative to the current one.
 * PlayerSettingsFile hands out values through settings() and stores new ones through change();
 * trouble in reading goes to the reporter hung on the ShellState, trouble in writing is thrown. A
 * test that expects a report, or none, must therefore set state.failures before it asks for the
 * settings.
 */
#include "support/recordingfailurereporter.h"
#include "support/workingfolder.h"
#include "testmain.h"

#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/shellstate.h"
#include "sound/playersettingsfile.h"

#include <QTest>

// Lets the test tables below carry PlayerSettings as a column and QFETCH take it out again.
Q_DECLARE_METATYPE(PlayerSettings)

namespace {

// Each value differs from its default, so a setting lost in writing or reading shows up in a
// comparison. The fractions are exact in binary, so they can be compared for equality after
// passing through text.
PlayerSettings changed() {
    PlayerSettings s;
    s.tempo = 96.5;
    s.restLength = 0.5;
    s.tuningTime = 3.25;
    s.voiceLimit = 4;
    s.hearNotes = false;
    return s;
}

// Hidden files are listed too, so a leftover whose name starts with a dot would also be noticed.
QStringList filesHere() {
    return QDir::current().entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// CantorixPlayer.txt in the working folder.
class TestPlayerSettingsFile : public QObject {
    Q_OBJECT
private slots:
    // Written by one run, read by the next.
    void roundTrip() {
        TemporaryWorkingFolder work;
        ShellState state;
        RecordingFailureReporter failures(state);
        state.failures = &failures;
        // This object is gone after the statement, so what the next one returns cannot come from
        // its memory.
        PlayerSettingsFile(state).change(changed());
        QCOMPARE(FileAccess::readLines(PlayerSettingsFile::FileName),
                 (QStringList{"tempo = 96.5", "rest length = 0.5", "tuning time = 3.25", "voice limit = 4",
                              "hear notes = off"}));
        PlayerSettingsFile next(state);
        QCOMPARE(next.settings(), changed());
        QVERIFY(failures.numbers.isEmpty());
    }

    // No file: the defaults, nothing reported and nothing written.
    void missingFileMeansDefaults() {
        TemporaryWorkingFolder work;
        ShellState state;
        RecordingFailureReporter failures(state);
        state.failures = &failures;
        PlayerSettingsFile file(state);
        const PlayerSettings s = file.settings();
        QCOMPARE(s, PlayerSettings());
        // The defaults are also spelled out as numbers, since comparing with PlayerSettings()
        // alone would pass whatever they were changed to.
        QCOMPARE(s.tempo, 120.0);
        QCOMPARE(s.restLength, 1.0);
        QCOMPARE(s.tuningTime, 2.0);
        QCOMPARE(s.voiceLimit, 0);
        QVERIFY(s.hearNotes);
        QVERIFY(failures.numbers.isEmpty());
        QCOMPARE(filesHere(), QStringList());
    }

    // Hand-edited files that still say what they mean.
    void readableForms_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<PlayerSettings>("expected");
        PlayerSettings tempo;
        tempo.tempo = 80;
        QTest::newRow("one line, the rest default") << QStringList{"tempo = 80"} << tempo;
        // Names match whatever their case and inner spacing, and the = needs no spaces around it.
        // "None" stands for no voice limit, held as 0.
        QTest::newRow("spacing, case and blank lines")
            << QStringList{"", "  Tempo=80  ", "", "VOICE   LIMIT = None"} << tempo;
        PlayerSettings all = changed();
        // The lines stand in the reverse of the order written by change(), so reading may not
        // depend on order; .5 without a leading zero counts as a number.
        QTest::newRow("every value") << QStringList{"hear notes = off", "voice limit = 4",
                                                    "tuning time = 3.25", "rest length = .5", "tempo = 96.5"}
                                     << all;
    }
    void readableForms() {
        QFETCH(QStringList, lines);
        QFETCH(PlayerSettings, expected);
        TemporaryWorkingFolder work;
        ShellState state;
        RecordingFailureReporter failures(state);
        state.failures = &failures;
        FileAccess::writeLines(PlayerSettingsFile::FileName, lines);
        QCOMPARE(PlayerSettingsFile(state).settings(), expected);
        QVERIFY(failures.numbers.isEmpty());
    }

    // A damaged file: reported once, the defaults used, the file left as it is until a value changes.
    void damagedFileReportedOnceAndKept_data() {
        // The text in "why" is a part of the description, not the whole, and lines are counted
        // from 1.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("why");
        QTest::newRow("no =") << QStringList{"tempo 120"} << "line 1: no \"=\"";
        // The first line is sound, yet the test expects tempo 120 and not 100: one bad line sets
        // the whole file aside.
        QTest::newRow("unknown name") << QStringList{"tempo = 100", "speed = 3"} << "line 2: unknown setting";
        QTest::newRow("tempo no number") << QStringList{"tempo = fast"} << "line 1: the tempo";
        QTest::newRow("tempo 0") << QStringList{"tempo = 0"} << "line 1: the tempo";
        QTest::newRow("tempo too high") << QStringList{"tempo = 1e9"} << "line 1: the tempo";
        QTest::newRow("negative rest") << QStringList{"rest length = -1"} << "line 1: the rest length";
        // NaN compares false with any bound, so a check for too low or too high alone would let it
        // pass.
        QTest::newRow("tuning time nan") << QStringList{"tuning time = nan"} << "line 1: the tuning time";
        QTest::newRow("voice limit fraction")
            << QStringList{"voice limit = 2.5"} << "line 1: the voice limit";
        // In memory 0 means no limit, but the file has to say so with "none"; the number 0 is
        // refused.
        QTest::newRow("voice limit 0") << QStringList{"voice limit = 0"} << "line 1: the voice limit";
        QTest::newRow("hear notes yes") << QStringList{"hear notes = yes"} << "line 1: hear notes";
        // Names are matched without regard to case, so "Tempo" repeats "tempo", and the report
        // points at the second of them.
        QTest::newRow("given twice") << QStringList{"tempo = 100", "Tempo = 90"}
                                     << "line 2: tempo given twice";
    }
    void damagedFileReportedOnceAndKept() {
        QFETCH(QStringList, lines);
        QFETCH(QString, why);
        TemporaryWorkingFolder work;
        ShellState state;
        RecordingFailureReporter failures(state);
        state.failures = &failures;
        FileAccess::writeLines(PlayerSettingsFile::FileName, lines);
        // Bytes rather than lines are kept for comparison, so that even a change of line endings
        // would show.
        const QByteArray before = FileAccess::readBytes(PlayerSettingsFile::FileName);

        PlayerSettingsFile file(state);
        QCOMPARE(file.settings(), PlayerSettings());
        // The second call must give the defaults again without a second report; the list of
        // numbers below holds exactly one.
        QCOMPARE(file.settings(), PlayerSettings());
        QCOMPARE(failures.numbers, QList<int>{PlayerSettingsFile::DamagedNumber});
        QVERIFY2(failures.shown[0].description.contains(why), qPrintable(failures.shown[0].description));
        QVERIFY(failures.shown[0].context.contains(PlayerSettingsFile::FileName));
        QCOMPARE(FileAccess::readBytes(PlayerSettingsFile::FileName), before);

        // A changed value writes the whole file anew.
        PlayerSettings s = file.settings();
        s.tempo = 150;
        file.change(s);
        // A fresh state and a fresh object make sure the values come from the rewritten file.
        ShellState again;
        QCOMPARE(PlayerSettingsFile(again).settings(), s);
    }

    // A file that cannot be read at all is reported the same way, with its own number.
    void unreadableFileReported() {
        TemporaryWorkingFolder work;
        ShellState state;
        RecordingFailureReporter failures(state);
        state.failures = &failures;
        // A folder with the file's name exists but cannot be opened as a file, which tells this
        // case from a missing file without touching permissions.
        QDir().mkdir(PlayerSettingsFile::FileName);
        PlayerSettingsFile file(state);
        QCOMPARE(file.settings(), PlayerSettings());
        QCOMPARE(failures.numbers, QList<int>{Failure::PathFileAccess});
    }

    // A write that fails throws, leaves no file, and keeps the new values for this run.
    void failedWriteKeepsTheValues() {
        TemporaryWorkingFolder work;
        ShellState state;
        // The folder "missing" is never made, so the write has nowhere to go.
        PlayerSettingsFile file(state, QStringLiteral("missing/CantorixPlayer.txt"));
        // Stays 0 if nothing is thrown, and the comparison below then fails.
        int number = 0;
        try {
            file.change(changed());
        } catch (const Failure& f) {
            number = f.number();
        }
        QCOMPARE(number, int(Failure::PathNotFound));
        // No file was written, so these values can only come from the object itself.
        QCOMPARE(file.settings(), changed());
        QVERIFY(state.ErrorContext.contains(QStringLiteral("CantorixPlayer.txt")));
    }
};

CANTORIX_TEST(TestPlayerSettingsFile)
#include "test_playersettingsfile.moc"
