/*
 * Turns compiled records into notes with an onset, a length and a pitch. Events gather into a
 * group until one whose note byte is no chord closes it; the group's notes then start together,
 * and the clock moves on by the shortest length among its events. A negative length marks an event
 * that neither sounds nor moves the clock. columnTimeline() leaves groups and the voice limit
 * aside and starts one column's notes at 0.
 */
#include "sound/playermodel.h"

#include "score/pitch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PlayerModel {

namespace {

// Times are sums of doubles; two ends this close are the same moment.
constexpr double kSameMoment = 1e-9;

struct GroupMember {
    Event event;
    double length = -1; // seconds; negative: takes no time
};

} // namespace

bool isRest(int noteByte) {
    return (noteByte & 0x7F) == 0;
}
bool isMarker(int noteByte) {
    return (noteByte & 0x7F) == 0x0D || (noteByte & 0x7F) == 0x0E;
}
bool isNote(int noteByte) {
    return !isRest(noteByte) && !isMarker(noteByte);
}

// Codes 8 to 14 hold one and a half times the lengths of 1 to 7: code 8 gives 3/16 against 1/8 for
// code 1.
double crotchetsOf(int durationCode) {
    switch (durationCode) {
    case 1:
        return 1.0 / 8;
    case 2:
        return 1.0 / 4;
    case 3:
        return 1.0 / 2;
    case 4:
        return 2;
    case 5:
        return 1;
    case 6:
        return 4;
    case 7:
        return 8;
    case 8:
        return 3.0 / 16;
    case 9:
        return 3.0 / 8;
    case 10:
        return 3.0 / 4;
    case 11:
        return 3.0 / 2;
    case 12:
        return 3;
    case 13:
        return 6;
    case 14:
        return 12;
    default:
        return 0;
    }
}

QList<Event> eventsOf(const CompiledRecord& record) {
    const RecordView view(record);
    QList<Event> events{{view.noteByte(0), view.durationCode(0), view.isTuning(), record.at[0]}};
    if (view.hasSecondEvent())
        events.append({view.noteByte(1), view.durationCode(1), view.isTuning(), record.at[1]});
    return events;
}

PlayTimeline timeline(const QList<CompiledRecord>& records, const PlayerSettings& settings) {
    const double crotchet = settings.crotchetSeconds();
    // The order of the tests matters: a rest in a tuning record still lasts restLength, and
    // neither rests nor tuning notes use their duration code. At tempo 120 a crotchet is 0.5 s, so
    // code 3 gives 0.25 s.
    auto lengthOf = [&](const Event& e) -> double {
        if (isMarker(e.noteByte)) return -1;
        if (isRest(e.noteByte)) return settings.restLength * crotchet;
        if (e.tuning) return settings.tuningTime;
        const double crotchets = crotchetsOf(e.durationCode);
        return crotchets > 0 ? crotchets * crotchet : -1;
    };

    PlayTimeline result;
    QList<int> sounding; // indexes into result.notes, oldest first
    double groupStart = 0;
    QList<GroupMember> group;

    // Voices that have ended by groupStart are dropped before counting; if the limit is still
    // reached, the oldest is cut off at groupStart. With a limit of 2, a group of three notes
    // leaves its first with length 0.
    auto startNote = [&](const Event& e, double length) {
        if (settings.voiceLimit > 0) {
            sounding.removeIf([&](int i) { return result.notes[i].end() <= groupStart + kSameMoment; });
            if (sounding.size() >= settings.voiceLimit) {
                TimedNote& oldest = result.notes[sounding.takeFirst()];
                oldest.length = groupStart - oldest.onset;
            }
            // Taken before the note is appended, so this size is the new note's index.
            sounding.append(static_cast<int>(result.notes.size()));
        }
        const Pitch pitch = Pitch::fromNoteByte(e.noteByte);
        result.notes.append({groupStart, length, pitch.midiKey(), pitch.frequency(), e.at});
    };

    // Longer notes ring on into later groups: a note of 1 s grouped with one of 0.5 s still sounds
    // when the next group starts. groupStart must not move until all the notes have started.
    auto endGroup = [&] {
        double shortest = std::numeric_limits<double>::infinity();
        for (const GroupMember& m : group) {
            if (m.length < 0) continue;
            shortest = std::min(shortest, m.length);
            if (isNote(m.event.noteByte)) startNote(m.event, m.length);
        }
        // A group of markers alone leaves shortest infinite: it makes no step, and the next group
        // starts at the same moment.
        if (std::isfinite(shortest) && shortest > 0) {
            result.steps.append({groupStart, shortest, group.first().event.at});
            groupStart += shortest;
        }
        group.clear();
    };

    for (const CompiledRecord& record : records) {
        for (const Event& e : eventsOf(record)) {
            group.append({e, lengthOf(e)});
            if (!RecordView::isChord(e.noteByte)) endGroup();
        }
    }
    // The records can end on a chord event, which leaves its group open.
    if (!group.isEmpty()) endGroup();

    result.duration = groupStart;
    for (const TimedNote& n : result.notes)
        result.duration = std::max(result.duration, n.end());
    return result;
}

PlayTimeline columnTimeline(const QList<CompiledRecord>& records, const SourcePosition& where,
                            const PlayerSettings& settings, double maxSeconds) {
    PlayTimeline result;
    QList<SourcePosition> taken;
    for (const CompiledRecord& record : records) {
        for (const Event& e : eventsOf(record)) {
            if (!e.at.known() || e.at.page != where.page || e.at.staffPair != where.staffPair ||
                e.at.column != where.column || !isNote(e.noteByte) || taken.contains(e.at))
                continue;
            const double length =
                e.tuning ? settings.tuningTime : crotchetsOf(e.durationCode) * settings.crotchetSeconds();
            // Skipped before its position is taken, so a later event at the same place can still
            // sound.
            if (length <= 0) continue;
            taken.append(e.at);
            const Pitch pitch = Pitch::fromNoteByte(e.noteByte);
            result.notes.append({0, std::min(length, maxSeconds), pitch.midiKey(), pitch.frequency(), e.at});
            result.duration = std::max(result.duration, result.notes.last().length);
        }
    }
    if (!result.notes.isEmpty()) result.steps.append({0, result.duration, result.notes.first().at});
    return result;
}

} // namespace PlayerModel
