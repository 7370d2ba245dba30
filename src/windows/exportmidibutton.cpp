/*
 * Offers the theme as a MIDI file: a click runs the base class's exportTheme(), and fileOf()
 * supplies the bytes and a short summary.
 */
#include "windows/exportmidibutton.h"

#include "interchange/midiexport.h"
#include "sound/playermodel.h"
#include "windows/formkit.h"

ExportMidiButton::ExportMidiButton(CantorixModule& module, QWidget* parent)
    : ExportThemeButton(module, QStringLiteral("Export MIDI"), QStringLiteral(".mid"),
                        QStringLiteral("MIDI files (*.mid)"), parent) {
    setObjectName(QStringLiteral("ExportMidi"));
    setToolTip(QStringLiteral("Writes the theme as the player plays it as a MIDI file"));
    setButtonFace(this, QColor(0x00, 0xff, 0xff));
    // Small: the caption fits one line of the narrow strip the button has beside the labels there.
    setFont(FormKit::narrowFont(7.5));
    connect(this, &QPushButton::clicked, this, &ExportMidiButton::onExportMidiClicked);
}

void ExportMidiButton::onExportMidiClicked() {
    exportTheme();
}

std::pair<QByteArray, QString> ExportMidiButton::fileOf(const Theme& theme) const {
    // Built from the same PlayerModel timeline that the editor's Play uses, with the tempo passed
    // on separately.
    const MidiFile midi = MidiExport::fileOf(PlayerModel::timeline(theme.records, theme.settings),
                                             theme.settings.tempo, MidiExport::Tracks::ByStaff, theme.name);
    // Only note-on events count, so a note's start and end make one: three notes with their three
    // ends give "3 notes".
    int notes = 0;
    for (const MidiTrack& track : midi.tracks)
        for (const MidiEvent& e : track.events)
            notes += e.isNoteOn() ? 1 : 0;
    return {midi.toBytes(), QStringLiteral("%1 notes").arg(notes)};
}
