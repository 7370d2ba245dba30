#include "score/pageedits.h"

#include "score/cantorixmodule.h"
#include "score/gridedit.h"
#include "score/pagedocument.h"
#include "shell/dialogs.h"

const QString PageEdits::UnfiledNotesText =
    QStringLiteral("Notes written before a page was chosen are not in any file -\r\r\n"
                   " (You will lose them if a page is loaded now)\r\r\n"
                   " Do you wish to load the page and lose them?");

PageEdits::PageEdits(CantorixModule& module, QObject* parent) : QObject(parent), m_module(module) {
    connect(&m_stack, &QUndoStack::cleanChanged, this, &PageEdits::followCleanState);
}

void PageEdits::setUnsaved(bool unsaved) {
    m_module.ChangesUnsaved = unsaved;
}

// Also after each step of this history, not only when the clean state moves: notes written before
// a page was chosen leave the stack away from clean, and the first edit on the page must still count.
void PageEdits::followCleanState(bool clean) {
    // Edits made while no page is selected are nobody's changes: the question is not asked for them
    // (the chooser asks before a load drops them).
    if (clean)
        setUnsaved(false);
    else if (PageDocument::hasFile(m_module.selectedPath()))
        setUnsaved(true);
}

void PageEdits::push(std::unique_ptr<GridEdit> edit) {
    const bool onPage = PageDocument::hasFile(m_module.selectedPath());
    if (edit->changesNothing()) {
        markChanged();
        return;
    }
    edit->setMadeOnPage(onPage);
    m_stack.push(edit.release());
    followCleanState(m_stack.isClean());
}

void PageEdits::markChanged() {
    if (!PageDocument::hasFile(m_module.selectedPath())) return;
    // No state of the stack is the saved one any more: the press counts as a change it does not hold.
    m_stack.resetClean();
    followCleanState(m_stack.isClean());
}

void PageEdits::markChangedBesideHistory() {
    if (PageDocument::hasFile(m_module.selectedPath())) setUnsaved(true);
}

void PageEdits::giveUpChanges() {
    setUnsaved(false);
}

void PageEdits::pageSaved() {
    m_stack.setClean();
    followCleanState(m_stack.isClean());
}

void PageEdits::startNewHistory() {
    m_stack.clear();
    followCleanState(m_stack.isClean());
    emit historyStarted();
}

bool PageEdits::hasUnfiledEdits() const {
    for (int i = 0; i < m_stack.index(); ++i) {
        const auto* edit = dynamic_cast<const GridEdit*>(m_stack.command(i));
        if (edit && !edit->madeOnPage()) return true;
    }
    return false;
}

bool PageEdits::mayLoadOverUnfiledEdits() {
    if (!hasUnfiledEdits()) return true;
    if (!m_module.dialogs) return false;
    m_module.dialogs->beep();
    return m_module.dialogs->message(UnfiledNotesText, Dialogs::Icon::Exclamation, Dialogs::Buttons::YesNo) ==
           Dialogs::Answer::Yes;
}
