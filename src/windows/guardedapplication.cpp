/*
 * Wraps Qt's delivery of each event, turning a std::exception that escapes a handler into a
 * Failure, which goes to the reporter if one is set and otherwise to standard error.
 */
#include "windows/guardedapplication.h"

#include "shell/failure.h"
#include "shell/failurereporter.h"

#include <cstdio>
#include <exception>

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& exception) {
        const Failure failure = Failure::ofException(exception);
        try {
            if (failures) {
                failures->showFailure(failure);
                // Counts the event as handled, as the interrupted delivery left no result.
                return true;
            }
        } catch (const std::exception&) {
            // The message window itself could not be shown: what is left is the terminal.
        }
        std::fprintf(stderr, "Cantorix: %s (Error number %d)\n", qPrintable(failure.description()),
                     failure.number());
        return true;
    }
}
