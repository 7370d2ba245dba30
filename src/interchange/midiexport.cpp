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
    int track = 0;
};

constexpr int kDrumChannel = 9;

// The staff a note was written on; a note without one goes with the first staff.
int staffOf(const TimedNote& n) {
    if (n.at.staff >= 0 && n.at.staff < StaffTracks) return n.at.staff;
    const int staff = StaffGeometry::staffOfCompiledRow(n.at.row);
    return staff >= 0 ? staff : 0;
}

// A track's channels in the order it takes them: its own, then those no staff owns, then the other
// staves' own. Channel 10 is the drums'.
QList<int> channelsOf(int track, int tracks) {
    QList<int> channels{track};
    for (int c = tracks; c < 16; ++c)
        if (c != kDrumChannel) channels << c;
    for (int c = 0; c < tracks; ++c)
        if (c != track) channels << c;
    return channels;
}

struct Timed {
    qint64 tick;
    bool on;
    int channel;
    int key;
};

// Each note on a channel that does not sound its key at the time: a MIDI channel sounds a key once,
// while the unit gives every note a voice of its own, also for a key struck again as it still sounds.
// A key sounding on every channel at once ends on the one where it ends first, or, struck there at the
// same moment, the two notes are one as long as the longer.
std::vector<std::vector<Timed>> channelled(std::vector<Note> notes, int tracks) {
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.on < b.on; });
    std::vector<std::vector<Timed>> events(tracks);
    // (channel, key) -> the track and the index of the off event of the note sounding it last
    std::map<std::pair<int, int>, std::pair<int, size_t>> last;
    auto endOf = [&](const std::pair<int, size_t>& at) { return events[at.first][at.second].tick; };
    for (const Note& n : notes) {
        if (n.off <= n.on) continue;
        int channel = -1;
        int oldest = -1;
        for (int c : channelsOf(n.track, tracks)) {
            const auto it = last.find({c, n.key});
            if (it == last.end() || endOf(it->second) <= n.on) {
                channel = c;
                break;
            }
            if (oldest < 0 || endOf(it->second) < endOf(last.at({oldest, n.key}))) oldest = c;
        }
        if (channel < 0) {
            channel = oldest;
            const auto [track, offAt] = last.at({channel, n.key});
            Timed& off = events[track][offAt];
            if (events[track][offAt - 1].tick == n.on) {
                // Struck at the same moment: one note, as long as the longer.
                off.tick = std::max(off.tick, n.off);
                continue;
            }
            off.tick = n.on;
        }
        std::vector<Timed>& track = events[n.track];
        track.push_back({n.on, true, channel, n.key});
        track.push_back({n.off, false, channel, n.key});
        last[{channel, n.key}] = {n.track, track.size() - 1};
    }
    return events;
}

MidiTrack trackOf(const QString& name, int ownChannel, std::vector<Timed> events) {
    // At one tick the notes that end go before those that begin, so that a key struck again at once
    // is ended first and sounds anew.
    std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) {
        return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on);
    });
    QList<int> channels{ownChannel};
    for (const Timed& e : events)
        if (!channels.contains(e.channel)) channels << e.channel;
    std::sort(channels.begin() + 1, channels.end());
    MidiTrack track;
    track.events << MidiEvent::trackName(0, name);
    for (int c : channels)
        track.events << MidiEvent::programChange(0, c, SquareLead);
    for (const Timed& e : events)
        track.events << (e.on ? MidiEvent::noteOn(e.tick, e.channel, e.key, Velocity)
                              : MidiEvent::noteOff(e.tick, e.channel, e.key));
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
    std::vector<Note> notes;
    for (const TimedNote& n : timeline.notes) {
        if (n.length <= 0) continue;
        notes.push_back({tickOf(n.onset, tempo), tickOf(n.end(), tempo), n.midiKey,
                         tracks == Tracks::ByStaff ? staffOf(n) : 0});
    }
    std::vector<std::vector<Timed>> events = channelled(std::move(notes), count);
    for (int t = 0; t < count; ++t) {
        const QString name = tracks == Tracks::ByStaff ? QStringLiteral("Staff %1").arg(t + 1) : theme;
        file.tracks << trackOf(name, t, std::move(events[t]));
    }
    return file;
}

} // namespace MidiExport
