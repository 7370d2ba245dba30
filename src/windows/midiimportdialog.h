#pragma once

#include "interchange/midiimport.h"
#include "interchange/midinotes.h"
#include "interchange/scoremodel.h"

#include "windows/themeplaybuttons.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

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
    // The rest length typed, in sixteenths of a crotchet; nothing when it is no length the player takes.
    std::optional<int> restSixteenths() const;

    // The theme a MIDI file's name suggests: its base name in capitals, letters and digits only.
    static QString suggestedTheme(const QString& midiPath);

    // Play hears the theme the source gives on the player, Stop while it plays; without a player
    // Play is disabled and says why.
    void playOn(ThemePlayButtons::Source source, ProgramPlayer& player);
    void withoutPlayer();
    void stopPlaying();
    // Set the player's tempo is ticked.
    bool setsTempo() const;

    // The file's first tempo in crotchets a minute; 0 when it names none.
    double fileTempo() const { return m_tempo; }

private:
    QLabel* FileLabel = nullptr;
    QLabel* Summary = nullptr;
    QLineEdit* ThemeName = nullptr;
    QListWidget* Tracks = nullptr;
    QListWidget* Channels = nullptr;
    // The command line's options: grid, split, transpose, rest length, chord symbols.
    QComboBox* Grid = nullptr;
    QSpinBox* Split = nullptr;
    QSpinBox* Transpose = nullptr;
    QLineEdit* RestLength = nullptr;
    QCheckBox* Chords = nullptr;
    // Offered when the file names a tempo: the player's tempo set to it on Import.
    QCheckBox* SetTempo = nullptr;
    QPushButton* Play = nullptr;
    QDialogButtonBox* Buttons = nullptr;

    struct Row {
        int number = 1;
        QString text;
    };
    void build(const QString& label, const QString& summary, const QList<Row>& tracks,
               const std::array<int, 16>& byChannel, const QString& theme);
    double m_tempo = 0;
    std::unique_ptr<ThemePlayButtons> m_play;
    bool m_chordSymbols = false;
    // OK only with a name and at least one track and one channel.
    void updateOk();
    QString m_partsHeading = QStringLiteral("Tracks:"); // above the list of parts
};
