#pragma once

#include "shell/failurereporter.h"

struct ShellState;
class CantorixShowError;

// The program's message window for trapped failures: brings up CantorixShowError (made on first
// use), then lets WaitResponse fill it, and returns at once.
class UiFailureReporter : public FailureReporter {
public:
    explicit UiFailureReporter(ShellState& module) : m_module(module) {}
    ~UiFailureReporter() override;

    void showFailure(const Failure& failure) override;

    // The window, or nullptr before the first failure.
    CantorixShowError* window() const { return m_window; }

private:
    ShellState& m_module;
    CantorixShowError* m_window = nullptr;
};
