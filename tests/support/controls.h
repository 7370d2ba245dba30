#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <type_traits>

// For tests: a window's control found by its object name, the control's name in the window's
// table. A control that is missing, of another class or named twice under the window fails the
// test, naming the window and the control. The test then goes on with a stand-in control, so that
// it ends at its next check as any failing test does, and the other tests still run; a control
// that cannot be stood in for ends the test executable.
namespace ControlsDetail {
struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
};
inline void fail(const QString& text) {
    QTest::qFail(qPrintable(text), __FILE__, __LINE__);
}
// What a test that failed to find its control goes on with: a control of the class asked for,
// parented to nothing, made once.
template <class T> T* standIn(const QString& text) {
    if constexpr (std::is_default_constructible_v<T>) {
        static T* const control = new T;
        return control;
    } else {
        throw Missing(text.toStdString());
    }
}
inline QString windowName(const QObject* window) {
    return QString::fromLatin1(window->metaObject()->className()) +
           (window->objectName().isEmpty() ? QString() : u' ' + window->objectName());
}
inline const QObject* objectOf(const QObject& window) {
    return &window;
}
inline const QObject* objectOf(const QObject* window) {
    return window;
}
template <class W> const QObject* objectOf(const std::unique_ptr<W>& window) {
    return window.get();
}
template <class W> const QObject* objectOf(const QPointer<W>& window) {
    return window.data();
}
} // namespace ControlsDetail

// The control, or null when the window has none of that name (a window that makes it later).
template <class T, class W> T* findControl(const W& window, const QString& name) {
    const QObject* w = ControlsDetail::objectOf(window);
    if (!w) {
        const QString text = QStringLiteral("No window to find the control %1 in").arg(name);
        ControlsDetail::fail(text);
        return ControlsDetail::standIn<T>(text);
    }
    const QList<T*> found = w->template findChildren<T*>(name);
    if (found.size() > 1)
        ControlsDetail::fail(QStringLiteral("%1 controls named %2 in %3")
                                 .arg(found.size())
                                 .arg(name, ControlsDetail::windowName(w)));
    return found.isEmpty() ? nullptr : found.first();
}

template <class T, class W> T* control(const W& window, const QString& name) {
    T* found = findControl<T>(window, name);
    if (!found) {
        const QObject* w = ControlsDetail::objectOf(window);
        const QString text = QStringLiteral("No control %1 of class %2 in %3")
                                 .arg(name, QString::fromLatin1(T::staticMetaObject.className()),
                                      w ? ControlsDetail::windowName(w) : QStringLiteral("no window"));
        ControlsDetail::fail(text);
        return ControlsDetail::standIn<T>(text);
    }
    return found;
}

// One of a control array, named as the windows name them: "Port(0)", "notesymbol(5)".
template <class T, class W> T* control(const W& window, const QString& name, int index) {
    return control<T>(window, QStringLiteral("%1(%2)").arg(name).arg(index));
}
template <class T, class W> T* findControl(const W& window, const QString& name, int index) {
    return findControl<T>(window, QStringLiteral("%1(%2)").arg(name).arg(index));
}
