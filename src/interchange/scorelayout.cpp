#include "interchange/scorelayout.h"

#include "interchange/repeatcheck.h"
#include "interchange/staffspelling.h"
#include "score/staffgeometry.h"
#include "score/symbolcodes.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace ScoreLayout {

namespace {

using SymbolCodes::Family;

// The note values by length in sixteenths of a crotchet: {code, length}.
constexpr std::array<std::pair<int, int>, 14> kDurations{{{1, 2},
                                                          {8, 3},
                                                          {2, 4},
                                                          {9, 6},
                                                          {3, 8},
                                                          {10, 12},
                                                          {5, 16},
                                                          {11, 24},
                                                          {4, 32},
                                                          {12, 48},
                                                          {6, 64},
                                                          {13, 96},
                                                          {7, 128},
                                                          {14, 192}}};

constexpr int kFirstColumn = 2;
constexpr int kLastColumn = 37;
constexpr int kPairEvents = 200; // what one staff pair of a page can hold; a rest counts twice
constexpr int kPairRows = 48;    // staff pair 1 lies this many rows below staff pair 0
constexpr int kUpperRestRow = 14;
constexpr int kUpperBarRow = 4;
constexpr int kLowerPairBarRow = 54;
constexpr int kLowerRestRow = 37;
constexpr int kSeparatorRow = 26; // read with the upper staff, never given a note here

int codeOf(int sixteenths) {
    for (const auto& [code, length] : kDurations)
        if (length == sixteenths) return code;
    return 0;
}

// A note on its way to the page.
struct Note {
    qsizetype source = 0;
    int key = 0;
    int wanted = 0; // the length of the nearest note value
    int length = 0; // the length written
    bool bass = false;
    int fifths = 0;  // the key signs of its page
    char letter = 0; // as the score or its key spells it
    int alter = 0;
    int row = -1; // in staff pair 0
    Family family = Family::Plain;
    char rowLetter = 0;
};

// The notes that start together, and what their column needs to last as long as the gap after it.
struct Group {
    qint64 onset = 0;   // quantised
    qint64 written = 0; // where the timeline puts it
    std::vector<Note> notes;
    bool rest = false;
    int advance = 0;       // what the column lasts
    qint64 restsAfter = 0; // columns holding a rest alone
};

// Kuhn's matching of a group's notes to rows: each row holds one note, each note one of its
// spellings on its staff.
class RowMatching {
public:
    explicit RowMatching(std::vector<Note>& notes) : m_notes(notes) { m_owner.fill(-1); }

    bool place(int i) {
        m_seen.fill(false);
        return tryPlace(i);
    }

private:
    // The note's own spelling first, then the others in the table's order.
    static QList<StaffSpelling::Spelling> ordered(const Note& n) {
        QList<StaffSpelling::Spelling> spellings = StaffSpelling::spellings(n.key, n.bass, n.fifths);
        std::stable_partition(spellings.begin(), spellings.end(), [&](const StaffSpelling::Spelling& s) {
            return s.letter == n.letter && s.alter == n.alter;
        });
        return spellings;
    }

    bool tryPlace(int i) {
        const QList<StaffSpelling::Spelling> spellings = ordered(m_notes[i]);
        // A free row first, so that notes placed earlier keep their spelling where they can.
        for (const StaffSpelling::Spelling& s : spellings) {
            if (m_owner[s.row] >= 0) continue;
            m_seen[s.row] = true;
            assign(i, s);
            return true;
        }
        for (const StaffSpelling::Spelling& s : spellings) {
            if (m_seen[s.row]) continue;
            m_seen[s.row] = true;
            if (tryPlace(m_owner[s.row])) {
                assign(i, s);
                return true;
            }
        }
        return false;
    }

    void assign(int i, const StaffSpelling::Spelling& s) {
        m_owner[s.row] = i;
        m_notes[i].row = s.row;
        m_notes[i].family = s.family;
        m_notes[i].rowLetter = s.letter;
    }

    std::vector<Note>& m_notes;
    std::array<int, 51> m_owner;
    std::array<bool, 51> m_seen;
};

bool fitsStaff(int key, bool bass, int fifths) {
    return key >= StaffSpelling::lowestKey(bass, fifths) && key <= StaffSpelling::highestKey(bass, fifths);
}

// How one group's column is made to last `gap`: the column lasts as long as its shortest member, a
// rest as long as the rest length; columns holding a rest alone follow it.
struct Timing {
    qint64 miss = 0; // how far the next group is moved from where it belongs
    qint64 cost = 0; // sixteenths added to or taken from the notes' lengths
    qint64 restsAfter = 0;
    bool rest = false;
    int advance = 0; // what the column itself lasts
};

bool better(const Timing& a, const Timing& b) {
    if (a.miss != b.miss) return a.miss < b.miss;
    if (a.cost != b.cost) return a.cost < b.cost;
    if (a.restsAfter != b.restsAfter) return a.restsAfter < b.restsAfter;
    if (a.rest != b.rest) return !a.rest;
    return a.advance < b.advance;
}

// The lengths the notes get for a column that lasts `advance`: shorter notes are lengthened to it,
// and when no note is left that short (and no rest stands in the column) the shortest is cut to it.
qint64 fitLengths(std::vector<Note>& notes, int advance, bool rest, bool apply) {
    qint64 cost = 0;
    int shortest = -1;
    bool exact = rest;
    for (int i = 0; i < int(notes.size()); ++i) {
        const int length = std::max(notes[i].wanted, advance);
        cost += length - notes[i].wanted;
        exact = exact || length == advance;
        if (shortest < 0 || notes[i].wanted < notes[shortest].wanted) shortest = i;
        if (apply) notes[i].length = length;
    }
    if (!exact) {
        cost += notes[shortest].wanted - advance;
        if (apply) notes[shortest].length = advance;
    }
    return cost;
}

Timing chooseTiming(std::vector<Note>& notes, qint64 gap, int restLength) {
    std::optional<Timing> best;
    auto consider = [&](int advance, bool rest) {
        const qint64 cost = fitLengths(notes, advance, rest, false);
        qint64 counts[2] = {0, 0};
        if (gap > advance) {
            counts[0] = (gap - advance) / restLength;
            counts[1] = counts[0] + ((gap - advance) % restLength ? 1 : 0);
        }
        for (qint64 k : counts) {
            Timing t;
            t.restsAfter = k;
            t.rest = rest;
            t.advance = advance;
            t.cost = cost;
            const qint64 reached = advance + k * restLength;
            t.miss = reached > gap ? reached - gap : gap - reached;
            if (!best || better(t, *best)) best = t;
        }
    };
    for (const auto& d : kDurations)
        consider(d.second, false);
    consider(restLength, true);
    fitLengths(notes, best->advance, best->rest, true);
    return *best;
}

qint64 quantised(qint64 onset, int division, int grid) {
    // The nearest multiple of the grid step (4 * division / grid ticks), a half going later.
    const qint64 step = (2 * onset * grid + 4 * qint64(division)) / (8 * qint64(division));
    return step * (4 * Sixteenths / grid);
}

// Staff pairs numbered through the theme: page * 2 + pair.
int pairNumber(int page, int pair) {
    return 2 * page + pair;
}

// Pairs the layout ends before their last column, by number: the last column each may take.
using PairEnds = std::map<int, int>;

// What became of the pairs as they were filled: where a repeat sign found an odd count of its pair's
// events and opened the next pair, and which pairs open a page for a key change.
struct PairTrace {
    std::vector<int> signMoved; // the pair each such sign was left by, in the order placed
    std::set<int> keyStarts;
};

// Staff pairs filled one after another: staff pair 0 of a page, then its staff pair 1, then the
// next page; a pair takes 36 columns and 200 events, or fewer columns where `ends` says so.
class PageFiller {
public:
    PageFiller(QList<PageGrid>& pages, int lastPage, const PairEnds* ends = nullptr,
               PairTrace* trace = nullptr)
        : m_pages(pages), m_lastPage(lastPage), m_ends(ends), m_trace(trace) {}

    int fifths() const { return m_fifths; }
    // A page holds one key: a new key starts a new page, unless nothing stands on this one yet.
    void setKey(int fifths) {
        if (fifths == m_fifths) return;
        if (m_pages.size() > m_page && (m_column > kFirstColumn || m_pair > 0)) {
            m_column = kFirstColumn;
            m_events = 0;
            m_pair = 0;
            ++m_page;
            if (m_trace) m_trace->keyStarts.insert(pairNumber(m_page, 0));
        }
        m_fifths = fifths;
        if (m_pages.size() > m_page) writeKeySigns(m_pages[m_page]);
    }
    // A bar line in a column of its own, which takes no time; none at the start of a pair, where
    // the staves begin anyway.
    bool placeBar() {
        if (full() || m_column == kFirstColumn || m_column > lastColumn()) return false;
        grid().set(m_pair ? kLowerPairBarRow : kUpperBarRow, m_column, SymbolCodes::BarLine);
        ++m_column;
        return true;
    }

    // A repeat sign in a column of its own, with an even number of the pair's events before it: the
    // player reads a sign's two events as a marker only when they make one record. A pair whose
    // count is odd is left for the next one.
    bool placeSign(int code) {
        if (full()) return false;
        if (m_events % 2) {
            if (m_trace) m_trace->signMoved.push_back(pairNumber(m_page, m_pair));
            next();
        }
        if (!makeRoom(2)) return false;
        grid().set(StaffGeometry::staff(2 * m_pair).markRow, m_column, code);
        take(2);
        return true;
    }

    bool full() const { return m_page >= m_lastPage; }

    // Moves to a pair with room for a column of `events`; false when the theme has no room left.
    bool makeRoom(int events) {
        if (full()) return false;
        if (m_column > lastColumn() || m_events + events > kPairEvents) next();
        return !full();
    }
    // Columns of a rest alone that still fit this pair, and the theme.
    qint64 restColumnsLeft() const {
        return std::max<qint64>(0,
                                std::min<qint64>(lastColumn() + 1 - m_column, (kPairEvents - m_events) / 2));
    }
    qint64 restRoom() const {
        if (full()) return 0;
        const int here = pairNumber(m_page, m_pair);
        const qint64 pairsAfter = 2 * qint64(m_lastPage) - 1 - here;
        qint64 room = restColumnsLeft() + pairsAfter * (kLastColumn + 1 - kFirstColumn);
        if (m_ends)
            for (auto e = m_ends->upper_bound(here); e != m_ends->end(); ++e)
                room -= kLastColumn - e->second;
        return room;
    }

    PageGrid& grid() {
        while (m_pages.size() <= m_page) {
            m_pages.append(PageGrid());
            m_pages.last().writeRowLabels();
            writeKeySigns(m_pages.last());
        }
        return m_pages[m_page];
    }
    int rowOffset() const { return m_pair * kPairRows; }
    int column() const { return m_column; }
    int page() const { return m_page; }
    int pair() const { return m_pair; }

    void take(int events) {
        ++m_column;
        m_events += events;
    }

private:
    int lastColumn() const {
        if (!m_ends) return kLastColumn;
        const auto e = m_ends->find(pairNumber(m_page, m_pair));
        return e == m_ends->end() ? kLastColumn : e->second;
    }

    void writeKeySigns(PageGrid& page) const {
        for (int row = 0; row < PageGrid::PageRows; ++row)
            page.set(row, 1, StaffSpelling::keySign(page.label(row), m_fifths));
    }

    void next() {
        m_column = kFirstColumn;
        m_events = 0;
        if (++m_pair == 2) {
            m_pair = 0;
            ++m_page;
        }
    }

    QList<PageGrid>& m_pages;
    int m_lastPage;
    const PairEnds* m_ends;
    PairTrace* m_trace; // told only by what writes the pages, never by a trial copy
    int m_page = 0;     // from 0
    int m_pair = 0;
    int m_column = kFirstColumn;
    int m_events = 0;
    int m_fifths = 0;
};

// The repeat signs of a time, placed before what starts then: the signs that end sections before the
// bar line there, those that start them after it.
using SignPlacer = std::function<void(qint64 at, bool afterBar)>;

// Columns of a rest alone before the next column of notes (only counted when not written); false,
// with nothing placed, when the theme has no room for them and a column after them.
// Bar lines and repeat signs go where a rest column starts on them: `at` is the time of the first,
// `bars` the bar lines' times (when written).
bool placeRests(PageFiller& filler, qint64 count, bool write, qint64 at = 0,
                const std::set<qint64>* bars = nullptr, int restLength = 0, int* barLines = nullptr,
                const SignPlacer* signs = nullptr) {
    if (count == 0) return true;
    if (count >= filler.restRoom()) return false;
    while (count > 0) {
        if (!filler.makeRoom(2)) return false;
        if (write && signs) (*signs)(at, false);
        if (write && bars && bars->count(at) && filler.placeBar()) ++*barLines;
        if (write && signs) (*signs)(at, true);
        if (!filler.makeRoom(2)) return false;
        if (write) filler.grid().set(kUpperRestRow + filler.rowOffset(), filler.column(), SymbolCodes::Rest);
        filler.take(2);
        at += restLength;
        --count;
    }
    return true;
}

int eventsOf(const Group& g, bool rest) {
    // A rest stands for two events.
    return int(g.notes.size()) + (rest ? 2 : 0);
}

// The row of a rest that shares its column with notes: the upper staff's rest row, the lower
// staff's, any free note row, or the separator row the upper staff is read with.
int restRow(const Group& g) {
    std::array<bool, 51> used{};
    for (const Note& n : g.notes)
        used[n.row] = true;
    for (int row : {kUpperRestRow, kLowerRestRow})
        if (!used[row]) return row;
    for (int row = 3; row <= 49; ++row)
        if (row != kSeparatorRow && !used[row]) return row;
    return kSeparatorRow;
}

// The group's column: its notes in their rows, its rest, and the report's figures of its notes.
void place(const Group& g, PageFiller& filler, const QList<Score::Note>& notes, int division, Theme& theme) {
    Report& report = theme.report;
    PageGrid& page = filler.grid();
    for (const Note& n : g.notes) {
        PlacedNote p;
        p.onset = g.written;
        p.length = n.length;
        p.key = n.key;
        p.code = SymbolCodes::withFamily(codeOf(n.length), n.family);
        p.at.page = filler.page() + 1;
        p.at.staffPair = filler.pair();
        p.at.staff = 2 * filler.pair() + (n.row > kSeparatorRow ? 1 : 0);
        p.at.column = filler.column();
        p.at.row = n.row + filler.rowOffset();
        p.source = n.source;
        page.set(p.at.row, p.at.column, p.code);
        theme.notes.append(p);

        const qint64 shift16 = std::abs(g.written * division - notes[n.source].onset * Sixteenths);
        if (shift16) {
            ++report.notesMoved;
            report.largestShift = std::max(report.largestShift, double(shift16) / Sixteenths);
        }
        if (n.length != n.wanted) ++report.lengthsChanged;
        if (n.rowLetter != n.letter) ++report.respelled;
        const int part = notes[n.source].part;
        for (PartCount& c : report.parts)
            if (c.number == part) ++c.written;
    }
    if (g.rest) page.set(restRow(g) + filler.rowOffset(), filler.column(), SymbolCodes::Rest);
    filler.take(eventsOf(g, g.rest));
}

} // namespace

bool isGrid(int grid) {
    return grid == 1 || grid == 2 || grid == 4 || grid == 8 || grid == 16 || grid == 32 || grid == 64;
}

QString dropText(Drop reason, const QString& part) {
    switch (reason) {
    case Drop::TrackNotChosen:
        return QStringLiteral("in a %1 not chosen").arg(part);
    case Drop::ChannelNotChosen:
        return QStringLiteral("on a channel not chosen");
    case Drop::Drums:
        return QStringLiteral("on channel 10 (drums)");
    case Drop::SameKeyAtOnce:
        return QStringLiteral("on the key of another note of their %1 and channel starting at the same time")
            .arg(part);
    case Drop::NoFreeRow:
        return QStringLiteral("with no free row in their column");
    case Drop::PastLastPage:
        return QStringLiteral("past page 99");
    }
    return QString();
}

QString keyName(int fifths, bool minor) {
    static const char* const names[] = {"C flat", "G flat",  "D flat",  "A flat",  "E flat",  "B flat",
                                        "F",      "C",       "G",       "D",       "A",       "E",
                                        "B",      "F sharp", "C sharp", "G sharp", "D sharp", "A sharp"};
    const int index = std::clamp(fifths, -7, 7) + 7 + (minor ? 3 : 0);
    return QStringLiteral("%1 %2").arg(QLatin1String(names[index]), minor ? u"minor" : u"major");
}

int Report::notesDropped() const {
    int n = 0;
    for (int d : dropped)
        n += d;
    return n;
}

QStringList Report::lines() const {
    QStringList out;
    if (!title.isEmpty()) out << QStringLiteral("title: %1").arg(title);
    out << QStringLiteral("notes read: %1").arg(notesRead);
    if (unended) out << QStringLiteral("notes without a note off, ended with their track: %1").arg(unended);
    out << QStringLiteral("notes written: %1").arg(notesWritten);
    if (parts.size() > 1)
        for (const PartCount& p : parts)
            out << QStringLiteral("  %1 %2%3: %4")
                       .arg(partWord)
                       .arg(p.number)
                       .arg(p.name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(p.name))
                       .arg(p.written);
    QString moved = QStringLiteral("notes moved in time: %1").arg(notesMoved);
    if (notesMoved)
        moved += QStringLiteral(" (largest shift %1 ticks)").arg(QString::number(largestShift, 'g', 12));
    out << moved;
    out << QStringLiteral("notes transposed into range: %1").arg(notesTransposed);
    out << QStringLiteral("lengths changed to keep the timing: %1").arg(lengthsChanged);
    if (respelled) out << QStringLiteral("notes respelled (no row shows them as spelled): %1").arg(respelled);
    out << QStringLiteral("notes dropped: %1").arg(notesDropped());
    for (int i = 0; i < DropKinds; ++i)
        if (dropped[i]) out << QStringLiteral("  %1 %2").arg(dropped[i]).arg(dropText(Drop(i), partWord));
    if (graceNotes) out << QStringLiteral("grace notes dropped: %1").arg(graceNotes);
    if (decorations) out << QStringLiteral("decorations dropped: %1").arg(decorations);
    if (chordSymbols)
        out << (chordsWritten ? QStringLiteral("chord symbols written as block chords: %1")
                              : QStringLiteral("chord symbols left out: %1"))
                   .arg(chordSymbols);
    if (!key.isEmpty()) {
        QString k =
            QStringLiteral("key: %1 (%2)").arg(key, keyFound ? u"found from the notes" : u"from the file");
        if (keyChanges == 1) k += QStringLiteral(", 1 change, on a new page");
        if (keyChanges > 1) k += QStringLiteral(", %1 changes, each on a new page").arg(keyChanges);
        if (keySignsLeftOut) k += QStringLiteral("; no key signs, as they would leave notes without a row");
        out << k;
    }
    if (barLines) out << QStringLiteral("bar lines: %1").arg(barLines);
    if (repeatsAsSigns) out << QStringLiteral("repeats as repeat signs: %1").arg(repeatsAsSigns);
    if (repeatsWrittenOut) out << QStringLiteral("repeats written out: %1").arg(repeatsWrittenOut);
    if (!tempos.isEmpty()) {
        QString t =
            QStringLiteral("tempo: %1 crotchets a minute").arg(QString::number(tempos.first(), 'g', 6));
        if (tempos.size() > 1) {
            QStringList changes;
            for (qsizetype i = 1; i < tempos.size(); ++i)
                changes << QString::number(tempos[i], 'g', 6);
            t += QStringLiteral("; changes to %1, laid out at the first")
                     .arg(changes.join(QStringLiteral(", ")));
        }
        out << t;
    }
    out << QStringLiteral("pages written: %1").arg(pagesWritten);
    return out;
}

int nearestDuration(qint64 lengthTicks, int division) {
    int best = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    // Compared in ticks times 16, so no fraction arises.
    for (const auto& [code, length] : kDurations) {
        const qint64 d = std::abs(Sixteenths * lengthTicks - qint64(length) * division);
        if (d <= bestDistance) {
            bestDistance = d;
            best = code;
        }
    }
    return best;
}

int durationSixteenths(int code) {
    for (const auto& [c, length] : kDurations)
        if (c == code) return length;
    return 0;
}

namespace {

// A repeat sign at a time of the score, in ticks.
struct Sign {
    qint64 at = 0;
    int code = SymbolCodes::SectionStart;
};

Theme layoutInKeys(const Score::Model& score, const Options& options, const std::vector<Sign>& signs,
                   const PairEnds& ends, PairTrace* trace);

Theme layoutWithSigns(const Score::Model& score, const Options& options, const std::vector<Sign>& signs,
                      const PairEnds& ends = {}, PairTrace* trace = nullptr) {
    PairTrace inKeys;
    Theme theme = layoutInKeys(score, options, signs, ends, &inKeys);
    // Under key signs a row offers a note fewer spellings; where that leaves notes of a crowded
    // column without a row, the pages go without key signs rather than without the notes.
    if (theme.report.dropped[int(Drop::NoFreeRow)] > 0 && !score.keys.isEmpty()) {
        Score::Model plain = score;
        plain.keys.clear();
        PairTrace plainTrace;
        Theme without = layoutInKeys(plain, options, signs, ends, &plainTrace);
        if (without.report.dropped[int(Drop::NoFreeRow)] < theme.report.dropped[int(Drop::NoFreeRow)]) {
            without.report.key = theme.report.key;
            without.report.keyFound = theme.report.keyFound;
            without.report.keySignsLeftOut = true;
            if (trace) *trace = std::move(plainTrace);
            return without;
        }
    }
    if (trace) *trace = std::move(inKeys);
    return theme;
}

// The last column of a pair that holds anything; one before the first when it holds nothing.
int lastColumnUsed(const QList<PageGrid>& pages, int pair) {
    if (pair / 2 >= pages.size()) return kFirstColumn - 1;
    const PageGrid& page = pages[pair / 2];
    const int firstRow = pair % 2 ? StaffGeometry::staff(2).block.first : 0;
    const int lastRow = pair % 2 ? StaffGeometry::LastPageRow : StaffGeometry::staff(1).block.last;
    for (int column = kLastColumn; column >= kFirstColumn; --column)
        for (int row = firstRow; row <= lastRow; ++row)
            if (page.code(row, column)) return column;
    return kFirstColumn - 1;
}

// What a musician minds first: notes past the last page, the pages, then signs that left a pair for
// an odd count, then the staff pairs filled.
std::tuple<int, int, size_t, int> cost(const Theme& theme, const PairTrace& trace) {
    int pairs = 2 * int(theme.pages.size());
    if (pairs && lastColumnUsed(theme.pages, pairs - 1) < kFirstColumn) --pairs;
    return {theme.report.dropped[int(Drop::PastLastPage)], int(theme.pages.size()), trace.signMoved.size(),
            pairs};
}

// How many columns a pair may hand on to the next.
constexpr int kColumnsHandedOn = 8;

// The pages with signs, and where a sign found an odd count of its pair's events, the pair before
// ended a few columns sooner: the columns handed on give the sign's pair the events that make the
// count even, and a section running across the break fills that pair anyway. The fewest columns that
// save a page, a moved sign or a pair are handed on; a key change's page break stays where it is.
// `moved` tells whether any break moved.
Theme layoutSparingPairs(const Score::Model& score, const Options& options, const std::vector<Sign>& signs,
                         bool& moved) {
    PairEnds ends;
    PairTrace trace;
    Theme best = layoutWithSigns(score, options, signs, ends, &trace);
    std::set<int> tried;
    for (;;) {
        const auto left = std::find_if(trace.signMoved.begin(), trace.signMoved.end(),
                                       [&](int pair) { return !tried.count(pair); });
        if (left == trace.signMoved.end()) break;
        const int pair = *left;
        tried.insert(pair);
        if (pair == 0 || trace.keyStarts.count(pair)) continue;
        const int used = lastColumnUsed(best.pages, pair - 1);
        std::optional<std::tuple<Theme, PairTrace, PairEnds>> found;
        const auto now = cost(best, trace);
        for (int handed = 1; !found && handed <= kColumnsHandedOn && used - handed >= kFirstColumn;
             ++handed) {
            PairEnds e(ends.begin(), ends.lower_bound(pair - 1));
            e[pair - 1] = used - handed;
            PairTrace t;
            Theme theme = layoutWithSigns(score, options, signs, e, &t);
            if (cost(theme, t) < now) found.emplace(std::move(theme), std::move(t), std::move(e));
        }
        if (!found) continue;
        best = std::move(std::get<0>(*found));
        trace = std::move(std::get<1>(*found));
        ends = std::move(std::get<2>(*found));
    }
    moved = !ends.empty();
    return best;
}

bool inPass(qint64 t, qint64 from, qint64 length) {
    return t >= from && t < from + length;
}

// The second pass of a section is its first again: the same notes, after the first by its length, in
// the same keys; notes the options leave out do not count.
bool secondPassRepeatsFirst(const Score::Model& score, const Score::Repeat& r, const Options& options) {
    auto chosen = [&](const Score::Note& n) {
        if (n.chordSymbol && !options.chords) return false;
        if (!options.tracks.isEmpty() && !options.tracks.contains(n.part)) return false;
        return options.channels.isEmpty() ? n.channel != 10 : options.channels.contains(n.channel);
    };
    QList<Score::Note> first, second;
    for (const Score::Note& n : score.notes) {
        if (!chosen(n)) continue;
        if (inPass(n.onset, r.start, r.length)) first << n;
        if (inPass(n.onset, r.start + r.length, r.length)) second << n;
    }
    if (first.size() != second.size()) return false;
    auto order = [](const Score::Note& a, const Score::Note& b) {
        return std::tie(a.onset, a.part, a.voice, a.key, a.length) <
               std::tie(b.onset, b.part, b.voice, b.key, b.length);
    };
    std::sort(first.begin(), first.end(), order);
    std::sort(second.begin(), second.end(), order);
    for (qsizetype i = 0; i < first.size(); ++i) {
        Score::Note moved = first[i];
        moved.onset += r.length;
        if (!(moved == second[i])) return false;
        if (Score::fifthsAt(score, first[i].onset) != Score::fifthsAt(score, second[i].onset)) return false;
    }
    return Score::fifthsAt(score, r.start + r.length - 1) ==
           Score::fifthsAt(score, r.start + 2 * r.length - 1);
}

// The score with the second pass of each section left out, and the signs that have the player play
// the first again. Sections by start, none overlapping another's passes.
struct Folded {
    Score::Model score;
    std::vector<Sign> signs;
};

Folded folded(const Score::Model& score, const QList<Score::Repeat>& sections) {
    // A time once the second passes before it are left out; -1 inside a second pass.
    auto moved = [&](qint64 t, bool barAtEnd) -> qint64 {
        qint64 shift = 0;
        for (const Score::Repeat& r : sections) {
            const qint64 second = r.start + r.length, end = second + r.length;
            // The bar line closing the second pass stands where the first's does.
            if (barAtEnd ? (t > second && t <= end) : inPass(t, second, r.length)) return -1;
            if (t >= end) shift += r.length;
        }
        return t - shift;
    };
    Folded f;
    f.score = score;
    f.score.notes.clear();
    for (const Score::Note& n : score.notes) {
        const qint64 at = moved(n.onset, false);
        if (at < 0) continue;
        Score::Note kept = n;
        kept.onset = at;
        f.score.notes << kept;
    }
    auto fold = [&](auto& list) {
        auto out = list;
        out.clear();
        for (auto item : list) {
            const qint64 at = moved(item.at, false);
            if (at < 0) continue;
            item.at = at;
            out << item;
        }
        list = out;
    };
    fold(f.score.keys);
    fold(f.score.times);
    fold(f.score.tempos);
    f.score.bars.clear();
    for (qint64 b : score.bars) {
        const qint64 at = moved(b, true);
        if (at >= 0 && (f.score.bars.isEmpty() || f.score.bars.last() < at)) f.score.bars << at;
    }
    qint64 shift = 0;
    for (const Score::Repeat& r : sections) {
        f.signs.push_back({r.start - shift, SymbolCodes::SectionStart});
        f.signs.push_back({r.start + r.length - shift, SymbolCodes::SectionEnd});
        shift += r.length;
    }
    return f;
}

// The notes of the written-out theme where the theme with signs has them: both play the same, note
// for note, so each note heard stands where the other theme's note heard with it stands.
QList<PlacedNote> placedAsHeard(QList<PlacedNote> notes, const QList<RepeatCheck::Heard>& heard) {
    QList<qsizetype> order(notes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return std::tie(notes[a].onset, notes[a].key, notes[a].length) <
               std::tie(notes[b].onset, notes[b].key, notes[b].length);
    });
    for (qsizetype i = 0; i < order.size() && i < heard.size(); ++i)
        notes[order[i]].at = heard[i].at;
    return notes;
}

} // namespace

Theme layout(const Score::Model& score, const Options& options) {
    Theme written = layoutWithSigns(score, options, {});
    // Sections the player can repeat with a pair of signs: played twice, the second pass the first
    // again, and none reaching into the one before.
    QList<Score::Repeat> simple;
    for (const Score::Repeat& r : score.repeats) {
        if (!r.simple() || !secondPassRepeatsFirst(score, r, options)) continue;
        if (!simple.isEmpty() && simple.last().start + 2 * simple.last().length > r.start) continue;
        simple << r;
    }
    if (simple.isEmpty() || written.pages.isEmpty()) return written;
    const int restLength = std::max(1, options.restLength);
    // What the signs must play: the music written out whole. Where the pages cannot hold it
    // written out, it is laid out past them to be heard; the signs may then bring it within them.
    const bool pastLastPage = written.report.dropped[int(Drop::PastLastPage)] > 0;
    Theme whole;
    if (pastLastPage) {
        Options unlimited = options;
        unlimited.lastPage = std::numeric_limits<int>::max() / 4;
        whole = layoutWithSigns(score, unlimited, {});
    }
    const Theme& writtenWhole = pastLastPage ? whole : written;
    const std::optional<QList<RepeatCheck::Heard>> reference =
        RepeatCheck::played(writtenWhole.pages, restLength);
    if (!reference) return written;

    // The signs are kept where the pages with them play exactly what the written-out pages play: all
    // of them when they do, else each section that does with those already kept.
    // Pages whose pair breaks moved for the signs are checked like any others, and where they fail,
    // the signs' pages without the moves are.
    auto withSigns = [&](const QList<Score::Repeat>& sections) -> std::optional<Theme> {
        const Folded f = folded(score, sections);
        auto plays = [&](const Theme& theme) -> std::optional<QList<RepeatCheck::Heard>> {
            if (theme.report.keySignsLeftOut != written.report.keySignsLeftOut) return std::nullopt;
            std::optional<QList<RepeatCheck::Heard>> heard = RepeatCheck::played(theme.pages, restLength);
            if (!heard) return std::nullopt;
            // Pages that still cannot hold it all play its beginning, up to their last column.
            const bool cut = theme.report.dropped[int(Drop::PastLastPage)] > 0;
            if (cut ? !RepeatCheck::sameBeginning(*heard, *reference)
                    : !RepeatCheck::sameMusic(*heard, *reference))
                return std::nullopt;
            return heard;
        };
        bool moved = false;
        Theme theme = layoutSparingPairs(f.score, options, f.signs, moved);
        std::optional<QList<RepeatCheck::Heard>> heard = plays(theme);
        if (!heard && moved) {
            theme = layoutWithSigns(f.score, options, f.signs);
            heard = plays(theme);
        }
        if (!heard) return std::nullopt;
        // The notes are those written out, as heard; the pages and what stands on them are the
        // signs' own.
        Theme out = writtenWhole;
        out.pages = theme.pages;
        out.notes = placedAsHeard(writtenWhole.notes, *heard);
        if (heard->size() < out.notes.size()) {
            // The notes the pages with signs cannot hold either: the last ones heard.
            QList<qsizetype> order(out.notes.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
                const PlacedNote& x = out.notes[a];
                const PlacedNote& y = out.notes[b];
                return std::tie(x.onset, x.key, x.length) < std::tie(y.onset, y.key, y.length);
            });
            std::vector<bool> kept(out.notes.size(), false);
            for (qsizetype i = 0; i < heard->size(); ++i)
                kept[order[i]] = true;
            QList<PlacedNote> notes;
            for (qsizetype i = 0; i < out.notes.size(); ++i) {
                if (kept[i]) {
                    notes << out.notes[i];
                    continue;
                }
                --out.report.notesWritten;
                ++out.report.dropped[int(Drop::PastLastPage)];
                const int part = score.notes[out.notes[i].source].part;
                for (PartCount& c : out.report.parts)
                    if (c.number == part) --c.written;
            }
            out.notes = notes;
        }
        out.report.pagesWritten = theme.report.pagesWritten;
        out.report.barLines = theme.report.barLines;
        out.report.keyChanges = theme.report.keyChanges;
        out.report.repeatsAsSigns = int(sections.size());
        out.report.repeatsWrittenOut = score.repeatsWrittenOut - int(sections.size());
        return out;
    };
    std::optional<Theme> best = withSigns(simple);
    if (best) return *best;
    QList<Score::Repeat> kept;
    for (const Score::Repeat& r : simple) {
        QList<Score::Repeat> trial = kept;
        trial << r;
        if (std::optional<Theme> t = withSigns(trial)) {
            kept = trial;
            best = std::move(t);
        }
    }
    return best ? *best : written;
}

namespace {

Theme layoutInKeys(const Score::Model& score, const Options& options, const std::vector<Sign>& signs,
                   const PairEnds& ends, PairTrace* trace) {
    Theme theme;
    Report& report = theme.report;
    const QList<Score::Note>& notes = score.notes;
    const int division = std::max(1, score.division);
    report.notesRead = int(std::count_if(
        notes.begin(), notes.end(), [&](const Score::Note& n) { return options.chords || !n.chordSymbol; }));
    report.unended = score.unended;
    report.partWord = score.partWord;
    report.title = score.title;
    report.repeatsWrittenOut = score.repeatsWrittenOut;
    report.graceNotes = score.graceNotes;
    report.decorations = score.decorations;
    report.chordSymbols = score.chordSymbols;
    report.chordsWritten = options.chords;
    for (const Score::Tempo& t : score.tempos)
        if (report.tempos.isEmpty() || report.tempos.last() != t.crotchetsPerMinute)
            report.tempos.append(t.crotchetsPerMinute);
    for (qsizetype i = 0; i < score.parts.size(); ++i)
        report.parts.append({int(i) + 1, score.parts[i].name, 0});
    const int grid = isGrid(options.grid) ? options.grid : 16;
    const int restLength = std::max(1, options.restLength);
    auto drop = [&](Drop reason) { ++report.dropped[int(reason)]; };
    // A transposed score keeps its key signs transposed with it; its spelling then follows them.
    auto pageKey = [&](qint64 at) {
        const int f = Score::fifthsAt(score, at) + 7 * options.transpose;
        const int m = ((f % 12) + 12) % 12;
        return options.transpose ? (m > 6 ? m - 12 : m) : Score::fifthsAt(score, at);
    };
    // A key found from the notes is told only when it puts signs on the pages.
    if (!score.keys.isEmpty() && (!score.keyFound || pageKey(score.keys.first().at) != 0)) {
        report.key = keyName(pageKey(score.keys.first().at), score.keys.first().minor);
        report.keyFound = score.keyFound;
        for (qsizetype i = 1; i < score.keys.size(); ++i)
            if (score.keys[i].fifths != score.keys[i - 1].fifths) ++report.keyChanges;
    }

    // Chosen notes, moved into range, their onsets on the grid, grouped by onset.
    std::vector<Group> groups;
    {
        std::vector<std::pair<qint64, Note>> chosen;
        for (qsizetype i = 0; i < notes.size(); ++i) {
            const Score::Note& m = notes[i];
            if (m.chordSymbol && !options.chords) continue;
            if (!options.tracks.isEmpty() && !options.tracks.contains(m.part)) {
                drop(Drop::TrackNotChosen);
                continue;
            }
            if (!options.channels.isEmpty() ? !options.channels.contains(m.channel) : m.channel == 10) {
                drop(options.channels.isEmpty() ? Drop::Drums : Drop::ChannelNotChosen);
                continue;
            }
            const qint64 onset = quantised(m.onset, division, grid);
            Note n;
            n.source = i;
            n.key = m.key + options.transpose;
            n.fifths = pageKey(m.onset);
            Score::Spelling spelled =
                m.spelled.known() && !options.transpose ? m.spelled : Score::spellInKey(n.key, n.fifths);
            const int low = StaffSpelling::lowestKey(n.fifths), high = StaffSpelling::highestKey(n.fifths);
            if (n.key < low || n.key > high) {
                ++report.notesTransposed;
                if (n.key < low) n.key += 12 * ((low - n.key + 11) / 12);
                if (n.key > high) n.key -= 12 * ((n.key - high + 11) / 12);
            }
            n.letter = spelled.letter;
            n.alter = spelled.alter;
            n.wanted = n.length = durationSixteenths(nearestDuration(m.length, division));
            n.bass = m.chordSymbol || n.key < options.split;
            if (!fitsStaff(n.key, n.bass, n.fifths)) n.bass = !n.bass;
            chosen.emplace_back(onset, n);
        }
        std::stable_sort(chosen.begin(), chosen.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [onset, note] : chosen) {
            if (groups.empty() || groups.back().onset != onset) groups.push_back(Group{onset, onset, {}});
            std::vector<Note>& same = groups.back().notes;
            // A key struck twice at once in one part and channel sounds once: the longer note stays.
            // Two parts in unison keep both notes, in two rows.
            const Score::Note& m = notes[note.source];
            auto twin = std::find_if(same.begin(), same.end(), [&, key = note.key](const Note& o) {
                const Score::Note& other = notes[o.source];
                return o.key == key && other.part == m.part && other.channel == m.channel;
            });
            if (twin == same.end()) {
                same.push_back(note);
            } else {
                if (note.wanted > twin->wanted) *twin = note;
                drop(Drop::SameKeyAtOnce);
            }
        }
    }

    // A column has one key: the key in force where its first note begins.
    for (Group& g : groups)
        for (Note& n : g.notes)
            n.fifths = g.notes.front().fifths;

    // Rows: each note on its staff, or on the other staff of the pair when its own has no free row.
    for (Group& g : groups) {
        std::stable_sort(g.notes.begin(), g.notes.end(),
                         [](const Note& a, const Note& b) { return a.key > b.key; });
        RowMatching rows(g.notes);
        std::vector<Note> placed;
        for (int i = 0; i < int(g.notes.size()); ++i) {
            if (rows.place(i)) continue;
            g.notes[i].bass = !g.notes[i].bass;
            if (fitsStaff(g.notes[i].key, g.notes[i].bass, g.notes[i].fifths) && rows.place(i)) continue;
            g.notes[i].row = -1;
        }
        for (const Note& n : g.notes) {
            if (n.row >= 0)
                placed.push_back(n);
            else
                drop(Drop::NoFreeRow);
        }
        g.notes = std::move(placed);
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const Group& g) { return g.notes.empty(); }),
                 groups.end());

    std::set<qint64> bars;
    for (qint64 b : score.bars)
        bars.insert(quantised(b, division, grid));

    // Times and columns: a silence before the first group is rests; every later group starts when
    // the column before it (and the rests after it) end. A group followed by one the pages have no
    // room for is the last, and keeps its notes' own lengths.
    PageFiller filler(theme.pages, std::max(1, options.lastPage), &ends, trace);
    if (!groups.empty()) filler.setKey(groups.front().notes.front().fifths);
    // Repeat signs by time, a section's end before the next one's start.
    std::vector<Sign> pending;
    for (const Sign& sign : signs)
        pending.push_back({quantised(sign.at, division, grid), sign.code});
    std::stable_sort(pending.begin(), pending.end(), [](const Sign& a, const Sign& b) {
        return a.at != b.at ? a.at < b.at : a.code == SymbolCodes::SectionEnd && b.code != a.code;
    });
    size_t nextSign = 0;
    const SignPlacer placeSigns = [&](qint64 t, bool afterBar) {
        while (
            nextSign < pending.size() &&
            (pending[nextSign].at < t || (pending[nextSign].at == t &&
                                          (afterBar || pending[nextSign].code == SymbolCodes::SectionEnd)))) {
            filler.placeSign(pending[nextSign].code);
            ++nextSign;
        }
    };
    // The end of a section that closes the score, which its last group is timed to, as the section
    // plays again after it.
    auto closingEnd = [&](qint64 after) -> std::optional<qint64> {
        for (size_t k = nextSign; k < pending.size(); ++k)
            if (pending[k].code == SymbolCodes::SectionEnd && pending[k].at > after) return pending[k].at;
        return std::nullopt;
    };
    const qint64 leadingRests =
        groups.empty() ? 0 : (2 * groups.front().onset + restLength) / (2 * qint64(restLength));
    bool room = placeRests(filler, leadingRests, true, 0, &bars, restLength, &report.barLines, &placeSigns);
    qint64 at = leadingRests * restLength;
    for (size_t i = 0; i < groups.size(); ++i) {
        Group& g = groups[i];
        if (room) {
            g.written = at;
            const bool lastGroup = i + 1 == groups.size();
            const std::optional<qint64> next = lastGroup ? closingEnd(g.onset) : groups[i + 1].onset;
            bool last = !next;
            if (!last) {
                const Timing t = chooseTiming(g.notes, *next - at, restLength);
                PageFiller trial = filler;
                const int events = eventsOf(g, t.rest);
                if (trial.makeRoom(events)) {
                    trial.take(events);
                    last = !placeRests(trial, t.restsAfter, false) ||
                           !trial.makeRoom(lastGroup ? 2 : eventsOf(groups[i + 1], false));
                }
                if (last) {
                    for (Note& n : g.notes)
                        n.length = n.wanted;
                } else {
                    g.rest = t.rest;
                    g.advance = t.advance;
                    g.restsAfter = t.restsAfter;
                    at += t.advance + t.restsAfter * restLength;
                }
            }
            placeSigns(g.onset, false);
            filler.setKey(g.notes.front().fifths);
            if (bars.count(g.onset) && filler.makeRoom(eventsOf(g, g.rest)) && filler.placeBar())
                ++report.barLines;
            placeSigns(g.onset, true);
            room = filler.makeRoom(eventsOf(g, g.rest));
            if (room) {
                place(g, filler, notes, division, theme);
                room = !last && placeRests(filler, g.restsAfter, true, g.written + g.advance, &bars,
                                           restLength, &report.barLines, &placeSigns);
                continue;
            }
        }
        report.dropped[int(Drop::PastLastPage)] += int(g.notes.size());
    }
    if (room) placeSigns(std::numeric_limits<qint64>::max(), true);
    report.notesWritten = int(theme.notes.size());
    report.pagesWritten = int(theme.pages.size());
    return theme;
}

} // namespace

} // namespace ScoreLayout
