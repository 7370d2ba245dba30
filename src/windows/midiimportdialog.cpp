/*
 * Shows what a file to import holds and collects the choices for importing it. One constructor
 * takes MIDI notes, the other a score model; each sums the notes by track or part and by channel,
 * sets the members that depend on the file, and calls build, which makes the controls. From then
 * on the controls are the state: the getters read them afresh, and updateOk keeps the Import and
 * Play buttons in step with them.
 */
#include "windows/midiimportdialog.h"

#include "interchange/scorelayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Counted from 1, as the channels are shown; in the byChannel arrays this is index 9.
constexpr int kDrums = 10;

QString notesText(int n) {
    return n == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(n);
}

// The number travels as item data, so the caption can change freely. The flags leave out
// selection: a row can be ticked and nothing else. The list owns the item.
QListWidgetItem* choice(QListWidget* list, const QString& text, int number, bool chosen) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, number);
    return item;
}

// Gives the numbers in list order, which options relies on when it compares two such lists.
QList<int> chosen(const QListWidget* list) {
    QList<int> numbers;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) numbers << list->item(i)->data(Qt::UserRole).toInt();
    return numbers;
}

} // namespace

MidiImportDialog::MidiImportDialog(const QString& fileName, const MidiNotes& notes, const QString& theme,
                                   QWidget* parent)
    : QDialog(parent) {
    QList<Row> rows;
    // Indexed from 0, while the captions count channels from 1. The sums run over all the tracks,
    // for the channel list in build.
    std::array<int, 16> byChannel{};
    for (const MidiTrackSummary& t : notes.tracks) {
        int total = 0;
        QStringList channels;
        for (int c = 0; c < 16; ++c) {
            // Channels without notes are left out. A second track named Bass with 12 notes at
            // index 1 reads "Track 2, Bass: 12 notes (channel 2: 12)".
            if (!t.notesByChannel[c]) continue;
            total += t.notesByChannel[c];
            byChannel[c] += t.notesByChannel[c];
            channels << QStringLiteral("channel %1: %2").arg(c + 1).arg(t.notesByChannel[c]);
        }
        QString text = QStringLiteral("Track %1").arg(t.number);
        if (!t.name.isEmpty()) text += QStringLiteral(", ") + t.name;
        text += QStringLiteral(": ") + notesText(total);
        if (!channels.isEmpty()) text += QStringLiteral(" (") + channels.join(QStringLiteral(", ")) + u')';
        rows << Row{t.number, text};
    }
    QString summary;
    // In a MIDI file the top bit of the division means time-code frames instead of ticks to a
    // crotchet. Such a file has no beat to build a score from, so the summary stays empty and no
    // tempo is taken.
    if (!(notes.division & 0x8000)) {
        const Score::Model model = MidiImport::modelOf(notes);
        summary = summaryOf(model);
        if (!model.tempos.isEmpty()) m_tempo = model.tempos.first().crotchetsPerMinute;
    }
    build(QStringLiteral("%1: %2 in %3 %4")
              .arg(fileName, notesText(int(notes.notes.size())))
              .arg(notes.tracks.size())
              .arg(notes.tracks.size() == 1 ? QStringLiteral("track") : QStringLiteral("tracks")),
          summary, rows, byChannel, theme);
}

MidiImportDialog::MidiImportDialog(const QString& fileName, const Score::Model& score, const QString& theme,
                                   QWidget* parent)
    : QDialog(parent) {
    QList<Row> rows;
    std::array<int, 16> byChannel{};
    for (qsizetype p = 0; p < score.parts.size(); ++p) {
        int total = 0;
        for (const Score::Note& n : score.notes) {
            // Notes name their part from 1, the list counts from 0. Chord symbols are left out
            // here and in the total below, so that the figures speak of written notes.
            if (n.part != p + 1 || n.chordSymbol) continue;
            ++total;
            // Forces the channel into 1 to 16 before it becomes an index: 0 counts as channel 1,
            // and 20 as channel 16.
            ++byChannel[std::clamp(n.channel, 1, 16) - 1];
        }
        QString text = QStringLiteral("Part %1").arg(p + 1);
        if (!score.parts[p].name.isEmpty()) text += QStringLiteral(", ") + score.parts[p].name;
        rows << Row{int(p) + 1, text + QStringLiteral(": ") + notesText(total)};
    }
    // Counted over the whole score and not summed from the parts, so a note whose part number
    // matches no part is still in the total.
    int notes = 0;
    for (const Score::Note& n : score.notes)
        notes += n.chordSymbol ? 0 : 1;
    if (!score.tempos.isEmpty()) m_tempo = score.tempos.first().crotchetsPerMinute;
    // This and the heading must be set before build, which reads them while making the controls.
    m_chordSymbols = score.chordSymbols > 0;
    m_partsHeading = QStringLiteral("Parts:"); // what MusicXML and ABC call them
    build(QStringLiteral("%1: %2 in %3 %4")
              .arg(fileName, notesText(notes))
              .arg(score.parts.size())
              .arg(score.parts.size() == 1 ? QStringLiteral("part") : QStringLiteral("parts")),
          summaryOf(score), rows, byChannel, theme);
}

// Takes the first key, time and tempo of the score and skips whatever is missing; a score with
// none of them gives an empty text.
QString MidiImportDialog::summaryOf(const Score::Model& score) {
    QStringList parts;
    if (!score.title.isEmpty()) parts << score.title;
    if (!score.keys.isEmpty())
        parts << ScoreLayout::keyName(score.keys.first().fifths, score.keys.first().minor) +
                     (score.keyFound ? QStringLiteral(" (found)") : QString());
    if (!score.times.isEmpty())
        parts << QStringLiteral("%1/%2").arg(score.times.first().beats).arg(score.times.first().beatType);
    if (!score.tempos.isEmpty()) {
        QString t = QStringLiteral("%1 crotchets a minute")
                        .arg(QString::number(score.tempos.first().crotchetsPerMinute, 'g', 6));
        // With three tempos, the first of them 120, this reads "120 crotchets a minute (then 2
        // changes)".
        if (score.tempos.size() > 1) t += QStringLiteral(" (then %1 changes)").arg(score.tempos.size() - 1);
        parts << t;
    }
    return parts.join(QStringLiteral("; "));
}

// Runs once, as the last step of either constructor. It depends on m_tempo, m_chordSymbols and
// m_partsHeading being final by then.
void MidiImportDialog::build(const QString& label, const QString& summary, const QList<Row>& tracks,
                             const std::array<int, 16>& byChannel, const QString& theme) {
    setWindowTitle(QStringLiteral("Import"));
    auto* layout = new QVBoxLayout(this);

    FileLabel = new QLabel(label, this);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    layout->addWidget(FileLabel);
    Summary = new QLabel(summary, this);
    Summary->setObjectName(QStringLiteral("Summary"));
    layout->addWidget(Summary);

    auto* form = new QFormLayout;
    ThemeName = new QLineEdit(theme, this);
    ThemeName->setObjectName(QStringLiteral("ThemeName"));
    ThemeName->setToolTip(
        QStringLiteral("The pages are written as NAME01.TXT, NAME02.TXT, ... in the folder shown"));
    form->addRow(QStringLiteral("Theme name:"), ThemeName);
    layout->addLayout(form);

    auto* heading = new QLabel(m_partsHeading, this);
    heading->setObjectName(QStringLiteral("PartsHeading"));
    layout->addWidget(heading);
    Tracks = new QListWidget(this);
    Tracks->setObjectName(QStringLiteral("Tracks"));
    for (const Row& r : tracks)
        choice(Tracks, r.text, r.number, true);
    layout->addWidget(Tracks);

    layout->addWidget(new QLabel(QStringLiteral("Channels:"), this));
    Channels = new QListWidget(this);
    Channels->setObjectName(QStringLiteral("Channels"));
    for (int c = 1; c <= 16; ++c) {
        // Only channels that have notes are listed, so a row's position is not its channel number;
        // the item data is. The drums start unticked.
        if (!byChannel[c - 1]) continue;
        QString text = QStringLiteral("Channel %1").arg(c);
        if (c == kDrums) text += QStringLiteral(" (drums)");
        choice(Channels, text + QStringLiteral(": ") + notesText(byChannel[c - 1]), c, c != kDrums);
    }
    layout->addWidget(Channels);

    auto* options = new QFormLayout;
    Grid = new QComboBox(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    for (int g : {1, 2, 4, 8, 16, 32, 64})
        Grid->addItem(QStringLiteral("1/%1").arg(g), g);
    // Looks up the value 16, not a position, so the list of grids can change without moving the
    // default.
    Grid->setCurrentIndex(Grid->findData(16));
    options->addRow(QStringLiteral("Grid:"), Grid);
    Split = new QSpinBox(this);
    Split->setObjectName(QStringLiteral("Split"));
    // One beyond the highest MIDI key, 127, so that both extremes work: at 0 no key lies below the
    // split, at 128 every key does.
    Split->setRange(0, 128);
    Split->setValue(60);
    Split->setToolTip(QStringLiteral("Keys below this MIDI key go to the bass staff (60 is middle C)"));
    options->addRow(QStringLiteral("Split key:"), Split);
    Transpose = new QSpinBox(this);
    Transpose->setObjectName(QStringLiteral("Transpose"));
    Transpose->setRange(-48, 48);
    Transpose->setSuffix(QStringLiteral(" semitones"));
    options->addRow(QStringLiteral("Transpose:"), Transpose);
    RestLength = new QLineEdit(QStringLiteral("1"), this);
    RestLength->setObjectName(QStringLiteral("RestLength"));
    RestLength->setToolTip(
        QStringLiteral("How long the player holds a rest, in crotchets (1, 0.5, 3/4); keep it "
                       "as the player is set"));
    options->addRow(QStringLiteral("Rest length:"), RestLength);
    Chords = new QCheckBox(QStringLiteral("Chord symbols as block chords on the lower staff"), this);
    Chords->setObjectName(QStringLiteral("Chords"));
    // Disabled and unticked when the file has no chord symbols, so options then reports no chords.
    Chords->setEnabled(m_chordSymbols);
    options->addRow(Chords);
    SetTempo = new QCheckBox(m_tempo > 0 ? QStringLiteral("Set the player's tempo to %1 crotchets a minute")
                                               .arg(QString::number(m_tempo, 'g', 6))
                                         : QStringLiteral("The file names no tempo"),
                             this);
    SetTempo->setObjectName(QStringLiteral("SetTempo"));
    SetTempo->setEnabled(m_tempo > 0);
    options->addRow(SetTempo);
    layout->addLayout(options);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Import"));
    // The action role neither accepts nor rejects, so the dialog stays open while the theme plays.
    Play = Buttons->addButton(QStringLiteral("Play"), QDialogButtonBox::ActionRole);
    Play->setObjectName(QStringLiteral("Play"));
    Play->setToolTip(QStringLiteral("Plays the theme as it would be written, before anything is written"));
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only now that the lists are filled and the buttons exist: updateOk uses them all,
    // and ticking the rows above would already have called it.
    connect(ThemeName, &QLineEdit::textChanged, this, &MidiImportDialog::updateOk);
    connect(Tracks, &QListWidget::itemChanged, this, &MidiImportDialog::updateOk);
    connect(Channels, &QListWidget::itemChanged, this, &MidiImportDialog::updateOk);
    updateOk();
    connect(RestLength, &QLineEdit::textChanged, this, &MidiImportDialog::updateOk);
    resize(460, 600);
}

QString MidiImportDialog::themeName() const {
    return ThemeName->text().trimmed();
}

QList<int> MidiImportDialog::tracks() const {
    return chosen(Tracks);
}

QList<int> MidiImportDialog::channels() const {
    return chosen(Channels);
}

MidiImport::Options MidiImportDialog::options() const {
    MidiImport::Options options;
    // Every track, or every channel but the drums, is the importer's own choice, whose report then
    // says the drums were left out as drums.
    if (tracks().size() != Tracks->count()) options.tracks = tracks();
    // The ticks the dialog opened with. With channels 1, 2 and 10 listed, ticking 1 and 2 matches
    // and leaves options.channels alone; ticking 10 as well passes on all three.
    QList<int> usual;
    for (int i = 0; i < Channels->count(); ++i)
        if (Channels->item(i)->data(Qt::UserRole).toInt() != kDrums)
            usual << Channels->item(i)->data(Qt::UserRole).toInt();
    if (channels() != usual) options.channels = channels();
    options.grid = Grid->currentData().toInt();
    options.split = Split->value();
    options.transpose = Transpose->value();
    // The fallback equals what the field's initial "1" gives: one crotchet.
    options.restLength = restSixteenths().value_or(ScoreLayout::Sixteenths);
    options.chords = Chords->isChecked();
    return options;
}

// Keeps only A to Z and 0 to 9 of the upper-cased name without its last extension: "My Song-2.mid"
// gives MYSONG2. A name with none of these gives an empty text, and Import then waits for the user
// to type one.
QString MidiImportDialog::suggestedTheme(const QString& midiPath) {
    QString name;
    for (QChar c : QFileInfo(midiPath).completeBaseName().toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) name += c;
    return name;
}

// Reads a decimal number or a fraction of crotchets and returns whole sixteenths, or nothing when
// the text is no such length. An empty field counts as unreadable.
std::optional<int> MidiImportDialog::restSixteenths() const {
    const QString text = RestLength->text().trimmed();
    double value = 0;
    bool ok = false;
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) {
        value = text.toDouble(&ok);
    } else {
        bool okDenominator = false;
        const double numerator = text.left(slash).toDouble(&ok);
        const double denominator = text.mid(slash + 1).toDouble(&okDenominator);
        // A denominator of zero or less is refused before the division.
        ok = ok && okDenominator && denominator > 0;
        if (ok) value = numerator / denominator;
    }
    const double sixteenths = value * ScoreLayout::Sixteenths;
    // Accepts from one sixteenth to 64 crotchets, in whole sixteenths only: at four to the
    // crotchet, 3/4 gives 3, while 0.3 gives 1.2 and is refused. The upper bound also keeps the
    // conversion to int in range, and the comparison with floor turns away a value that is not a
    // number.
    if (!ok || sixteenths < 1 || sixteenths > 64 * ScoreLayout::Sixteenths ||
        sixteenths != std::floor(sixteenths))
        return std::nullopt;
    return int(sixteenths);
}

// Importing needs a theme name, at least one track, at least one channel and a readable rest
// length; losing any of them greys the button at once.
void MidiImportDialog::updateOk() {
    const bool ok = !themeName().isEmpty() && !tracks().isEmpty() && !channels().isEmpty() &&
                    (!RestLength || restSixteenths().has_value());
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
    if (Play) Play->setEnabled(ok);
}

void MidiImportDialog::playOn(ThemePlayButtons::Source source, ProgramPlayer& player) {
    // The dialog owns the ThemePlayButtons and hands it the Play button; the null arguments are
    // controls this dialog does not supply.
    m_play = std::make_unique<ThemePlayButtons>(player, Play, nullptr, nullptr, std::move(source), nullptr);
}

void MidiImportDialog::withoutPlayer() {
    Play->setEnabled(false);
    Play->setToolTip(QStringLiteral("There is no player to play on"));
}

void MidiImportDialog::stopPlaying() {
    // m_play is empty until playOn has been called, so stopping before that does nothing.
    if (m_play) m_play->stop();
}

bool MidiImportDialog::setsTempo() const {
    // Stays false for a file without a tempo, as the box starts unticked and is then disabled.
    return SetTempo->isChecked();
}
