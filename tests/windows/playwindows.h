#pragma once

// The three windows that play (the staff editor, the chooser and the PIC interface window) over one
// module and the program's one player, in a temporary working folder with a theme folder, as main()
// wires them; and waiting while the sound plays.
#include "support/compilefixtures.h"
#include "support/controls.h"

#include "score/cantorixmodule.h"
#include "score/pitchdisplay.h"
#include "sound/programplayer.h"
#include "support/recordingfailurereporter.h"
#include "support/scripteddialogs.h"
#include "windows/cantorixdir.h"
#include "windows/cantorixtoolbox.h"
#include "windows/drawscreen.h"
#include "windows/editorplayer.h"
#include "windows/wirewindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

inline bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

struct PlayWindows {
    Fixtures::WorkFolder work;
    ScriptedDialogs dialogs;
    CantorixModule module;
    RecordingFailureReporter failures{module};
    std::unique_ptr<ProgramPlayer> player;
    std::unique_ptr<DrawScreen> editor;
    std::unique_ptr<CantorixDir> chooser;
    std::unique_ptr<CantorixToolbox> toolbox;

    // tempo: written to the working folder's settings file first, as a user would have set it.
    explicit PlayWindows(double tempo = 240) {
        module.dialogs = &dialogs;
        module.failures = &failures;
        module.StartFolder = work.path();
        module.ChooserIndex = -1;
        module.SelIndex = 1;
        module.selectedPath() = QStringLiteral("No File Selected Yet");
        module.ComPort = 2;
        module.BaudRate = 9600;
        module.SelectedSymbol = 5;
        if (tempo > 0) {
            PlayerSettings s;
            s.tempo = tempo;
            FileAccess::writeText(work.path() + QStringLiteral("/CantorixPlayer.txt"),
                                  PlayerSettingsFile::format(s).join(QStringLiteral("\r\n")) +
                                      QStringLiteral("\r\n"));
        }
        player = std::make_unique<ProgramPlayer>(module);
        editor = std::make_unique<DrawScreen>(module);
        editor->AdjustLines();
        CalcFreq(module);
        chooser = std::make_unique<CantorixDir>(module);
        toolbox = std::make_unique<CantorixToolbox>(module);
        wireWindows(*editor, chooser.get(), toolbox.get(), player.get());
        player->settings();
        chooser->pointDriveList(work.path());
        chooser->pointFolderList(work.theme());
    }
    ~PlayWindows() {
        // The windows go first; a play still sounding ends with them.
        player->stop();
        toolbox.reset();
        chooser.reset();
        editor.reset();
    }

    void load(const QString& name) {
        module.selectedPath() = work.theme(name);
        module.selectedName() = name;
        editor->LoadPage();
    }
    // The editor in front with the keyboard, for its keys.
    bool focusEditor() {
        editor->show();
        editor->activateWindow();
        return QTest::qWaitForWindowActive(editor.get());
    }
    EditorPlayer* editorPlayer() { return editor->findChild<EditorPlayer*>(); }

    // A press of the left button on a cell of the page, as a hand on the mouse gives it.
    void press(int row, int column) {
        const QPointF twips(300.0 * column + 150, 73.5 * row + 36.75);
        const QPoint at = control<Picture1>(editor, "Picture1")->pixelsOf(twips).toPoint();
        QMouseEvent move(QEvent::MouseMove, at, control<Picture1>(editor, "Picture1")->mapToGlobal(at),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control<Picture1>(editor, "Picture1"), &move);
        QTest::mousePress(control<Picture1>(editor, "Picture1"), Qt::LeftButton, {}, at);
        QTest::mouseRelease(control<Picture1>(editor, "Picture1"), Qt::LeftButton, {}, at);
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    bool waitPlaying(int ms = 3000) {
        return waitUntil([&] { return player->isPlaying(); }, ms);
    }
    bool waitEnded(int ms) {
        return waitUntil([&] { return !player->isPlaying(); }, ms);
    }
};
