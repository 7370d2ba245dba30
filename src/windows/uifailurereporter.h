#pragma once

#include "shell/failurereporter.h"

#include <memory>

struct ShellState;
class CantorixShowError;
class QWidget;

// The program's message window for trapped failures: brings up CantorixShowError (made on first
// use) in front of the window the failed step belongs to, then lets WaitResponse fill it, and
// returns at once.
class UiFailureReporter : public FailureReporter {
public:
    explicit UiFailureReporter(ShellState& module);
    ~UiFailureReporter() override;

    void showFailure(const Failure& failure) override;

    // The window, or nullptr before the first failure.
    CantorixShowError* window() const { return m_window; }
    // The window a failure now would belong to: the one the user last pressed a key or a button in
    // (or, when that has gone, the window it was opened from), else the active window; nullptr when
    // no window of the program is up.
    QWidget* owner() const;

private:
    class LastInput;

    ShellState& m_module;
    CantorixShowError* m_window = nullptr;
    std::unique_ptr<LastInput> m_lastInput;
};
