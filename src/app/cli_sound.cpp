/*
 * Turns a theme into timed notes and puts them out as a WAV file, as live sound or as a table of
 * text. Each of the three commands goes through load, which lays the options over the player
 * settings, gets the records and has PlayerModel make the timeline; the status in what it returns
 * has to be tested before the timeline is used. Live play runs Qt's event loop, where progress,
 * the end of the sound, a device failure and, on Unix, Ctrl+C arrive as events. It alone ends the
 * process itself, by way of runPlayAndEnd.
 */
#include "app/clicommands.h"
#include "app/clioptions.h"
#include "app/clioutput.h"

#include "score/cantorixmodule.h"
#include "shell/errorcontextscope.h"
#include "sound/liveplayer.h"
#include "sound/playermodel.h"
#include "sound/playersettingsfile.h"
#include "sound/synthesiser.h"
#include "sound/themesource.h"
#include "sound/wavfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

// render, play and events: a theme heard as the unit plays it, from a .CNC file or from the pages of a
// theme compiled in memory (nothing is written beside them).
namespace {

// Each name is used both to declare an option and to look it up, so it is written once here.
const QString kTempo = QStringLiteral("tempo");
const QString kRestLength = QStringLiteral("rest-length");
const QString kTuningTime = QStringLiteral("tuning-time");
const QString kVoices = QStringLiteral("voices");
const QString kFrom = QStringLiteral("from");
const QString kTo = QStringLiteral("to");

QList<QCommandLineOption> soundOptions() {
    return {
        {kTempo, QStringLiteral("Crotchets a minute (the player settings' tempo, else 120)."),
         QStringLiteral("N")},
        {kRestLength,
         QStringLiteral("The length of every rest in crotchets, as a number or a fraction (else 1)."),
         QStringLiteral("CROTCHETS")},
        {kTuningTime, QStringLiteral("How long each note of a tuning theme holds, in seconds (else 2)."),
         QStringLiteral("S")},
        {kVoices, QStringLiteral("At most N notes at once, a new one ending the oldest; none for no limit."),
         QStringLiteral("N")},
        {kFrom, QStringLiteral("The first page of a page file's theme (else 1)."), QStringLiteral("PAGE")},
        {kTo, QStringLiteral("The last page of a page file's theme (else its last)."),
         QStringLiteral("PAGE")}};
}

const QString kInputHelp = QStringLiteral(
    "INPUT is a .CNC file, played as the unit would play it, or a page file, whose theme is compiled in "
    "memory (nothing is written beside it). The player settings come from CantorixPlayer.txt in the "
    "current folder; the options override them.");

// What a command runs on: the module with the terminal's ports, and the timed notes.
struct SoundRun {
    // The reporter is built on the module, and useTerminal ties the module to the dialogs and the
    // reporter beside it. The struct must therefore stay at one address, which is why load makes
    // it on the heap and hands out the pointer.
    CantorixModule module;
    CliDialogs dialogs;
    // Empty until load fills it, as the reporter needs the command's name as well as the module.
    std::optional<TerminalFailureReporter> failures;
    PlayTimeline timeline;
    int status = 0; // when no timeline: 1 the input failed, 2 a wrong command line
};

// The settings come in as the file gave them, and the options are laid over them. When an option
// is wrong the result is false with the text in error; options before it may already have been
// stored, so the caller must not use the settings then.
bool settingsFrom(const QCommandLineParser& parser, PlayerSettings& s, QString& error) {
    if (!CliOptions::positive(parser, kTempo, s.tempo, error)) return false;
    if (!CliOptions::positive(parser, kRestLength, s.restLength, error)) return false;
    if (!CliOptions::positive(parser, kTuningTime, s.tuningTime, error)) return false;
    if (parser.isSet(kVoices)) {
        const QString v = parser.value(kVoices);
        bool ok = false;
        const int n = v.toInt(&ok);
        // "none" and 0 are stored alike, as 0, which means no limit. A failed toInt also gives 0,
        // so ok is tested as well; without it "abc" would lift the limit.
        if (v.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0)
            s.voiceLimit = 0;
        else if (ok && n >= 0)
            s.voiceLimit = n;
        else {
            error = QStringLiteral("--voices takes a number of notes or none, not '%1'").arg(v);
            return false;
        }
    }
    return true;
}

// Never returns null: a failure too comes back as a SoundRun, with its status set and its timeline
// left empty.
std::unique_ptr<SoundRun> load(const QString& command, const QCommandLineParser& parser,
                               const QString& input) {
    auto run = std::make_unique<SoundRun>();
    CantorixModule& module = run->module;
    run->failures.emplace(module, command);
    // Comes before the settings file is read, so that a failure there already has the terminal to
    // go to.
    useTerminal(module, run->dialogs, *run->failures);

    PlayerSettingsFile file(module);
    PlayerSettings settings = file.settings();
    QString error;
    if (!settingsFrom(parser, settings, error)) {
        QTextStream(stderr) << "cantorix-cli " << command << ": " << error << '\n';
        run->status = 2;
        return run;
    }

    std::optional<QList<CompiledRecord>> records;
    if (ThemeSource::isCompiledFile(input)) {
        if (parser.isSet(kFrom) || parser.isSet(kTo)) {
            QTextStream(stderr) << "cantorix-cli " << command
                                << ": --from and --to choose pages of a page file's "
                                << "theme; a .CNC file is played whole\n";
            run->status = 2;
            return run;
        }
        records = ThemeSource::readCompiledFile(input, reportingTo(module));
    } else {
        // The page options go on as they were typed; one that was not given arrives as an empty
        // string.
        records =
            ThemeSource::compileTheme(input, reportingTo(module), parser.value(kFrom), parser.value(kTo));
    }
    // The reading and the compile were both given reportingTo(module) for their failures, so only
    // the status is set here, with no second message.
    if (!records) {
        run->status = 1;
        return run;
    }
    run->timeline = PlayerModel::timeline(*records, settings);
    return run;
}

const QString kForce = QStringLiteral("force");

// Longer than this, a render is far more likely a wrong tempo than a wish: it waits for --force.
constexpr double MaxUnforcedSeconds = 24 * 60 * 60;

// "1 day 3 hours 20 minutes", to the minute.
QString lengthText(double seconds) {
    // Part minutes are cut off, not rounded. 98,400 seconds are 1640 minutes: 1 day, 27 % 24 = 3
    // hours and 20 minutes.
    const auto minutes = static_cast<qint64>(seconds / 60);
    const qint64 days = minutes / (24 * 60), hours = minutes / 60 % 24, rest = minutes % 60;
    auto part = [](qint64 n, const char* unit) {
        return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? "" : "s");
    };
    QStringList parts;
    if (days) parts << part(days, "day");
    // Once there is a day the hours are shown even when they are 0, so 86,460 seconds read "1 day
    // 0 hours 1 minute". The minutes are always there, so the text is never empty.
    if (days || hours) parts << part(hours, "hour");
    parts << part(rest, "minute");
    return parts.join(u' ');
}

int runRender(const QCommandLineParser& parser, const QStringList& args) {
    auto run = load(QStringLiteral("render"), parser, args[0]);
    if (run->status) return run->status;
    const double seconds = run->timeline.duration;
    // Tested before the output is touched; a sound of exactly one day still passes.
    if (seconds > MaxUnforcedSeconds && !parser.isSet(kForce)) {
        // Each sample takes 2 bytes, being 16-bit mono. At 48 kHz one day comes to about 8.3 GB,
        // counted in thousands of millions of bytes.
        const double bytes = seconds * Synthesiser::SampleRate * 2;
        QTextStream(stderr) << "cantorix-cli render: the sound lasts " << lengthText(seconds)
                            << ", more than a day (a file of " << QString::number(bytes / 1e9, 'f', 1)
                            << " GB); add --force to write it\n";
        return 1;
    }
    const bool force = parser.isSet(kForce);
    // The same --force that lifts the limit on length also lets a file whose name differs only in
    // case be replaced, so it is passed both here and to the write.
    if (refusesCaseTwin(run->module, *run->failures, args[1], force)) return 1;
    Synthesiser synth(run->timeline.notes);
    try {
        ErrorContextScope context(run->module, args[1]);
        WavFile::write(args[1], synth, twinsFor(force));
    } catch (const Failure& failure) {
        run->failures->showFailure(failure);
        return 1;
    }
    QTextStream(stdout) << QDir::toNativeSeparators(args[1]) << ": " << clockText(run->timeline.duration)
                        << ", " << run->timeline.notes.size() << " notes\n";
    return 0;
}

// An unknown position is left blank because 0 is a real value, the first staff pair.
QString positionField(int value, bool known) {
    return known ? QString::number(value) : QString();
}

int runEvents(const QCommandLineParser& parser, const QStringList& args) {
    auto run = load(QStringLiteral("events"), parser, args[0]);
    if (run->status) return run->status;
    QTextStream out(stdout);
    // The seven headings have to stay in step with the seven fields written for each note below.
    out << "onset\tlength\tkey\tfrequency\tpage\tstaff pair\tcolumn\n";
    for (const TimedNote& n : run->timeline.notes) {
        // One test covers page, staff pair and column, so the three are filled or empty together.
        const bool known = n.at.known();
        // The fixed format keeps small values out of exponent form, and QString::number writes a
        // point whatever the locale, so other programs can read the table.
        out << QString::number(n.onset, 'f', 6) << '\t' << QString::number(n.length, 'f', 6) << '\t'
            << n.midiKey << '\t' << QString::number(n.frequency, 'f', 3) << '\t'
            << positionField(n.at.page, known) << '\t' << positionField(n.at.staffPair, known) << '\t'
            << positionField(n.at.column, known) << '\n';
    }
    return 0;
}

#ifdef Q_OS_UNIX
// A signal handler must not touch Qt objects, so it only writes a byte to the second end, write
// being among the calls POSIX allows there. The notifier on the first end wakes the event loop,
// where the real work is done. The pair is at file scope because a handler is given no context of
// its own.
int interruptPipe[2] = {-1, -1};
void onInterrupt(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(interruptPipe[1], &c, 1);
}
#endif

int runPlay(const QCommandLineParser& parser, const QStringList& args) {
    auto run = load(QStringLiteral("play"), parser, args[0]);
    if (run->status) return run->status;
    const double total = run->timeline.duration;
    LivePlayer player;
    int status = 0;
    bool lineOpen = false;
    // The line is redrawn in place and left without a newline; lineOpen remembers that, so that
    // endLine can finish it before another message.
    auto showProgress = [&] {
        std::fprintf(stderr, "\r%s / %s", qPrintable(clockText(player.position())),
                     qPrintable(clockText(total)));
        std::fflush(stderr);
        lineOpen = true;
    };
    auto endLine = [&] {
        if (lineOpen) std::fputc('\n', stderr);
        lineOpen = false;
    };
    QTimer progress;
    progress.setInterval(100);
    QObject::connect(&progress, &QTimer::timeout, showProgress);
    // The total is written for both times, as the last tick of the timer will usually have shown a
    // position short of the end.
    QObject::connect(&player, &LivePlayer::finished, [&] {
        std::fprintf(stderr, "\r%s / %s", qPrintable(clockText(total)), qPrintable(clockText(total)));
        endLine();
        QCoreApplication::quit();
    });
    // The time line is closed first, so that the report starts on a line of its own. quit()
    // matters only once the event loop runs; for a failure during play() it is the status that
    // counts.
    QObject::connect(&player, &LivePlayer::failed, [&](int number, const QString& description) {
        endLine();
        run->module.ErrorContext = QStringLiteral("Playing ") + args[0];
        run->failures->showFailure(Failure(number, description).explained(LivePlayer::Explanation));
        status = 1;
        QCoreApplication::quit();
    });

#ifdef Q_OS_UNIX
    // Ctrl+C stops the sound and closes the device, as the Stop button does: the sound fades out.
    std::unique_ptr<QSocketNotifier> interrupted;
    // The handlers are installed only when the pair and its notifier are there. Otherwise Ctrl+C
    // keeps its default action and ends the program.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, interruptPipe) == 0) {
        interrupted = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
        // The program ends once the sound has faded out; a second Ctrl+C ends it at once.
        QObject::connect(&player, &LivePlayer::silent, [] { QCoreApplication::quit(); });
        QObject::connect(interrupted.get(), &QSocketNotifier::activated, [&] {
            char c;
            // The byte has to be taken out, or the notifier would fire again at once for the same
            // signal.
            [[maybe_unused]] const auto n = ::read(interruptPipe[0], &c, 1);
            if (!player.isPlaying()) {
                QCoreApplication::quit();
                return;
            }
            // The position is taken before the stop, which ends the playing it belongs to. The
            // timer is halted too, so that no tick redraws the time after "Stopped at".
            const double at = player.position();
            progress.stop();
            player.stop();
            endLine();
            std::fprintf(stderr, "Stopped at %s\n", qPrintable(clockText(at)));
            // With no fade under way there may be no silent signal to wait for, so the loop is
            // left here; during a fade that signal ends it.
            if (!player.isFading()) QCoreApplication::quit();
        });
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
    }
#endif

    // A theme without sound is no error: the status is 0 and the device is not opened.
    if (total <= 0) {
        std::fprintf(stderr, "Nothing to play\n");
        return 0;
    }
    // If the start failed with a failed signal, the handler above has already reported it and set
    // status to 1.
    if (!player.play(run->timeline)) return status;
    progress.start();
    // Shows the time at once instead of after the timer's first 100 ms.
    showProgress();
    QCoreApplication::exec();
    return status;
}

// Qt's sound engine tears itself down when the program ends, from the main thread, while its own thread
// may still be taking the sound server's last messages about a stream just closed; now and then the sound
// library aborts there. A play that opened the device therefore ends without that teardown, once
// everything of its own is closed and written out.
[[noreturn]] void endAfterPlaying(int status) {
    // _Exit runs no destructors or exit handlers and need not write out buffered output, so both
    // streams are flushed by hand.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

// runPlay has returned by now, so its player, timer and module are already destroyed. Every status
// ends this way, that of a wrong command line included, and control never goes back to the caller.
int runPlayAndEnd(const QCommandLineParser& parser, const QStringList& args) {
    const int status = runPlay(parser, args);
    endAfterPlaying(status);
}

} // namespace

CliCommand renderCommand() {
    CliCommand c;
    c.name = QStringLiteral("render");
    c.arguments = {QStringLiteral("INPUT"), QStringLiteral("OUT.wav")};
    c.summary = QStringLiteral("renders a theme as the unit plays it into a WAV file");
    c.description =
        QStringLiteral("Renders INPUT into OUT.wav (48 kHz, 16-bit, mono; RF64 past 12 hours). ") +
        kInputHelp + QStringLiteral(" On a failure no OUT.wav is left behind.");
    c.options = soundOptions();
    // soundOptions gives a new list on each call, so --force is added for render alone.
    c.options << QCommandLineOption(kForce,
                                    QStringLiteral("Write a sound of more than a day, and replace a "
                                                   "file whose name differs from OUT.wav only in case."));
    c.run = runRender;
    return c;
}

CliCommand playCommand() {
    CliCommand c;
    c.name = QStringLiteral("play");
    c.arguments = {QStringLiteral("INPUT")};
    c.summary = QStringLiteral("plays a theme on the default audio output; Ctrl+C stops");
    c.description = QStringLiteral("Plays INPUT on the default audio output, showing the time played and the "
                                   "total. Ctrl+C stops it. ") +
                    kInputHelp;
    c.options = soundOptions();
    // It has to be this wrapper and not runPlay, or the program would end through the teardown
    // that endAfterPlaying avoids.
    c.run = runPlayAndEnd;
    return c;
}

CliCommand eventsCommand() {
    CliCommand c;
    c.name = QStringLiteral("events");
    c.arguments = {QStringLiteral("INPUT")};
    c.summary = QStringLiteral("prints a theme's timed notes, one a line");
    c.description = QStringLiteral("Prints the notes of INPUT as the unit plays them, tab-separated under a "
                                   "header: onset and length in seconds, MIDI key, frequency in Hz, and the "
                                   "page, staff pair (0 or 1) and column they stand at (empty for a .CNC "
                                   "file). ") +
                    kInputHelp;
    // load applies these options before the notes are timed, so the table matches what play or
    // render gives only when the same options are used.
    c.options = soundOptions();
    c.run = runEvents;
    return c;
}
