#pragma once

#include "score/cantorixmodule.h"
#include "shell/failurereporter.h"

// A copy of the program's state for a compile that is only to be heard. The compile sets the selected
// page, the compile's names and the repeated section as it goes; on the copy, playing changes nothing
// the windows rely on (the chooser's selection, the page being edited, the PIC window's names). Failures
// reach the program's message window with the copy's context, or nobody when the copy is quiet.
class ScratchModule : private FailureReporter {
public:
    enum class Failures { Reported, Quiet };

    explicit ScratchModule(CantorixModule& real, Failures failures = Failures::Reported);
    ScratchModule(const ScratchModule&) = delete;
    ScratchModule& operator=(const ScratchModule&) = delete;

    CantorixModule& module() { return m_copy; }
    // Whether a failure was met (reported or not).
    bool failed() const { return m_failed; }

private:
    void showFailure(const Failure& failure) override;

    CantorixModule& m_real;
    CantorixModule m_copy;
    bool m_quiet;
    bool m_failed = false;
};
