#pragma once

#include "shell/shellstate.h"

#include <QString>

#include <functional>

class Failure;

// Shows a trapped failure: the message window is brought up and WaitResponse fills it. Operations
// call this from their recovery and then go on at their own recovery point.
class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    virtual void showFailure(const Failure& failure) = 0;
};

// Reports a trapped failure in the message window of the state (WaitResponse fills it), if it has
// one; the caller then goes on at its own recovery point.
inline void reportFailure(ShellState& state, const Failure& failure) {
    if (state.failures) state.failures->showFailure(failure);
}

// A failure and what it names (the file or the step), for code that keeps no application state: a
// compile, a theme to play. The caller decides where it goes.
using FailureSink = std::function<void(const Failure& failure, const QString& context)>;

// The sink that reports into a state's message window, under the context given.
inline FailureSink reportingTo(ShellState& state) {
    return [&state](const Failure& failure, const QString& context) {
        state.ErrorContext = context;
        reportFailure(state, failure);
    };
}
