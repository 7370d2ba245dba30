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

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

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
        toolbox.CompPIC->click();
        break;
    case DrawScreen::UnitStep::Send:
        toolbox.SendData->click();
        break;
    case DrawScreen::UnitStep::Decode:
        toolbox.Decode->click();
        break;
    case DrawScreen::UnitStep::Ports:
        toolbox.PortList->setFocus();
        break;
    }
}

// File, New Theme: the chooser with its name box ready for MAKE FILE.
void startNewTheme(CantorixDir& chooser) {
    chooser.showForEditor();
    chooser.Text3->setFocus();
    chooser.Text3->selectAll();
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

void wireWindows(DrawScreen& editor, CantorixDir* chooser, CantorixToolbox* toolbox, ProgramPlayer* player) {
    if (chooser) {
        QObject::connect(&editor, &DrawScreen::chooserWanted, chooser, &CantorixDir::showForEditor);
        QObject::connect(&editor, &DrawScreen::chooserUnwanted, chooser, &QWidget::hide);
        QObject::connect(&editor, &DrawScreen::newPageWanted, chooser, &CantorixDir::makeFileFor);
        QObject::connect(&editor, &DrawScreen::newThemeWanted, chooser, [chooser] { startNewTheme(*chooser); });
        QObject::connect(&editor, &DrawScreen::importWanted, chooser, [chooser] { chooser->ImportMidi->click(); });
        wireChooserToEditor(editor, *chooser, player);
    }
    if (toolbox) {
        QObject::connect(&editor, &DrawScreen::picInterfaceWanted, toolbox, &CantorixToolbox::openFromEditor);
        QObject::connect(&editor, &DrawScreen::unitStepWanted, toolbox,
                         [toolbox](const QString& loadedFile, DrawScreen::UnitStep step) {
                             takeUnitStep(*toolbox, loadedFile, step);
                         });
        wireToolboxToEditor(editor, *toolbox, player);
    }
    if (player) new EditorPlayer(editor, *player);
}

WindowsOnDemand::WindowsOnDemand(CantorixModule& module, DrawScreen& editor, ProgramPlayer* player)
    : m_module(module), m_editor(editor), m_player(player) {
    QObject::connect(&editor, &DrawScreen::chooserWanted, &m_links, [this] { chooser().showForEditor(); });
    QObject::connect(&editor, &DrawScreen::chooserUnwanted, &m_links, [this] {
        if (m_chooser) m_chooser->hide();
    });
    QObject::connect(&editor, &DrawScreen::newPageWanted, &m_links,
                     [this](const QString& stem) { chooser().makeFileFor(stem); });
    QObject::connect(&editor, &DrawScreen::picInterfaceWanted, &m_links,
                     [this](const QString& loadedFile) { toolbox().openFromEditor(loadedFile); });
    QObject::connect(&editor, &DrawScreen::newThemeWanted, &m_links, [this] { startNewTheme(chooser()); });
    QObject::connect(&editor, &DrawScreen::importWanted, &m_links, [this] { chooser().ImportMidi->click(); });
    QObject::connect(&editor, &DrawScreen::unitStepWanted, &m_links,
                     [this](const QString& loadedFile, DrawScreen::UnitStep step) {
                         takeUnitStep(toolbox(), loadedFile, step);
                     });
    if (player) new EditorPlayer(editor, *player);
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
