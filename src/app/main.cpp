#include "score/cantorixmodule.h"
#include "score/pitchdisplay.h"
#include "shell/failure.h"
#include "shell/startup.h"
#include "sound/programplayer.h"
#include "windows/cantorixmain.h"
#include "windows/drawscreen.h"
#include "windows/guardedapplication.h"
#include "windows/qtdialogs.h"
#include "windows/uifailurereporter.h"
#include "windows/wirewindows.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The program from its start to the end of its event loop, its windows and the application torn down
// as they go out of scope (the clipboard, for one, is handed on then). soundStarted tells whether a
// play started the sound system.
int runProgram(int argc, char** argv, bool& soundStarted) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cantorix"));
    QApplication::setQuitOnLastWindowClosed(false);

    CantorixModule module;
    QtDialogs dialogs;
    UiFailureReporter failures(module);
    module.dialogs = &dialogs;
    module.failures = &failures;
    app.failures = &failures;
    // The message window goes before the application, which may still deliver events meanwhile.
    const std::unique_ptr<GuardedApplication, void (*)(GuardedApplication*)> toldOnScreen(
        &app, [](GuardedApplication* a) { a->failures = nullptr; });
    // One player for every window; it starts the sound system at the first play, never before.
    ProgramPlayer player(module);

    CantorixMain start;
    DrawScreen editor(module);
    editor.keepRecentPages(true);
    // The chooser and the PIC interface window are made when first wanted.
    WindowsOnDemand windows(module, editor, &player);
    // Closing the staff editor ends the program, whatever other windows are still up; a close that
    // the editor refuses (its save failed) leaves it running.
    QObject::connect(&editor, &DrawScreen::closed, &app, &QCoreApplication::quit);

    StartupHooks hooks;
    hooks.startValues = [&] { module.setStartValues(); };
    hooks.showStartWindow = [&] { start.showStartWindow(); };
    hooks.hideStartWindow = [&] { start.hideStartWindow(); };
    hooks.adjustLines = [&] { editor.AdjustLines(); };
    hooks.calcFreq = [&] { CalcFreq(module); };
    windows.addStartupHooks(hooks);

    if (!Startup::run(module, hooks)) return 1;
    // Read once the editor is up, so that a damaged file is told over it.
    player.settings();
    // After the welcome and every check, over the editor it restores into.
    editor.offerUnsavedWork();
    // For the start-up benchmark: the program ends as soon as its event loop runs.
    if (qEnvironmentVariableIsSet("CANTORIX_QUIT_WHEN_UP"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int status = app.exec();
    soundStarted = player.soundSystemStarted();
    player.stop();
    return status;
}

// Whatever the windows' events did not catch is caught by the application; what is left here comes
// from start-up or the end, before or after the message window can be shown.
int runGuarded(int argc, char** argv, bool& soundStarted) {
    try {
        return runProgram(argc, argv, soundStarted);
    } catch (const std::exception& exception) {
        const Failure failure = Failure::ofException(exception);
        std::fprintf(stderr, "Cantorix: %s (Error number %d)\n", qPrintable(failure.description()),
                     failure.number());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    bool soundStarted = false;
    const int status = runGuarded(argc, argv, soundStarted);
    if (!soundStarted) return status;
    // Qt's sound engine is a static of its library, torn down after main while its own thread may
    // still be taking the sound server's last messages; now and then the sound library aborts there
    // (as in cantorix-cli play). Once a play has started it, the program ends without the statics'
    // teardown: the windows and the application are gone by now, and every file is whole once written.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
