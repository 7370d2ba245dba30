#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPushButton>

class ControlPlacer;

// The staff editor's play controls, placed in twips among its other controls: Play (the page as it
// stands), Theme (every page of the theme), Stop and the Hear notes toggle under the palette, Player
// (the player settings) under the page arrows, and the label naming the page and column sounding in
// the strip below the last staff. They only show; the editor's player gives them their meaning.
class PlayerBar : public QObject {
    Q_OBJECT
public:
    explicit PlayerBar(ControlPlacer& window);

    // While playing, Stop is the control that does something.
    void showPlaying(bool playing);
    void showSounding(const QString& text) { Playing->setText(text); }
    // Hear notes shown on or off without telling hearNotesToggled.
    void showHearNotes(bool on);

signals:
    void playThemeClicked();
    void setupClicked();
    void hearNotesToggled(bool on);

private:
    // The window's menus press the buttons and follow Hear notes.
    friend class DrawScreen;

    QPushButton* PlayPage = nullptr;
    QPushButton* PlayTheme = nullptr;
    QPushButton* StopPlay = nullptr;
    QCheckBox* HearNotes = nullptr;
    QPushButton* PlayerSetup = nullptr;
    QLabel* Playing = nullptr;
};
