#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "windows/drivelist.h"
#include "windows/filelist.h"
#include "windows/folderlist.h"

class ProgramPlayer;
#include <functional>

class MidiImportDialog;
class ShapeBox;
class ThemePlayButtons;

struct CantorixModule;
class PageEdits;

// The chooser: drive, folder and file lists, the folder history, and making a new page file. Not
// modal; hiding it keeps its folder, filter, history and texts for the next opening.
class CantorixDir : public QWidget {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 5895;
    static constexpr int HeightTwips = 6225;

    explicit CantorixDir(CantorixModule& module, QWidget* parent = nullptr);

    // The editor's page history, asked before a chosen page is loaded over notes that are in no file.
    void setEdits(PageEdits* edits) { m_edits = edits; }
    // The program's player, on which Play hears the selected page's theme; without one Play does
    // nothing.
    void setPlayer(ProgramPlayer* player);

    // Refresh of the lists and texts; a failure is shown in the message window.
    void dirshow();
    // Shows the window centred on the screen, on top.
    void showChooser();
    // The DIR button's steps here: the extension shown, the window up, and the lists refreshed the
    // first time (while ChooserIndex differs from SelIndex).
    void showForEditor();

    // Start-up's steps: the drive list at the drive of a folder, the folder list at a folder (empty
    // leaves it where it is), the history box's list and text. The first two throw Failure.
    void pointDriveList(const QString& folder);
    void pointFolderList(const QString& folder);
    void addHistoryItem(const QString& text);
    // Takes one item out of the history box's list (the oldest folder, dropped when the history is full).
    void removeHistoryItem(const QString& text);
    void setHistoryText(const QString& text);
    QStringList historyItems() const;

    // Points the lists by program: each runs its change step when the drive or folder changes.
    // They throw Failure; the change steps say what they trap.
    void setDrive(const QString& path);
    void setFolder(const QString& folder);

    // MAKE FILE for a name put into Text3 by another step (the next page), without showing the window.
    void makeFileFor(const QString& name);
    // File, New Theme: the name box of MAKE FILE focused, its text selected to be typed over.
    void readyNewName();
    // File, Import: Import pressed as a click presses it.
    void pressImport();

    // Import MIDI's question for a MIDI file, starting in a folder; empty when none was chosen. Tests
    // answer it in place of the file dialog.
    std::function<QString(const QString& folder)> askMidiFile;
    // The tune to import of an ABC file that holds several, as "X: title" entries: the X: number
    // chosen, empty to give up. Tests answer it in place of the question.
    std::function<QString(const QStringList& tunes)> askTune;
    // Import MIDI's dialog shown and answered; true when accepted. Tests drive the dialog in its place.
    std::function<bool(MidiImportDialog& dialog)> runImportDialog;

signals:
    // EXIT: the staff editor is to show again.
    void editorWanted();
    // EXIT with a page selected: the staff editor is to load it (the page reader).
    void pageChosen();
    // MAKE FILE wrote an empty file and selected it: the editor is to write the empty page into it
    // and show it.
    void newPageMade();

public slots:
    void onDrive1Change();
    void onDir1Change();
    void onFile1Click(const QString& name);
    void onFile1DblClick(const QString& name);
    void onQuitClicked();
    void onCombo1Click();
    void onText1DblClick();
    void onNotesClicked();
    void onCreateNewClicked();
    // Import MIDI: a MIDI file, a theme name and the tracks and channels to take; the theme is
    // written into the file list's folder (an existing one only when the user agrees to replace it),
    // and what was done is shown.
    void onImportMidiClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label14 = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* FilterBox = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* RefreshA = nullptr;
    QLabel* Defaultharddrive = nullptr;
    DriveList* Drive1 = nullptr;
    QPushButton* Notes = nullptr;
    FolderList* Dir1 = nullptr;
    FileList* File1 = nullptr;
    ShapeBox* Shape3 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QPushButton* Quit = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label1 = nullptr;
    ShapeBox* Shape1 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label12 = nullptr;
    ShapeBox* Shape2 = nullptr;
    QPushButton* CreateNew = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* Label16 = nullptr;
    // Hears the theme of the page selected here without opening it; Stop while it plays.
    QPushButton* PlayPage = nullptr;
    QPushButton* ImportMidi = nullptr;

    // The path of a file of the file list: its folder and the name, one separator at a drive root.
    QString filePathOf(const QString& name) const;
    void recordFolder(const QString& folder);
    void reportFailure(const class Failure& failure);
    void showEditor();

    // False when notes in no file would be lost and the user keeps them.
    bool mayLoad();
    // EXIT's steps once a page is selected: the history written, the editor shown and the page loaded.
    void leaveAndLoad();

    CantorixModule& m_module;
    PageEdits* m_edits = nullptr;
    bool m_placedOnScreen = false;
    ThemePlayButtons* m_play = nullptr;
    ProgramPlayer* m_player = nullptr;
};
