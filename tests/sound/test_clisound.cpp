#include "pulseserver.h"
#include "soundfixtures.h"
#include "support/compilefixtures.h"
#include "testmain.h"

#include "shell/fileaccess.h"
#include "sound/playersettingsfile.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Fixtures;

namespace {

// A chord of three lengths and the note after its shortest, as a compiled file.
const QStringList kChordCnc{"H'C4', H'C8', H'54'", "H'4B', H'00', H'30'", "H'34', H'00', H'50'", "#9"};

// Dropping empty parts removes the one after the final newline, so constLast() is the last real
// line. Lines that end in empty tab-separated fields are kept, since they still hold text.
QStringList lines(const QString& text) {
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// Hidden files are listed too, so a leftover temporary file with a dotted name would show. The
// names are sorted because the iterator promises no order and the callers compare whole lists.
// Folders themselves are not listed.
QStringList everyFile(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

// A page with a chord E1 + C1 (crotchets) in column 2 of staff 0 and a minim E1 in column 2 of staff 2.
PageGrid chordPage() {
    // The entries are row, column and duration code. Row 59 is row 11 moved down by 48, which is
    // two staffs, so it is the same E1 in the next staff pair. Code 5 lasts 0.5 s and code 4 lasts
    // 1 s at the default tempo, which makes the page 1.5 s long.
    return page({{11, 2, 5}, {13, 2, 5}, {59, 2, 4}});
}

// exitCode stays -1 when the program did not start, crashed or had to be killed after the timeout,
// so a comparison with 0, 1 or 2 fails in all these cases.
struct Played {
    int exitCode = -1;
    QString out;
    QString err;
};

// cantorix-cli in a folder with an environment; `during` runs while it plays, with the process.
Played runWith(const QString& folder, const QStringList& args, const QProcessEnvironment& env,
               const std::function<void(QProcess&)>& during = {}, int timeoutMs = 30000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), args);
    Played r;
    if (!p.waitForStarted(5000)) return r;
    if (during) during(p);
    // The event loop keeps running meanwhile, so a recorder of the sink keeps reading.
    QElapsedTimer waited;
    // The clock starts only after during has returned, so the time spent in there does not count
    // towards timeoutMs.
    waited.start();
    while (p.state() != QProcess::NotRunning && waited.elapsed() < timeoutMs)
        QTest::qWait(20);
    // Still running after the timeout counts as a hang. The process is killed and the result goes
    // back without its output, with exitCode at -1.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A process ended by a signal has no meaningful exit code, so it is reported as -1 and cannot
    // pass for a normal exit.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

// cantorix-cli render, play and events.
class TestCliSound : public QObject {
    Q_OBJECT

    // One sound system for the plays that do not end it, its monitor recorded throughout so that the null
    // sink runs at its low latency as a sound card does.
    PulseServer m_server;
    // Declared after the server, so it is destroyed first and its parec is stopped while the
    // server object still exists.
    MonitorRecorder m_monitor;
    bool m_serverUp = false;

private slots:
    // Does not fail the class when there is no sound system, since the events and render tests can
    // run without one. Each play test on this server skips if pulseaudio is not installed, and
    // fails with the server's log if it is installed but m_serverUp is false. The null clock
    // leaves the arrival times at 0; nothing here reads them.
    void initTestCase() {
        m_serverUp = PulseServer::installed() && m_server.start() && m_monitor.start(m_server, nullptr);
    }
    void cleanupTestCase() {
        m_monitor.stop();
        m_server.stop();
    }

    void eventsOfACompiledFile() {
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("CHORD.CNC")), kChordCnc);
        const CliRun r = runCli(work.path(), {QStringLiteral("events"), QStringLiteral("theme/CHORD.CNC")});
        QCOMPARE(r.exitCode, 0);
        // Each record holds two note bytes and a byte with their two duration digits. H'C4',
        // H'C8', H'54' gives key 72 with code 5 (0.5 s) and key 76 with code 4 (1 s); H'4B' with
        // code 3 adds key 79 for 0.25 s. H'34' starts at 0.25, when the shortest member ends,
        // while the other two still sound. The last three fields are empty because a compiled file
        // does not say where its notes stood.
        QCOMPARE(
            lines(r.out),
            (QStringList{"onset\tlength\tkey\tfrequency\tpage\tstaff pair\tcolumn",
                         "0.000000\t0.500000\t72\t523.251\t\t\t", "0.000000\t1.000000\t76\t659.255\t\t\t",
                         "0.000000\t0.250000\t79\t783.991\t\t\t", "0.250000\t0.500000\t60\t261.626\t\t\t"}));
    }

    // A page file's theme is compiled in memory: the notes know their page, staff pair and column, and
    // nothing is written, neither beside the page nor in the working folder.
    void eventsOfAPageFileWriteNothing() {
        WorkFolder work;
        work.writePage(QStringLiteral("TUNE01.TXT"), chordPage());
        work.writePage(QStringLiteral("TUNE02.TXT"), page({{13, 3, 3}}));
        // Taken after both pages are written, so any difference found later comes from the
        // program.
        const QStringList before = everyFile(work.path());
        const CliRun r = runCli(work.path(), {QStringLiteral("events"), QStringLiteral("theme/TUNE01.TXT")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(lines(r.out), (QStringList{"onset\tlength\tkey\tfrequency\tpage\tstaff pair\tcolumn",
                                            "0.000000\t0.500000\t76\t659.255\t1\t0\t2",
                                            "0.000000\t0.500000\t72\t523.251\t1\t0\t2",
                                            "0.500000\t1.000000\t76\t659.255\t1\t1\t2",
                                            "1.500000\t0.250000\t72\t523.251\t2\t0\t3"}));
        QCOMPARE(everyFile(work.path()), before);

        // The theme is still named by its first page. With --from 2 the onsets count from the
        // start of the range, so the note at 1.5 s moves to 0, but it keeps its page number 2.
        // mid(1) skips the heading line.
        const CliRun second =
            runCli(work.path(), {QStringLiteral("events"), QStringLiteral("theme/TUNE01.TXT"),
                                 QStringLiteral("--from"), QStringLiteral("2")});
        QCOMPARE(lines(second.out).mid(1), QStringList{"0.000000\t0.250000\t72\t523.251\t2\t0\t3"});
    }

    // The settings file's values, and the options over them.
    void optionsOverTheSettingsFile_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("lastNote");
        // Onset and length of the last note, key 60. Both scale inversely with the tempo: the
        // onset is 0.5 s at 60 and 0.125 s at 240, so the default 0.25 s corresponds to 120.
        QTest::newRow("defaults") << QStringList{} << QStringList{} << "0.250000\t0.500000";
        QTest::newRow("settings file tempo 60")
            << QStringList{"tempo = 60"} << QStringList{} << "0.500000\t1.000000";
        QTest::newRow("--tempo over the file")
            << QStringList{"tempo = 60"} << QStringList{"--tempo", "240"} << "0.125000\t0.250000";
        QTest::newRow("--voices 1") << QStringList{} << QStringList{"--voices", "1"} << "0.250000\t0.500000";
        QTest::newRow("--rest-length and --tuning-time leave plain notes")
            << QStringList{} << QStringList{"--rest-length", "3", "--tuning-time", "9"}
            << "0.250000\t0.500000";
    }
    void optionsOverTheSettingsFile() {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, options);
        QFETCH(QString, lastNote);
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("CHORD.CNC")), kChordCnc);
        // With no settings the file is not written at all, so those rows also cover a folder
        // without one. It goes into the working folder, where the program is started.
        if (!settings.isEmpty())
            FileAccess::writeLines(work.path() + u'/' + PlayerSettingsFile::FileName, settings);
        const CliRun r = runCli(
            work.path(), QStringList{QStringLiteral("events"), QStringLiteral("theme/CHORD.CNC")} + options);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(lines(r.out).constLast().startsWith(lastNote), qPrintable(r.out));
        if (options.contains(QStringLiteral("--voices")))
            QVERIFY(lines(r.out)[1].startsWith("0.000000\t0.000000"));
    }

    // Every command that takes a rest length (or a tempo, or a tuning time) takes it as a decimal or a
    // fraction, and refuses the same texts with the same words. A rest, then a crotchet, at 120 a
    // minute: the note starts after the rest and the theme lasts half a second more.
    void numbersAsDecimalsOrFractions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // on stdout for 0, stderr for 2
        const QString onsetAt = QStringLiteral("0.250000\t0.500000\t");
        for (const char* v : {"1/2", "0.5", " 2 / 4 "})
            QTest::addRow("events %s", v)
                << QStringList{"events", "theme/REST.CNC", "--rest-length", v} << 0 << onsetAt;
        QTest::newRow("events, tempo 480/2")
            << QStringList{"events", "theme/REST.CNC", "--rest-length", "1/2", "--tempo", "480/2"} << 0
            << QStringLiteral("0.125000\t0.250000\t");
        QTest::newRow("events, tuning time 3/2")
            << QStringList{"events", "theme/REST.CNC", "--tuning-time", "3/2"} << 0
            << QStringLiteral("0.500000\t0.500000\t");
        QTest::newRow("render 1/2") << QStringList{"render", "theme/REST.CNC", "out.wav", "--rest-length",
                                                   "1/2"}
                                    << 0 << QStringLiteral("0:00.7, 1 notes");
        QTest::newRow("render 3/2") << QStringList{"render", "theme/REST.CNC", "out.wav", "--rest-length",
                                                   "3/2"}
                                    << 0 << QStringLiteral("0:01.2, 1 notes");
        QTest::newRow("export-midi 1/2")
            << QStringList{"export-midi", "theme/REST.CNC", "out.mid", "--rest-length", "1/2"} << 0
            << QStringLiteral("1 notes");
        for (const char* command : {"events", "render", "play", "export-midi"})
            for (const char* v : {"1/0", "half", "-1/2", "0", "1/2/3", "inf", "1/"}) {
                QStringList args{command, "theme/REST.CNC"};
                if (QByteArray(command) == "render") args << "out.wav";
                if (QByteArray(command) == "export-midi") args << "out.mid";
                QTest::addRow("%s refuses '%s'", command, v)
                    << (args << "--rest-length" << v) << 2
                    << QStringLiteral("--rest-length takes a number above 0, not '%1'").arg(QLatin1String(v));
            }
    }
    void numbersAsDecimalsOrFractions() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("REST.CNC")), {"H'00', H'44', H'55'", "#3"});
        const CliRun r = runCli(work.path(), args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((exitCode == 0 ? r.out : r.err).contains(said), qPrintable(r.out + r.err));
    }

    // play takes the fraction too, and plays for as long as it says.
    void playTakesAFraction() {
        if (!PulseServer::installed()) QSKIP("pulseaudio is not installed");
        QVERIFY2(m_serverUp, qPrintable(m_server.log()));
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("REST.CNC")), {"H'00', H'44', H'55'", "#3"});
        const Played r = runWith(work.path(), {"play", "theme/REST.CNC", "--rest-length", "1/2"},
                                 m_server.clientEnvironment());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("0:00.7 / 0:00.7")), qPrintable(r.err));
    }

    // A damaged settings file is said once on the terminal and the defaults are used.
    void damagedSettingsFileReportedAndDefaultsUsed() {
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("CHORD.CNC")), kChordCnc);
        const QString settings = work.path() + u'/' + PlayerSettingsFile::FileName;
        FileAccess::writeLines(settings, {"tempo = quick"});
        const CliRun r = runCli(work.path(), {QStringLiteral("events"), QStringLiteral("theme/CHORD.CNC")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err.count(QStringLiteral("damaged")), 1);
        QVERIFY(r.err.contains(PlayerSettingsFile::FileName));
        QVERIFY(lines(r.out).constLast().startsWith("0.250000\t0.500000"));
        // The damaged file must be left as it was: falling back to the defaults may not overwrite
        // what the user wrote.
        QCOMPARE(FileAccess::readLines(settings), QStringList{"tempo = quick"});
    }

    // A WAV file of the theme, as long as the theme and its last release.
    void renderWritesTheWavFile() {
        WorkFolder work;
        work.writePage(QStringLiteral("TUNE01.TXT"), chordPage());
        const CliRun r = runCli(work.path(), {QStringLiteral("render"), QStringLiteral("theme/TUNE01.TXT"),
                                              QStringLiteral("out.wav")});
        QCOMPARE(r.exitCode, 0);
        // Half a second for the chord and one second for the minim make 1.5 s.
        QVERIFY2(r.out.contains(QStringLiteral("0:01.5, 3 notes")), qPrintable(r.out));
        const auto heard = SoundFixtures::analyse(work.path() + QStringLiteral("/out.wav"));
        QVERIFY(heard);
        // One stretch, as the minim follows the chord without a silence between them. E1, 659.255
        // Hz, is in both, so it is among the peaks of the whole.
        QCOMPARE(heard->stretches.size(), 1);
        QVERIFY(std::abs(heard->stretches[0].end - 1.5) < 0.01);
        QVERIFY(SoundFixtures::hasPeak(heard->stretches[0], 659.255));
        // Only the page and the WAV file may be there: the compiled theme stays in memory and no
        // temporary file is left.
        QCOMPARE(everyFile(work.path()), (QStringList{"out.wav", "theme/TUNE01.TXT"}));
    }

    // Bad input: a message naming the file (and the line), exit 1, and no OUT.wav.
    void badInputLeavesNoWav_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("a broken line") << QStringList{"render", "theme/BROKEN.CNC", "out.wav"}
                                       << QStringList{"Line 2 is no record line", "theme/BROKEN.CNC"} << 1;
        QTest::newRow("no count line") << QStringList{"render", "theme/NOCOUNT.CNC", "out.wav"}
                                       << QStringList{"without its # count line", "theme/NOCOUNT.CNC"} << 1;
        QTest::newRow("a missing .CNC") << QStringList{"render", "theme/NONE.CNC", "out.wav"}
                                        << QStringList{"File not found", "theme/NONE.CNC"} << 1;
        QTest::newRow("a missing page") << QStringList{"render", "theme/GONE01.TXT", "out.wav"}
                                        << QStringList{"File not found", "theme/GONE01.TXT"} << 1;
        // Only page 1 exists, so the message names the page the range asked for, TUNE05.TXT, and
        // not the file on the command line.
        QTest::newRow("a range past the theme") << QStringList{"events", "theme/TUNE01.TXT", "--from", "5"}
                                                << QStringList{"File not found", "TUNE05.TXT"} << 1;
        QTest::newRow("an unwritable OUT") << QStringList{"render", "theme/TUNE01.TXT", "nowhere/out.wav"}
                                           << QStringList{"Path not found", "nowhere/out.wav"} << 1;
        // From here on the command line itself is wrong, which gives exit code 2; the rows above
        // fail over a file and give 1. A compiled file has no pages to choose from, so a page
        // range is refused.
        QTest::newRow("pages of a .CNC") << QStringList{"render", "theme/GOOD.CNC", "out.wav", "--from", "2"}
                                         << QStringList{"--from and --to"} << 2;
        QTest::newRow("tempo no number")
            << QStringList{"render", "theme/GOOD.CNC", "out.wav", "--tempo", "fast"}
            << QStringList{"--tempo takes a number"} << 2;
        QTest::newRow("voices no number") << QStringList{"events", "theme/GOOD.CNC", "--voices", "-2"}
                                          << QStringList{"--voices takes"} << 2;
    }
    void badInputLeavesNoWav() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, said);
        QFETCH(int, exitCode);
        WorkFolder work;
        work.writePage(QStringLiteral("TUNE01.TXT"), chordPage());
        FileAccess::writeLines(work.theme(QStringLiteral("GOOD.CNC")), kChordCnc);
        // H'4Z' is not hexadecimal, and the count #6 is right for two lines of three bytes, so the
        // second line is the only fault. NOCOUNT.CNC has a good record and lacks only its #3.
        FileAccess::writeLines(work.theme(QStringLiteral("BROKEN.CNC")),
                               {"H'44', H'00', H'50'", "H'4Z', H'00', H'50'", "#6"});
        FileAccess::writeLines(work.theme(QStringLiteral("NOCOUNT.CNC")), {"H'44', H'00', H'50'"});
        const CliRun r = runCli(work.path(), args);
        QCOMPARE(r.exitCode, exitCode);
        for (const QString& s : said)
            QVERIFY2(r.err.contains(s), qPrintable(r.err));
        QVERIFY(!QFile::exists(work.path() + QStringLiteral("/out.wav")));
        // Errors go to the error output alone; not even the heading line of events may appear
        // before the failure is found.
        QVERIFY(r.out.isEmpty());
    }

    // A sound of more than a day is far more likely a wrong tempo than a wish: refused, saying how long
    // it is, before a byte is written, and an older file kept.
    void overADayWaitsForForce_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("length");
        // The page sounds 1.5 s at 120 crotchets a minute, the .CNC 1 s.
        QTest::newRow("a page at a crawl")
            << QStringList{"render", "theme/TUNE01.TXT", "out.wav", "--tempo", "0.002"}
            << "1 day 1 hour 0 minutes";
        QTest::newRow("a .CNC at a crawl")
            << QStringList{"render", "theme/GOOD.CNC", "out.wav", "--tempo", "0.001"}
            << "1 day 9 hours 20 minutes";
    }
    void overADayWaitsForForce() {
        QFETCH(QStringList, args);
        QFETCH(QString, length);
        WorkFolder work;
        work.writePage(QStringLiteral("TUNE01.TXT"), chordPage());
        FileAccess::writeLines(work.theme(QStringLiteral("GOOD.CNC")), kChordCnc);
        FileAccess::writeBytes(work.path() + QStringLiteral("/out.wav"), "an older file");
        const QStringList before = everyFile(work.path());
        const CliRun r = runCli(work.path(), args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("the sound lasts %1, more than a day").arg(length)),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("add --force")), qPrintable(r.err));
        QCOMPARE(everyFile(work.path()), before);
        QCOMPARE(FileAccess::readBytes(work.path() + QStringLiteral("/out.wav")),
                 QByteArray("an older file"));
        QVERIFY(r.out.isEmpty());
    }

    // The disk fills up part way through the WAV file: the older file stays, no temporary file is left.
    void fullDiskKeepsTheOlderWav() {
        WorkFolder work;
        work.writePage(QStringLiteral("TUNE01.TXT"), chordPage());
        const QString out = work.path() + QStringLiteral("/out.wav");
        FileAccess::writeBytes(out, "older");
        // The shell limits the size of files its process may write to 40 blocks of 1024 bytes,
        // less than the WAV file needs. Going over the limit normally kills the process with
        // SIGXFSZ; the trap ignores that signal, and exec passes this on, so the write fails with
        // "File too large" instead. The program's path follows the script and so arrives as $0.
        QProcess shell;
        shell.setWorkingDirectory(work.path());
        shell.start(
            QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral("ulimit -f 40; trap '' XFSZ; exec \"$0\" render theme/TUNE01.TXT out.wav"),
             QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli")});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(shell.exitCode(), 1);
        QVERIFY(
            QString::fromLocal8Bit(shell.readAllStandardError()).contains(QStringLiteral("File too large")));
        // The old content survives a failure in the middle of writing, so the new sound cannot
        // have been written straight over it.
        QCOMPARE(FileAccess::readBytes(out), QByteArray("older"));
        QCOMPARE(everyFile(work.path()), (QStringList{"out.wav", "theme/TUNE01.TXT"}));
    }

    // play on a real sound system: a private server with a null sink.
    void playShowsProgressAndEnds() {
        if (!PulseServer::installed()) QSKIP("pulseaudio is not installed");
        PulseServer& server = m_server;
        QVERIFY2(m_serverUp, qPrintable(server.log()));
        // A second recorder besides m_monitor, started just for this play, so that its capture
        // holds no sound from other tests.
        MonitorRecorder recorder;
        QVERIFY(recorder.start(server, nullptr));
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("CHORD.CNC")), kChordCnc);
        QElapsedTimer took;
        took.start();
        const Played r = runWith(work.path(), {"play", "theme/CHORD.CNC"}, server.clientEnvironment());
        QCOMPARE(r.exitCode, 0);
        // The theme lasts 1 s, the length of its longest chord member, and play must take at least
        // that long in real time.
        QVERIFY(took.elapsed() >= 1000);
        QVERIFY2(r.err.contains(QStringLiteral("0:01.0 / 0:01.0")), qPrintable(r.err));
        // Keeps the event loop running a little longer so that the last samples still on their way
        // through the monitor reach the recorder before it stops.
        QTest::qWait(100);
        recorder.stop();
        // The sink played the theme: its chord and then the note after the chord's shortest member.
        QTemporaryDir dir;
        QVERIFY(recorder.save(dir.filePath(QStringLiteral("capture.raw"))));
        const auto heard = SoundFixtures::analyse(dir.filePath(QStringLiteral("capture.raw")));
        QVERIFY(heard);
        QCOMPARE(heard->stretches.size(), 1);
        // The recording began before the program played, so the length is measured from the onset
        // and not from the start of the file.
        QVERIFY(std::abs(heard->stretches[0].end - heard->stretches[0].onset - 1.0) < 0.02);
        QVERIFY(SoundFixtures::hasPeak(heard->stretches[0], 523.251));
    }

    // Ctrl+C stops the sound and the program ends by itself, saying where it stopped; the stream is
    // closed. A stop with sound in flight must not upset the sound library as the program ends, at any
    // moment.
    void playStopsOnInterrupt_data() {
        QTest::addColumn<int>("afterMs");
        // Ten moments, because a stop can meet the sound library in different states. The time
        // runs from the start of the process and so includes its start-up.
        for (int ms : {300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200})
            QTest::addRow("after %d ms", ms) << ms;
    }
    void playStopsOnInterrupt() {
        QFETCH(int, afterMs);
        if (!PulseServer::installed()) QSKIP("pulseaudio is not installed");
        PulseServer& server = m_server;
        QVERIFY2(m_serverUp, qPrintable(server.log()));
        WorkFolder work;
        // A single long note: it must still be sounding at the latest interrupt, or the program
        // would end by itself before the signal.
        FileAccess::writeLines(work.theme(QStringLiteral("LONG.CNC")), {"H'44', H'00', H'70'", "#3"});
        const Played r =
            runWith(work.path(), {"play", "theme/LONG.CNC"}, server.clientEnvironment(), [&](QProcess& p) {
                QTest::qWait(afterMs);
                ::kill(static_cast<pid_t>(p.processId()), SIGINT);
            });
        // Zero shows that the program caught the signal and left normally; death by SIGINT would
        // come back from runWith as -1.
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Only the beginning of the time is compared, since the exact moment varies; it matches
        // any stop before ten seconds.
        QVERIFY2(r.err.contains(QStringLiteral("Stopped at 0:0")), qPrintable(r.err));
        // Sink inputs are the streams playing to the server. The recorder of the monitor is a
        // source output and is not listed here, so the list must be empty once the program has
        // closed its stream.
        const QStringList inputs =
            server.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
                .split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(inputs.isEmpty());
    }

    // Ctrl+C fades the sound out as the Stop button does, and the program ends once the fade is heard.
    void interruptFadesTheSoundOut() {
        if (!PulseServer::installed()) QSKIP("pulseaudio is not installed");
        QVERIFY2(m_serverUp, qPrintable(m_server.log()));
        MonitorRecorder recorder;
        QVERIFY(recorder.start(m_server, nullptr));
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("LONG.CNC")), {"H'44', H'00', H'70'", "#3"});
        QElapsedTimer sinceInterrupt;
        qint64 tookMs = -1;
        const Played r =
            runWith(work.path(), {"play", "theme/LONG.CNC"}, m_server.clientEnvironment(), [&](QProcess& p) {
                QTest::qWait(700);
                ::kill(static_cast<pid_t>(p.processId()), SIGINT);
                sinceInterrupt.start();
                p.waitForFinished(10000);
                tookMs = sinceInterrupt.elapsed();
            });
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Stopped at 0:0")), qPrintable(r.err));
        QVERIFY2(tookMs >= 0 && tookMs < 3000, qPrintable(QString::number(tookMs)));
        QTest::qWait(100);
        recorder.stop();
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("capture.raw"));
        QVERIFY(recorder.save(raw));
        QString error;
        const auto heard = SoundFixtures::analyse(raw, &error);
        QVERIFY2(heard, qPrintable(error));
        QCOMPARE(heard->stretches.size(), 1);
        QVERIFY(heard->stretches[0].end - heard->stretches[0].onset < 2);
        const auto end = SoundFixtures::ending(raw, &error);
        QVERIFY2(end, qPrintable(error));
        QVERIFY2(SoundFixtures::notAFade(*end).isEmpty(), qPrintable(SoundFixtures::notAFade(*end)));
    }

    // The progress line shows what is heard: never ahead of the sound the sink played by the time the
    // line arrived, and past 0:00.0 soon after the sound began. Lines arrive late under load, never early,
    // so the first bound holds however busy the machine is; the second allows a second.
    void progressFollowsTheSound() {
        if (!PulseServer::installed()) QSKIP("pulseaudio is not installed");
        QVERIFY2(m_serverUp, qPrintable(m_server.log()));
        QElapsedTimer clock;
        clock.start();
        MonitorRecorder recorder;
        QVERIFY(recorder.start(m_server, &clock));
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("LONG.CNC")), {"H'44', H'00', H'70'", "#3"});
        struct Line {
            qint64 arrivedNs;
            double shown;
        };
        QList<Line> shown;
        const QRegularExpression progress(QStringLiteral("^(\\d+):(\\d\\d\\.\\d) / "));
        const Played r =
            runWith(work.path(), {"play", "theme/LONG.CNC"}, m_server.clientEnvironment(), [&](QProcess& p) {
                p.setReadChannel(QProcess::StandardError);
                QElapsedTimer playing;
                playing.start();
                while (playing.elapsed() < 1500 && p.state() == QProcess::Running) {
                    QTest::qWait(5);
                    const QByteArray chunk = p.readAllStandardError();
                    const qint64 at = clock.nsecsElapsed();
                    for (const QString& piece :
                         QString::fromLocal8Bit(chunk).split(u'\r', Qt::SkipEmptyParts)) {
                        const QRegularExpressionMatch m = progress.match(piece);
                        if (m.hasMatch())
                            shown.append({at, m.captured(1).toInt() * 60 + m.captured(2).toDouble()});
                    }
                }
                ::kill(static_cast<pid_t>(p.processId()), SIGINT);
            });
        QCOMPARE(r.exitCode, 0);
        QTest::qWait(100);
        recorder.stop();
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("capture.raw"));
        QVERIFY(recorder.save(raw));
        const auto heard = SoundFixtures::analyse(raw);
        QVERIFY(heard);
        QCOMPARE(heard->stretches.size(), 1);
        const double onset = recorder.firstFrameWallNs() / 1e9 + heard->stretches[0].onset;
        QVERIFY(shown.size() >= 5);
        const Line* firstMoving = nullptr;
        for (const Line& line : shown) {
            const double heardThen = line.arrivedNs / 1e9 - onset;
            QVERIFY2(
                line.shown <= std::max(0.0, heardThen) + 0.05,
                qPrintable(
                    QStringLiteral("%1 s shown when %2 s had been heard").arg(line.shown).arg(heardThen)));
            if (!firstMoving && line.shown > 0) firstMoving = &line;
        }
        QVERIFY(firstMoving);
        const double late = firstMoving->arrivedNs / 1e9 - onset;
        QVERIFY2(late < 1.0,
                 qPrintable(QStringLiteral("the clock stood at 0:00.0 for %1 s of sound").arg(late)));
    }

    // No sound system to play on: a clear message at once, exit 1, nothing hangs.
    void playWithoutAudioFailsAtOnce() {
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("CHORD.CNC")), kChordCnc);
        // PULSE_SERVER names a socket that does not exist, which hides any sound system of the
        // machine running the test. No pulseaudio is needed, hence no skip.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"),
                   QStringLiteral("unix:") + work.path() + QStringLiteral("/no-server"));
        QElapsedTimer took;
        took.start();
        const Played r = runWith(work.path(), {"play", "theme/CHORD.CNC"}, env, {}, 10000);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(took.elapsed() < 5000);
        QVERIFY2(r.err.contains(QStringLiteral("No audio output")), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("(Error number 68)")));
    }

    // The sound system goes away while playing: the program says so and ends.
    void playWhenTheDeviceFails() {
        if (!PulseServer::installed()) QSKIP("pulseaudio is not installed");
        // A server of its own, because this test kills it and the shared one must survive for the
        // other tests.
        PulseServer server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        MonitorRecorder recorder;
        QVERIFY(recorder.start(server, nullptr));
        WorkFolder work;
        FileAccess::writeLines(work.theme(QStringLiteral("LONG.CNC")), {"H'44', H'00', H'70'", "#3"});
        QElapsedTimer took;
        const Played r = runWith(
            work.path(), {"play", "theme/LONG.CNC"}, server.clientEnvironment(),
            [&](QProcess&) {
                QTest::qWait(1000);
                // The recorder is stopped first, so that parec ends while its server is still
                // there. The clock starts after the kill and therefore measures only how long the
                // program takes to notice and end.
                recorder.stop();
                server.kill();
                took.start();
            },
            10000);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(took.elapsed() < 5000);
        // Number 57 marks a device that failed during play, as opposed to 68 in
        // playWithoutAudioFailsAtOnce, where none could be opened.
        QVERIFY2(r.err.contains(QStringLiteral("(Error number 57)")), qPrintable(r.err));
    }
};

CANTORIX_TEST(TestCliSound)
#include "test_clisound.moc"
