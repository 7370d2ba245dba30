/*
 * Compiles page grids in memory, plays the records through the player model and compares what is
 * heard. played() reduces pages to a sorted list of notes with whole-number times, and the two
 * comparisons walk such lists in step, so they rely on that sorting. No state is kept between
 * calls.
 */
#include "interchange/repeatcheck.h"

#include "compiler/compiledriver.h"
#include "score/pagefile.h"
#include "sound/playermodel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace RepeatCheck {

// The one compile of the check: the pages as their files would hold them, compiled in memory.
std::optional<QList<CompiledRecord>> compiled(const QList<PageGrid>& pages) {
    static constexpr std::array<int, 4> kClefs{1, 2, 1, 2};
    QList<CompileDriver::PageSource> sources;
    // Names count from 1, padded to two digits: index 0 becomes IMPORT01.TXT.
    for (qsizetype i = 0; i < pages.size(); ++i)
        sources.append({QStringLiteral("IMPORT%1.TXT").arg(i + 1, 2, 10, QLatin1Char('0')),
                        QString::fromLatin1(PageFile::format(pages[i], kClefs))});
    CompileDriver::CompiledTheme theme = CompileDriver::compilePages(sources);
    if (!theme.compiled) return std::nullopt;
    return std::move(theme.records);
}

namespace {

bool earlier(const Heard& a, const Heard& b) {
    return std::tie(a.onset, a.key, a.length) < std::tie(b.onset, b.key, b.length);
}

} // namespace

std::optional<QList<Heard>> played(const QList<PageGrid>& pages, int restLength) {
    const std::optional<QList<CompiledRecord>> records = compiled(pages);
    if (!records) return std::nullopt;
    // At a crotchet a second, seconds count crotchets.
    PlayerSettings settings;
    settings.tempo = 60;
    settings.restLength = restLength / 16.0;
    QList<Heard> heard;
    for (const TimedNote& n : PlayerModel::timeline(*records, settings).notes)
        heard.append({std::llround(n.onset * 16), std::llround(n.length * 16), n.midiKey, n.at});
    // Notes that start together get one fixed order, so the comparisons do not depend on how the
    // timeline lists them.
    std::stable_sort(heard.begin(), heard.end(), earlier);
    return heard;
}

bool sameMusic(const QList<Heard>& a, const QList<Heard>& b) {
    // Lists of different sizes are unequal. `at` is not compared, as the same music may stand
    // elsewhere on other pages.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Heard& x, const Heard& y) {
        return x.onset == y.onset && x.length == y.length && x.key == y.key;
    });
}

bool sameBeginning(const QList<Heard>& part, const QList<Heard>& whole) {
    if (part.size() > whole.size()) return false;
    if (part.isEmpty()) return true;
    const qint64 last = part.last().onset;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const Heard& x = part[i];
        const Heard& y = whole[i];
        // With a last onset of 32, a note at 16 must match in length, while one at 32 need not.
        if (x.onset != y.onset || x.key != y.key || (x.onset != last && x.length != y.length)) return false;
    }
    // Nothing of the whole starts before the part's last notes without being in the part.
    return part.size() == whole.size() || whole[part.size()].onset > last;
}

} // namespace RepeatCheck
