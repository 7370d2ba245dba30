#include "app/clicommands.h"

#include <QTextStream>

int runSend(const QStringList&) {
    QTextStream(stderr) << "cantorix-cli send: not built yet\n";
    return 2;
}
