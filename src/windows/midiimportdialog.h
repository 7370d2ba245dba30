#pragma once

#include "interchange/midiimport.h"
#include "interchange/midinotes.h"
#include "interchange/scoremodel.h"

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
    // A score of another format: its parts stand where a MIDI file's tracks do.
    MidiImportDialog(const QString& fileName, const Score::Model& score, const QString& theme,
                     QWidget* parent = nullptr);

    // The title, key, time and tempo of a score: "Air; D major; 3/4; 90 crotchets a minute".
    static QString summaryOf(const Score::Model& score);

    // What is typed, as typed.
    QString themeName() const;
    // The tracks (from 1) and channels (1..16) chosen.
    QList<int> tracks() const;
    QList<int> channels() const;
    MidiImport::Options options() const;

    // The theme a MIDI file's name suggests: its base name in capitals, letters and digits only.
    static QString suggestedTheme(const QString& midiPath);

    QLabel* FileLabel = nullptr;
    QLabel* Summary = nullptr;
    QLineEdit* ThemeName = nullptr;
    QListWidget* Tracks = nullptr;
    QListWidget* Channels = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    struct Row {
        int number = 1;
        QString text;
    };
    void build(const QString& label, const QString& summary, const QList<Row>& tracks,
               const std::array<int, 16>& byChannel, const QString& theme);
    // OK only with a name and at least one track and one channel.
    void updateOk();
};
