#include "app/clicommands.h"
#include "app/clioutput.h"

#include "compiler/compiledriver.h"
#include "shell/cantorixmodule.h"

#include <QTextStream>

// cantorix-cli compile PAGEFILE [--from N] [--to M]: the Comp Data button without the window. The
// page file names the selected page; the range defaults to every page of the theme.
int runCompile(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString page, from, to;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == u"--from" || a == u"--to") && i + 1 < args.size()) {
            (a == u"--from" ? from : to) = args[++i];
        } else if (page.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            page = a;
        } else {
            err << "usage: cantorix-cli compile PAGEFILE [--from N] [--to M]\n";
            return 2;
        }
    }
    if (page.isEmpty()) {
        err << "usage: cantorix-cli compile PAGEFILE [--from N] [--to M]\n";
        return 2;
    }

    CantorixModule module;
    CliDialogs dialogs;
    RecordingFailureReporter failures(module);
    selectPageForCommand(module, dialogs, failures, page);

    const auto quantity = CompileDriver::GetFileQty(module);
    if (!quantity) {
        printFailures(QStringLiteral("compile"), failures);
        return 1;
    }
    const CompileDriver::CompileResult result = CompileDriver::CompileTheme(
        module, from.isNull() ? quantity->From : from, to.isNull() ? quantity->To : to);
    if (!result.compiled) {
        printFailures(QStringLiteral("compile"), failures);
        return 1;
    }
    out << result.FileBytesQty << '\n';
    return 0;
}
