#pragma once

class Failure;

// Shows a trapped failure: the message window is brought up and WaitResponse fills it. Operations
// call this from their recovery and then go on at their own recovery point.
class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    virtual void showFailure(const Failure& failure) = 0;
};
