/*
 * Turns paired MIDI notes into a Score::Model and passes it to ScoreLayout. The overload for a
 * bare note list makes the notes, the parts and a key found from the notes; the one for a whole
 * file starts from that result and adds names, key, time and tempo events and bar lines. Each
 * layout function is a modelOf call followed by ScoreLayout::layout.
 */
#include "interchange/midiimport.h"

#include "interchange/midifile.h"
#include "shell/failure.h"

#include <algorithm>

namespace MidiImport {

QString dropText(Drop reason) {
    return ScoreLayout::dropText(reason, QStringLiteral("track"));
}

Score::Model modelOf(const QList<MidiNote>& notes, int division) {
    Score::Model model;
    model.division = std::max(1, division);
    model.partWord = QStringLiteral("track");
    int tracks = 0;
    for (const MidiNote& m : notes) {
        Score::Note n;
        n.onset = m.onset;
        n.length = m.length;
        n.key = m.key;
        n.part = m.track;
        n.channel = m.channel;
        model.notes.append(n);
        // The highest track number sets the number of parts, so notes on tracks 1 and 3 make three
        // parts, the second empty. Track numbers must start at 1, since the count below indexes
        // with part - 1.
        tracks = std::max(tracks, m.track);
    }
    for (int t = 0; t < tracks; ++t)
        model.parts.append(Score::Part{});
    for (const Score::Note& n : model.notes)
        ++model.parts[n.part - 1].notes;
    if (!model.notes.isEmpty()) {
        Score::Key key = Score::findKey(model.notes);
        model.keys.append(key);
        model.keyFound = true;
    }
    return model;
}

Score::Model modelOf(const MidiNotes& notes) {
    if (notes.division & 0x8000)
        throw Failure(MidiFile::FaultNumber,
                      QStringLiteral("MIDI file fault at byte 12: the time division counts "
                                     "SMPTE frames, not ticks a crotchet"));
    Score::Model model = modelOf(notes.notes, notes.division);
    model.unended = notes.unended;
    // Tracks after the last one with notes have no part yet; without these the naming loop would
    // index past the end.
    while (model.parts.size() < notes.tracks.size())
        model.parts.append(Score::Part{});
    for (const MidiTrackSummary& t : notes.tracks)
        model.parts[t.number - 1].name = t.name;
    // A key the file states replaces the one found from the notes.
    if (!notes.keys.isEmpty()) {
        model.keys.clear();
        model.keyFound = false;
        // A key event after the first note still sets the key from the start, as files made by
        // sequencers put it wherever they please.
        for (const MidiNotes::KeySignature& k : notes.keys)
            model.keys.append({model.keys.isEmpty() ? 0 : k.tick, k.fifths, k.minor});
    }
    for (const MidiNotes::TimeSignature& t : notes.times)
        model.times.append({model.times.isEmpty() ? 0 : t.tick, t.beats, t.beatType});
    qint64 end = 0;
    for (const MidiNote& n : notes.notes)
        end = std::max(end, n.onset + n.length);
    // Bar lines only where the file gives a time signature: without one nothing says where bars fall.
    if (!model.times.isEmpty()) model.bars = Score::barsOf(model.times, model.division, end);
    // 500000 microseconds a crotchet give 60e6 / 500000 = 120 a minute. notesOf keeps only tempos
    // above 0, so this does not divide by zero.
    for (const MidiNotes::Tempo& t : notes.tempos)
        model.tempos.append({t.tick, 60e6 / t.microseconds});
    return model;
}

Theme layout(const QList<MidiNote>& notes, int division, const Options& options) {
    return ScoreLayout::layout(modelOf(notes, division), options);
}

Theme layout(const MidiNotes& notes, const Options& options) {
    return ScoreLayout::layout(modelOf(notes), options);
}

} // namespace MidiImport
