// The staff editor's unsaved page kept beside the program, and offered back at the next start when
// the program ended without saving it.
#include "windows/drawscreen.h"

#include "score/cantorixmodule.h"
#include "score/gridedit.h"
#include "score/pagedocument.h"
#include "score/pageedits.h"
#include "score/pagenavigation.h"
#include "score/pagerecovery.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"

#include <QTimer>
#include <QUndoStack>

void DrawScreen::buildKeeping() {
    m_keepTimer = new QTimer(this);
    m_keepTimer->setSingleShot(true);
    m_keepTimer->setInterval(PageRecovery::KeepDelayMs);
    connect(m_keepTimer, &QTimer::timeout, this, &DrawScreen::keepUnsavedWork);
    QUndoStack& stack = m_document->edits().stack();
    connect(&stack, &QUndoStack::indexChanged, this, &DrawScreen::pageEdited);
    connect(&stack, &QUndoStack::cleanChanged, this, &DrawScreen::pageEdited);
    // Another page in the grid: what the old one held unsaved was given up at the question.
    connect(&m_document->edits(), &PageEdits::historyStarted, this, [this] {
        if (!m_restoring) discardKeptWork();
    });
    connect(m_document, &PageDocument::saved, this, &DrawScreen::discardKeptWork);
}

void DrawScreen::pageEdited() {
    m_lastEdit = QDateTime::currentDateTimeUtc();
    if (!m_keepTimer->isActive()) m_keepTimer->start();
}

void DrawScreen::keepUnsavedWork() {
    m_keepTimer->stop();
    const bool unsaved =
        (m_module.ChangesUnsaved && m_document->hasFile()) || m_document->edits().hasUnfiledEdits();
    if (!unsaved) return discardKeptWork();
    try {
        PageRecovery::keep(PageRecovery::ofModule(m_module, m_lastEdit));
        m_keeping = true;
        m_keepFailed = false;
    } catch (const Failure& f) {
        if (m_keepFailed) return;
        // Told once: the edits go on, but a crash now would lose them.
        m_keepFailed = true;
        m_module.ErrorContext = PageRecovery::filePath();
        reportFailure(m_module, f);
    }
}

void DrawScreen::discardKeptWork() {
    m_keepTimer->stop();
    // Only what this editor kept: a kept page it never offered (the snapshot tool's editor, a second
    // program in the folder) is another run's work.
    if (!m_keeping) return;
    try {
        PageRecovery::discard();
        m_keeping = false;
    } catch (const Failure& f) {
        m_module.ErrorContext = PageRecovery::filePath();
        reportFailure(m_module, f);
    }
}

void DrawScreen::offerUnsavedWork() {
    if (!PageRecovery::isKept()) return;
    UnsavedPage unsaved;
    try {
        unsaved = PageRecovery::read();
    } catch (const Failure& f) {
        bool setAside = true;
        try {
            PageRecovery::setAside();
        } catch (const Failure&) {
            setAside = false;
        }
        m_module.ErrorContext = PageRecovery::filePath();
        reportFailure(m_module, Failure(f.number(), PageRecovery::damagedText(f.description(), setAside)));
        return;
    }
    if (!m_module.dialogs) return;
    m_module.dialogs->beep();
    const auto answer = m_module.dialogs->ask(PageRecovery::questionText(unsaved), Dialogs::Icon::Exclamation,
                                              Dialogs::Buttons::YesNo, Dialogs::Answer::Yes);
    m_keeping = true;
    if (answer == Dialogs::Answer::Yes)
        restoreUnsavedPage(unsaved);
    else
        discardKeptWork();
}

void DrawScreen::restoreUnsavedPage(const UnsavedPage& unsaved) {
    m_restoring = true;
    if (unsaved.onPage()) {
        // As the chooser selects a page: slot 0, the one every later choice uses.
        m_module.SelIndex = 0;
        m_module.selectedPath() = unsaved.path;
        m_module.selectedName() = unsaved.name;
        try {
            // The page as saved is the history's start, so that undoing goes back to it.
            LoadPage();
        } catch (const Failure&) {
            // The page file has gone or cannot be read: the kept page stands alone, and Save It
            // writes it again.
            m_module.ErrorContext.clear();
            LoadedFile->setText(unsaved.name);
            PICinterface->show();
            m_document->edits().startNewHistory();
        }
    }
    // Unsaved even where the kept page equals the saved one (the push then marks it changed): a
    // change was pending when it was kept.
    m_document->edits().push(PageRecovery::restoreEdit(m_module.PageGrid, unsaved));
    m_restoring = false;
    // The file holds this page already.
    m_keepTimer->stop();
    m_lastEdit = unsaved.edited;
}
