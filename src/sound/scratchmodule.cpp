/*
 * Lends out a copy of the program's state and passes failures met on it back to the real one.
 */
#include "sound/scratchmodule.h"

ScratchModule::ScratchModule(CantorixModule& real, Failures failures)
    : m_real(real), m_copy(real), m_quiet(failures == Failures::Quiet) {
    // Failures reported on the copy must arrive at showFailure, or failed() would stay false.
    m_copy.failures = this;
    m_copy.ErrorContext.clear();
}

void ScratchModule::showFailure(const Failure& failure) {
    m_failed = true;
    if (m_quiet) {
        m_copy.ErrorContext.clear();
        return;
    }
    // The message window reads the context from the program's own state.
    m_real.ErrorContext = m_copy.ErrorContext;
    if (!m_copy.SystemMessage.isEmpty()) m_real.SystemMessage = m_copy.SystemMessage;
    m_copy.ErrorContext.clear();
    m_copy.SystemMessage.clear();
    reportFailure(m_real, failure);
}
