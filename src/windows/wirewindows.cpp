/*
 * Joins the editor to whichever of the chooser, the toolbox and the player are given, through
 * signal connections and a few pointers handed over directly. A null argument skips its own block,
 * and the player is passed only to windows that are there. Call it once for a set of windows: a
 * second call would connect the same signals again, and their slots would run twice.
 */
#include "windows/wirewindows.h"

#include "windows/cantorixdir.h"
#include "windows/cantorixtoolbox.h"
#include "windows/drawscreen.h"
#include "windows/editorplayer.h"

void wireWindows(DrawScreen& editor, CantorixDir* chooser, CantorixToolbox* toolbox, ProgramPlayer* player) {
    if (chooser) {
        QObject::connect(&editor, &DrawScreen::chooserWanted, chooser, &CantorixDir::showForEditor);
        QObject::connect(&editor, &DrawScreen::chooserUnwanted, chooser, &QWidget::hide);
        QObject::connect(&editor, &DrawScreen::newPageWanted, chooser, &CantorixDir::makeFileFor);
        QObject::connect(chooser, &CantorixDir::editorWanted, &editor, &QWidget::show);
        QObject::connect(chooser, &CantorixDir::pageChosen, &editor, &DrawScreen::openChosenPage);
        QObject::connect(chooser, &CantorixDir::newPageMade, &editor, &DrawScreen::showNewPage);
        chooser->setEdits(&editor.edits());
    }
    if (toolbox) {
        QObject::connect(&editor, &DrawScreen::picInterfaceWanted, toolbox, &CantorixToolbox::openFromEditor);
        // The editor as context object ends this connection when it is destroyed, so the captured
        // reference is not used after that.
        QObject::connect(toolbox, &CantorixToolbox::exited, &editor, [&editor] {
            editor.repaint();
            editor.RedrawNotes();
        });
        toolbox->setDecodeHooks(&editor.decodeHooks());
    }
    if (player) {
        new EditorPlayer(editor, *player);
        if (chooser) chooser->setPlayer(player);
        if (toolbox) toolbox->setPlayer(player);
    }
}
