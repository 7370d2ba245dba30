/*
 * Exports a theme as a MIDI file and prints how much was written. The shared export step checks
 * the options and yields the theme's records and player settings; the player model turns these
 * into a timeline, and the timeline becomes a MIDI file in memory before anything is written. The
 * counts printed at the end are taken from that same object.
 */
#include "app/cli_exporttheme.h"
#include "app/clicommands.h"
#include "app/clioutput.h"

#include "interchange/midiexport.h"
#include "score/cantorixmodule.h"
#include "shell/errorcontextscope.h"
#include "sound/playermodel.h"

#include <QDir>
#include <QTextStream>

// A theme as the unit plays it, as a MIDI file.
namespace {

// Names the command in the table, in the failure reports and in the shared step's messages, so the
// three cannot drift apart.
const QString kCommand = QStringLiteral("export-midi");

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
    c.options = exportThemeOptions();
    c.run = [](const QCommandLineParser& parser, const QStringList& args) {
        CantorixModule module;
        CliDialogs dialogs;
        TerminalFailureReporter failures(module, kCommand);
        useTerminal(module, dialogs, failures);

        // Filled by exportedTheme when it returns nothing: 2 for a wrong option, 1 for a failed
        // step. The message has been dealt with by then, so the status is simply passed on.
        int status = 0;
        const std::optional<ExportedTheme> input = exportedTheme(module, kCommand, parser, args, status);
        if (!input) return status;
        const bool compiled = input->compiled;
        const PlayerSettings& settings = input->settings;
        const QString& theme = input->theme;
        const PlayTimeline timeline = PlayerModel::timeline(input->records, settings);
        // A compiled file yields a single track; a theme compiled from pages is split by staff.
        const MidiFile midi =
            MidiExport::fileOf(timeline, settings.tempo,
                               compiled ? MidiExport::Tracks::One : MidiExport::Tracks::ByStaff, theme);
        try {
            ErrorContextScope context(module, args[1]);
            midi.write(args[1], input->twins);
        } catch (const Failure& failure) {
            failures.showFailure(failure);
            return 1;
        }
        // Counts the note-on events over all tracks, so a note's end does not count it twice.
        int notes = 0;
        for (const MidiTrack& track : midi.tracks)
            for (const MidiEvent& e : track.events)
                notes += e.isNoteOn() ? 1 : 0;
        // The tempo track is left out of the number: five tracks in the file print as "4 tracks",
        // two as "1 track".
        QTextStream(stdout) << QDir::toNativeSeparators(args[1]) << ": " << notes << " notes, "
                            << midi.tracks.size() - 1 << (midi.tracks.size() == 2 ? " track\n" : " tracks\n");
        return 0;
    };
    return c;
}
