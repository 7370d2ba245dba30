#include "app/clicommands.h"
#include "app/clioutput.h"

#include "compiler/decoder.h"
#include "score/cantorixmodule.h"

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
        CantorixModule module;
        CliDialogs dialogs;
        TerminalFailureReporter failures(module, QStringLiteral("decode"));
        selectPageForCommand(module, dialogs, failures, args[0]);
        DecodeHooks hooks;
        const Decoder::DecodeResult result = Decoder::Decode(module, hooks);
        QTextStream out(stdout);
        for (const QString& name : result.pages)
            out << name << '\n';
        return result.finished ? 0 : 1;
    };
    return c;
}
