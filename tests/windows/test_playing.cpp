// The windows that play, for real: a private PulseAudio server with a null sink stands for the sound
// card, the program's player plays into it, and what the sink played is recorded and analysed.
#include "playwindows.h"
#include "pulseserver.h"
#include "soundfixtures.h"
#include "support/controls.h"
#include "testmain.h"
#include "windows/midiimportdialog.h"

#include "score/staffgeometry.h"
#include "sound/playermodel.h"
#include "sound/playersettingsfile.h"
#include "support/writefaults.h"
#include "windows/picture1.h"
#include "windows/playersettingsdialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace SoundFixtures;

namespace {

constexpr double kG0 = 392.00, kB1 = 493.88, kD1 = 587.33, kF0 = 349.23, kFSharp0 = 369.99, kE0 = 329.63;
constexpr int kCrotchet = 5;

int staff2G0() {
    return StaffGeometry::staff(2).clefRow();
}

// Crotchets G0, B1 and D1 in columns 2 to 4 of staff 0, then G0 in column 5 of staff 2: a second at
// 240 crotchets a minute, the last quarter on the lower staff pair.
PageGrid fourNotes() {
    return Fixtures::page(
        {{16, 2, kCrotchet}, {14, 3, kCrotchet}, {12, 4, kCrotchet}, {staff2G0(), 5, kCrotchet}});
}

// The folder's file names, for seeing that playing wrote nothing.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first position the editor's play reached, from the player's steps.
struct StepLog {
    QList<SourcePosition> at; // each known step as it began
    explicit StepLog(ProgramPlayer& player) {
        QObject::connect(&player, &ProgramPlayer::stepChanged, &player,
                         [this](const QObject*, int, const SourcePosition& p) {
                             if (p.known()) at.append(p);
                         });
    }
};

} // namespace

class TestPlaying : public QObject {
    Q_OBJECT

    SoundRig m_sound;
    PulseServer& m_server = m_sound.server;

    // What the sink played while `play` ran and the player sounded, analysed.
    std::optional<Analysis> recorded(PlayWindows& w, const std::function<void()>& play, int ms) {
        MonitorRecorder recorder;
        if (!recorder.start(m_server, nullptr)) return std::nullopt;
        play();
        if (!w.waitPlaying() || !w.waitEnded(ms)) return std::nullopt;
        QTest::qWait(150); // the last milliseconds reach the monitor
        recorder.stop();
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("sink.raw"));
        QString error;
        if (!recorder.save(raw)) return std::nullopt;
        auto a = analyse(raw, &error);
        if (!a) qWarning("%s", qPrintable(error));
        return a;
    }

private slots:
    void initTestCase() {
        if (!PulseServer::installed()) QSKIP("pulseaudio is not installed");
        QVERIFY2(m_sound.start(), qPrintable(m_server.log()));
    }
    void cleanupTestCase() { m_sound.stop(); }

    // The import dialog's Play hears the theme as it would be written, before anything is written;
    // Import with the tempo offer taken writes the pages and the file's tempo into the player settings.
    void importDialogPlaysFirst() {
        PlayWindows w;
        const QString abc = w.work.path() + QStringLiteral("/air.abc");
        FileAccess::writeText(abc,
                              QStringLiteral("X:1\r\nT:Air\r\nM:4/4\r\nL:1/4\r\nQ:1/4=90\r\nK:C\r\nA4|\r\n"));
        w.chooser->askMidiFile = [&](const QString&) { return abc; };
        std::optional<Analysis> heard;
        QStringList beforeImport;
        bool offered = false;
        w.chooser->runImportDialog = [&](MidiImportDialog& d) {
            offered = control<QCheckBox>(d, "SetTempo")->isEnabled() &&
                      control<QCheckBox>(d, "SetTempo")->text().contains(QStringLiteral("90"));
            heard = recorded(
                w, [&] { w.click(control<QPushButton>(d, "Play")); }, 5000);
            beforeImport = QDir(w.work.theme()).entryList(QDir::Files);
            control<QCheckBox>(d, "SetTempo")->setChecked(true);
            control<QLineEdit>(d, "ThemeName")->setText(QStringLiteral("AIR"));
            return true;
        };
        w.click(control<QPushButton>(w.chooser, "ImportMidi"));
        QVERIFY(offered);
        // One A of 440 Hz, a semibreve at the tempo of the settings then.
        QVERIFY(heard);
        QCOMPARE(heard->stretches.size(), 1);
        QVERIFY(SoundFixtures::hasPeak(heard->stretches[0], 440.0));
        QVERIFY(beforeImport.filter(QStringLiteral("AIR"), Qt::CaseInsensitive).isEmpty());
        QVERIFY(QDir(w.work.theme()).entryList(QDir::Files).contains(QStringLiteral("AIR01.TXT")));
        PlayerSettingsFile settings(w.module, w.work.path() + QStringLiteral("/CantorixPlayer.txt"));
        QCOMPARE(settings.settings().tempo, 90.0);
        QCOMPARE(w.failures.numbers, QList<int>());
    }

    // Space, Shift+Space and Play start the page where they should; Escape and Stop end it, and the
    // bar and the label go with it.
    void playAndStopKeysAndButtons_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursorRights"); // the cursor moved right this often first
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<QString>("stop");
        QTest::newRow("Space, Escape") << "Space" << 2 << 2 << "Escape";
        QTest::newRow("Shift+Space, Stop") << "Shift+Space" << 2 << 4 << "Stop";
        QTest::newRow("Shift+Space at the first column") << "Shift+Space" << 0 << 2 << "Escape";
        QTest::newRow("Shift+Space past the upper pair's notes") << "Shift+Space" << 3 << 5 << "Stop";
        QTest::newRow("Play button, Escape") << "Play" << 2 << 2 << "Escape";
    }
    void playAndStopKeysAndButtons() {
        QFETCH(QString, start);
        QFETCH(int, cursorRights);
        QFETCH(int, firstColumn);
        QFETCH(QString, stop);
        PlayWindows w(60); // slow, so that it is still playing when stopped
        w.work.writePage(QStringLiteral("WALTZ01.TXT"), fourNotes());
        w.load(QStringLiteral("WALTZ01.TXT"));
        QVERIFY(w.focusEditor());
        for (int i = 0; i < cursorRights; ++i)
            QTest::keyClick(w.editor.get(), Qt::Key_Right);
        StepLog steps(*w.player);
        QVERIFY(!control<QPushButton>(w.editor, "StopPlay")->isEnabled());
        QSignalSpy started(w.player.get(), &ProgramPlayer::started);

        if (start == QLatin1String("Play"))
            w.click(control<QPushButton>(w.editor, "PlayPage"));
        else
            QTest::keySequence(w.editor.get(), QKeySequence(start));
        QVERIFY(w.waitPlaying());
        // The button, its key and its menu entry are one action: one press, one play.
        QCOMPARE(started.size(), 1);
        QVERIFY(w.player->isPlayingFor(w.editorPlayer()));
        QVERIFY(waitUntil([&] { return !steps.at.isEmpty(); }, 3000));
        QCOMPARE(steps.at.first().column, firstColumn);
        QCOMPARE(steps.at.first().page, 1);
        QVERIFY(control<QPushButton>(w.editor, "StopPlay")->isEnabled());
        QVERIFY(!control<Picture1>(w.editor, "Picture1")->playingBar().isEmpty());
        QCOMPARE(control<QLabel>(w.editor, "Playing")->text(),
                 QStringLiteral("Page 1, column %1").arg(firstColumn));

        QSignalSpy ended(w.player.get(), &ProgramPlayer::ended);
        if (stop == QLatin1String("Stop"))
            w.click(control<QPushButton>(w.editor, "StopPlay"));
        else
            QTest::keyClick(w.editor.get(), Qt::Key_Escape);
        QVERIFY(!w.player->isPlaying());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended[0][1].value<ProgramPlayer::End>(), ProgramPlayer::End::Stopped);
        QVERIFY(control<Picture1>(w.editor, "Picture1")->playingBar().isEmpty());
        QVERIFY(control<QLabel>(w.editor, "Playing")->text().isEmpty());
        QVERIFY(!control<QPushButton>(w.editor, "StopPlay")->isEnabled());
    }

    // Every Stop fades the sound out rather than cutting it (see TestLivePlayer::stopFadesTheNoteOut for
    // what the figures mean): the editor's key and button, the PIC window's and the chooser's.
    void stopsFadeTheSoundOut_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("editor, Escape") << "Escape";
        QTest::newRow("editor, Stop") << "Stop";
        QTest::newRow("PIC window, Stop") << "PIC";
        QTest::newRow("chooser, Stop") << "chooser";
    }
    void stopsFadeTheSoundOut() {
        QFETCH(QString, where);
        PlayWindows w(60);
        w.work.writePage(QStringLiteral("LONG01.TXT"), Fixtures::page({{16, 2, 6}})); // a semibreve
        w.load(QStringLiteral("LONG01.TXT"));
        MonitorRecorder recorder;
        QVERIFY(recorder.start(m_server, nullptr));
        if (where == QLatin1String("PIC")) {
            w.toolbox->openFromEditor(control<QLabel>(w.editor, "LoadedFile")->text());
            w.toolbox->onCompPICClicked();
            w.click(control<QPushButton>(w.toolbox, "PlayTheme"));
        } else if (where == QLatin1String("chooser")) {
            w.chooser->dirshow();
            w.chooser->onFile1Click(QStringLiteral("LONG01.TXT"));
            w.click(control<QPushButton>(w.chooser, "PlayPage"));
        } else {
            QVERIFY(w.focusEditor());
            QTest::keyClick(w.editor.get(), Qt::Key_Space);
        }
        QVERIFY(w.waitPlaying());
        QTest::qWait(400);
        if (where == QLatin1String("PIC"))
            w.click(control<QPushButton>(w.toolbox, "StopTheme"));
        else if (where == QLatin1String("chooser"))
            w.click(control<QPushButton>(w.chooser, "PlayPage"));
        else if (where == QLatin1String("Stop"))
            w.click(control<QPushButton>(w.editor, "StopPlay"));
        else
            QTest::keyClick(w.editor.get(), Qt::Key_Escape);
        QVERIFY(!w.player->isPlaying());
        QTest::qWait(600);
        recorder.stop();
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("sink.raw"));
        QVERIFY(recorder.save(raw));
        QString error;
        const auto end = ending(raw, &error);
        QVERIFY2(end, qPrintable(error));
        QVERIFY2(SoundFixtures::notAFade(*end).isEmpty(), qPrintable(SoundFixtures::notAFade(*end)));
        QCOMPARE(w.failures.numbers, QList<int>());
    }

    // The page plays as it stands: a note placed and not saved sounds, nothing is written (no
    // StoreTMP.TXT, no .CNC file, the page file as it was), and a note placed while it plays is in the
    // next play, not in this one.
    void unsavedEditsPlayAndNothingIsWritten() {
        PlayWindows w;
        w.work.writePage(QStringLiteral("WALTZ01.TXT"), fourNotes());
        w.load(QStringLiteral("WALTZ01.TXT"));
        const QByteArray saved = bytesOf(w.work.theme(QStringLiteral("WALTZ01.TXT")));
        const QStringList work = filesIn(w.work.path());
        const QStringList theme = filesIn(w.work.theme());
        w.press(12, 6);             // D1 in column 6, not saved
        QVERIFY(w.waitEnded(3000)); // the note heard as it was placed
        QVERIFY(w.focusEditor());

        QTest::keyClick(w.editor.get(), Qt::Key_Space);
        QVERIFY(w.waitPlaying());
        auto columnsOf = [](const PlayTimeline& t) {
            QList<int> c;
            for (const TimedNote& n : t.notes)
                c.append(n.at.column);
            return c;
        };
        QCOMPARE(columnsOf(w.player->output().timeline()), (QList<int>{2, 3, 4, 6, 5}));
        // Edited while it plays: the play goes on with the grid it started with.
        w.press(16, 7);
        QCOMPARE(w.module.PageGrid.code(16, 7), kCrotchet);
        QVERIFY(w.player->isPlayingFor(w.editorPlayer()));
        QCOMPARE(columnsOf(w.player->output().timeline()), (QList<int>{2, 3, 4, 6, 5}));
        QVERIFY(w.waitEnded(5000));
        QTest::keyClick(w.editor.get(), Qt::Key_Space);
        QVERIFY(w.waitPlaying());
        QCOMPARE(columnsOf(w.player->output().timeline()), (QList<int>{2, 3, 4, 6, 7, 5}));
        w.player->stop();

        QCOMPARE(filesIn(w.work.path()), work);
        QCOMPARE(filesIn(w.work.theme()), theme);
        QCOMPARE(bytesOf(w.work.theme(QStringLiteral("WALTZ01.TXT"))), saved);
        QCOMPARE(w.failures.numbers, QList<int>());
    }

    // While the page plays the bar stands over the column the device's clock says is sounding, on the
    // staff pair playing, and visits every column in order; the sink heard the notes at their pitches.
    void barFollowsTheSound() {
        PlayWindows w;
        w.work.writePage(QStringLiteral("WALTZ01.TXT"), fourNotes());
        w.load(QStringLiteral("WALTZ01.TXT"));
        w.editor->show();
        struct Sample {
            double position;
            QRectF bar;
        };
        QList<Sample> samples;
        QTimer sampler;
        sampler.setInterval(5);
        connect(&sampler, &QTimer::timeout, this, [&] {
            if (w.player->isPlaying())
                samples.append(
                    {w.player->output().position(), control<Picture1>(w.editor, "Picture1")->playingBar()});
        });
        sampler.start();
        const auto heard = recorded(
            w, [&] { w.click(control<QPushButton>(w.editor, "PlayPage")); }, 5000);
        sampler.stop();
        QVERIFY(heard);

        const PlayTimeline& model = w.player->output().timeline();
        QCOMPARE(model.steps.size(), 4);
        QList<QRectF> visited;
        int checked = 0;
        for (const Sample& s : std::as_const(samples)) {
            const int step = model.stepAt(s.position);
            if (step < 0) continue;
            const PlayStep& p = model.steps[step];
            // The bar moves at the poll after the clock passed a step's start; that close it may lag.
            if (s.position - p.start < 0.03) continue;
            QCOMPARE(s.bar, EditorPlayer::barOver(p.at.staffPair, p.at.column));
            ++checked;
            if (visited.isEmpty() || visited.last() != s.bar) visited.append(s.bar);
        }
        QVERIFY2(checked > 50, qPrintable(QString::number(checked)));
        QCOMPARE(visited, (QList<QRectF>{EditorPlayer::barOver(0, 2), EditorPlayer::barOver(0, 3),
                                         EditorPlayer::barOver(0, 4), EditorPlayer::barOver(1, 5)}));
        // The bars: a column wide, over both staves of their pair.
        QCOMPARE(EditorPlayer::barOver(0, 3).left(), 900.0);
        QCOMPARE(EditorPlayer::barOver(0, 3).width(), 300.0);
        QVERIFY(EditorPlayer::barOver(1, 5).top() > StaffGeometry::rowY(50));
        QVERIFY(EditorPlayer::barOver(0, 5).bottom() < StaffGeometry::rowY(51));
        QVERIFY(EditorPlayer::barOver(0, 5).top() < StaffGeometry::rowY(4));

        // The notes follow each other without a gap: one stretch of a second holding all three pitches.
        QCOMPARE(heard->stretches.size(), 1);
        const Stretch& s = heard->stretches[0];
        QVERIFY2(std::abs(s.end - s.onset - 1.0) < 0.03, qPrintable(QString::number(s.end - s.onset)));
        for (double f : {kG0, kB1, kD1})
            QVERIFY2(hasPeak(s, f), qPrintable(QString::number(f)));
    }

    // A note placed sounds at its pitch, with its own accidental or the row's key sign, for its length
    // at the tempo and never longer than a second; one placed in a column holding notes sounds the
    // column.
    void placedNotesSound_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<double>>("frequencies");
        QTest::addColumn<double>("seconds");
        const QList<double> one;
        QTest::newRow("crotchet G0") << kCrotchet << 16 << QList<double>{kG0} << 0.25;
        QTest::newRow("minim on the key sharp's row") << 4 << 17 << QList<double>{kFSharp0} << 0.5;
        QTest::newRow("flat crotchet on the key sharp's row")
            << kCrotchet + 32 << 17 << QList<double>{kE0} << 0.25;
        QTest::newRow("natural crotchet on the key sharp's row")
            << kCrotchet + 79 << 17 << QList<double>{kF0} << 0.25;
        QTest::newRow("breve, cut to a second") << 7 << 16 << QList<double>{kG0} << 1.0;
        QTest::newRow("into a column holding D1") << kCrotchet << 16 << QList<double>{kG0, kD1} << 0.25;
    }
    void placedNotesSound() {
        QFETCH(int, code);
        QFETCH(int, row);
        QFETCH(QList<double>, frequencies);
        QFETCH(double, seconds);
        PlayWindows w;
        PageGrid grid = Fixtures::page({{17, 1, 28}}); // a key sharp on F0
        if (frequencies.size() > 1) grid.set(12, 3, kCrotchet);
        w.work.writePage(QStringLiteral("WALTZ01.TXT"), grid);
        w.load(QStringLiteral("WALTZ01.TXT"));
        w.module.SelectedSymbol = code;
        const auto heard = recorded(
            w, [&] { w.press(row, 3); }, 3000);
        QCOMPARE(w.module.PageGrid.code(row, 3), code);
        QVERIFY(heard);
        QCOMPARE(heard->stretches.size(), 1);
        const Stretch& s = heard->stretches[0];
        QVERIFY2(std::abs((s.end - s.onset) - seconds) < 0.03, qPrintable(QString::number(s.end - s.onset)));
        for (double f : frequencies)
            QVERIFY2(hasPeak(s, f), qPrintable(QString::number(f)));
        QCOMPARE(w.failures.numbers, QList<int>());
    }

    // Hear notes off: a note placed is silent; the choice is kept in CantorixPlayer.txt and is there at
    // the next start. A note placed while the page plays leaves the play going.
    void hearNotesToggle() {
        {
            PlayWindows w;
            w.work.writePage(QStringLiteral("WALTZ01.TXT"), fourNotes());
            w.load(QStringLiteral("WALTZ01.TXT"));
            QVERIFY(control<QCheckBox>(w.editor, "HearNotes")->isChecked());
            w.click(control<QCheckBox>(w.editor, "HearNotes"));
            QVERIFY(!control<QCheckBox>(w.editor, "HearNotes")->isChecked());
            QVERIFY(w.work.lines(QStringLiteral("CantorixPlayer.txt"))
                        .contains(QStringLiteral("hear notes = off")));
            w.press(16, 8);
            QCOMPARE(w.module.PageGrid.code(16, 8), kCrotchet);
            QCoreApplication::processEvents();
            QVERIFY(!w.player->isPlaying());

            ProgramPlayer again(w.module);
            DrawScreen editor(w.module);
            wireWindows(editor, nullptr, nullptr, &again);
            again.settings();
            QVERIFY(!control<QCheckBox>(editor, "HearNotes")->isChecked());

            w.click(control<QCheckBox>(w.editor, "HearNotes"));
            QVERIFY(w.work.lines(QStringLiteral("CantorixPlayer.txt"))
                        .contains(QStringLiteral("hear notes = on")));
            w.click(control<QPushButton>(w.editor, "PlayPage"));
            QVERIFY(w.waitPlaying());
            w.press(14, 9);
            QCoreApplication::processEvents();
            QVERIFY(w.player->isPlayingFor(w.editorPlayer()));
        }
    }

    // Theme plays every page in order, the one shown as it stands and the others as saved, and the
    // label names the page and column playing; the bar shows only over the page on screen.
    void wholeThemeWithItsLabel() {
        PlayWindows w;
        w.work.writePage(QStringLiteral("WALTZ01.TXT"), Fixtures::page({{16, 2, kCrotchet}}));
        w.work.writePage(QStringLiteral("WALTZ02.TXT"),
                         Fixtures::page({{14, 3, kCrotchet}, {12, 4, kCrotchet}}));
        w.load(QStringLiteral("WALTZ01.TXT"));
        w.module.SelectedSymbol = kCrotchet;
        w.press(16, 4); // unsaved
        QVERIFY(w.waitEnded(3000));
        w.editor->show();

        QStringList labels;
        QList<bool> barShown;
        connect(w.player.get(), &ProgramPlayer::stepChanged, this,
                [&](const QObject*, int, const SourcePosition& at) {
                    if (!at.known()) return;
                    labels.append(control<QLabel>(w.editor, "Playing")->text());
                    barShown.append(!control<Picture1>(w.editor, "Picture1")->playingBar().isEmpty());
                });
        w.click(control<QPushButton>(w.editor, "PlayTheme"));
        QVERIFY(w.waitPlaying());
        QVERIFY(w.waitEnded(5000));
        QCOMPARE(labels,
                 (QStringList{"Page 1, column 2", "Page 1, column 4", "Page 2, column 3 (not the page shown)",
                              "Page 2, column 4 (not the page shown)"}));
        QCOMPARE(barShown, (QList<bool>{true, true, false, false}));
        QVERIFY(control<QLabel>(w.editor, "Playing")->text().isEmpty());
        QVERIFY(!QFile::exists(w.work.theme(QStringLiteral("WALTZ.CNC"))));
    }

    // The PIC window plays the compiled file, exactly what is sent, with the time played and the
    // total; its play and the editor's stop each other.
    void picWindowPlaysTheCompiledFile() {
        PlayWindows w;
        w.work.writePage(QStringLiteral("WALTZ01.TXT"), fourNotes());
        w.load(QStringLiteral("WALTZ01.TXT"));
        w.toolbox->openFromEditor(control<QLabel>(w.editor, "LoadedFile")->text());
        w.toolbox->onCompPICClicked();
        QVERIFY(QFile::exists(w.work.theme(QStringLiteral("WALTZ.CNC"))));
        // The page changes after the compile; the file plays as compiled.
        w.press(12, 7);
        QVERIFY(w.waitEnded(3000));

        QStringList times;
        QTimer sampler;
        sampler.setInterval(50);
        connect(&sampler, &QTimer::timeout, this,
                [&] { times.append(control<QLabel>(w.toolbox, "PlayedTime")->text()); });
        sampler.start();
        w.click(control<QPushButton>(w.toolbox, "PlayTheme"));
        QVERIFY(w.waitPlaying());
        QVERIFY(control<QPushButton>(w.toolbox, "StopTheme")->isEnabled());
        const PlayTimeline& t = w.player->output().timeline();
        QCOMPARE(t.notes.size(), 4);
        QVERIFY(!t.notes[0].at.known());
        QVERIFY(w.waitEnded(5000));
        sampler.stop();
        QCOMPARE(control<QLabel>(w.toolbox, "PlayedTime")->text(), QStringLiteral("0:01.0 / 0:01.0"));
        QVERIFY(!control<QPushButton>(w.toolbox, "StopTheme")->isEnabled());
        // The time shown grew while it played.
        const QRegularExpression shown(QStringLiteral("^0:00\\.(\\d) / 0:01\\.0$"));
        QList<int> tenths;
        for (const QString& s : std::as_const(times))
            if (const auto m = shown.match(s); m.hasMatch()) tenths.append(m.captured(1).toInt());
        QVERIFY2(tenths.size() >= 3, qPrintable(times.join(u'|')));
        QVERIFY(std::is_sorted(tenths.begin(), tenths.end()) && tenths.first() < tenths.last());

        // Stopped by its Stop button, then by a play of the editor.
        w.click(control<QPushButton>(w.toolbox, "PlayTheme"));
        QVERIFY(w.waitPlaying());
        QTest::qWait(300);
        w.click(control<QPushButton>(w.toolbox, "StopTheme"));
        QVERIFY(!w.player->isPlaying());
        QVERIFY2(control<QLabel>(w.toolbox, "PlayedTime")
                     ->text()
                     .contains(QRegularExpression("^Stopped at 0:00\\.[1-9] / 0:01\\.0$")),
                 qPrintable(control<QLabel>(w.toolbox, "PlayedTime")->text()));
        w.click(control<QPushButton>(w.toolbox, "PlayTheme"));
        QVERIFY(w.waitPlaying());
        w.click(control<QPushButton>(w.editor, "PlayPage"));
        QVERIFY(w.player->isPlayingFor(w.editorPlayer()));
        QVERIFY(control<QLabel>(w.toolbox, "PlayedTime")->text().startsWith(QStringLiteral("Stopped at ")));
        QVERIFY(!control<QPushButton>(w.toolbox, "StopTheme")->isEnabled());
        QVERIFY(control<QPushButton>(w.editor, "StopPlay")->isEnabled());
        // And the other way round.
        w.click(control<QPushButton>(w.toolbox, "PlayTheme"));
        QVERIFY(w.player->isPlaying());
        QVERIFY(!w.player->isPlayingFor(w.editorPlayer()));
        QVERIFY(!control<QPushButton>(w.editor, "StopPlay")->isEnabled());
        QVERIFY(control<Picture1>(w.editor, "Picture1")->playingBar().isEmpty());
        w.player->stop();
        QCOMPARE(w.failures.numbers, QList<int>());
    }

    // The chooser's Play hears the theme of the page clicked without opening it: its .CNC file when
    // newer than every page, else the pages compiled in memory.
    void chooserPlaysCompiledFileOrPages_data() {
        QTest::addColumn<int>("cncAge");    // seconds older than the pages (negative: newer); 0: none
        QTest::addColumn<bool>("compiled"); // whether the .CNC file plays
        QTest::newRow("no .CNC file") << 0 << false;
        QTest::newRow(".CNC newer than every page") << -60 << true;
        QTest::newRow(".CNC older than a page") << 60 << false;
    }
    void chooserPlaysCompiledFileOrPages() {
        QFETCH(int, cncAge);
        QFETCH(bool, compiled);
        PlayWindows w;
        w.work.writePage(QStringLiteral("WALTZ01.TXT"), fourNotes());
        w.work.writePage(QStringLiteral("WALTZ02.TXT"), Fixtures::page({{14, 3, kCrotchet}}));
        const QDateTime now = QDateTime::currentDateTime();
        if (cncAge != 0) {
            w.load(QStringLiteral("WALTZ01.TXT"));
            w.toolbox->openFromEditor(control<QLabel>(w.editor, "LoadedFile")->text());
            w.toolbox->onCompPICClicked();
            QFile cnc(w.work.theme(QStringLiteral("WALTZ.CNC")));
            QVERIFY(cnc.open(QIODevice::ReadWrite));
            QVERIFY(cnc.setFileTime(now.addSecs(-cncAge), QFileDevice::FileModificationTime));
            // Page 2 gains a note after the compile.
            w.work.writePage(QStringLiteral("WALTZ02.TXT"),
                             Fixtures::page({{14, 3, kCrotchet}, {12, 5, kCrotchet}}));
        }
        for (const QString name : {QStringLiteral("WALTZ01.TXT"), QStringLiteral("WALTZ02.TXT")}) {
            QFile page(w.work.theme(name));
            QVERIFY(page.open(QIODevice::ReadWrite));
            QVERIFY(page.setFileTime(now, QFileDevice::FileModificationTime));
        }
        w.module.selectedPath() = QStringLiteral("No File Selected Yet");
        w.chooser->dirshow();
        w.chooser->onFile1Click(QStringLiteral("WALTZ02.TXT"));
        const QString selected = w.module.selectedPath();

        w.click(control<QPushButton>(w.chooser, "PlayPage"));
        QVERIFY(w.waitPlaying());
        QCOMPARE(control<QPushButton>(w.chooser, "PlayPage")->text(), QStringLiteral("Stop"));
        const PlayTimeline& t = w.player->output().timeline();
        QCOMPARE(t.notes.size(), compiled || cncAge == 0 ? 5 : 6);
        QCOMPARE(t.notes[0].at.known(), !compiled);
        QCOMPARE(w.module.selectedPath(), selected); // not opened
        w.click(control<QPushButton>(w.chooser, "PlayPage"));
        QVERIFY(!w.player->isPlaying());
        QCOMPARE(control<QPushButton>(w.chooser, "PlayPage")->text(), QStringLiteral("Play"));
        QCOMPARE(w.failures.numbers, QList<int>());
    }

    // The settings dialog, from the editor and from the PIC window: OK writes CantorixPlayer.txt and
    // the next play uses the values; a write that fails is told in the message window, the dialog
    // says so, and the values are used all the same.
    void settingsDialog() {
        PlayWindows w;
        w.work.writePage(QStringLiteral("WALTZ01.TXT"), fourNotes());
        w.load(QStringLiteral("WALTZ01.TXT"));
        w.click(control<QPushButton>(w.editor, "PlayerSetup"));
        auto* dialog = w.editor->findChild<PlayerSettingsDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(control<QDoubleSpinBox>(dialog, "Tempo")->value(), 240.0);
        control<QDoubleSpinBox>(dialog, "Tempo")->setValue(120);
        control<QDoubleSpinBox>(dialog, "RestLength")->setValue(2);
        control<QSpinBox>(dialog, "VoiceLimit")->setValue(3);
        w.click(control<QPushButton>(dialog, "Ok"));
        QVERIFY(!dialog->isVisible());
        const QStringList lines = w.work.lines(QStringLiteral("CantorixPlayer.txt"));
        QVERIFY2(lines.contains(QStringLiteral("tempo = 120")) &&
                     lines.contains(QStringLiteral("rest length = 2")) &&
                     lines.contains(QStringLiteral("voice limit = 3")),
                 qPrintable(lines.join(u'|')));
        w.click(control<QPushButton>(w.editor, "PlayPage"));
        QVERIFY(w.waitPlaying());
        QCOMPARE(w.player->output().timeline().duration, 2.0);
        w.player->stop();

        w.click(control<QPushButton>(w.toolbox, "PlayerSetup"));
        auto* picDialog = w.toolbox->findChild<PlayerSettingsDialog*>();
        QVERIFY(picDialog && picDialog->isVisible());
        QCOMPARE(control<QDoubleSpinBox>(picDialog, "Tempo")->value(), 120.0);
        control<QDoubleSpinBox>(picDialog, "Tempo")->setValue(60);
        {
            WriteFaults::FileSizeLimit full;
            w.click(control<QPushButton>(picDialog, "Ok"));
        }
        QCOMPARE(w.failures.numbers.size(), 1);
        QVERIFY(picDialog->isVisible());
        QVERIFY(control<QLabel>(picDialog, "NotWritten")->isVisible());
        QCOMPARE(w.player->settings().tempo, 60.0);
        QVERIFY(w.work.lines(QStringLiteral("CantorixPlayer.txt")).contains(QStringLiteral("tempo = 120")));
        picDialog->reject();
        w.click(control<QPushButton>(w.editor, "PlayPage"));
        QVERIFY(w.waitPlaying());
        QCOMPARE(w.player->output().timeline().duration, 4.0);
        w.player->stop();
    }

    // Without a sound server the program says so in the message window, plays nothing and goes on
    // working; run in a process of its own, as the sound system is chosen once a process.
    void noSoundDeviceIsTold() {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/cantorix/native"));
        env.insert(QStringLiteral("CANTORIX_NO_SOUND_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("-class"), QStringLiteral("TestNoSoundDevice")});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(out));
        // Both rows, with the start and the end of the class.
        QVERIFY2(out.contains(QStringLiteral("Totals: 4 passed, 0 failed, 0 skipped")), qPrintable(out));
    }
};

// Run by TestPlaying::noSoundDeviceIsTold in a process whose sound server is nowhere.
class TestNoSoundDevice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!qEnvironmentVariableIsSet("CANTORIX_NO_SOUND_CHILD"))
            QSKIP("run by TestPlaying::noSoundDeviceIsTold");
    }

    void playsAreTold_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("context");
        QTest::newRow("editor's Space") << "editor"
                                        << "Playing WALTZ01.TXT";
        QTest::newRow("PIC window's Play") << "pic"
                                           << "Playing ";
    }
    void playsAreTold() {
        QFETCH(QString, window);
        QFETCH(QString, context);
        PlayWindows w;
        w.work.writePage(QStringLiteral("WALTZ01.TXT"), fourNotes());
        w.load(QStringLiteral("WALTZ01.TXT"));
        // A note placed is heard quietly: no sound, and no message window for it.
        w.press(12, 6);
        QCOMPARE(w.module.PageGrid.code(12, 6), kCrotchet);
        QCOMPARE(w.failures.numbers, QList<int>());

        QElapsedTimer took;
        took.start();
        if (window == QLatin1String("editor")) {
            QVERIFY(w.focusEditor());
            QTest::keyClick(w.editor.get(), Qt::Key_Space);
        } else {
            w.toolbox->openFromEditor(control<QLabel>(w.editor, "LoadedFile")->text());
            w.toolbox->onCompPICClicked();
            w.click(control<QPushButton>(w.toolbox, "PlayTheme"));
        }
        QVERIFY(took.elapsed() < 5000);
        QVERIFY(!w.player->isPlaying());
        QCOMPARE(w.failures.numbers, QList<int>{Failure::DeviceUnavailable});
        const ErrorTexts& shown = w.failures.shown[0];
        QCOMPARE(shown.description, QStringLiteral("No audio output: there is no sound device to play on"));
        QCOMPARE(shown.number, QStringLiteral("Error number 68"));
        QVERIFY2(shown.context.startsWith(context), qPrintable(shown.context));
        QCOMPARE(shown.explanation, LivePlayer::Explanation);
        QVERIFY(!control<QPushButton>(w.editor, "StopPlay")->isEnabled());
        QVERIFY(!control<QPushButton>(w.toolbox, "StopTheme")->isEnabled());
        if (window == QLatin1String("pic"))
            QVERIFY(
                control<QLabel>(w.toolbox, "PlayedTime")->text().startsWith(QStringLiteral("Not played / ")));
        // The rest goes on working.
        w.press(14, 7);
        QCOMPARE(w.module.PageGrid.code(14, 7), kCrotchet);
        w.editor->onSaveItClicked();
        QVERIFY(w.work.read(QStringLiteral("theme/WALTZ01.TXT")).size() == PageFile::FileBytes);
    }
};

CANTORIX_TEST(TestPlaying)
CANTORIX_TEST(TestNoSoundDevice)
#include "test_playing.moc"
