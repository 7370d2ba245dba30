#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>

#include <memory>
#include <stdexcept>

// For tests: a window's control found by its object name, the control's name in the window's
// table. A control that is missing, of another class or named twice under the window fails the
// test, naming the window and the control, and ends it: it could not go on without the control.
namespace ControlsDetail {
struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] inline void fail(const QString& text) {
    QTest::qFail(qPrintable(text), __FILE__, __LINE__);
    throw Missing(text.toStdString());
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
    if (!w) ControlsDetail::fail(QStringLiteral("No window to find the control %1 in").arg(name));
    const QList<T*> found = w->template findChildren<T*>(name);
    if (found.size() > 1)
        ControlsDetail::fail(QStringLiteral("%1 controls named %2 in %3")
                                 .arg(found.size())
                                 .arg(name, ControlsDetail::windowName(w)));
    return found.isEmpty() ? nullptr : found.first();
}

template <class T, class W> T* control(const W& window, const QString& name) {
    T* found = findControl<T>(window, name);
    if (!found)
        ControlsDetail::fail(QStringLiteral("No control %1 of class %2 in %3")
                                 .arg(name, QString::fromLatin1(T::staticMetaObject.className()),
                                      ControlsDetail::windowName(ControlsDetail::objectOf(window))));
    return found;
}

// One of a control array, named as the windows name them: "Port(0)", "notesymbol(5)".
template <class T, class W> T* control(const W& window, const QString& name, int index) {
    return control<T>(window, QStringLiteral("%1(%2)").arg(name).arg(index));
}
template <class T, class W> T* findControl(const W& window, const QString& name, int index) {
    return findControl<T>(window, QStringLiteral("%1(%2)").arg(name).arg(index));
}
