#pragma once

#include "score/sourceposition.h"
#include "sound/playersettings.h"
#include "sound/programplayer.h"

#include <QObject>
#include <QRectF>
#include <QString>

class DrawScreen;
class PlayerSettingsDialog;

// What the staff editor plays on the program's player: its page as it stands, unsaved edits included,
// from the first column or from the cursor's (Play, Space, Shift+Space); the whole theme, this page as
// it stands and the others as saved (Play theme); and each note as it is placed (Hear notes). While
// the page plays, a bar over the column sounding follows the audio device's clock, and the label names
// the page and column. Nothing is written to disk.
class EditorPlayer : public QObject {
    Q_OBJECT
public:
    // Made by the wiring of the windows; lives as long as the editor.
    EditorPlayer(DrawScreen& editor, ProgramPlayer& player);

    void playPage(bool fromCursor);
    void playTheme();
    void stop();
    // A note was placed at (row, column): the notes of its column on its staff pair sound, unless Hear
    // notes is off or something else is playing.
    void hear(int row, int column);
    void showSettings();

    // The bar over a column of a staff pair, in twips of the picture: from the separator above the
    // pair's upper staff to the one below its lower staff.
    static QRectF barOver(int staffPair, int column);
    // The label's text while a step sounds.
    static QString soundingText(const SourcePosition& at, bool onScreen);

private:
    bool play(bool wholeTheme, bool fromCursor);
    void onStarted(const QObject* owner);
    void onStep(const QObject* owner, int step, const SourcePosition& at);
    void onEnded(const QObject* owner, ProgramPlayer::End how);
    void onSettings(const PlayerSettings& settings);
    void onHearNotesToggled(bool on);
    // Whether page `page` of the theme played is the page the editor shows now.
    bool isShown(int page) const;

    DrawScreen& m_editor;
    ProgramPlayer& m_player;
    // The owner of the notes heard as they are placed, apart from the editor's plays.
    QObject m_hearing;
    QString m_playedTheme; // the folder and theme name played, in capitals
    PlayerSettingsDialog* m_dialog = nullptr;
};
