/*
 * Appends once to both lists per failure, so equal indexes describe one failure.
 */
#include "support/recordingfailurereporter.h"

#include "shell/failure.h"

void RecordingFailureReporter::showFailure(const Failure& failure) {
    numbers.append(failure.number());
    shown.append(WaitResponse(m_module, failure));
}
