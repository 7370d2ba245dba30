/*
 * Builds one command, offered under two names, that turns a score into the page files of a theme.
 * A run checks its options first, gathering them in ScoreLayout::Options and
 * ScoreImport::ReadOptions, and refuses a bad one before the input is read. Then the data goes one
 * way: ScoreImport::read gives a Score::Model, ScoreLayout::layout makes pages and a report of it,
 * and ThemePages::write puts the pages in the folder. The exit status is 2 for a wrong command
 * line, 1 for other refusals and for a Failure, and 0 once the pages are written.
 */
#include "app/clicommands.h"
#include "app/clioptions.h"
#include "app/clioutput.h"

#include "interchange/scoreimport.h"
#include "interchange/scorelayout.h"
#include "interchange/themepages.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/shellstate.h"
#include "sound/playersettingsfile.h"

#include <QTextStream>

#include <cmath>
#include <optional>

namespace {

// A comma-separated list of whole numbers from low to high ("1,3"); nothing when one is not.
std::optional<QList<int>> numberList(const QString& text, int low, int high) {
    // "1,3,1" gives 1 and 3: a repeated number is dropped and the order of first mention is kept.
    // An empty piece is no number, so "" and "1,,3" give nothing, and a list that is returned is
    // never empty.
    QList<int> list;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < low || n > high) return std::nullopt;
        if (!list.contains(n)) list.append(n);
    }
    return list;
}

// Both bounds are included, and blanks around the number are allowed. On text such as "4x" toInt
// gives 0, which lies within the range of --split and --transpose, so ok has to be tested along
// with the range.
std::optional<int> wholeNumber(const QString& text, int low, int high) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < low || n > high) return std::nullopt;
    return n;
}

// "1/16" gives 16.
std::optional<int> gridOf(const QString& text) {
    // The prefix has to be there as written, so a bare "16" gives nothing. "1/128" fails the limit
    // of 64, while "1/12" passes it and is left to isGrid.
    if (!text.startsWith(QLatin1String("1/"))) return std::nullopt;
    const auto grid = wholeNumber(text.mid(2), 1, 64);
    if (!grid || !ScoreLayout::isGrid(*grid)) return std::nullopt;
    return grid;
}

// Crotchets as a number or a fraction ("1", "0.5", "3/4"), in sixteenths of a crotchet.
std::optional<int> sixteenthsOf(const QString& text) {
    // "3/4" gives 12 and "1/16", the smallest length taken, gives 1. "0.3" comes to 4.8 and is
    // refused instead of rounded. Sixteenths are exact in binary, so the comparison with floor
    // does not turn away a good value.
    const auto value = CliOptions::number(text);
    if (!value) return std::nullopt;
    const double sixteenths = *value * ScoreLayout::Sixteenths;
    if (sixteenths < 1 || sixteenths > 64 * ScoreLayout::Sixteenths || sixteenths != std::floor(sixteenths))
        return std::nullopt;
    return int(sixteenths);
}

// The name and the refuse lambda are copied into c.run, which is called after this function has
// returned; captured by reference they would be gone by then.
CliCommand importCommandNamed(const QString kCommand) {
    auto refuse = [kCommand](const QString& message, int status) {
        QTextStream(stderr) << "cantorix-cli " << kCommand << ": " << message << '\n';
        return status;
    };
    CliCommand c;
    c.name = kCommand;
    c.arguments = {QStringLiteral("IN"), QStringLiteral("FOLDER/NAME")};
    c.summary = QStringLiteral("turns a MIDI file, MusicXML score or ABC tune into the pages NAME01.TXT, "
                               "NAME02.TXT, ... of a new theme");
    c.description = QStringLiteral(
        "Reads a Standard MIDI File (format 0 or 1), a MusicXML score (.musicxml, .xml or compressed .mxl) "
        "or "
        "an ABC tune, told apart by their content, and writes its notes as a new theme NAME01.TXT, "
        "NAME02.TXT, ... in FOLDER under the score's key signs and with its bar lines, onsets on the grid, "
        "each note with the nearest note value, notes that start together in one column, staves by key, "
        "a section repeated once between repeat signs where the player plays it so (else written out); "
        "then prints what it did. It never writes over an existing theme unless --force.");
    c.options = {
        {QStringLiteral("tracks"),
         QStringLiteral("The tracks (parts) to import, from 1 in file order (all by default)."),
         QStringLiteral("1,3")},
        {QStringLiteral("parts"),
         QStringLiteral(
             "The parts (MIDI tracks, ABC voices) to import, from 1 in file order (all by default)."),
         QStringLiteral("1,3")},
        {QStringLiteral("tune"), QStringLiteral("The ABC tune of that X: number (the first by default)."),
         QStringLiteral("X")},
        {QStringLiteral("chords"), QStringLiteral("Chord symbols as block chords on the lower staff.")},
        {QStringLiteral("set-tempo"),
         QStringLiteral("Sets the player's tempo in CantorixPlayer.txt to the score's first tempo.")},
        {QStringLiteral("channels"),
         QStringLiteral("The channels to import, 1 to 16 (all but 10, the drums, by default)."),
         QStringLiteral("1,2")},
        {QStringLiteral("quantise"),
         QStringLiteral(
             "The grid onsets are moved to: 1/1, 1/2, 1/4, 1/8, 1/16, 1/32 or 1/64 (1/16 by default)."),
         QStringLiteral("1/16")},
        {QStringLiteral("split"),
         QStringLiteral("Keys below this MIDI key go to the bass staff (60, middle C, by default)."),
         QStringLiteral("KEY")},
        {QStringLiteral("transpose"), QStringLiteral("Semitones added to every key."), QStringLiteral("N")},
        {QStringLiteral("rest-length"),
         QStringLiteral("How long the player holds a rest, in crotchets (1 by default)."),
         QStringLiteral("C")},
        {QStringLiteral("force"), QStringLiteral("Replace a theme of that name.")},
    };
    c.run = [kCommand, refuse](const QCommandLineParser& parser, const QStringList& args) {
        const QString usage = QStringLiteral("see 'cantorix-cli %1 --help'").arg(kCommand);
        // The range-checked options below overwrite a member only when they are given, so the rest
        // keep the defaults that Options starts with.
        ScoreLayout::Options options;
        // Both names set the same member, so when both are given the list of --parts, read second,
        // replaces that of --tracks. Whether the file has that many parts can be tested only after
        // it is read.
        for (const QString name : {QStringLiteral("tracks"), QStringLiteral("parts")}) {
            if (!parser.isSet(name)) continue;
            const auto tracks = numberList(parser.value(name), 1, 65535);
            if (!tracks)
                return refuse(QStringLiteral("--%1 takes %2 numbers from 1, such as 1,3; ")
                                      .arg(name, name == u"tracks" ? u"track" : u"part") +
                                  usage,
                              2);
            options.tracks = *tracks;
        }
        options.chords = parser.isSet(QStringLiteral("chords"));
        ScoreImport::ReadOptions read;
        read.tune = parser.value(QStringLiteral("tune")).trimmed();
        if (parser.isSet(QStringLiteral("channels"))) {
            const auto channels = numberList(parser.value(QStringLiteral("channels")), 1, 16);
            if (!channels)
                return refuse(QStringLiteral("--channels takes channels 1 to 16, such as 1,2; ") + usage, 2);
            options.channels = *channels;
        }
        if (parser.isSet(QStringLiteral("quantise"))) {
            const auto grid = gridOf(parser.value(QStringLiteral("quantise")));
            if (!grid)
                return refuse(
                    QStringLiteral("--quantise takes 1/1, 1/2, 1/4, 1/8, 1/16, 1/32 or 1/64; ") + usage, 2);
            options.grid = *grid;
        }
        if (parser.isSet(QStringLiteral("split"))) {
            // Keys below the split go to the bass staff and MIDI keys end at 127, so 128 is let in
            // as the value that sends every key there; 0 sends none.
            const auto split = wholeNumber(parser.value(QStringLiteral("split")), 0, 128);
            if (!split) return refuse(QStringLiteral("--split takes a MIDI key, 0 to 128; ") + usage, 2);
            options.split = *split;
        }
        if (parser.isSet(QStringLiteral("transpose"))) {
            const auto transpose = wholeNumber(parser.value(QStringLiteral("transpose")), -127, 127);
            if (!transpose)
                return refuse(QStringLiteral("--transpose takes semitones, -127 to 127; ") + usage, 2);
            options.transpose = *transpose;
        }
        if (parser.isSet(QStringLiteral("rest-length"))) {
            const auto rest = sixteenthsOf(parser.value(QStringLiteral("rest-length")));
            if (!rest)
                return refuse(
                    QStringLiteral("--rest-length takes crotchets in sixteenths, 1/16 to 64; ") + usage, 2);
            options.restLength = *rest;
        }
        // The second argument carries the folder and the theme's name in one. Both are settled
        // before the input is read, so a bad name is refused without that work.
        const QString folder = FileAccess::folderOf(args[1]);
        const QString theme = ThemePages::themeName(FileAccess::nameOf(args[1]));
        if (theme.isEmpty()) return refuse(QStringLiteral("FOLDER/NAME names no theme; ") + usage, 2);
        if (ThemePages::isTuningName(theme))
            return refuse(
                QStringLiteral("a theme whose name begins with TUNING holds every note for the tuning "
                               "time; choose another name"),
                1);

        ShellState state;
        // The state is given the addresses of these locals, so they have to live as long as it is
        // in use. They stand outside the try block because the handler reports through failures.
        CliDialogs dialogs;
        TerminalFailureReporter failures(state, kCommand);
        state.dialogs = &dialogs;
        state.failures = &failures;
        QTextStream out(stdout);
        try {
            // The input's name is the error context while the score is read and laid out. It is
            // cleared before the pages are written, so that a failure there is not put down to the
            // input.
            state.ErrorContext = args[0];
            const Score::Model score = ScoreImport::read(args[0], read);
            // Parts count from 1: in a file of three, 3 passes and 4 is refused, in the file's own
            // word for a part.
            for (int t : options.tracks)
                if (t > score.parts.size())
                    return refuse(QStringLiteral("there is no %1 %2: the file has %3")
                                      .arg(score.partWord)
                                      .arg(t)
                                      .arg(score.parts.size()),
                                  2);
            ScoreLayout::Theme imported = ScoreLayout::layout(score, options);
            state.ErrorContext.clear();
            if (imported.pages.isEmpty()) {
                for (const QString& line : imported.report.lines())
                    out << line << '\n';
                // The report goes to stdout and the refusal to stderr, which are buffered apart;
                // the flush puts the report first.
                out.flush();
                return refuse(QStringLiteral("no note is left to write; nothing written"), 1);
            }
            // One page already there is enough to refuse, and the message names the first found.
            // The test comes before the write, so a refused run leaves the existing theme as it
            // was.
            const QStringList existing = ThemePages::existingPages(folder, theme);
            if (!existing.isEmpty() && !parser.isSet(QStringLiteral("force")))
                return refuse(QStringLiteral("the theme %1 exists (%2); nothing written, --force replaces it")
                                  .arg(theme, existing.first()),
                              1);
            // From here on the pages are in the folder: a Failure thrown while the player settings
            // are changed would still end the run with status 1, but would not take them back.
            const QStringList pages = ThemePages::write(folder, theme, imported.pages, state.ErrorContext);
            for (const QString& line : imported.report.lines())
                out << line << '\n';
            out << QStringLiteral("pages: %1\n").arg(pages.join(u' '));
            if (parser.isSet(QStringLiteral("set-tempo"))) {
                if (score.tempos.isEmpty()) {
                    out << QStringLiteral("player tempo: left as it is, the file names no tempo\n");
                } else {
                    // The settings file is given the state and so can report to the terminal; the
                    // lines printed so far are sent out ahead of that.
                    out.flush();
                    PlayerSettingsFile file(state);
                    // The settings are read whole and handed back with one member changed, so the
                    // others keep their values.
                    PlayerSettings settings = file.settings();
                    // Only the first tempo counts; later changes in the score are not used. A
                    // tempo of 0.5 is stored as 1 and one of 10000 as 6000.
                    settings.tempo = std::clamp(score.tempos.first().crotchetsPerMinute, 1.0, 6000.0);
                    file.change(settings);
                    out << QStringLiteral("player tempo: %1 crotchets a minute, in %2\n")
                               .arg(QString::number(settings.tempo, 'g', 6), PlayerSettingsFile::FileName);
                }
            }
        } catch (const Failure& failure) {
            failures.showFailure(failure);
            return 1;
        }
        return 0;
    };
    return c;
}

} // namespace

CliCommand importCommand() {
    return importCommandNamed(QStringLiteral("import"));
}

// Behaves just as import does; only the name in its messages and in its help hint differs.
CliCommand importMidiCommand() {
    return importCommandNamed(QStringLiteral("import-midi"));
}
