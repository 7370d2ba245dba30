/*
 * Finds steps and notes by time or page position, relying on both lists being in order of start,
 * and formats times.
 */
#include "sound/playtimeline.h"

#include <algorithm>
#include <cmath>

int PlayTimeline::stepAt(double seconds) const {
    if (seconds < 0 || seconds >= duration) return -1;
    // Finds the first step starting later, then goes back one: with starts 0, 0.5 and 1, the time
    // 0.5 gives 2 - 1 = 1.
    const auto after = std::upper_bound(steps.cbegin(), steps.cend(), seconds,
                                        [](double t, const PlayStep& s) { return t < s.start; });
    return static_cast<int>(after - steps.cbegin()) - 1;
}

double PlayTimeline::startOf(int page, int staffPair, int column) const {
    auto key = [](const SourcePosition& p) { return std::make_tuple(p.page, p.staffPair, p.column); };
    const auto wanted = std::make_tuple(page, staffPair, column);
    for (const PlayStep& s : steps)
        if (s.at.known() && key(s.at) >= wanted) return s.start;
    return duration;
}

QList<int> PlayTimeline::notesAt(double seconds) const {
    QList<int> sounding;
    for (int i = 0; i < notes.size() && notes[i].onset <= seconds; ++i)
        if (seconds < notes[i].end()) sounding.append(i);
    return sounding;
}

QString clockText(double seconds) {
    // Rounds down, so the display never runs ahead: 65.39 s is 653 tenths, shown as 1:05.3.
    const auto tenths = static_cast<qint64>(std::floor(std::max(0.0, seconds) * 10));
    return QStringLiteral("%1:%2.%3")
        .arg(tenths / 600)
        .arg((tenths / 10) % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}
