#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CantorixDir;
class CantorixToolbox;
class DrawScreen;
class ProgramPlayer;
struct CantorixModule;
struct StartupHooks;

// The windows the editor's signals reach, asked for at each signal: the chooser made first when
// `make` is true (else null while it is not made), the PIC interface window made first. Null when
// there is none to reach.
struct EditorLinks {
    std::function<CantorixDir*(bool make)> chooser;
    std::function<CantorixToolbox*()> toolbox;
};

// The editor's signals to the windows of the links, for as long as `context` lives, and the editor's
// player on the program's player (when there is one). Both the program's windows and the tests'
// are wired here.
void wireEditor(DrawScreen& editor, QObject& context, const EditorLinks& links, ProgramPlayer* player);

// Connects the windows so that one window's action reaches another only through a signal or a step
// of the logic: DIR shows the chooser, the chooser's page and MAKE FILE open in the editor, PIC Link
// opens the PIC interface window, whose decoder shows its pages in the editor and whose Exit redraws
// it. The program's one player plays for all three, so that a play in one window stops another's.
// The tests wire their windows here; a window or player left out (null) is not wired.
void wireWindows(DrawScreen& editor, CantorixDir* chooser, CantorixToolbox* toolbox,
                 ProgramPlayer* player = nullptr);

// The program's windows beside the staff editor, wired as wireWindows wires them but each made the
// first time it is wanted: the chooser at DIR or when the next page has to be made, the PIC
// interface window at PIC Link. Start-up shows the editor alone and so stays quick.
//
// Start-up's steps for the chooser check what they would check on a made chooser (a drive that
// does not exist, a folder that does not exist: both fatal as ever) and keep where its lists are
// to point; the history box is filled from the module's folder history when the chooser is made.
class WindowsOnDemand {
public:
    WindowsOnDemand(CantorixModule& module, DrawScreen& editor, ProgramPlayer* player);
    ~WindowsOnDemand();
    WindowsOnDemand(const WindowsOnDemand&) = delete;
    WindowsOnDemand& operator=(const WindowsOnDemand&) = delete;

    // Fills in the chooser's start-up steps; start-up runs before either window is made.
    void addStartupHooks(StartupHooks& hooks);

    // The window, made and wired at the first call.
    CantorixDir& chooser();
    CantorixToolbox& toolbox();
    // Null until made.
    CantorixDir* madeChooser() const { return m_chooser.get(); }
    CantorixToolbox* madeToolbox() const { return m_toolbox.get(); }

private:
    CantorixModule& m_module;
    DrawScreen& m_editor;
    ProgramPlayer* m_player;
    std::unique_ptr<CantorixDir> m_chooser;
    std::unique_ptr<CantorixToolbox> m_toolbox;
    // Where start-up pointed the chooser's lists, and its history box's text.
    QString m_startDrive;
    QString m_startFolder;
    QString m_historyText;
    // The editor's signals reach the windows through this; it goes first, before the windows.
    QObject m_links;
};
