#include "app/clicommands.h"
#include "app/clioptions.h"
#include "app/clioutput.h"

#include "interchange/midiexport.h"
#include "interchange/themepages.h"
#include "score/cantorixmodule.h"
#include "sound/playermodel.h"
#include "sound/playersettingsfile.h"
#include "sound/themesource.h"

#include <QDir>
#include <QTextStream>

#include <optional>

// A theme as the unit plays it, as a MIDI file.
namespace {

const QString kCommand = QStringLiteral("export-midi");

int refuse(const QString& message) {
    QTextStream(stderr) << "cantorix-cli " << kCommand << ": " << message << '\n';
    return 2;
}

} // namespace

CliCommand exportMidiCommand() {
    CliCommand c;
    c.name = kCommand;
    c.arguments = {QStringLiteral("INPUT"), QStringLiteral("OUT.mid")};
    c.summary = QStringLiteral("writes a theme as the unit plays it as a MIDI file");
    c.description = QStringLiteral(
        "Writes OUT.mid, a Standard MIDI File of format 1 at 480 ticks a crotchet: a tempo track, then one "
        "track a staff (Staff 1 to Staff 4) for a page file's theme, compiled in memory, or one track for a "
        ".CNC file; every note with General MIDI's square lead, at the times the unit plays it. The player "
        "settings come from CantorixPlayer.txt in the current folder; the options override them.");
    c.options = {
        {QStringLiteral("tempo"),
         QStringLiteral("Crotchets a minute (the player settings' tempo, else 120)."), QStringLiteral("N")},
        {QStringLiteral("rest-length"),
         QStringLiteral("The length of every rest in crotchets, as a number or a fraction (else 1)."),
         QStringLiteral("C")},
        {QStringLiteral("from"), QStringLiteral("The first page of a page file's theme (else 1)."),
         QStringLiteral("P")},
        {QStringLiteral("to"), QStringLiteral("The last page of a page file's theme (else its last)."),
         QStringLiteral("P")},
    };
    c.run = [](const QCommandLineParser& parser, const QStringList& args) {
        CantorixModule module;
        CliDialogs dialogs;
        TerminalFailureReporter failures(module, kCommand);
        module.dialogs = &dialogs;
        module.failures = &failures;
        module.SystemMessage = Startup::GeneralSystemMessage;

        PlayerSettingsFile file(module);
        PlayerSettings settings = file.settings();
        QString error;
        if (!CliOptions::positive(parser, QStringLiteral("tempo"), settings.tempo, error) ||
            !CliOptions::positive(parser, QStringLiteral("rest-length"), settings.restLength, error))
            return refuse(error);

        const QString& input = args[0];
        const bool compiled = ThemeSource::isCompiledFile(input);
        std::optional<QList<CompiledRecord>> records;
        if (compiled) {
            if (parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to")))
                return refuse(
                    QStringLiteral("--from and --to choose pages of a page file's theme; a .CNC file "
                                   "is written whole"));
            records = ThemeSource::readCompiledFile(module, input);
        } else {
            records = ThemeSource::compileTheme(module, input, parser.value(QStringLiteral("from")),
                                                parser.value(QStringLiteral("to")));
        }
        if (!records) return 1;

        const QString name = FileAccess::nameOf(input);
        const QString theme = compiled ? name.left(name.size() - 4) : ThemePages::themeName(name);
        const PlayTimeline timeline = PlayerModel::timeline(*records, settings);
        const MidiFile midi =
            MidiExport::fileOf(timeline, settings.tempo,
                               compiled ? MidiExport::Tracks::One : MidiExport::Tracks::ByStaff, theme);
        module.ErrorContext = args[1];
        try {
            midi.write(args[1]);
        } catch (const Failure& failure) {
            failures.showFailure(failure);
            return 1;
        }
        module.ErrorContext.clear();
        int notes = 0;
        for (const MidiTrack& track : midi.tracks)
            for (const MidiEvent& e : track.events)
                notes += e.isNoteOn() ? 1 : 0;
        QTextStream(stdout) << QDir::toNativeSeparators(args[1]) << ": " << notes << " notes, "
                            << midi.tracks.size() - 1 << (midi.tracks.size() == 2 ? " track\n" : " tracks\n");
        return 0;
    };
    return c;
}
