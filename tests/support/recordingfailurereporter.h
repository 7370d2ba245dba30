#pragma once

#include "shell/failurereporter.h"
#include "shell/waitresponse.h"

#include <QList>

struct ShellState;

// A message window without a window, for tests: runs WaitResponse for every
// failure shown and keeps what the window would have displayed.
class RecordingFailureReporter : public FailureReporter {
public:
    explicit RecordingFailureReporter(ShellState& module) : m_module(module) {}

    void showFailure(const Failure& failure) override;

    QList<int> numbers;      // the failure numbers, in order
    QList<ErrorTexts> shown; // the window's texts for each

private:
    ShellState& m_module;
};
