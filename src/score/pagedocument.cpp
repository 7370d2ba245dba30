/*
 * Loads and saves the page held by the module's grid and keeps its edit history in step. The page
 * counts as modified while the history's stack is not clean. The View overloads wrap the plain
 * load and save, telling the window of each stage and stopping early when no file is selected.
 */
#include "score/pagedocument.h"

#include "score/cantorixmodule.h"
#include "score/pageedits.h"
#include "score/pagefile.h"
#include "score/pagenavigation.h"
#include "shell/fileaccess.h"

// The history is a child of this object, so Qt deletes it along with the document.
PageDocument::PageDocument(CantorixModule& module, QObject* parent)
    : QObject(parent), m_module(module), m_edits(new PageEdits(module, this)) {}

PageGrid& PageDocument::grid() {
    return m_module.PageGrid;
}

const PageGrid& PageDocument::grid() const {
    return m_module.PageGrid;
}

bool PageDocument::hasFile() const {
    return hasFile(m_module.selectedPath());
}

bool PageDocument::hasFile(const QString& selectedPath) {
    return !selectedPath.isEmpty() && selectedPath != PageNavigation::NoFileSelectedText;
}

bool PageDocument::isModified() const {
    return !m_edits->stack().isClean();
}

QString PageDocument::filePath() const {
    const QString folder = FileAccess::folderOf(m_module.selectedPath());
    return folder.isEmpty() ? m_module.selectedName() : FileAccess::join(folder, m_module.selectedName());
}

// afterRead runs between reading and filling: if the read throws, the callback is skipped and the
// grid and its history stay as they were.
void PageDocument::load(const std::function<void()>& afterRead) {
    m_module.WorkFilePath = m_module.selectedPath();
    const QString text = FileAccess::readText(m_module.WorkFilePath, FileAccess::PageInput);
    if (afterRead) afterRead();
    PageFile::fill(text, m_module.PageGrid);
    // What the file filled is the page as loaded; the edits of the page before it are gone.
    m_edits->startNewHistory();
}

// The page is marked saved last, so a write that throws leaves it modified.
void PageDocument::save(const std::function<void()>& afterWrite) {
    PageFile::write(filePath(), m_module.PageGrid, m_module.StaffClef);
    if (afterWrite) afterWrite();
    markSaved();
}

void PageDocument::load(View& view) {
    // The question about the page on show was asked before: its changes count no more.
    m_edits->giveUpChanges();
    view.loadStarting();
    if (PageNavigation::failsNoFileTest(m_module)) return;
    view.readStarting();
    view.whileLoading([&] { load([&] { view.fileRead(); }); });
    view.pageLoaded();
}

void PageDocument::save(View& view) {
    if (PageNavigation::failsNoFileTest(m_module)) return;
    view.saveStarting();
    save([&] { view.fileWritten(); });
}

void PageDocument::markSaved() {
    m_edits->pageSaved();
    emit saved();
}
