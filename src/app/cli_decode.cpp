#include "app/clicommands.h"
#include "app/clioutput.h"

#include "compiler/decoder.h"
#include "shell/cantorixmodule.h"

#include <QTextStream>

// cantorix-cli decode PAGEFILE: the De-code button without the window. The page file names the theme;
// the decoded pages are written beside it and their names printed.
int runDecode(const QStringList& args) {
    QTextStream out(stdout);
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        QTextStream(stderr) << "usage: cantorix-cli decode PAGEFILE\n";
        return 2;
    }
    CantorixModule module;
    CliDialogs dialogs;
    RecordingFailureReporter failures(module);
    selectPageForCommand(module, dialogs, failures, args[0]);

    DecodeHooks hooks;
    const Decoder::DecodeResult result = Decoder::Decode(module, hooks);
    for (const QString& name : result.pages)
        out << name << '\n';
    out.flush();
    if (!result.finished) {
        printFailures(QStringLiteral("decode"), failures);
        return 1;
    }
    return 0;
}
