#include "interchange/midiexport.h"

#include "score/staffgeometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace MidiExport {

namespace {

struct Note {
    qint64 on = 0;
    qint64 off = 0;
    int key = 0;
};

// The staff a note was written on; a note without one goes with the first staff.
int staffOf(const TimedNote& n) {
    if (n.at.staff >= 0 && n.at.staff < StaffTracks) return n.at.staff;
    const int staff = StaffGeometry::staffOfCompiledRow(n.at.row);
    return staff >= 0 ? staff : 0;
}

MidiTrack trackOf(const QString& name, int channel, std::vector<Note> notes) {
    // A key sounds once on a channel: a note still sounding when its key is struck again ends there.
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.on < b.on; });
    std::map<int, size_t> sounding; // key -> the note that struck it last
    for (size_t i = 0; i < notes.size(); ++i) {
        const auto last = sounding.find(notes[i].key);
        if (last != sounding.end() && notes[last->second].off > notes[i].on)
            notes[last->second].off = notes[i].on;
        sounding[notes[i].key] = i;
    }
    struct Timed {
        qint64 tick;
        bool on;
        int key;
    };
    std::vector<Timed> events;
    for (const Note& n : notes) {
        if (n.off <= n.on) continue;
        events.push_back({n.on, true, n.key});
        events.push_back({n.off, false, n.key});
    }
    // At one tick the notes that end go before those that begin, so that a key struck again at once
    // is ended first and sounds anew.
    std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) {
        return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on);
    });
    MidiTrack track;
    track.events << MidiEvent::trackName(0, name) << MidiEvent::programChange(0, channel, SquareLead);
    for (const Timed& e : events)
        track.events << (e.on ? MidiEvent::noteOn(e.tick, channel, e.key, Velocity)
                              : MidiEvent::noteOff(e.tick, channel, e.key));
    return track;
}

} // namespace

qint64 tickOf(double seconds, double tempo) {
    return std::llround(seconds * tempo / 60.0 * Division);
}

int microsecondsPerCrotchet(double tempo) {
    return int(std::lround(60e6 / tempo));
}

MidiFile fileOf(const PlayTimeline& timeline, double tempo, Tracks tracks, const QString& theme) {
    MidiFile file;
    file.format = 1;
    file.division = Division;
    MidiTrack tempoTrack;
    tempoTrack.events << MidiEvent::trackName(0, theme)
                      << MidiEvent::tempo(0, microsecondsPerCrotchet(tempo));
    file.tracks << tempoTrack;

    const int count = tracks == Tracks::ByStaff ? StaffTracks : 1;
    std::vector<std::vector<Note>> notes(count);
    for (const TimedNote& n : timeline.notes) {
        if (n.length <= 0) continue;
        const int track = tracks == Tracks::ByStaff ? staffOf(n) : 0;
        notes[track].push_back({tickOf(n.onset, tempo), tickOf(n.end(), tempo), n.midiKey});
    }
    for (int t = 0; t < count; ++t) {
        const QString name = tracks == Tracks::ByStaff ? QStringLiteral("Staff %1").arg(t + 1) : theme;
        file.tracks << trackOf(name, t, std::move(notes[t]));
    }
    return file;
}

} // namespace MidiExport
