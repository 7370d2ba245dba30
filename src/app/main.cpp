#include "score/cantorixmodule.h"
#include "score/pitchdisplay.h"
#include "shell/startup.h"
#include "sound/programplayer.h"
#include "windows/cantorixmain.h"
#include "windows/drawscreen.h"
#include "windows/qtdialogs.h"
#include "windows/uifailurereporter.h"
#include "windows/wirewindows.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cantorix"));
    QApplication::setQuitOnLastWindowClosed(false);

    CantorixModule module;
    QtDialogs dialogs;
    UiFailureReporter failures(module);
    module.dialogs = &dialogs;
    module.failures = &failures;
    // One player for every window; it starts the sound system at the first play, never before.
    ProgramPlayer player(module);

    CantorixMain start;
    DrawScreen editor(module);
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
    // For the start-up benchmark: the program ends as soon as its event loop runs.
    if (qEnvironmentVariableIsSet("CANTORIX_QUIT_WHEN_UP"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int status = app.exec();
    if (!player.soundSystemStarted()) return status;
    // Qt's sound engine tears itself down when the process ends, while its own thread may still be
    // taking the sound server's last messages; now and then the sound library aborts there (as in
    // cantorix-cli play). Once a play has started it, the program stops its stream and ends without
    // that teardown: every file it writes is whole once written.
    player.stop();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
