#pragma once

#include <QApplication>

class FailureReporter;

// The program's application. An exception that no step caught on its way out of an event (memory
// running out, a failure thrown past its recovery point) would end the program through Qt, which
// cannot carry it: here it is told in the message window instead, and the program goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Where such a failure is told; until it is set, on standard error.
    FailureReporter* failures = nullptr;

    bool notify(QObject* receiver, QEvent* event) override;
};
