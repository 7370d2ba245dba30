#include "windows/uifailurereporter.h"

#include "windows/cantorixshowerror.h"
#include "shell/waitresponse.h"

UiFailureReporter::~UiFailureReporter() {
    delete m_window;
}

void UiFailureReporter::showFailure(const Failure& failure) {
    if (!m_window) {
        m_window = new CantorixShowError;
        // A message left up must not keep the program running once the editor is closed.
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    m_window->bringUp();
    m_window->fill(WaitResponse(m_module, failure));
}
