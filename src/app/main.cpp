#include "windows/cantorixtoolbox.h"
#include "windows/drawscreen.h"
#include "score/pitchdisplay.h"
#include "windows/cantorixdir.h"
#include "windows/cantorixmain.h"
#include "score/cantorixmodule.h"
#include "windows/qtdialogs.h"
#include "shell/startup.h"
#include "windows/uifailurereporter.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// Closing the staff editor ends the program, whatever other windows are still up. The check runs
// after the close has been handled, so a close that the editor refuses leaves the program running.
class EndWithEditor : public QObject {
public:
    explicit EndWithEditor(QWidget* editor) : QObject(editor), m_editor(editor) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_editor && event->type() == QEvent::Close) {
            QTimer::singleShot(0, m_editor, [editor = m_editor] {
                if (!editor->isVisible()) QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget* m_editor;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cantorix"));
    QApplication::setQuitOnLastWindowClosed(false);

    CantorixModule module;
    QtDialogs dialogs;
    UiFailureReporter failures(module);
    module.dialogs = &dialogs;
    module.failures = &failures;

    CantorixMain start;
    DrawScreen editor(module);
    CantorixDir chooser(module); // created hidden; DIR shows it
    editor.setChooser(&chooser);
    chooser.setEditor(&editor);
    editor.installEventFilter(new EndWithEditor(&editor));
    CantorixToolbox toolbox(module);
    toolbox.setEditor(&editor);
    editor.setToolbox(&toolbox);

    StartupHooks hooks;
    hooks.startValues = [&] { module.setStartValues(); };
    hooks.showStartWindow = [&] { start.showStartWindow(); };
    hooks.hideStartWindow = [&] { start.hideStartWindow(); };
    hooks.selectPort = [&](int index) { toolbox.Port.at(index)->setChecked(true); };
    hooks.adjustLines = [&] { editor.AdjustLines(); };
    hooks.calcFreq = [&] { CalcFreq(module); };
    hooks.pointDriveList = [&](const QString& folder) { chooser.pointDriveList(folder); };
    hooks.pointFolderList = [&](const QString& folder) { chooser.pointFolderList(folder); };
    hooks.addHistoryItem = [&](const QString& text) { chooser.addHistoryItem(text); };
    hooks.removeHistoryItem = [&](const QString& text) { chooser.removeHistoryItem(text); };
    hooks.setHistoryText = [&](const QString& text) { chooser.setHistoryText(text); };

    if (!Startup::run(module, hooks)) return 1;
    return app.exec();
}
