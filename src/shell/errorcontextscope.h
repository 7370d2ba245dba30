#pragma once

#include "shell/shellstate.h"

#include <QString>

#include <exception>

// ErrorContext for one risky step: set when the scope is made, cleared when the step comes to its end.
// A step left by an exception keeps its context, so that the handler which catches the failure and
// reports it still names the step; the message window clears it once it has shown it.
//
//     try {
//         ErrorContextScope context(module, path);
//         FileAccess::writeLines(path, lines);
//     } catch (const Failure& failure) {
//         reportFailure(module, failure); // names path
//     }
//
// The context is cleared, not put back: a scope inside another leaves none behind it, as a step that
// clears its context by hand always has.
class ErrorContextScope {
public:
    ErrorContextScope(ShellState& state, QString context)
        : m_state(state), m_exceptions(std::uncaught_exceptions()) {
        m_state.ErrorContext = std::move(context);
    }
    ~ErrorContextScope() {
        if (std::uncaught_exceptions() <= m_exceptions) m_state.ErrorContext.clear();
    }
    ErrorContextScope(const ErrorContextScope&) = delete;
    ErrorContextScope& operator=(const ErrorContextScope&) = delete;

    // The next part of the same step names something else.
    void set(QString context) { m_state.ErrorContext = std::move(context); }
    const QString& context() const { return m_state.ErrorContext; }

private:
    ShellState& m_state;
    int m_exceptions;
};
