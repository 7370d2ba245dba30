#pragma once

#include "score/pagedocument.h"
#include "windows/shapebox.h"

#include <QDateTime>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRect>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <array>

#include "windows/clicklabel.h"
#include "windows/controlplacer.h"
#include "windows/picture1.h"

#include <memory>

class DecodeHooks;
namespace PageNavigation {
struct EditorSteps;
}
class KeyboardEditing;
class KeyboardView;
class PageEdits;
class QAction;
class QMenuBar;
class QTimer;
struct UnsavedPage;
class PagePicture;
class PlayerBar;
class PrintButton;
class ExportMidiButton;
class ExportMusicXmlButton;
class StaffEditing;
class ThemeExports;
struct CantorixModule;

// The staff editor window: the four staves on Picture1, the page writer and reader, and the labels
// and buttons around them. Controls stand at their positions in twips; when the window is enlarged
// every control and the picture are placed at one scale that keeps the proportions.
class DrawScreen : public QWidget, public ControlPlacer, private PageDocument::View {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 11880;
    static constexpr int HeightTwips = 8595;

    // What the Unit menu asks of the PIC interface window.
    enum class UnitStep { Open, Compile, Send, Decode, Ports };
    Q_ENUM(UnitStep)

    explicit DrawScreen(CantorixModule& module, QWidget* parent = nullptr);
    ~DrawScreen() override;

    // Builds the staff layout once: geometry values, staff and separator lines, grid lines, clefs.
    void AdjustLines();
    // Clef flags, row labels and the four clef glyphs; does not clear the picture.
    void DrawGclef();
    // Draws every symbol of the page grid over what is there.
    void RedrawNotes();
    // The clefs and the page drawn again from the grid, as a freshly loaded page shows them (Redo).
    void redrawPage();

    // The page writer (the page document's save, with this window as its view): throws Failure when
    // the file cannot be written.
    void SavePage();
    // The page on show is the one on the disk: "Saved" up (the document then marks itself saved).
    void showPageSaved();
    // The page reader (the page document's load, with this window as its view): throws Failure when
    // the file cannot be read.
    void LoadPage();
    // The no-file test of both: true (after the beep and the message) when no page is selected.
    bool noPageSelected();
    // Where the page writer writes: the selected name in the folder of the selected path.
    QString pageFilePath() const;

    CantorixModule& module() { return m_module; }
    Surface& surface() { return Picture1->surface(); }
    // The page being edited: its grid, its file and its history.
    PageDocument& document() { return *m_document; }
    // The page's history: every edit of the grid made in this window goes on its stack.
    PageEdits& edits();
    // The picture of the grid on Picture1, which follows every change of the grid.
    PagePicture& picture() { return *m_picture; }
    // What the decoder asks of this window while it turns compiled data into pages.
    DecodeHooks& decodeHooks() { return *m_decodeHooks; }
    // Writing from the keyboard: the cell cursor, the selection and what each key does.
    KeyboardEditing& keys() { return *m_keys; }
    // Every key of the editor, one action each, all made in one place (drawscreenkeys.cpp). The
    // action's text names what the key does; its shortcuts are the keys.
    const QList<QAction*>& keyActions() const { return m_keyActions; }

    // The area below the menu bar where the controls stand; twips count from its top left corner.
    QWidget* client() const { return m_client; }
    QMenuBar* menuBar() const { return m_menuBar; }
    int menuBarHeight() const;

    // Scale of the window: 1.0 at 15 twips to a pixel.
    double scale() const override { return m_scale; }
    double toPixels(double twips) const { return twips * m_scale / 15; }
    double toTwips(double pixels) const { return pixels * 15 / m_scale; }
    // Puts a control at a position and size in twips, now and whenever the window is rescaled; its
    // font is scaled with it.
    void placeControl(QWidget* control, const QRect& twips) override;
    QWidget* host() override { return this; }

    // What the editor's player shows while it plays: Stop usable, the label of what sounds, and the
    // bar over the column sounding, in twips of the picture (an empty rectangle shows none).
    void showPlaying(bool playing);
    void showSounding(const QString& text);
    void showPlayingBar(const QRectF& twips);
    // Hear notes ticked as the player's settings have it, without telling hearNotesToggled.
    void showHearNotes(bool on);
    // The name of the page on show, as LoadedFile shows it.
    QString loadedFile() const;

    // At start-up, once the welcome and the checks are done: when the last run ended without saving
    // (killed, crashed, the power cut), asks whether to restore the page it kept. Yes (the default)
    // shows it with the edits, unsaved; No throws them away. A damaged file is reported and set
    // aside. Looks for the file once and does nothing more when there is none.
    void offerUnsavedWork();
    // Keeps the page, when it has unsaved edits, where the next start finds it (else keeps nothing);
    // run by the keep timer a little after an edit. A failure is reported once, until a keep works.
    void keepUnsavedWork();
    // Started by an edit, not restarted by the edits that follow it.
    const QTimer& keepTimer() const { return *m_keepTimer; }

    // The unsaved-changes question: asked only when the page has unsaved changes; Yes saves. The page
    // is drawn again after either answer.
    void askUnsavedChanges();
    // The same question for the steps with their own handling of a failed save: the save's Failure
    // goes to the caller.
    void askUnsavedChangesOrFail();

public slots:
    // The chooser's page became the selected one: the page reader runs; a failure is reported.
    void openChosenPage();
    // MAKE FILE wrote a new, empty page file and selected it: the editor shows it, "Saved" up.
    void showNewPage();

    void onSaveItClicked();
    // Clear: the question, then every symbol taken off the page as one edit, and the picture
    // emptied, clefs too, until Redo or an undo draws it again.
    void onClearItClicked();
    // The picture alone emptied after the question, as taking up a key sign does before the page is
    // drawn again; the page grid stays.
    void clearPicture();
    void onLoadItClicked();
    void onDoGridClicked();
    void onBackPageClicked();
    void onForwardPageClicked();
    void onDirRouteClicked();
    void onViewFileClicked();
    void onShowNotesClicked();
    // PIC Link: the unsaved-changes question, then the PIC interface window for the selected theme.
    void onPICinterfaceClicked();
    // The last edit taken back, or the last one taken back made again.
    void undo();
    void redo();

signals:
    // DIR: the chooser is to show itself (the extension in ListExtension), prepared once.
    void chooserWanted();
    // DIR failed: the chooser is not to stay up.
    void chooserUnwanted();
    // Next page found no page: the chooser is to make it (its name without the extension), unseen.
    void newPageWanted(const QString& stem);
    // PIC Link: the PIC interface window is to open for the page named in LoadedFile.
    void picInterfaceWanted(const QString& loadedFile);
    // The window was closed (the question answered): the program ends.
    void closed();
    // A note went onto the page, by the mouse or by a key (for whoever sounds it).
    void notePlaced(int row, int column);
    // Space and Shift+Space: the page is to play, from the first column or from the cursor's; Escape:
    // playing is to stop.
    void playWanted(bool fromCursor);
    void stopWanted();
    // File, New Theme: the chooser is to show with its name box ready for MAKE FILE; File, Import:
    // the chooser's Import is to run.
    void newThemeWanted();
    void importWanted();
    // The Unit menu: the PIC interface window is to open for the page named in LoadedFile and take
    // the step.
    void unitStepWanted(const QString& loadedFile, DrawScreen::UnitStep step);
    // Theme, Player and Hear notes of the play controls (for the editor's player).
    void playThemeWanted();
    void playerSettingsWanted();
    void hearNotesToggled(bool on);

public:
    // Export WAV and Export PDF, which have no button.
    ThemeExports* exports = nullptr;
    // Whether the pages opened are kept for Open Recent in the working folder: by the program, not by
    // the tools and tests that show pages.
    void keepRecentPages(bool keep) { m_keepRecent = keep; }
    // The menu bar's entries by name ("File/Save", "Play/Hear Notes"), for whoever drives them.
    QAction* menuAction(const QString& path) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ::Picture1* Picture1 = nullptr;
    std::array<ShapeBox*, 2> Shape1{};
    ClickLabel* DoGrid = nullptr;
    QPushButton* SaveIt = nullptr;
    QPushButton* LoadIt = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* LoadedFile = nullptr;
    QPushButton* PICinterface = nullptr;
    // The palette, the pitch display, the row labels of a press, Redo and the font viewer.
    StaffEditing* editing = nullptr;
    QPushButton* BackPage = nullptr;
    QPushButton* ForwardPage = nullptr;
    QPushButton* DirRoute = nullptr;
    QPushButton* ViewFile = nullptr;
    QPushButton* ShowNotes = nullptr;
    QPushButton* ClearIt = nullptr;
    // Undo and redo of edits, with the history's next edit in their tool tips. The arrow of RedoEdit
    // keeps it apart from RefreshIt, whose "Redo" redraws the page.
    QPushButton* UndoEdit = nullptr;
    QPushButton* RedoEdit = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    // Play, Theme, Stop, Hear notes, the player settings and the label of what is sounding.
    PlayerBar* playerBar = nullptr;
    PrintButton* Print = nullptr;
    ExportMidiButton* ExportMidi = nullptr;
    ExportMusicXmlButton* ExportMusicXml = nullptr;

    struct Placed {
        QWidget* control;
        QRect twips;
        double pointSize;
    };
    void applyScale();
    void applyScale(const Placed& placed);
    // The page-moving buttons, made by the constructor.
    void buildNavigation();
    // Keyboard editing, the key table and the undo and redo controls.
    void buildKeys();
    void followHistory();
    void showSavedAgain();
    // The menu bar: every action of the window's buttons and keys (editormenus.cpp).
    void buildMenus();
    // The window's title: the page's name, marked while it has unsaved changes.
    void showTitle();
    // Open Recent: the page put first in the list of pages opened; a page of the list opened.
    void recordOpened(const QString& path);
    void openRecent(const QString& path);
    void fillRecentMenu(class QMenu* menu);
    // The cursor and selection marks over the picture; with `pitch`, the pitch display shows the
    // cursor's cell too.
    void showCursor(bool pitch);
    friend class EditorKeyboardView;
    friend class EditorDecodeHooks;
    // What the page-moving steps ask of the window.
    PageNavigation::EditorSteps navigationSteps();
    // The keep timer and what ends the need for a kept page: a save, another page, a normal end.
    void buildKeeping();
    void pageEdited();
    void discardKeptWork();
    void restoreUnsavedPage(const UnsavedPage& unsaved);
    // What this window shows while the page document loads or saves the page.
    void loadStarting() override;
    void readStarting() override;
    void whileLoading(const std::function<void()>& load) override;
    void fileRead() override;
    void pageLoaded() override;
    void saveStarting() override;
    void fileWritten() override;

    CantorixModule& m_module;
    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QList<Placed> m_placed;
    double m_scale = 1.0;
    PageDocument* m_document = nullptr;
    std::unique_ptr<PagePicture> m_picture;
    std::unique_ptr<DecodeHooks> m_decodeHooks;
    std::unique_ptr<KeyboardView> m_keyView;
    std::unique_ptr<KeyboardEditing> m_keys;
    QList<QAction*> m_keyActions;
    QStringList m_recent;
    bool m_recentRead = false;
    bool m_keepRecent = false;
    // Whether "Saved" showed when the page was last as its file holds it (saved, or new).
    bool m_savedAtClean = false;
    QTimer* m_keepTimer = nullptr;
    QDateTime m_lastEdit;
    bool m_keepFailed = false;
    bool m_keeping = false; // the kept page is this editor's to drop
    bool m_restoring = false;
};
