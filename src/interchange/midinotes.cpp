/*
 * Walks the tracks of a parsed MIDI file one after another and turns note-on and note-off events
 * into notes with an onset and a length. Tempo, key and time events are gathered on the same pass,
 * with a summary of each track. Notes are paired through queues that hold positions in the result
 * list, so the sorting by time has to wait until the last track is done.
 */
#include "interchange/midinotes.h"

#include "interchange/midifile.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace MidiNotesReader {

namespace {
constexpr quint8 kTimeSignature = 0x58;
constexpr quint8 kKeySignature = 0x59;

template <typename T> void byTick(QList<T>& list) {
    std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.tick < b.tick; });
}
} // namespace

MidiNotes notesOf(const MidiFile& file) {
    MidiNotes result;
    result.division = file.division;
    qint64 tempoTick = -1;
    // One queue for each channel and key, at channel * 128 + key: channel 9, key 60 is 9 * 128 +
    // 60 = 1212. Positions are queued, not pointers, because the note list grows meanwhile.
    std::vector<std::deque<qsizetype>> open(16 * 128);
    for (qsizetype t = 0; t < file.tracks.size(); ++t) {
        const MidiTrack& track = file.tracks[t];
        MidiTrackSummary summary;
        summary.number = int(t) + 1;
        summary.name = track.name();
        qint64 last = 0;
        for (const MidiEvent& e : track.events) {
            last = std::max(last, e.tick);
            if (e.tempoMicroseconds() > 0 && (tempoTick < 0 || e.tick < tempoTick)) {
                tempoTick = e.tick;
                result.firstTempo = e.tempoMicroseconds();
            }
            if (e.tempoMicroseconds() > 0) result.tempos.append({e.tick, e.tempoMicroseconds()});
            // The first byte is signed: 0xFD is -3, three flats.
            if (e.isMeta(kKeySignature) && e.data.size() == 2)
                result.keys.append({e.tick, std::clamp(int(qint8(e.data[0])), -7, 7), e.data[1] != 0});
            // The second byte is a power of two: 6 and 3 make 6/8, as 1 << 3 is 8. Powers of 7 and
            // above are dropped, so 64 is the shortest beat.
            if (e.isMeta(kTimeSignature) && e.data.size() >= 2 && e.data[0] > 0 && quint8(e.data[1]) < 7)
                result.times.append({e.tick, int(quint8(e.data[0])), 1 << quint8(e.data[1])});
            if (!e.isChannelEvent()) continue;
            std::deque<qsizetype>& sounding = open[e.channel() * 128 + e.data1];
            if (e.isNoteOn()) {
                MidiNote n;
                n.onset = e.tick;
                n.key = e.data1;
                n.velocity = e.data2;
                n.track = summary.number;
                n.channel = e.channel() + 1;
                sounding.push_back(result.notes.size());
                result.notes.append(n);
                ++summary.notesByChannel[e.channel()];
            } else if (e.isNoteOff() && !sounding.empty()) {
                MidiNote& n = result.notes[sounding.front()];
                n.length = e.tick - n.onset;
                sounding.pop_front();
            }
        }
        // Clearing the queues keeps a note off in the next track from ending a note of this one.
        for (std::deque<qsizetype>& sounding : open) {
            for (qsizetype i : sounding) {
                result.notes[i].length = last - result.notes[i].onset;
                ++result.unended;
            }
            sounding.clear();
        }
        result.tracks.append(summary);
    }
    byTick(result.tempos);
    byTick(result.keys);
    byTick(result.times);
    std::stable_sort(result.notes.begin(), result.notes.end(), [](const MidiNote& a, const MidiNote& b) {
        if (a.onset != b.onset) return a.onset < b.onset;
        if (a.track != b.track) return a.track < b.track;
        if (a.channel != b.channel) return a.channel < b.channel;
        return a.key < b.key;
    });
    return result;
}

} // namespace MidiNotesReader
