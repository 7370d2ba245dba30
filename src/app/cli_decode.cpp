#include "app/clicommands.h"
#include "app/clioutput.h"

#include "compiler/decoder.h"
#include "score/cantorixmodule.h"
#include "shell/failure.h"

#include <QTextStream>

// The De-code button without the window. The page file names the theme; the decoded pages are
// written beside it and their names printed.
CliCommand decodeCommand() {
    CliCommand c;
    c.name = QStringLiteral("decode");
    c.arguments = {QStringLiteral("PAGEFILE")};
    c.summary = QStringLiteral("turns a theme's .CNC file back into Decode...NN.TXT pages");
    c.description = QStringLiteral("Decodes the .CNC file of the theme of PAGEFILE into Decode<theme>NN.TXT "
                                   "pages beside it and prints their names.");
    c.run = [](const QCommandLineParser&, const QStringList& args) {
        // The page the decode builds each decoded page in, with the terminal's ports.
        CantorixModule page;
        CliDialogs dialogs;
        TerminalFailureReporter failures(page, QStringLiteral("decode"));
        useTerminal(page, dialogs, failures);
        Decoder::DecodeTheme theme;
        try {
            theme = Decoder::DecodeTheme::ofPage(args[0]);
        } catch (const Failure& failure) {
            failures.showFailure(failure);
            return 1;
        }
        DecodeHooks hooks;
        const Decoder::DecodeResult result = Decoder::decodeTheme(page, hooks, theme);
        QTextStream out(stdout);
        for (const QString& name : result.pages)
            out << name << '\n';
        return result.finished ? 0 : 1;
    };
    return c;
}
