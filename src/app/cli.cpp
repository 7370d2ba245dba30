#include "app/clicommands.h"

#include <QCoreApplication>
#include <QTextStream>

// cantorix-cli: compile, decode and send a theme without a window. The current folder is the
// working folder.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    const QString usage = QStringLiteral("usage: cantorix-cli compile PAGEFILE [--from N] [--to M]\n"
                                         "       cantorix-cli decode PAGEFILE\n"
                                         "       cantorix-cli send PAGEFILE [--port 1|2]\n");
    if (args.isEmpty()) {
        err << usage;
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == u"compile") return runCompile(args);
    if (command == u"decode") return runDecode(args);
    if (command == u"send") return runSend(args);
    err << usage;
    return 2;
}
