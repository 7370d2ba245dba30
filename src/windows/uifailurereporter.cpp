#include "windows/uifailurereporter.h"

#include "shell/waitresponse.h"
#include "windows/cantorixshowerror.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

// Every step that fails began with a press of a key or a mouse button in one of the windows (or
// with a timer of the window that plays); the window of the last press is the step's owner.
class UiFailureReporter::LastInput : public QObject {
public:
    LastInput() {
        if (qApp) qApp->installEventFilter(this);
    }
    QPointer<QWidget> window;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            if (watched->isWidgetType()) {
                QWidget* top = static_cast<QWidget*>(watched)->window();
                if (!qobject_cast<CantorixShowError*>(top)) window = top;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

UiFailureReporter::UiFailureReporter(ShellState& module)
    : m_module(module), m_lastInput(std::make_unique<LastInput>()) {}

UiFailureReporter::~UiFailureReporter() {
    delete m_window;
}

QWidget* UiFailureReporter::owner() const {
    // A dialog that has closed since (a file dialog, a question) hands over to the window it belonged to.
    QWidget* candidate = m_lastInput->window;
    while (candidate && !candidate->isVisible())
        candidate = candidate->parentWidget() ? candidate->parentWidget()->window() : nullptr;
    if (candidate) return candidate;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && !qobject_cast<CantorixShowError*>(active)) return active;
    return nullptr;
}

void UiFailureReporter::showFailure(const Failure& failure) {
    if (!m_window) {
        m_window = new CantorixShowError;
        // A message left up must not keep the program running once the editor is closed.
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    m_window->bringUp(owner());
    m_window->fill(WaitResponse(m_module, failure));
}
