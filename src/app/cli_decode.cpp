#include "app/clicommands.h"

#include <QTextStream>

int runDecode(const QStringList&) {
    QTextStream(stderr) << "cantorix-cli decode: not built yet\n";
    return 2;
}
