/*
 * Compiles a range of a theme's pages from the terminal and prints the resulting size. The page
 * file is resolved to its theme, the theme's page count supplies the default range, and the
 * compile driver then writes the files. Failures on the way go to one sink bound to the terminal,
 * and the first step that fails ends the command with status 1.
 */
#include "app/clicommands.h"
#include "app/clioutput.h"

#include "compiler/compiledriver.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/shellstate.h"

#include <QTextStream>

// The Comp Data button without the window. The page file names the selected page; the range defaults
// to every page of the theme.
CliCommand compileCommand() {
    CliCommand c;
    c.name = QStringLiteral("compile");
    c.arguments = {QStringLiteral("PAGEFILE")};
    c.summary = QStringLiteral("compiles a theme's pages into its .CNC file and prints its size");
    c.description = QStringLiteral("Compiles pages N to M (all by default) of the theme of PAGEFILE into the "
                                   "theme's .CNC file beside it, and prints its size.");
    c.options = {{QStringLiteral("from"), QStringLiteral("The first page to compile."), QStringLiteral("N")},
                 {QStringLiteral("to"), QStringLiteral("The last page to compile."), QStringLiteral("M")}};
    // Captures nothing, so it stays valid after the local command object has been returned.
    c.run = [](const QCommandLineParser& parser, const QStringList& args) {
        ShellState state;
        CliDialogs dialogs;
        TerminalFailureReporter failures(state, QStringLiteral("compile"));
        useTerminal(state, dialogs, failures);
        const FailureSink report = reportingTo(state);
        CompileDriver::ThemeFiles theme;
        try {
            theme = CompileDriver::ThemeFiles::ofPage(args[0]);
        } catch (const Failure& failure) {
            report(failure, QString());
            return 1;
        }
        // The driver gets the sink for its failures, so an empty result needs only the status
        // here.
        const auto quantity = CompileDriver::pageCount(theme, report);
        if (!quantity) return 1;
        // Each end falls back on its own: "--from 2" alone compiles from page 2 to the last page
        // counted. The texts are passed on unchecked; turning them into a range is left to
        // PageRange.
        const QString from =
            parser.isSet(QStringLiteral("from")) ? parser.value(QStringLiteral("from")) : quantity->fromText;
        const QString to =
            parser.isSet(QStringLiteral("to")) ? parser.value(QStringLiteral("to")) : quantity->toText;
        const CompileDriver::CompileResult result =
            CompileDriver::compileToFiles(theme, CompileDriver::PageRange::ofTexts(from, to), report);
        if (!result.compiled) return 1;
        QTextStream(stdout) << result.sizeText << '\n';
        return 0;
    };
    return c;
}
