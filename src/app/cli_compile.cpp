#include "app/clicommands.h"

#include <QTextStream>

int runCompile(const QStringList&) {
    QTextStream(stderr) << "cantorix-cli compile: not built yet\n";
    return 2;
}
