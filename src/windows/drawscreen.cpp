#include "windows/drawscreen.h"

#include "compiler/decoder.h"
#include "picture/musicfont.h"
#include "picture/pagepicture.h"
#include "picture/staffdrawing.h"
#include "score/cantorixmodule.h"
#include "score/gridedit.h"
#include "score/keyboardediting.h"
#include "score/pagedocument.h"
#include "score/pageedits.h"
#include "score/pagenavigation.h"
#include "score/staffgeometry.h"
#include "shell/dialogs.h"
#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "windows/exportmidibutton.h"
#include "windows/exportmusicxmlbutton.h"
#include "windows/formkit.h"
#include "windows/playerbar.h"
#include "windows/printbutton.h"
#include "windows/shapebox.h"
#include "windows/staffediting.h"

#include <QMenuBar>
#include <QResizeEvent>

#include <algorithm>

namespace {

const QColor kCyan(0, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 255, 0);

} // namespace

// What the decoder asks of the staff editor on screen. Every decoded page replaces the grid, so the
// history of the page before it goes.
class EditorDecodeHooks : public DecodeHooks {
public:
    explicit EditorDecodeHooks(DrawScreen& editor) : m_editor(editor) {}
    void clearSurface() override { m_editor.surface().clear(); }
    void DrawGclef(CantorixModule&) override {
        // A decoded page is on the disk only once every page is: until then it shows no "Saved".
        m_editor.Label2->hide();
        m_editor.document().edits().startNewHistory();
        m_editor.DrawGclef();
    }
    void showLoadedFile(const QString& name) override {
        m_editor.LoadedFile->setText(name);
        m_editor.LoadedFile->repaint();
    }
    void pageSaved(CantorixModule&) override {
        m_editor.showPageSaved();
        m_editor.document().markSaved();
    }
    void pageLeftUnsaved(CantorixModule&) override { m_editor.document().edits().markChangedBesideHistory(); }
    void showPage(CantorixModule&) override { m_editor.RedrawNotes(); }

private:
    DrawScreen& m_editor;
};

DrawScreen::~DrawScreen() {
    // The history goes with the window's children, after this window has stopped being a DrawScreen;
    // what it then tells must not reach this window's slots.
    disconnect(&m_document->edits().stack(), nullptr, this, nullptr);
    disconnect(&m_document->edits(), nullptr, this, nullptr);
    disconnect(m_document, nullptr, this, nullptr);
}

DrawScreen::DrawScreen(CantorixModule& module, QWidget* parent) : QWidget(parent), m_module(module) {
    setWindowTitle(QStringLiteral("Draw Screen - PIC Cantorix 03DEC06"));
    MusicFont::ensureLoaded();
    // The controls stand in twips on the client area; the menu bar lies above it and the window is
    // taller by the bar.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("EditorClient"));

    // The brackets lie under the picture, which covers part of them.
    const int bracketY[2] = {1560, 5040};
    for (int i = 0; i < 2; ++i) {
        Shape1[i] = new ShapeBox(ShapeBox::Kind::RoundedRectangle, Qt::black, 3, this);
        Shape1[i]->setRadius(6);
        Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        placeControl(Shape1[i], QRect(120, bracketY[i], 255, 3255));
    }

    Picture1 = new ::Picture1(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    placeControl(Picture1, QRect(240, 1200, 11655, 7455));
    m_document = new PageDocument(m_module, this);
    m_picture = std::make_unique<PagePicture>(Picture1->surface(), m_module);
    m_decodeHooks = std::make_unique<EditorDecodeHooks>(*this);

    DoGrid = new ClickLabel(QStringLiteral("          | | |"), this);
    FormKit::dress(DoGrid, QStringLiteral("DoGrid"), FormKit::windowFont(9.75), kCyan);
    DoGrid->setWordWrap(true);
    DoGrid->setToolTip(QStringLiteral("Turns vertical grid lines on and off"));
    placeControl(DoGrid, QRect(1200, 240, 375, 735));
    connect(DoGrid, &ClickLabel::clicked, this, &DrawScreen::onDoGridClicked);

    SaveIt = FormKit::button(this, QStringLiteral("SaveIt"), QStringLiteral("Save It "), kCyan,
                             FormKit::Look::FilledWrapping, 8.25);
    SaveIt->setToolTip(QStringLiteral("Saves to disk the current file page being worked on"));
    SaveIt->hide();
    placeControl(SaveIt, QRect(9840, 0, 495, 495));
    connect(SaveIt, &QPushButton::clicked, this, &DrawScreen::onSaveItClicked);

    // The reader runs only when another step calls it; its button never shows.
    LoadIt = FormKit::button(this, QStringLiteral("LoadIt"), QStringLiteral("Load File "), kYellow,
                             FormKit::Look::FilledWrapping, 8.25);
    LoadIt->setToolTip(QStringLiteral("Reload a selected file for display"));
    LoadIt->hide();
    placeControl(LoadIt, QRect(2520, 8400, 495, 495));
    connect(LoadIt, &QPushButton::clicked, this, &DrawScreen::onLoadItClicked);

    Label2 = FormKit::label(this, QStringLiteral("Label2"), QStringLiteral("Saved"),
                            FormKit::windowFont(9.75, true), kYellow);
    Label2->hide();
    placeControl(Label2, QRect(8880, 480, 3015, 255));

    Label7 = FormKit::label(this, QStringLiteral("Label7"), QStringLiteral("Compile Saved"),
                            FormKit::windowFont(9.75, true), kYellow);
    Label7->hide();
    placeControl(Label7, QRect(9000, 480, 2415, 255));

    LoadedFile = FormKit::label(this, QStringLiteral("LoadedFile"), QStringLiteral("No file selected yet"),
                                FormKit::windowFont(9.75, true), kGreen);
    LoadedFile->setToolTip(QStringLiteral("Shows the name of the file whose data is currently on screen"));
    placeControl(LoadedFile, QRect(8880, 720, 3015, 255));

    PICinterface = FormKit::button(this, QStringLiteral("PICinterface"), QStringLiteral("PIC Link"), kGreen,
                                   FormKit::Look::FilledWrapping, 8.25);
    PICinterface->hide();
    placeControl(PICinterface, QRect(10320, 0, 495, 495));
    connect(PICinterface, &QPushButton::clicked, this, &DrawScreen::onPICinterfaceClicked);

    editing = new StaffEditing(
        m_module, {*this, *Picture1, m_document->edits(), *m_picture,
                   [this](int row, int column, bool placed) { m_keys->clicked(row, column, placed); },
                   [this](int row, int column) { m_keys->shiftClicked(row, column); },
                   [this](int row, int column) { emit notePlaced(row, column); },
                   [this] {
                       Label2->hide();
                       Label7->hide();
                   },
                   [this] { clearPicture(); }, [this] { RedrawNotes(); }, [this] { redrawPage(); },
                   [this] {
                       show();
                       RedrawNotes();
                   }});
    playerBar = new PlayerBar(*this);
    connect(playerBar, &PlayerBar::playThemeClicked, this, &DrawScreen::playThemeWanted);
    connect(playerBar, &PlayerBar::setupClicked, this, &DrawScreen::playerSettingsWanted);
    connect(playerBar, &PlayerBar::hearNotesToggled, this, &DrawScreen::hearNotesToggled);
    buildNavigation();
    buildKeys();
    buildKeeping();
    Print = new PrintButton(m_module, this);
    placeControl(Print, QRect(8880, 480, 495, 240));
    ExportMidi = new ExportMidiButton(m_module, this);
    ExportMidi->pageOnScreen = true;
    placeControl(ExportMidi, QRect(11010, 480, 885, 240));
    ExportMusicXml = new ExportMusicXmlButton(m_module, this);
    ExportMusicXml->pageOnScreen = true;
    placeControl(ExportMusicXml, QRect(9450, 480, 1485, 240));

    buildMenus();
    resize(qRound(toPixels(WidthTwips)), menuBarHeight() + qRound(toPixels(HeightTwips)));
    setMinimumSize(size());
}

void DrawScreen::showPlaying(bool playing) {
    playerBar->showPlaying(playing);
}

void DrawScreen::showSounding(const QString& text) {
    playerBar->showSounding(text);
}

void DrawScreen::showPlayingBar(const QRectF& twips) {
    Picture1->setPlayingBar(twips);
}

void DrawScreen::showHearNotes(bool on) {
    playerBar->showHearNotes(on);
}

QString DrawScreen::loadedFile() const {
    return LoadedFile->text();
}

int DrawScreen::menuBarHeight() const {
    return m_menuBar ? m_menuBar->sizeHint().height() : 0;
}

void DrawScreen::placeControl(QWidget* control, const QRect& twips) {
    for (Placed& p : m_placed) {
        if (p.control == control) {
            p.twips = twips;
            applyScale(p);
            return;
        }
    }
    // Made on the window by its builder; it belongs on the client area, below the menu bar.
    if (control->parentWidget() == this) control->setParent(m_client);
    m_placed.append({control, twips, control->font().pointSizeF()});
    applyScale(m_placed.last());
}

void DrawScreen::applyScale() {
    for (const Placed& p : m_placed)
        applyScale(p);
    if (Picture1) Picture1->setScale(m_scale);
}

void DrawScreen::applyScale(const Placed& p) {
    p.control->setGeometry(FormKit::pixels(p.twips, m_scale));
    if (p.control == Picture1) {
        Picture1->setScale(m_scale);
    } else if (p.pointSize > 0 && p.control->font().pointSizeF() != p.pointSize * m_scale) {
        QFont f = p.control->font();
        f.setPointSizeF(p.pointSize * m_scale);
        p.control->setFont(f);
    }
}

void DrawScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int bar = menuBarHeight();
    if (m_menuBar) m_menuBar->setGeometry(0, 0, event->size().width(), bar);
    m_client->setGeometry(0, bar, event->size().width(), event->size().height() - bar);
    const double sx = event->size().width() / (WidthTwips / 15.0);
    const double sy = (event->size().height() - bar) / (HeightTwips / 15.0);
    const double s = std::max(1.0, std::min(sx, sy));
    if (s != m_scale) {
        m_scale = s;
        applyScale();
    }
}

void DrawScreen::AdjustLines() {
    CantorixModule& m = m_module;
    m.LineSpacing = StaffGeometry::LineSpacing;
    m.RowHeight = StaffGeometry::RowHeight;
    m.StaffOffset = StaffGeometry::StaffOffset;
    show();
    Picture1->layOut();
    Picture1->repaintLines();

    // Every staff starts with clef value 1; SavePage writes these values to the page file together
    // with the grid.
    for (int& clef : m.StaffClef)
        clef = 1;
    DrawGclef();
    RedrawNotes();
    // The cursor shows from the start; the pitch display waits for the first move.
    showCursor(false);
}

void DrawScreen::DrawGclef() {
    show();
    StaffDrawing::DrawGclef(Picture1->surface(), m_module);
}

void DrawScreen::RedrawNotes() {
    StaffDrawing::RedrawNotes(Picture1->surface(), m_module.PageGrid);
}

void DrawScreen::redrawPage() {
    show();
    m_picture->redrawPage();
}

void DrawScreen::onPICinterfaceClicked() {
    askUnsavedChanges();
    // The signal goes out after either answer, and also after a failed save, which
    // askUnsavedChanges has reported by itself.
    emit picInterfaceWanted(LoadedFile->text());
}

void DrawScreen::onDoGridClicked() {
    m_module.GridShown = !m_module.GridShown;
    for (int i = 1; i <= 37; ++i)
        Picture1->Line6[i].visible = m_module.GridShown;
    Picture1->repaintLines();
}

PageEdits& DrawScreen::edits() {
    return m_document->edits();
}

bool DrawScreen::noPageSelected() {
    return PageNavigation::failsNoFileTest(m_module);
}

QString DrawScreen::pageFilePath() const {
    return m_document->filePath();
}

void DrawScreen::SavePage() {
    m_document->save(*this);
}

void DrawScreen::saveStarting() {
    // "Saved" shows again only when this save has reached the disk.
    Label2->hide();
}

void DrawScreen::fileWritten() {
    showPageSaved();
}

void DrawScreen::showPageSaved() {
    Label2->setText(QStringLiteral("Saved"));
    Label2->show();
    Label7->hide();
    m_savedAtClean = true;
}

void DrawScreen::onSaveItClicked() {
    try {
        // A failure names the page file it could not write.
        ErrorContextScope context(m_module, pageFilePath());
        SavePage();
    } catch (const Failure& failure) {
        reportFailure(m_module, failure);
    }
}

void DrawScreen::askUnsavedChanges() {
    try {
        askUnsavedChangesOrFail();
    } catch (const Failure& failure) {
        // A failed save is reported here; the page stays unsaved and is drawn again.
        reportFailure(m_module, failure);
        RedrawNotes();
    }
}

void DrawScreen::clearPicture() {
    askUnsavedChanges();
    m_module.GridShown = false;
    Picture1->surface().clear();
}

void DrawScreen::onClearItClicked() {
    try {
        askUnsavedChangesOrFail();
    } catch (const Failure& failure) {
        // The page the user wanted saved first is not cleared.
        reportFailure(m_module, failure);
        RedrawNotes();
        return;
    }
    m_module.GridShown = false;
    // One step of the page's history, so that Ctrl+Z brings the page back instead of taking back an
    // edit that can no longer be seen.
    auto clear = GridEdit::clearPage(m_module.PageGrid);
    if (!clear->changesNothing()) m_document->edits().push(std::move(clear));
    Picture1->surface().clear();
}

void DrawScreen::LoadPage() {
    m_document->load(*this);
}

void DrawScreen::loadStarting() {
    Picture1->surface().clear();
    SaveIt->show();
    DrawGclef();
}

void DrawScreen::readStarting() {
    Label2->hide();
    Label7->hide();
}

void DrawScreen::whileLoading(const std::function<void()>& load) {
    // The page is drawn as a whole below, where rows and columns outside it are not drawn.
    PagePicture::Pause pause(*m_picture);
    load();
}

void DrawScreen::fileRead() {
    LoadedFile->setText(m_module.selectedName());
    LoadedFile->repaint();
    PICinterface->show();
}

void DrawScreen::pageLoaded() {
    m_savedAtClean = false;
    RedrawNotes();
    m_module.GridShown = false;
    showTitle();
    recordOpened(m_module.WorkFilePath);
}

void DrawScreen::onLoadItClicked() {
    LoadPage();
}

void DrawScreen::openChosenPage() {
    try {
        LoadPage();
    } catch (const Failure& failure) {
        reportFailure(m_module, failure);
    }
}

void DrawScreen::showNewPage() {
    // The chooser has written the new page; the grid starts empty and the page is read as written.
    m_module.PageGrid.clear();
    try {
        LoadPage();
    } catch (const Failure& failure) {
        reportFailure(m_module, failure);
        return;
    }
    // The reader hides "Saved"; the new page has just been written, so it shows.
    Label2->show();
    m_savedAtClean = true;
}
