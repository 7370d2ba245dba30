#pragma once

#include "sound/playersettings.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

class ProgramPlayer;

// The player settings: tempo, rest length, tuning time, voice limit and Hear notes. OK writes
// CantorixPlayer.txt when a value changed; when the write fails the message window says why, the
// dialog stays up saying so, and the values are used until the program ends.
class PlayerSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlayerSettingsDialog(ProgramPlayer& player, QWidget* parent = nullptr);

    // Shows the settings in use, over the window that asked, without waiting for an answer.
    void showSettings();
    // The values as the dialog shows them.
    PlayerSettings shown() const;

private:
    QDoubleSpinBox* Tempo = nullptr;
    QDoubleSpinBox* RestLength = nullptr;
    QDoubleSpinBox* TuningTime = nullptr;
    QSpinBox* VoiceLimit = nullptr; // 0 shows "none"
    QCheckBox* HearNotes = nullptr;
    QLabel* NotWritten = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;

    void onOkClicked();

    ProgramPlayer& m_player;
};
