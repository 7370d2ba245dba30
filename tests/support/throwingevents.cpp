// cantorix-throwing-events KIND: the program's application delivering an event whose handler throws
// (KIND: memory, failure or other), then a second event; prints each failure the message window was
// given ("shown NUMBER DESCRIPTION") and "went on" once the second event was delivered.
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/shellstate.h"
#include "windows/guardedapplication.h"

#include <QEvent>
#include <QObject>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace {

class Printed : public FailureReporter {
public:
    void showFailure(const Failure& f) override {
        std::printf("shown %d %s\n", f.number(), qPrintable(f.description()));
    }
};

class Thrower : public QObject {
public:
    QByteArray kind;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (kind == "memory") throw std::bad_alloc();
        if (kind == "failure") throw Failure(Failure::DeviceIO, QStringLiteral("Disk full"));
        throw std::runtime_error("something else");
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    Printed printed;
    app.failures = &printed;
    Thrower thrower;
    thrower.kind = argc > 1 ? QByteArray(argv[1]) : QByteArray("memory");
    QEvent first(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &first);
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    std::printf("went on\n");
    return 0;
}
