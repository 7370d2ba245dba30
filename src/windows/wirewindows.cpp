#include "windows/wirewindows.h"

#include "score/cantorixmodule.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/startup.h"
#include "windows/cantorixdir.h"
#include "windows/cantorixtoolbox.h"
#include "windows/drawscreen.h"
#include "windows/drivelist.h"
#include "windows/editorplayer.h"
#include "windows/folderlist.h"

#include <QPointer>

namespace {

// What the chooser sends the editor, and what it takes from it.
void wireChooserToEditor(DrawScreen& editor, CantorixDir& chooser, ProgramPlayer* player) {
    QObject::connect(&chooser, &CantorixDir::editorWanted, &editor, &QWidget::show);
    QObject::connect(&chooser, &CantorixDir::pageChosen, &editor, &DrawScreen::openChosenPage);
    QObject::connect(&chooser, &CantorixDir::newPageMade, &editor, &DrawScreen::showNewPage);
    chooser.setEdits(&editor.edits());
    if (player) chooser.setPlayer(player);
}

// The Unit menu's steps, taken on the PIC interface window as its buttons take them.
void takeUnitStep(CantorixToolbox& toolbox, const QString& loadedFile, DrawScreen::UnitStep step) {
    toolbox.openFromEditor(loadedFile);
    switch (step) {
    case DrawScreen::UnitStep::Open:
        break;
    case DrawScreen::UnitStep::Compile:
        toolbox.pressCompile();
        break;
    case DrawScreen::UnitStep::Send:
        toolbox.pressSend();
        break;
    case DrawScreen::UnitStep::Decode:
        toolbox.pressDecode();
        break;
    case DrawScreen::UnitStep::Ports:
        toolbox.focusPortList();
        break;
    }
}

// File, New Theme: the chooser with its name box ready for MAKE FILE.
void startNewTheme(CantorixDir& chooser) {
    chooser.showForEditor();
    chooser.readyNewName();
}

void wireToolboxToEditor(DrawScreen& editor, CantorixToolbox& toolbox, ProgramPlayer* player) {
    QObject::connect(&toolbox, &CantorixToolbox::exited, &editor, [&editor] {
        editor.repaint();
        editor.RedrawNotes();
    });
    toolbox.setDecodeHooks(&editor.decodeHooks());
    if (player) toolbox.setPlayer(player);
}

} // namespace

void wireEditor(DrawScreen& editor, QObject& context, const EditorLinks& links, ProgramPlayer* player) {
    const auto chooser = links.chooser;
    const auto toolbox = links.toolbox;
    QObject::connect(&editor, &DrawScreen::chooserWanted, &context, [chooser] {
        if (CantorixDir* c = chooser(true)) c->showForEditor();
    });
    QObject::connect(&editor, &DrawScreen::chooserUnwanted, &context, [chooser] {
        if (CantorixDir* c = chooser(false)) c->hide();
    });
    QObject::connect(&editor, &DrawScreen::newPageWanted, &context, [chooser](const QString& stem) {
        if (CantorixDir* c = chooser(true)) c->makeFileFor(stem);
    });
    QObject::connect(&editor, &DrawScreen::newThemeWanted, &context, [chooser] {
        if (CantorixDir* c = chooser(true)) startNewTheme(*c);
    });
    QObject::connect(&editor, &DrawScreen::importWanted, &context, [chooser] {
        if (CantorixDir* c = chooser(true)) c->pressImport();
    });
    QObject::connect(&editor, &DrawScreen::picInterfaceWanted, &context,
                     [toolbox](const QString& loadedFile) {
                         if (CantorixToolbox* t = toolbox()) t->openFromEditor(loadedFile);
                     });
    QObject::connect(&editor, &DrawScreen::unitStepWanted, &context,
                     [toolbox](const QString& loadedFile, DrawScreen::UnitStep step) {
                         if (CantorixToolbox* t = toolbox()) takeUnitStep(*t, loadedFile, step);
                     });
    if (player) new EditorPlayer(editor, *player);
}

void wireWindows(DrawScreen& editor, CantorixDir* chooser, CantorixToolbox* toolbox, ProgramPlayer* player) {
    // The windows may go before the editor; a signal after that reaches nothing.
    const QPointer<CantorixDir> madeChooser(chooser);
    const QPointer<CantorixToolbox> madeToolbox(toolbox);
    wireEditor(
        editor, editor,
        {[madeChooser](bool) { return madeChooser.data(); }, [madeToolbox] { return madeToolbox.data(); }},
        player);
    if (chooser) wireChooserToEditor(editor, *chooser, player);
    if (toolbox) wireToolboxToEditor(editor, *toolbox, player);
}

WindowsOnDemand::WindowsOnDemand(CantorixModule& module, DrawScreen& editor, ProgramPlayer* player)
    : m_module(module), m_editor(editor), m_player(player) {
    wireEditor(
        editor, m_links,
        {[this](bool make) { return make ? &chooser() : m_chooser.get(); }, [this] { return &toolbox(); }},
        player);
}

WindowsOnDemand::~WindowsOnDemand() = default;

void WindowsOnDemand::addStartupHooks(StartupHooks& hooks) {
    // Start-up runs before either window is made. Its steps for the chooser check what the chooser
    // would check and keep where its lists are to point; the history box is filled from the folder
    // history when the chooser is made, and the PIC window selects the settings' port as it opens.
    hooks.pointDriveList = [this](const QString& folder) {
        DriveList::checkDrive(folder);
        m_startDrive = folder;
    };
    hooks.pointFolderList = [this](const QString& folder) {
        FolderList::resolvedFolder(folder);
        if (!folder.isEmpty()) m_startFolder = folder;
    };
    hooks.setHistoryText = [this](const QString& text) { m_historyText = text; };
}

CantorixDir& WindowsOnDemand::chooser() {
    if (m_chooser) return *m_chooser;
    m_chooser = std::make_unique<CantorixDir>(m_module);
    wireChooserToEditor(m_editor, *m_chooser, m_player);
    // Start-up's steps as they would have run on it. The folders were there at start-up; one gone
    // since is told as a failure of the chooser.
    try {
        if (!m_startDrive.isEmpty()) m_chooser->pointDriveList(m_startDrive);
        m_chooser->pointFolderList(m_startFolder);
    } catch (const Failure& failure) {
        reportFailure(m_module, failure);
    }
    for (int i = 1; i <= static_cast<int>(m_module.HistoryCount); ++i)
        m_chooser->addHistoryItem(m_module.FolderHistory[i]);
    m_chooser->setHistoryText(m_historyText);
    return *m_chooser;
}

CantorixToolbox& WindowsOnDemand::toolbox() {
    if (m_toolbox) return *m_toolbox;
    m_toolbox = std::make_unique<CantorixToolbox>(m_module);
    wireToolboxToEditor(m_editor, *m_toolbox, m_player);
    return *m_toolbox;
}
