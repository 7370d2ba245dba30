// cantorix-snapshot PAGEFILE OUT.png [SCALE] [--pic | --chooser] [--playing PAIR:COLUMN]: loads a page file
// into the staff editor offscreen, through the page reader as the chooser would, and writes a picture of the
// whole window. SCALE enlarges the window by that factor first. With --pic the picture is of the PIC
// interface window instead, opened from the editor with the page's theme compiled, so that its meter
// shows; with --chooser of the file chooser with the page clicked in its folder. With --playing the editor is
// shown as it plays that column of that staff pair (0 or 1): its bar, its label and Stop, as the editor's
// player shows them, without a sound.
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "sound/themesource.h"
#include "windows/cantorixdir.h"
#include "windows/cantorixtoolbox.h"
#include "windows/drawscreen.h"
#include "windows/editorplayer.h"
#include "windows/picture1.h"

#include <QApplication>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

class PrintingFailures : public FailureReporter {
public:
    void showFailure(const Failure& failure) override {
        std::fprintf(stderr, "cantorix-snapshot: failure %d: %s\n", failure.number(),
                     qPrintable(failure.description()));
    }
};

// Nobody is there to answer: every message box takes its first button.
class UnattendedDialogs : public Dialogs {
public:
    Answer message(const QString&, Icon, Buttons buttons) override {
        switch (buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return Answer::Yes;
        case Buttons::RetryCancel:
            return Answer::Retry;
        case Buttons::Ok:
            break;
        }
        return Answer::Ok;
    }
    void beep() override {}
    bool openInViewer(const QString&) override { return false; }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool pic = args.removeAll(QStringLiteral("--pic")) > 0;
    const bool chooser = args.removeAll(QStringLiteral("--chooser")) > 0;
    SourcePosition playing;
    if (const int at = args.indexOf(QStringLiteral("--playing")); at >= 0 && at + 1 < args.size()) {
        const QStringList parts = args[at + 1].split(u':');
        playing.page = 1;
        playing.staffPair = parts.value(0).toInt();
        playing.column = parts.value(1).toInt();
        args.remove(at, 2);
    }
    const double enlarge = args.size() == 4 ? args[3].toDouble() : 1.0;
    if ((args.size() != 3 && args.size() != 4) || enlarge < 1) {
        std::fprintf(stderr, "usage: cantorix-snapshot PAGEFILE OUT.png [SCALE] [--pic | --chooser] "
                             "[--playing PAIR:COLUMN]\n");
        return 2;
    }

    UnattendedDialogs dialogs;
    PrintingFailures failures;
    CantorixModule module;
    module.dialogs = &dialogs;
    module.failures = &failures;
    module.SelectedSymbol = 5;

    DrawScreen screen(module);
    screen.AdjustLines();

    module.SelIndex = 0;
    module.selectedPath() = args[1];
    module.selectedName() = FileAccess::nameOf(args[1]).toUpper();
    try {
        screen.LoadPage();
    } catch (const Failure& failure) {
        failures.showFailure(failure);
        return 1;
    }
    if (playing.known()) {
        playing.page = std::max(1, ThemeSource::shownPageNumber(args[1]));
        screen.showPlayingBar(EditorPlayer::barOver(playing.staffPair, playing.column));
        screen.showPlaying(true);
        screen.showSounding(EditorPlayer::soundingText(playing, true));
    }
    QWidget* shown = &screen;
    std::unique_ptr<CantorixToolbox> toolbox;
    if (pic) {
        toolbox = std::make_unique<CantorixToolbox>(module);
        toolbox->openFromEditor(screen.loadedFile());
        toolbox->onCompPICClicked();
        shown = toolbox.get();
    }
    std::unique_ptr<CantorixDir> dir;
    if (chooser) {
        dir = std::make_unique<CantorixDir>(module);
        const QString folder = FileAccess::folderOf(args[1]);
        dir->pointDriveList(folder);
        dir->pointFolderList(folder);
        dir->onFile1Click(FileAccess::nameOf(args[1]));
        shown = dir.get();
    }
    if (enlarge > 1) {
        // The editor's menu bar keeps its height; the area of the controls below it is enlarged.
        const int bar = shown == &screen ? screen.menuBarHeight() : 0;
        shown->resize(QSize(shown->width(), shown->height() - bar) * enlarge + QSize(0, bar));
    }
    app.processEvents();
    if (!shown->grab().save(args[2], "PNG")) {
        std::fprintf(stderr, "cantorix-snapshot: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
