/*
 * Asks which parts of a MIDI file to import, with two checkable lists built from the notes already
 * read. The constructor adds up each track's notes by channel, and those sums decide which
 * channels get a row. Each row carries its track or channel number as item data, and the getters
 * read the answers straight from the widgets. Every edit runs updateOk, which holds the Import
 * button back until the answers are complete.
 */
#include "windows/midiimportdialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDrums = 10;

QString notesText(int n) {
    return n == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(n);
}

QListWidgetItem* choice(QListWidget* list, const QString& text, int number, bool chosen) {
    auto* item = new QListWidgetItem(text, list);
    // Without the selectable flag a row can only be ticked, so no highlight can be mistaken for a
    // choice.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, number);
    return item;
}

// Numbers come in row order, which for channels is ascending; options relies on that when it
// compares lists.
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
    setWindowTitle(QStringLiteral("Import MIDI"));
    auto* layout = new QVBoxLayout(this);

    FileLabel =
        new QLabel(QStringLiteral("%1: %2 in %3 %4")
                       .arg(fileName, notesText(int(notes.notes.size())))
                       .arg(notes.tracks.size())
                       .arg(notes.tracks.size() == 1 ? QStringLiteral("track") : QStringLiteral("tracks")),
                   this);
    layout->addWidget(FileLabel);

    auto* form = new QFormLayout;
    ThemeName = new QLineEdit(theme, this);
    ThemeName->setToolTip(
        QStringLiteral("The pages are written as NAME01.TXT, NAME02.TXT, ... in the folder shown"));
    form->addRow(QStringLiteral("Theme name:"), ThemeName);
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("Tracks:"), this));
    Tracks = new QListWidget(this);
    std::array<int, 16> byChannel{};
    for (const MidiTrackSummary& t : notes.tracks) {
        int total = 0;
        QStringList channels;
        for (int c = 0; c < 16; ++c) {
            // Silent channels are left out of the text, but a track without notes still gets its
            // row, as "Track 3: 0 notes".
            if (!t.notesByChannel[c]) continue;
            total += t.notesByChannel[c];
            byChannel[c] += t.notesByChannel[c];
            channels << QStringLiteral("channel %1: %2").arg(c + 1).arg(t.notesByChannel[c]);
        }
        QString text = QStringLiteral("Track %1").arg(t.number);
        if (!t.name.isEmpty()) text += QStringLiteral(", ") + t.name;
        text += QStringLiteral(": ") + notesText(total);
        if (!channels.isEmpty()) text += QStringLiteral(" (") + channels.join(QStringLiteral(", ")) + u')';
        choice(Tracks, text, t.number, true);
    }
    layout->addWidget(Tracks);

    layout->addWidget(new QLabel(QStringLiteral("Channels:"), this));
    Channels = new QListWidget(this);
    for (int c = 1; c <= 16; ++c) {
        // Only channels with notes in some track are offered. The array counts from 0 and the rows
        // from 1, so channel 10 is read from byChannel[9].
        if (!byChannel[c - 1]) continue;
        QString text = QStringLiteral("Channel %1").arg(c);
        if (c == kDrums) text += QStringLiteral(" (drums)");
        choice(Channels, text + QStringLiteral(": ") + notesText(byChannel[c - 1]), c, c != kDrums);
    }
    layout->addWidget(Channels);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Import"));
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the lists are filled: ticking rows emits itemChanged, and updateOk
    // needs Buttons, which is null until just above.
    connect(ThemeName, &QLineEdit::textChanged, this, &MidiImportDialog::updateOk);
    connect(Tracks, &QListWidget::itemChanged, this, &MidiImportDialog::updateOk);
    connect(Channels, &QListWidget::itemChanged, this, &MidiImportDialog::updateOk);
    // Sets the button's first state. A file with notes on channel 10 alone opens with no channel
    // ticked, so Import starts disabled.
    updateOk();
    resize(460, 420);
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
    QList<int> usual;
    for (int i = 0; i < Channels->count(); ++i)
        if (Channels->item(i)->data(Qt::UserRole).toInt() != kDrums)
            usual << Channels->item(i)->data(Qt::UserRole).toInt();
    // With rows for channels 1, 2 and 10 the usual choice is {1, 2}, and leaving it so sets
    // nothing. Ticking 10 gives {1, 2, 10}, which differs and is passed on as an explicit list.
    if (channels() != usual) options.channels = channels();
    return options;
}

QString MidiImportDialog::suggestedTheme(const QString& midiPath) {
    QString name;
    // Only the last extension is dropped, so "My song-2.mid" gives "MYSONG2" and "a.b.mid" gives
    // "AB". A name with no such letters or digits gives an empty theme, which keeps Import
    // disabled until one is typed.
    for (QChar c : QFileInfo(midiPath).completeBaseName().toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) name += c;
    return name;
}

void MidiImportDialog::updateOk() {
    Buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!themeName().isEmpty() && !tracks().isEmpty() && !channels().isEmpty());
}
