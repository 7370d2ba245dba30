#include "testmain.h"

#include <QApplication>
#include <QTest>

#include <memory>

std::vector<std::pair<const char*, TestRegistry::Factory>>& TestRegistry::all() {
    static std::vector<std::pair<const char*, Factory>> tests;
    return tests;
}

// Runs every registered test class; "-class NAME" runs only that one, the rest of the arguments go to
// Qt Test.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QString only;
    const int at = args.indexOf(QStringLiteral("-class"));
    if (at >= 0 && at + 1 < args.size()) {
        only = args[at + 1];
        args.remove(at, 2);
    }
    int status = 0;
    for (auto& [name, make] : TestRegistry::all()) {
        if (!only.isEmpty() && only != QLatin1String(name)) continue;
        std::unique_ptr<QObject> test(make());
        status |= QTest::qExec(test.get(), args);
    }
    return status;
}
