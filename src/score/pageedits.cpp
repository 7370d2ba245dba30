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

void PageEdits::followCleanState(bool clean) {
    // Edits made while no page is selected are nobody's changes: the question is not asked for them
    // (the chooser asks before a load drops them).
    if (clean)
        m_module.ChangesUnsaved = false;
    else if (PageDocument::hasFile(m_module.selectedPath()))
        m_module.ChangesUnsaved = true;
}

void PageEdits::push(std::unique_ptr<GridEdit> edit) {
    const bool onPage = PageDocument::hasFile(m_module.selectedPath());
    if (edit->changesNothing()) {
        markChanged();
        return;
    }
    edit->setMadeOnPage(onPage);
    m_stack.push(edit.release());
    if (onPage) m_module.ChangesUnsaved = true;
}

void PageEdits::markChanged() {
    if (!PageDocument::hasFile(m_module.selectedPath())) return;
    // No state of the stack is the saved one any more: the press counts as a change it does not hold.
    m_stack.resetClean();
    m_module.ChangesUnsaved = true;
}

void PageEdits::pageSaved() {
    m_stack.setClean();
    m_module.ChangesUnsaved = false;
}

void PageEdits::startNewHistory() {
    m_stack.clear();
    m_module.ChangesUnsaved = false;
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
