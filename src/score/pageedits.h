#pragma once

#include <QObject>
#include <QUndoStack>

#include <memory>

class GridEdit;
struct CantorixModule;

// The history of the page in the editor: every change the user makes to the grid is one GridEdit
// pushed here, one press one edit. The stack's clean state is the page as last saved or loaded, and
// ChangesUnsaved follows it: undoing back to the saved page leaves nothing unsaved. Loading another
// page starts a new history. ChangesUnsaved is written here and nowhere else.
//
// Undo and redo controls take the stack (createUndoAction, undoText); keyboard entry, the clipboard
// and transposing push their own GridEdits through push().
class PageEdits : public QObject {
    Q_OBJECT
public:
    explicit PageEdits(CantorixModule& module, QObject* parent = nullptr);

    QUndoStack& stack() { return m_stack; }
    const QUndoStack& stack() const { return m_stack; }

    // Applies the edit and keeps it for undo. An edit that changes no cell is not kept; on a selected
    // page it still counts as a change, as every press over the staves does.
    void push(std::unique_ptr<GridEdit> edit);
    // A press that changed nothing: on a selected page it counts as a change until the page is saved.
    void markChanged();
    // A change the history does not hold (a press on the label column, a decoded page that did not
    // reach the disk): on a selected page it is unsaved, while the stack, and what shows of it, stays
    // as it is. The next move of the clean state decides again.
    void markChangedBesideHistory();
    // The changes made so far are given up (a page is to be read over them): nothing is unsaved, and
    // the history stays, also when the read then fails.
    void giveUpChanges();

    // The page was written: this state is the saved one.
    void pageSaved();
    // Another page fills the grid: the old history goes.
    void startNewHistory();

    // True when an edit that is in effect was made while no page file was selected: those notes are
    // in no file, and loading a page over them would lose them.
    bool hasUnfiledEdits() const;
    // Asked before a page is loaded over such notes: true when the load may go on (always, when there
    // are none). Closing the question keeps them.
    bool mayLoadOverUnfiledEdits();
    static const QString UnfiledNotesText;

signals:
    // A new history began: another page fills the grid.
    void historyStarted();

private:
    void followCleanState(bool clean);
    void setUnsaved(bool unsaved);

    CantorixModule& m_module;
    QUndoStack m_stack;
};
