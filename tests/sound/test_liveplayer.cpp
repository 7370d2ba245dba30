#include "pulseserver.h"
#include "soundfixtures.h"
#include "testmain.h"

#include "sound/liveplayer.h"
#include "sound/playermodel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace SoundFixtures;

namespace {

// Notes between rests, so each one is heard apart, in different octaves, with a chord, at 240 crotchets
// a minute: about five seconds.
QList<CompiledRecord> liveTheme() {
    QList<std::pair<int, int>> events;
    const int notes[] = {0x31, 0x48, 0x24, 0x41, 0x5B, 0x37, 0x44, 0x29, 0x51, 0x3C, 0x46};
    for (int n : notes) {
        events.append({n, 5});
        events.append({0x00, 14});
    }
    events.append({0xC1, 5});
    events.append({0xC5, 5});
    events.append({0x48, 5});
    return packed(events);
}

PlayerSettings fast() {
    PlayerSettings s;
    s.tempo = 240;
    return s;
}

// The first sound of each group of the model, by onset.
QList<double> groupOnsets(const PlayTimeline& t) {
    QList<double> onsets;
    for (const TimedNote& n : t.notes)
        if (onsets.isEmpty() || onsets.last() != n.onset) onsets.append(n.onset);
    return onsets;
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// One long note at 440 Hz.
PlayTimeline longNote(double seconds) {
    TimedNote n;
    n.frequency = 440;
    n.length = seconds;
    PlayTimeline t;
    t.notes = {n};
    t.steps = {{0, seconds, {}}};
    t.duration = seconds;
    return t;
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5), QThread::msleep(1);
    return done();
}

} // namespace

// Live output for real: a private PulseAudio server with a null sink stands for the sound card, the
// player plays into it, and a recording of the sink's monitor is analysed like a rendered file.
class TestLivePlayer : public QObject {
    Q_OBJECT

    SoundRig m_sound;
    PulseServer& m_server = m_sound.server;

    QStringList sinkInputs() {
        return m_server
            .pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
            .split(u'\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase() {
        if (!PulseServer::installed()) QSKIP("pulseaudio is not installed");
        QVERIFY2(m_sound.start(), qPrintable(m_server.log()));
    }
    void cleanupTestCase() {
        m_sound.stop();
    }

    // A player made is no open device: the sound system sees the program only once it plays.
    void deviceOpensAtTheFirstPlay() {
        LivePlayer player;
        QCoreApplication::processEvents();
        const QString clients = m_server.pactl({QStringLiteral("list"), QStringLiteral("clients")});
        QVERIFY2(!clients.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(clients));
        QVERIFY(sinkInputs().isEmpty());

        QVERIFY(player.play(PlayerModel::timeline(liveTheme(), fast())));
        QVERIFY(waitFor([&] { return sinkInputs().size() == 1; }, 3000));
        QSignalSpy stopped(&player, &LivePlayer::stopped);
        player.stop();
        QCOMPARE(stopped.size(), 1);
        QVERIFY(!player.isPlaying());
        // Stop closes the stream.
        QVERIFY(waitFor([&] { return sinkInputs().isEmpty(); }, 3000));
    }

    // What the sink played holds every note of the theme, each within 5 ms of its place once the
    // recording's own start is taken out, at its pitch; and the clock read while playing tells what was
    // being heard.
    void playsIntoTheSinkAndTheClockFollows() {
        const PlayTimeline model = PlayerModel::timeline(liveTheme(), fast());
        QElapsedTimer clock;
        clock.start();
        MonitorRecorder recorder;
        QVERIFY(recorder.start(m_server, &clock));

        LivePlayer player;
        struct Reading {
            qint64 wallNs;
            double position;
        };
        QList<Reading> readings;
        QList<std::pair<qint64, int>> steps;
        QObject::connect(&player, &LivePlayer::stepChanged, [&](int step, const SourcePosition&) {
            steps.append({clock.nsecsElapsed(), step});
        });
        QSignalSpy finished(&player, &LivePlayer::finished);
        QSignalSpy failed(&player, &LivePlayer::failed);
        QTimer sampler;
        sampler.setInterval(7);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            readings.append({clock.nsecsElapsed(), player.position()});
        });
        sampler.start();
        QVERIFY(player.play(model));
        QVERIFY(player.isPlaying());
        QVERIFY2(finished.wait(int(model.duration * 1000) + 5000), qPrintable(m_server.log()));
        sampler.stop();
        QTest::qWait(100);
        recorder.stop();
        QVERIFY(failed.isEmpty());
        QVERIFY(!player.isPlaying());

        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("capture.raw"));
        QVERIFY(recorder.save(raw));
        QString error;
        const auto heard = analyse(raw, &error);
        QVERIFY2(heard, qPrintable(error));

        // The recording started before the sound: its onsets lie a constant time after the model's.
        const QList<double> onsets = groupOnsets(model);
        QCOMPARE(heard->stretches.size(), onsets.size());
        QList<double> offsets;
        for (int g = 0; g < onsets.size(); ++g)
            offsets.append(heard->stretches[g].onset - onsets[g]);
        const double offset = median(offsets);
        for (int g = 0; g < onsets.size(); ++g) {
            const Stretch& s = heard->stretches[g];
            QVERIFY2(std::abs(s.onset - offset - onsets[g]) < 0.005,
                     qPrintable(QStringLiteral("group %1 heard %2 ms off")
                                    .arg(g)
                                    .arg((s.onset - offset - onsets[g]) * 1000)));
            QList<double> pitches;
            for (const TimedNote& n : model.notes)
                if (n.onset == onsets[g]) pitches.append(n.frequency);
            for (double f : pitches)
                QVERIFY2(hasPeak(s, f),
                         qPrintable(QStringLiteral("%1 Hz not heard in group %2").arg(f).arg(g)));
        }

        // The moment sounding, as the recording heard it at a wall-clock time.
        const double recordingStart = recorder.firstFrameWallNs() / 1e9;
        auto heardAt = [&](qint64 wallNs) { return wallNs / 1e9 - recordingStart - offset; };
        int compared = 0;
        for (const Reading& r : readings) {
            const double heardThen = heardAt(r.wallNs);
            if (heardThen < 0.1 || heardThen > model.duration - 0.1) continue;
            ++compared;
            QVERIFY2(std::abs(r.position - heardThen) < 0.03,
                     qPrintable(QStringLiteral("the clock said %1 s while %2 s was heard")
                                    .arg(r.position)
                                    .arg(heardThen)));
        }
        QVERIFY(compared > 100);
        // The cursor moved to each step once it was heard, never before, and soon after: the clock is
        // read every few milliseconds.
        int stepsSeen = 0;
        for (const auto& [wallNs, step] : steps) {
            if (step < 0) continue;
            ++stepsSeen;
            const double late = heardAt(wallNs) - model.steps[step].start;
            QVERIFY2(
                late > -0.005 && late < 0.06,
                qPrintable(
                    QStringLiteral("step %1 shown %2 ms after it was heard").arg(step).arg(late * 1000)));
        }
        QCOMPARE(stepsSeen, model.steps.size());
    }

    // A stop in the middle of a note fades it out: the sound falls over milliseconds, with no step larger
    // than the square's own edges, and nothing of it is left in its last millisecond. A cut would end it
    // at full level within a sample. The player is done at once; the stream closes once the fade is heard.
    void stopFadesTheNoteOut_data() {
        QTest::addColumn<int>("afterMs");
        for (int ms : {300, 347, 411})
            QTest::addRow("after %d ms", ms) << ms;
    }
    void stopFadesTheNoteOut() {
        QFETCH(int, afterMs);
        MonitorRecorder recorder;
        QVERIFY(recorder.start(m_server, nullptr));
        LivePlayer player;
        QSignalSpy stopped(&player, &LivePlayer::stopped);
        QVERIFY(player.play(longNote(3)));
        QTest::qWait(afterMs);
        player.stop();
        QCOMPARE(stopped.size(), 1);
        QVERIFY(!player.isPlaying());
        QVERIFY(waitFor([&] { return sinkInputs().isEmpty(); }, 3000));
        QTest::qWait(100);
        recorder.stop();

        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("capture.raw"));
        QVERIFY(recorder.save(raw));
        QString error;
        const auto heard = analyse(raw, &error);
        QVERIFY2(heard, qPrintable(error));
        QCOMPARE(heard->stretches.size(), 1);
        QVERIFY2(heard->stretches[0].end - heard->stretches[0].onset < 1.5, "the note played on");
        const auto end = ending(raw, &error);
        QVERIFY2(end, qPrintable(error));
        QVERIFY2(end->level > 0.2, qPrintable(SoundFixtures::notAFade(*end)));
        QVERIFY2(SoundFixtures::notAFade(*end).isEmpty(), qPrintable(SoundFixtures::notAFade(*end)));
    }

    // Stop ends the sound at once, and a new play starts afresh.
    void stopAndPlayAgain() {
        LivePlayer player;
        const PlayTimeline model = PlayerModel::timeline(liveTheme(), fast());
        QVERIFY(player.play(model));
        QTest::qWait(300);
        player.stop();
        QVERIFY(!player.isPlaying());
        QCOMPARE(player.currentStep(), -1);
        QSignalSpy finished(&player, &LivePlayer::finished);
        QVERIFY(player.play(model, model.steps[8].start));
        QVERIFY(waitFor([&] { return player.position() > model.steps[8].start; }, 3000));
        QVERIFY(player.currentStep() >= 8);
        QVERIFY(finished.wait(5000));
        QVERIFY(player.position() == 0 && player.currentStep() == -1);
    }
};

CANTORIX_TEST(TestLivePlayer)
#include "test_liveplayer.moc"
