/*
 * Exports a theme as a MusicXML score and prints its size in notes and measures. It shares its
 * options and input handling with the MIDI export and builds the same kind of timeline, but joins
 * it with the texts of the pages, which carry the notation. The whole document is built as text
 * before the output file is touched.
 */
#include "app/cli_exporttheme.h"
#include "app/clicommands.h"
#include "app/clioutput.h"

#include "interchange/musicxmlexport.h"
#include "score/cantorixmodule.h"
#include "shell/errorcontextscope.h"
#include "sound/playermodel.h"

#include <QDir>
#include <QTextStream>

// A theme as the unit plays it, as a score for notation programs.
namespace {

const QString kCommand = QStringLiteral("export-musicxml");

} // namespace

CliCommand exportMusicXmlCommand() {
    CliCommand c;
    c.name = kCommand;
    c.arguments = {QStringLiteral("INPUT"), QStringLiteral("OUT.musicxml")};
    c.summary = QStringLiteral("writes a theme as the unit plays it as a MusicXML score");
    c.description = QStringLiteral(
        "Writes OUT.musicxml, a MusicXML 4.0 partwise score: the theme as one part on a grand staff, the "
        "staff pairs and pages one after the other as the unit plays them, with the pages' spelling, key "
        "signs, bar lines and repeats, and the times the unit plays. INPUT is a page file, whose theme is "
        "compiled in memory, or a .CNC file. The player settings come from CantorixPlayer.txt in the "
        "current folder; the options override them.");
    // The shared option list is what exportedTheme reads back from the parser, so the two belong
    // together.
    c.options = exportThemeOptions();
    c.run = [](const QCommandLineParser& parser, const QStringList& args) {
        CantorixModule module;
        CliDialogs dialogs;
        TerminalFailureReporter failures(module, kCommand);
        useTerminal(module, dialogs, failures);

        int status = 0;
        // The result owns the records, page texts and settings used below. Without one, status
        // already holds the exit code.
        const std::optional<ExportedTheme> input = exportedTheme(module, kCommand, parser, args, status);
        if (!input) return status;
        // For a .CNC file pageTexts is empty, as only compiling from pages fills it, so the score
        // then has to be made from the timeline and settings alone.
        const MusicXmlExport::Document score = MusicXmlExport::documentOf(
            PlayerModel::timeline(input->records, input->settings), MusicXmlExport::pagesOf(input->pageTexts),
            input->settings, input->theme);
        // The context scope lies inside the try block, so it has ended before the handler reports
        // the failure.
        try {
            ErrorContextScope context(module, args[1]);
            ExportFile::write(args[1], score.xml, input->twins);
        } catch (const Failure& failure) {
            failures.showFailure(failure);
            return 1;
        }
        // The counts come from the finished document, and the line is printed only after the write
        // succeeded.
        QTextStream(stdout) << QDir::toNativeSeparators(args[1]) << ": " << score.notes << " notes, "
                            << score.measures << (score.measures == 1 ? " measure\n" : " measures\n");
        return 0;
    };
    return c;
}
