#pragma once

#include "interchange/midiimport.h"
#include "interchange/midinotes.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

// Import MIDI's questions: the theme's name, and which tracks and channels to take, each shown with
// its notes. Every track and every channel but 10 (the drums) starts chosen.
class MidiImportDialog : public QDialog {
    Q_OBJECT
public:
    MidiImportDialog(const QString& fileName, const MidiNotes& notes, const QString& theme,
                     QWidget* parent = nullptr);

    // What is typed, as typed.
    QString themeName() const;
    // The tracks (from 1) and channels (1..16) chosen.
    QList<int> tracks() const;
    QList<int> channels() const;
    MidiImport::Options options() const;

    // The theme a MIDI file's name suggests: its base name in capitals, letters and digits only.
    static QString suggestedTheme(const QString& midiPath);

    QLabel* FileLabel = nullptr;
    QLineEdit* ThemeName = nullptr;
    QListWidget* Tracks = nullptr;
    QListWidget* Channels = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    // OK only with a name and at least one track and one channel.
    void updateOk();
};
