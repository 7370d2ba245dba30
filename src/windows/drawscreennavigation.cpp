// The staff editor's page-moving buttons: previous and next page, DIR, View File, Read, and the
// unsaved-changes question that guards them and the closing of the window.
#include "windows/drawscreen.h"

#include "score/cantorixmodule.h"
#include "score/pagenavigation.h"
#include "score/textviewer.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "windows/formkit.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>

#include <functional>
#include <vector>

namespace {

// A small filled arrow pointing left or right, the picture of the page buttons.
QIcon arrowIcon(bool right) {
    // Both arrows fill the same 12 by 12 square. The left one is the right one mirrored by 12 - x,
    // so the tip at 11 becomes a tip at 1.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPolygonF arrow =
        right ? QPolygonF{{2, 1}, {11, 6}, {2, 11}} : QPolygonF{{10, 1}, {1, 6}, {10, 11}};
    painter.drawPolygon(arrow);
    return QIcon(pixmap);
}

// The failures for which onDirRouteClicked offers a retry; any other number ends its steps at
// once.
bool isDriveFailure(int number) {
    return number == Failure::DeviceUnavailable || number == Failure::DiskNotReady ||
           number == Failure::PathNotFound;
}

} // namespace

// Creates, places and connects the page and file buttons. The two page buttons have no caption
// because their arrow is the picture, and they stand in one column: the next-page button ends at
// 110 + 335 = 445, above the previous-page button at 500.
void DrawScreen::buildNavigation() {
    BackPage = FormKit::button(this, QStringLiteral("BackPage"), QString(), QColor(),
                               FormKit::Look::FilledWrapping, 8.25);
    BackPage->setIcon(arrowIcon(false));
    BackPage->setToolTip(QStringLiteral("Go to previous page (01 final limit)"));
    placeControl(BackPage, QRect(8520, 500, 255, 375));
    connect(BackPage, &QPushButton::clicked, this, &DrawScreen::onBackPageClicked);

    ForwardPage = FormKit::button(this, QStringLiteral("ForwardPage"), QString(), QColor(255, 255, 0),
                                  FormKit::Look::FilledWrapping, 8.25);
    ForwardPage->setIcon(arrowIcon(true));
    ForwardPage->setToolTip(QStringLiteral("Go to next page (or make one and go)"));
    placeControl(ForwardPage, QRect(8520, 110, 255, 335));
    connect(ForwardPage, &QPushButton::clicked, this, &DrawScreen::onForwardPageClicked);

    DirRoute = FormKit::button(this, QStringLiteral("DirRoute"), QStringLiteral("DIR"), QColor(0, 255, 0),
                               FormKit::Look::FilledWrapping, 8.25);
    DirRoute->setToolTip(QStringLiteral("Calls up directory folder screen"));
    placeControl(DirRoute, QRect(8880, 0, 495, 495));
    connect(DirRoute, &QPushButton::clicked, this, &DrawScreen::onDirRouteClicked);

    ViewFile = FormKit::button(this, QStringLiteral("ViewFile"), QStringLiteral("View File "),
                               QColor(0, 255, 255), FormKit::Look::FilledWrapping, 8.25);
    ViewFile->setToolTip(QStringLiteral("View a selected file as text values"));
    placeControl(ViewFile, QRect(9360, 0, 495, 495));
    connect(ViewFile, &QPushButton::clicked, this, &DrawScreen::onViewFileClicked);

    ShowNotes = FormKit::button(this, QStringLiteral("ShowNotes"), QStringLiteral("Read"), QColor(0, 255, 0),
                                FormKit::Look::FilledWrapping, 8.25);
    ShowNotes->setToolTip(QStringLiteral("A few notes about this program"));
    placeControl(ShowNotes, QRect(0, 240, 735, 495));
    connect(ShowNotes, &QPushButton::clicked, this, &DrawScreen::onShowNotesClicked);

    ClearIt = FormKit::button(this, QStringLiteral("ClearIt"), QStringLiteral("Clear"), QColor(255, 0, 0),
                              FormKit::Look::FilledWrapping, 8.25);
    placeControl(ClearIt, QRect(11400, 0, 495, 495));
    connect(ClearIt, &QPushButton::clicked, this, &DrawScreen::onClearItClicked);
}

// Returns at once when nothing is unsaved. A Failure thrown while saving is not caught here, so it
// reaches the caller before the notes are redrawn or any later step runs. After either answer the
// notes are redrawn.
void DrawScreen::askUnsavedChangesOrFail() {
    if (!m_module.ChangesUnsaved) return;
    // Stands when there are no dialogs to ask with: nothing is saved and the caller carries on.
    Dialogs::Answer answer = Dialogs::Answer::No;
    if (m_module.dialogs) {
        m_module.dialogs->beep();
        answer = m_module.dialogs->message(PageNavigation::UnsavedChangesText, Dialogs::Icon::Exclamation,
                                           Dialogs::Buttons::YesNo);
    }
    if (answer == Dialogs::Answer::Yes) SavePage();
    RedrawNotes();
}

// Hands PageNavigation the window's part of changing pages as callbacks; the order in which they
// run is not decided here. They capture this window, so they must not be kept beyond its life. A
// fresh set is built for each click.
PageNavigation::EditorSteps DrawScreen::navigationSteps() {
    PageNavigation::EditorSteps steps;
    steps.askUnsavedChanges = [this] { askUnsavedChangesOrFail(); };
    steps.showSelectedName = [this] {
        LoadedFile->setText(m_module.selectedName());
        PICinterface->show();
    };
    steps.loadPage = [this] { LoadPage(); };
    steps.makePage = [this](const QString& stem) { emit newPageWanted(stem); };
    return steps;
}

void DrawScreen::onBackPageClicked() {
    PageNavigation::previousPage(m_module, navigationSteps());
}

void DrawScreen::onForwardPageClicked() {
    PageNavigation::nextPage(m_module, navigationSteps());
}

void DrawScreen::onDirRouteClicked() {
    CantorixModule& m = m_module;
    // The steps in order; a drive failure may be retried from the step that failed.
    const std::vector<std::function<void()>> steps = {
        [this] { askUnsavedChangesOrFail(); },
        [&m] {
            // The selected symbol is set aside here and put back by the last step, after the
            // chooser has been asked for.
            m.SavedSymbol = m.SelectedSymbol;
            m.SelIndex = 0;
        },
        [this] { Picture1->surface().clear(); },
        [&m] {
            m.FilePattern = QStringLiteral("*.TXT");
            m.ListExtension = QStringLiteral(".TXT");
        },
        // The chooser shows the extension, shows itself, and the first time refreshes its lists.
        [this] { emit chooserWanted(); },
        [&m] { m.SelectedSymbol = m.SavedSymbol; },
    };
    // Declared outside the try so that it still names the failed step after a Failure. If step 4,
    // the chooser, fails, a retry starts at step 4 and does not ask about unsaved changes again.
    std::size_t next = 0;
    while (next < steps.size()) {
        try {
            // The count goes up only after a step returns, so a step that throws is the one that
            // is run again.
            for (; next < steps.size(); ++next)
                steps[next]();
        } catch (const Failure& f) {
            // Not a matter of the drive, so a retry is not offered: the failure is reported and
            // the chooser is called off.
            if (!isDriveFailure(f.number())) {
                reportFailure(m, f);
                emit chooserUnwanted();
                return;
            }
            m.SystemMessage = QStringLiteral("Drive not ready for\r") + m.ErrorContext;
            // Without dialogs the answer is Cancel; a default of Retry could repeat a failing step
            // for ever.
            const auto answer = m.dialogs ? m.dialogs->message(m.SystemMessage, Dialogs::Icon::Exclamation,
                                                               Dialogs::Buttons::RetryCancel)
                                          : Dialogs::Answer::Cancel;
            if (answer != Dialogs::Answer::Retry) {
                // On cancel the error context goes back to the start folder, and the remaining
                // steps are not run.
                m.ErrorContext = m.StartFolder;
                return;
            }
        }
    }
}

void DrawScreen::onViewFileClicked() {
    // A true result means the test failed, and the click ends here without opening anything.
    if (PageNavigation::failsNoFileTest(m_module)) return;
    try {
        // Fetched inside the try, so a Failure while working out the path is reported just like
        // one while opening the file.
        m_module.WorkFilePath = m_module.selectedPath();
        TextViewer::open(m_module, m_module.WorkFilePath);
    } catch (const Failure& f) {
        reportFailure(m_module, f);
    }
}

// Opens a fixed notes file, so unlike View File it needs no selected page and no test for one.
void DrawScreen::onShowNotesClicked() {
    TextViewer::showHelp(m_module, TextViewer::NotesFile);
}

// Asks about unsaved changes before letting the window go. If that fails, the return comes before
// discardKeptWork and the closed signal, so the kept work stays and nobody is told of an end.
void DrawScreen::closeEvent(QCloseEvent* event) {
    try {
        askUnsavedChangesOrFail();
    } catch (const Failure& f) {
        // Ending now would lose the edits the user asked to keep: report and stay open.
        reportFailure(m_module, f);
        event->ignore();
        return;
    }
    event->accept();
    // A normal end: whatever was not saved the user chose to lose.
    discardKeptWork();
    // Told after the question has been answered, so that the end does not depend on when the
    // question's own event loop ran.
    emit closed();
}
