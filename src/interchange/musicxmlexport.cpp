/*
 * Writes a played timeline as a MusicXML score of one part on two staves. Writer first picks a
 * number of ticks a crotchet, turns seconds into ticks, and spells each note from its page where
 * it can. It then finds bar lines, changes of staff pair and literally repeated runs, cuts the
 * time into measures at those points and shares the notes among voices; only after that is any XML
 * written. The steps depend on each other's results in that order, and the writing itself carries
 * state, since key and time signatures appear only when they differ from the last ones written.
 */
#include "interchange/musicxmlexport.h"

#include "compiler/compiledriver.h"
#include "score/pageevents.h"
#include "score/staffgeometry.h"
#include "score/symbolcodes.h"

#include <QHash>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <vector>

namespace MusicXmlExport {

namespace {

using Tick = qint64;

constexpr int kStaves = 2;
// Also spaces the voice numbers in the XML: the upper staff has 1 to 4, the lower 5 to 8.
constexpr int kVoicesPerStaff = 4;
// Beyond this, divisions that make every length whole would be absurd: times are rounded to 480ths.
constexpr Tick kMostDivisions = 1 << 20;
constexpr Tick kRoundedDivisions = 480;
constexpr int kSquareLeadProgram = 81; // General MIDI's numbering from 1

// The order in which sharps join a key signature; read backwards it is the order of flats. A
// letter's position here decides whether a key alters it.
const QString kSharpOrder = QStringLiteral("FCGDAEB");

int naturalSemitone(QChar step) {
    switch (step.unicode()) {
    case u'C':
        return 0;
    case u'D':
        return 2;
    case u'E':
        return 4;
    case u'F':
        return 5;
    case u'G':
        return 7;
    case u'A':
        return 9;
    default:
        return 11;
    }
}

// A pitch as written: C sharp and D flat are different spellings that midiKeyOf maps to one key.
struct Spelled {
    QChar step;
    int alter = 0;
    int octave = 4;                                  // scientific: middle C is C4
    Pitch::Accidental own = Pitch::Accidental::None; // the note's own sign on the page
};

// Middle C, C4, is 12 * 5 + 0 = 60; B flat 3 is 12 * 4 + 11 - 1 = 58.
int midiKeyOf(const Spelled& s) {
    return 12 * (s.octave + 1) + naturalSemitone(s.step) + s.alter;
}

// A key with no page to spell it: sharps, or flats where the staff's key signs are flats.
Spelled spelledByKey(int key, bool flats) {
    static const char* sharpNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    static const char* flatNames[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    // The second remainder keeps the semitone in 0..11 for a negative key too. Key 61 gives
    // semitone 1, so C sharp or D flat, and octave (61 - 1) / 12 - 1 = 4.
    const int semitone = ((key % 12) + 12) % 12;
    const char* name = flats ? flatNames[semitone] : sharpNames[semitone];
    Spelled s;
    s.step = QChar(name[0]);
    s.alter = name[1] == '#' ? 1 : name[1] == 'b' ? -1 : 0;
    s.octave = (key - semitone) / 12 - 1;
    return s;
}

// The letters a staff's key signs sharpen or flatten, as fifths; 0 for signs that make no key.
int fifthsOf(const PageGrid& grid, int staffIndex) {
    QString sharps, flats;
    const StaffGeometry::Rows rows = StaffGeometry::staff(staffIndex).compiledRows();
    for (int row = rows.first; row <= rows.last; ++row) {
        const QString& label = grid.label(row);
        if (label.isEmpty()) continue;
        const QChar letter = label.at(0);
        const Pitch::Accidental sign = PageEvents::keySign(grid.code(row, StaffGeometry::KeyColumn));
        // A letter stands on several rows of a staff, one for each octave, so each set takes it
        // only once.
        QString& set = sign == Pitch::Accidental::Sharp ? sharps : flats;
        if (sign != Pitch::Accidental::None && !set.contains(letter)) set += letter;
    }
    // The letters of a key signature are the first of their order.
    auto count = [](const QString& set, const QString& order) {
        // Signs on F and C are the first two letters of the sharp order and give 2; a sharp on G
        // alone is not the first letter and gives 0. The min keeps the view within the order's
        // length.
        const QStringView first = QStringView(order).first(std::min(set.size(), order.size()));
        return std::all_of(set.begin(), set.end(), [&](QChar c) { return first.contains(c); })
                   ? int(set.size())
                   : 0;
    };
    QString flatOrder = kSharpOrder;
    std::reverse(flatOrder.begin(), flatOrder.end());
    // Flats count as negative fifths. Sharps and flats mixed in one signature make no key, so 0 is
    // returned.
    if (flats.isEmpty()) return count(sharps, kSharpOrder);
    if (sharps.isEmpty()) return -count(flats, flatOrder);
    return 0;
}

// The alteration a key signature of so many fifths gives a letter.
int keyAlter(int fifths, QChar step) {
    // With 2 fifths, F at 0 and C at 1 are raised and G at 2 is not. With -2, B (6 - 6 = 0) and E
    // (6 - 5 = 1) are lowered and A (6 - 4 = 2) is not.
    const int at = int(kSharpOrder.indexOf(step));
    if (fifths > 0) return at < fifths ? 1 : 0;
    if (fifths < 0) return 6 - at < -fifths ? -1 : 0;
    return 0;
}

// The smallest whole number that makes x a whole number of it, up to a limit; 0 when none does.
Tick denominatorOf(double x, Tick limit) {
    // Counting upwards makes the first hit the smallest: a third gives 3. The tolerance absorbs
    // the rounding of seconds held as doubles. With a limit of 1 this only asks whether x is
    // whole.
    for (Tick d = 1; d <= limit; ++d)
        if (std::abs(x * double(d) - std::round(x * double(d))) < 1e-6) return d;
    return 0;
}

// A note in ticks, sounding from on up to but not including off; collectNotes drops those that
// would be empty.
struct Note {
    Tick on = 0;
    Tick off = 0;
    int staff = 0; // 0 upper, 1 lower
    Spelled pitch;
};

// A note in its voice. A voice's notes that overlap are written as chords of tied pieces, cut where
// any of them begins or ends.
struct Item {
    Tick on = 0;
    Tick off = 0;
    int staff = 0;
    int voice = 0; // 0..: within the staff
    Spelled pitch;
};

// Segments are kept in time order. Going back to an earlier page or pair opens a new one, so the
// same pair can appear several times.
struct Segment { // the steps of one staff pair of one page, as they follow each other
    int page = 0;
    int pair = -1;
    Tick start = 0;
};

// Length is that of one copy, so the whole run ends at start + copies * length.
struct Section { // a run of steps the records play `copies` times in a row
    Tick start = 0;
    Tick length = 0;
    int copies = 0;
};

struct Measure {
    Tick start = 0;
    Tick end = 0;
    bool forward = false;
    int backwardTimes = 0; // 0: no backward repeat
    bool skipped = false;  // a repeated copy, played through the repeat signs
    // Positions in the writer's item list. A note held over a bar line is listed in every measure
    // it touches, and writeVoice clips it to each.
    QList<int> items;
};

// One note value: its name, dots, and length in ticks; a tuplet's member where the values of
// notation cannot make a length (a rest length of 1/3): `actual` of them in the time of `normal`.
struct Value {
    // An actual of 0 means an ordinary value; above 0 the value is a tuplet member.
    QString type;
    int dots = 0;
    Tick ticks = 0;
    Tick actual = 0;
    Tick normal = 0;
};

// Lengths in crotchets as fractions: breve 8/1 down to the 256th, 1/64.
const std::pair<const char*, std::pair<Tick, Tick>> kBases[] = {
    {"breve", {8, 1}}, {"whole", {4, 1}}, {"half", {2, 1}},  {"quarter", {1, 1}}, {"eighth", {1, 2}},
    {"16th", {1, 4}},  {"32nd", {1, 8}},  {"64th", {1, 16}}, {"128th", {1, 32}},  {"256th", {1, 64}},
};

// Every plain, dotted and double-dotted value that is a whole number of ticks, longest first, as
// piecesOf takes the first that fits. With 4 divisions an eighth is 2 ticks and dotted 3, while
// double-dotted it would be 3.5 and is left out.
std::vector<Value> valuesFor(Tick divisions) {
    std::vector<Value> values;
    for (const auto& [name, fraction] : kBases) {
        const auto [num, den] = fraction;
        // dots 0, 1, 2: x1, x3/2, x7/4
        const Tick factors[3][2] = {{1, 1}, {3, 2}, {7, 4}};
        for (int dots = 0; dots < 3; ++dots) {
            const Tick top = divisions * num * factors[dots][0];
            const Tick bottom = den * factors[dots][1];
            if (top % bottom == 0) values.push_back({QString::fromLatin1(name), dots, top / bottom});
        }
    }
    std::sort(values.begin(), values.end(), [](const Value& a, const Value& b) { return a.ticks > b.ticks; });
    return values;
}

// A length as note values tied together, longest first. What the values cannot fill ends the run as
// one tuplet member of the shortest value at least as long (a third of a crotchet: a quaver, three in
// the time of two).
QList<Value> piecesOf(Tick length, const std::vector<Value>& values, Tick divisions) {
    QList<Value> pieces;
    while (length > 0) {
        // Values are sorted from long to short, so the first one not above the length is the
        // longest that fits. With 4 divisions a length of 5 becomes a quarter (4) and a 16th (1).
        const auto fit =
            std::find_if(values.begin(), values.end(), [&](const Value& v) { return v.ticks <= length; });
        if (fit != values.end()) {
            pieces.append(*fit);
            length -= fit->ticks;
            continue;
        }
        // Reached when every value is longer than what is left. A breve is a whole number of ticks
        // at any divisions, so the rest is shorter than a breve and the loop's first pass always
        // sets type and ratio.
        Value member{QString::fromLatin1(kBases[std::size(kBases) - 1].first), 0, length};
        for (const auto& [name, fraction] : kBases) {
            const auto [num, den] = fraction;
            // The bases run from long to short, so the last one passed before this break is the
            // shortest that is still long enough. With 3 divisions and a length of 1 that is the
            // eighth: 3 * 1 over 1 * 2 gives 3 in the time of 2.
            if (divisions * num < length * den) break;
            member.type = QString::fromLatin1(name);
            // This value's ticks (divisions x num / den) over the length, in lowest terms.
            const Tick g = std::gcd(divisions * num, den * length);
            member.actual = divisions * num / g;
            member.normal = den * length / g;
        }
        pieces.append(member);
        // The member covers the whole remainder, so the run is complete.
        break;
    }
    return pieces;
}

// Holds the whole state of one export. The timeline, pages and settings are kept as references and
// must outlive it. Its methods append to the member lists, so write is meant for one call on a
// fresh Writer.
class Writer {
public:
    Writer(const PlayTimeline& timeline, const Pages& pages, const PlayerSettings& settings)
        : m_timeline(timeline), m_pages(pages), m_settings(settings) {}

    Document write(const QString& theme);

private:
    // A sixty-fourth is a sixteenth of a crotchet. With 480 divisions that is 30 ticks, so 60
    // passes (960 % 480 = 0) and 40 does not (640 % 480 = 160).
    bool onSixtyFourth(Tick t) const { return (t * 16) % m_divisions == 0; }
    // Depends on m_divisions, so it is of use only after chooseDivisions. At a tempo of 120 with 4
    // divisions, half a second is one crotchet, 4 ticks.
    Tick tickOf(double seconds) const {
        return std::llround(seconds * m_settings.tempo / 60.0 * double(m_divisions));
    }
    void chooseDivisions();
    Spelled spell(const TimedNote& n, int staff) const;
    void collectNotes();
    void findSegments();
    std::set<Tick> barTimes() const;
    void findSections(std::set<Tick>& forced);
    void makeMeasures(const std::set<Tick>& forced);
    void assignVoices();
    int fifthsAt(int segment, int staff) const;

    void writeMeasure(QXmlStreamWriter& xml, int index, int number);
    void writeAttributes(QXmlStreamWriter& xml, const Measure& m, int segment, bool first);
    void writeVoice(QXmlStreamWriter& xml, const Measure& m, int staff, int voice, bool fill);
    void writeNote(QXmlStreamWriter& xml, const Spelled* pitch, bool chord, Tick ticks, const Value& value,
                   int staff, int voice, bool tieStop, bool tieStart, bool showAccidental, int fifths,
                   bool hidden = false);

    const PlayTimeline& m_timeline;
    const Pages& m_pages;
    const PlayerSettings& m_settings;
    Tick m_divisions = 1;
    std::vector<Value> m_values;
    std::vector<Note> m_notes;
    std::vector<Item> m_items;
    std::vector<Segment> m_segments;
    std::vector<Section> m_sections;
    std::vector<Measure> m_measures;
    Tick m_end = 0;
    int m_writtenNotes = 0;
    // What the score has said so far.
    std::array<int, kStaves> m_fifths{};
    // Length of the measure that last got a time signature; -1 equals no real length, so the first
    // measure tries for one.
    Tick m_timeLength = -1;
};

// Looks for the smallest number of ticks a crotchet that makes every note and step length whole.
// Lengths of a quarter and a third of a crotchet give 4, then lcm(4, 3) = 12.
void Writer::chooseDivisions() {
    const double perSecond = m_settings.tempo / 60.0;
    Tick divisions = 1;
    auto take = [&](double seconds) {
        const double x = seconds * perSecond;
        // 0 marks that no usable number exists, and once set it stays. A length already whole at
        // the current divisions changes nothing.
        if (divisions == 0 || denominatorOf(x * double(divisions), 1) == 1) return;
        const Tick d = denominatorOf(x, 1024);
        // A length with no denominator up to 1024 gives up. Both factors are bounded, about a
        // million and 1024, so the lcm stays far inside 64 bits.
        divisions = d == 0 ? 0 : std::lcm(divisions, d);
        if (divisions > kMostDivisions) divisions = 0;
    };
    // Onsets are sums of lengths: whole lengths make them whole, without their rounding errors.
    for (const TimedNote& n : m_timeline.notes)
        take(n.length);
    for (const PlayStep& s : m_timeline.steps)
        take(s.length);
    m_divisions = divisions == 0 ? kRoundedDivisions : divisions;
    m_values = valuesFor(m_divisions);
}

// Prefers the spelling on the page: the row's label gives the letter, and the note's own sign or
// else the key sign on its row gives the alteration. The result is used only when it yields the
// key that sounds; otherwise the key is spelled by number, with flats where the staff's signature
// has them.
Spelled Writer::spell(const TimedNote& n, int staff) const {
    const auto page = m_pages.constFind(n.at.page);
    bool flats = false;
    if (n.at.known() && page != m_pages.constEnd() && n.at.row >= 0 && n.at.column >= 0) {
        const PageGrid& grid = *page;
        flats = fifthsOf(grid, n.at.staffPair * 2 + staff) < 0;
        const QString& label = grid.label(n.at.row);
        const int code = grid.code(n.at.row, n.at.column);
        if (!label.isEmpty() && QStringLiteral("ABCDEFG").contains(label.at(0)) &&
            SymbolCodes::isNote(code)) {
            const Pitch natural = Pitch::fromLabel(label);
            Spelled s;
            s.step = label.at(0);
            s.own = PageEvents::ownAccidental(code);
            const Pitch::Accidental key = PageEvents::keySign(grid.code(n.at.row, StaffGeometry::KeyColumn));
            // A sign on the note itself overrides the key sign of its row. A natural leaves alter
            // at 0.
            const Pitch::Accidental sign = s.own == Pitch::Accidental::None ? key : s.own;
            s.alter = sign == Pitch::Accidental::Sharp ? 1 : sign == Pitch::Accidental::Flat ? -1 : 0;
            // Octaves of the page begin at A, those of notation at C.
            s.octave = int(std::floor(natural.octave())) + (s.step == u'A' || s.step == u'B' ? 3 : 4);
            // Whatever the page says, the exported pitch must sound as the timeline plays it, so a
            // mismatch falls through to spelling by key.
            if (midiKeyOf(s) == n.midiKey) return s;
        }
    }
    return spelledByKey(n.midiKey, flats);
}

// Fills m_notes and m_end. Onset and end are rounded separately, so notes that meet in time also
// meet in ticks.
void Writer::collectNotes() {
    for (const TimedNote& n : m_timeline.notes) {
        const Tick on = tickOf(n.onset);
        const Tick off = tickOf(n.end());
        m_end = std::max(m_end, off);
        // A note that rounds to no length cannot be written, but its end has already counted
        // towards the end of the piece.
        if (off <= on) continue;
        // Staves alternate upper and lower, so the remainder picks the one within its pair. A note
        // without a staff goes to the upper one from middle C (60) upwards.
        const int staff = n.at.staff >= 0 ? n.at.staff % 2 : (n.midiKey >= 60 ? 0 : 1);
        m_notes.push_back({on, off, staff, spell(n, staff)});
    }
    // Steps may end after the last note; counting them keeps closing rests in the score.
    for (const PlayStep& s : m_timeline.steps)
        m_end = std::max(m_end, tickOf(s.start + s.length));

    // A part sounds a key once, while the unit gives every note a voice of its own: a key struck again
    // as it sounds ends the note before, and two struck together are one, as long as the longer.
    std::stable_sort(m_notes.begin(), m_notes.end(),
                     [](const Note& a, const Note& b) { return a.on < b.on; });
    // Maps a key to the position in kept of its latest note; positions stay valid as the vector
    // grows.
    std::map<int, size_t> lastOfKey;
    std::vector<Note> kept;
    for (const Note& n : m_notes) {
        const int key = midiKeyOf(n.pitch);
        const auto last = lastOfKey.find(key);
        // Key 60 at 0..8 struck again at 4 becomes 0..4 and a new note from 4. Two strikes at 0,
        // lasting to 4 and to 8, become one note 0..8 with the staff and spelling of the first.
        // The sort by onset is what lets a look at the latest note suffice.
        if (last != lastOfKey.end() && kept[last->second].off > n.on) {
            Note& before = kept[last->second];
            if (before.on == n.on) {
                before.off = std::max(before.off, n.off);
                continue;
            }
            before.off = n.on;
        }
        lastOfKey[key] = kept.size();
        kept.push_back(n);
    }
    m_notes = std::move(kept);
}

// Opens a segment whenever page or staff pair changes from one step to the next. A run repeated
// inside one pair therefore stays in a single segment.
void Writer::findSegments() {
    for (const PlayStep& s : m_timeline.steps) {
        if (!m_segments.empty() && m_segments.back().page == s.at.page &&
            m_segments.back().pair == s.at.staffPair)
            continue;
        m_segments.push_back({s.at.page, s.at.staffPair, tickOf(s.start)});
    }
}

// Where the bar lines of the pages fall in time: before the first step after their column.
std::set<Tick> Writer::barTimes() const {
    std::set<Tick> times;
    const QList<PlayStep>& steps = m_timeline.steps;
    for (qsizetype k = 0; k < steps.size(); ++k) {
        const SourcePosition& at = steps[k].at;
        const auto page = m_pages.constFind(at.page);
        if (!at.known() || page == m_pages.constEnd()) continue;
        // A bar line on either staff of the pair counts. Columns are clamped to the music area,
        // and a range that ends before it starts finds nothing.
        auto barIn = [&](int from, int to) { // a bar line in columns from..to of the pair
            for (int staff = at.staffPair * 2; staff < at.staffPair * 2 + 2; ++staff) {
                const StaffGeometry::Rows rows = StaffGeometry::staff(staff).compiledRows();
                for (int c = std::max(from, StaffGeometry::FirstMusicColumn);
                     c <= std::min(to, StaffGeometry::LastMusicColumn); ++c)
                    for (int row = rows.first; row <= rows.last; ++row)
                        if (page->code(row, c) == SymbolCodes::BarLine) return true;
            }
            return false;
        };
        // True for the last step before the music leaves this page or pair, and for the last step
        // of all.
        const bool last = k + 1 == steps.size() || steps[k + 1].at.page != at.page ||
                          steps[k + 1].at.staffPair != at.staffPair;
        if (last) {
            // Nothing follows on this pair, so a bar line anywhere to its right falls at the end
            // of the step.
            if (barIn(at.column, StaffGeometry::LastMusicColumn))
                times.insert(tickOf(steps[k].start + steps[k].length));
            continue;
        }
        const int next = steps[k + 1].at.column;
        // A step back in columns is a repeated section starting again.
        const bool bar = next > at.column ? barIn(at.column, next - 1)
                                          : barIn(at.column, StaffGeometry::LastMusicColumn) ||
                                                barIn(StaffGeometry::FirstMusicColumn, next - 1);
        if (bar) times.insert(tickOf(steps[k + 1].start));
    }
    return times;
}

// Finds runs of steps that follow each other with the same places and lengths, so they can be
// written once between repeat signs. Accepted runs go to m_sections, and the borders of all their
// copies go to forced so that measures begin there. Needs the notes from collectNotes.
void Writer::findSections(std::set<Tick>& forced) {
    const QList<PlayStep>& steps = m_timeline.steps;
    // Packs a place into one number for the hash. Places stay distinct while the staff pair is
    // below 2, the staff below 4, the column below 64 and the row below 128.
    auto key = [](const SourcePosition& p) {
        return ((((qint64(p.page) * 2 + p.staffPair) * 4 + p.staff) * 64 + p.column) * 128) + p.row;
    };
    // The next step at the same place, for every step.
    std::vector<qsizetype> next(steps.size(), -1);
    QHash<qint64, qsizetype> later;
    // Going backwards, the hash holds for each place the nearest later step, which is what next
    // needs.
    for (qsizetype k = steps.size() - 1; k >= 0; --k) {
        if (!steps[k].at.known()) continue;
        const qint64 at = key(steps[k].at);
        next[k] = later.value(at, -1);
        later.insert(at, k);
    }
    // Compares two runs by place and by length in ticks; a run reaching past the last step does
    // not match.
    auto sameSteps = [&](qsizetype a, qsizetype b, qsizetype length) {
        if (b + length > steps.size()) return false;
        for (qsizetype m = 0; m < length; ++m)
            if (!(steps[a + m].at == steps[b + m].at) ||
                tickOf(steps[a + m].length) != tickOf(steps[b + m].length))
                return false;
        return true;
    };
    // The notes that begin in a stretch, with onsets relative to its start and in sorted order, so
    // that two copies can be compared directly.
    auto notesIn = [&](Tick from, Tick to) {
        std::vector<std::tuple<Tick, Tick, int, int>> found;
        for (const Note& n : m_notes)
            if (n.on >= from && n.on < to)
                found.emplace_back(n.on - from, n.off - n.on, n.staff, midiKeyOf(n.pitch));
        std::sort(found.begin(), found.end());
        return found;
    };
    // Whether a note sounds across the time; one that ends or begins exactly there does not count.
    auto crossed = [&](Tick at) {
        return std::any_of(m_notes.begin(), m_notes.end(),
                           [&](const Note& n) { return n.on < at && n.off > at; });
    };
    qsizetype i = 0;
    while (i < steps.size()) {
        const qsizetype j = next[i];
        // Only the nearest return to the same place is tried. If the steps up to it are not played
        // again from there, the search moves on by one step.
        if (j < 0 || !sameSteps(i, j, j - i)) {
            ++i;
            continue;
        }
        const qsizetype length = j - i;
        int copies = 2;
        // Steps A B A B A B C give a length of 2 and 3 copies, and the search goes on at C.
        while (sameSteps(i, i + copies * length, length))
            ++copies;
        Section section{tickOf(steps[i].start), tickOf(steps[j].start) - tickOf(steps[i].start), copies};
        // Matching steps are not enough. The borders must lie on whole sixty-fourths, or write
        // would drop them as bar lines, no note may sound across a border, and each copy must hold
        // the same notes. Otherwise the run is written out in full.
        bool alike = section.length > 0 && onSixtyFourth(section.start) && onSixtyFourth(section.length);
        const auto first = notesIn(section.start, section.start + section.length);
        for (int c = 0; alike && c <= copies; ++c)
            alike = !crossed(section.start + c * section.length);
        for (int c = 1; alike && c < copies; ++c)
            alike = notesIn(section.start + c * section.length, section.start + (c + 1) * section.length) ==
                    first;
        if (alike) {
            m_sections.push_back(section);
            for (int c = 0; c <= copies; ++c)
                forced.insert(section.start + c * section.length);
        }
        // The run is passed over even when it was refused, so no repeat is looked for from inside
        // it.
        i += copies * length;
    }
}

Measure measure(Tick start, Tick end) {
    Measure m;
    m.start = start;
    m.end = end;
    return m;
}

// Cuts each stretch between two forced times into measures of four crotchets, the last one shorter
// if need be. With 4 divisions, bounds 0 and 40 give 0..16, 16..32 and 32..40.
void Writer::makeMeasures(const std::set<Tick>& forced) {
    const Tick bar = 4 * m_divisions;
    std::vector<Tick> bounds(forced.begin(), forced.end());
    for (size_t b = 0; b + 1 < bounds.size(); ++b)
        for (Tick start = bounds[b]; start < bounds[b + 1]; start += bar)
            m_measures.push_back(measure(start, std::min(start + bar, bounds[b + 1])));
    // A piece without any length has one bound only; it still gets one empty bar.
    if (m_measures.empty()) m_measures.push_back(measure(0, bar));
    // With start 0, length 16 and 3 copies, the measure from 0 opens the repeat, the one ending at
    // 16 closes it with 3 playings, and those from 16 up to 48 are skipped. The exact comparisons
    // work because the borders were forced.
    for (const Section& s : m_sections) {
        const Tick firstEnd = s.start + s.length;
        const Tick lastEnd = s.start + s.copies * s.length;
        for (Measure& m : m_measures) {
            if (m.start == s.start) m.forward = true;
            if (m.end == firstEnd) m.backwardTimes = s.copies;
            if (m.start >= firstEnd && m.start < lastEnd) m.skipped = true;
        }
    }
}

// Turns m_notes into items with a voice and lists each item in its measures. The sort puts notes
// of one staff that start and end together side by side, which the chord search relies on.
void Writer::assignVoices() {
    std::sort(m_notes.begin(), m_notes.end(), [](const Note& a, const Note& b) {
        if (a.on != b.on) return a.on < b.on;
        if (a.off != b.off) return a.off < b.off;
        if (a.staff != b.staff) return a.staff < b.staff;
        return midiKeyOf(a.pitch) < midiKeyOf(b.pitch);
    });
    // A voice of its own for each chord that another one outlasts, as long as a staff has voices to
    // spare; then the first voice, where it makes tied chords with what sounds there (never of its own
    // keys: a key sounds once).
    std::array<std::vector<Tick>, kStaves> voiceEnds;
    // In one staff, 0..4 takes voice 0 and 0..8, sorted after it, finds that busy and takes voice
    // 1; a note at 4 gets voice 0 again. With all four voices busy the chord joins voice 0, where
    // writeVoice cuts the overlap into tied chords.
    for (size_t n = 0; n < m_notes.size();) {
        size_t last = n + 1; // the chord: notes of one staff that start and end together
        while (last < m_notes.size() && m_notes[last].on == m_notes[n].on &&
               m_notes[last].off == m_notes[n].off && m_notes[last].staff == m_notes[n].staff)
            ++last;
        std::vector<Tick>& ends = voiceEnds[size_t(m_notes[n].staff)];
        size_t chosen = 0;
        while (chosen < ends.size() && ends[chosen] > m_notes[n].on)
            ++chosen;
        if (chosen == size_t(kVoicesPerStaff)) chosen = 0;
        if (chosen == ends.size()) ends.push_back(0);
        // The maximum matters when voice 0 is shared: a short chord added to it must not make it
        // look free while a longer one still sounds.
        ends[chosen] = std::max(ends[chosen], m_notes[n].off);
        for (size_t k = n; k < last; ++k)
            m_items.push_back(
                {m_notes[k].on, m_notes[k].off, m_notes[k].staff, int(chosen), m_notes[k].pitch});
        n = last;
    }
    for (size_t k = 0; k < m_items.size(); ++k) {
        const Item& item = m_items[k];
        // Finds the first measure that starts after the note and steps back one, to the measure
        // the note begins in.
        auto m = std::upper_bound(m_measures.begin(), m_measures.end(), item.on,
                                  [](Tick t, const Measure& x) { return t < x.start; });
        if (m != m_measures.begin()) --m;
        // A note of a repeated copy is heard through the repeat signs, not written.
        if (!m->skipped) ++m_writtenNotes;
        for (; m != m_measures.end() && m->start < item.off; ++m)
            m->items.append(int(k));
    }
}

// The signature of a staff at a segment, as fifths. Where the page is not at hand the last written
// key is returned, so no key change is reported there.
int Writer::fifthsAt(int segment, int staff) const {
    if (segment < 0) return 0;
    const Segment& s = m_segments[size_t(segment)];
    const auto page = m_pages.constFind(s.page);
    if (page == m_pages.constEnd() || s.pair < 0) return m_fifths[size_t(staff)];
    return fifthsOf(*page, s.pair * 2 + staff);
}

// Runs the analysis in its needed order, then writes the XML in one pass. Divisions come first
// because every tick depends on them, sections need the notes, and voices need the finished
// measures.
Document Writer::write(const QString& theme) {
    chooseDivisions();
    collectNotes();
    findSegments();
    std::set<Tick> forced = barTimes();
    forced.insert(0);
    for (const Segment& s : m_segments)
        forced.insert(s.start);
    findSections(forced);
    // The end is the last bound, and the filter below keeps it even between two sixty-fourths;
    // without it the music after the last bar line would belong to no measure.
    forced.insert(m_end);
    // A notation program rounds a measure to whole sixty-fourth notes: a bar line at a time between them
    // (after a rest of a third of a crotchet) would move every later note.
    for (auto it = forced.begin(); it != forced.end();)
        it = *it > m_end || (*it != m_end && !onSixtyFourth(*it)) ? forced.erase(it) : std::next(it);
    makeMeasures(forced);
    assignVoices();

    Document document;
    QXmlStreamWriter xml(&document.xml);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDTD(
        QStringLiteral("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                       "\"http://www.musicxml.org/dtds/partwise.dtd\">"));
    xml.writeStartElement(QStringLiteral("score-partwise"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("4.0"));
    xml.writeStartElement(QStringLiteral("work"));
    xml.writeTextElement(QStringLiteral("work-title"), theme);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("identification"));
    xml.writeStartElement(QStringLiteral("encoding"));
    xml.writeTextElement(QStringLiteral("software"), QStringLiteral("Cantorix"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("part-list"));
    xml.writeStartElement(QStringLiteral("score-part"));
    // P1 ties this entry to the part element that holds the measures, and P1-I1 ties the
    // instrument's name to its MIDI settings, so each pair of ids must stay equal.
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("P1"));
    xml.writeTextElement(QStringLiteral("part-name"), theme);
    xml.writeStartElement(QStringLiteral("score-instrument"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("P1-I1"));
    xml.writeTextElement(QStringLiteral("instrument-name"), QStringLiteral("Square lead"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("midi-instrument"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("P1-I1"));
    xml.writeTextElement(QStringLiteral("midi-channel"), QStringLiteral("1"));
    xml.writeTextElement(QStringLiteral("midi-program"), QString::number(kSquareLeadProgram));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("part"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("P1"));
    // Counts only the measures written, so the numbers run on without a hole where copies are
    // skipped. The first measure is never skipped, as a skipped one starts after a whole section.
    int number = 0;
    for (size_t m = 0; m < m_measures.size(); ++m)
        if (!m_measures[m].skipped) writeMeasure(xml, int(m), ++number);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    document.notes = m_writtenNotes;
    document.measures = number;
    return document;
}

// Writes one measure: layout break, opening repeat, attributes, the tempo in the first measure,
// the voices and the closing repeat. writeAttributes has to come before the voices because it sets
// the key that they check accidentals against.
void Writer::writeMeasure(QXmlStreamWriter& xml, int index, int number) {
    const Measure& m = m_measures[size_t(index)];
    xml.writeStartElement(QStringLiteral("measure"));
    xml.writeAttribute(QStringLiteral("number"), QString::number(number));
    // The segment the measure begins in, and whether it begins it.
    int segment = -1;
    bool opens = false;
    // Segments are in time order, so the last one that starts no later than the measure wins.
    for (size_t s = 0; s < m_segments.size() && m_segments[s].start <= m.start; ++s) {
        segment = int(s);
        opens = m_segments[s].start == m.start;
    }
    if (opens && number > 1) {
        const bool newPage =
            segment > 0 && m_segments[size_t(segment - 1)].page != m_segments[size_t(segment)].page;
        // QXmlStreamWriter lets attributes follow an empty element, so the attribute written next
        // belongs to print.
        xml.writeEmptyElement(QStringLiteral("print"));
        xml.writeAttribute(newPage ? QStringLiteral("new-page") : QStringLiteral("new-system"),
                           QStringLiteral("yes"));
    }
    if (m.forward) {
        xml.writeStartElement(QStringLiteral("barline"));
        xml.writeAttribute(QStringLiteral("location"), QStringLiteral("left"));
        xml.writeTextElement(QStringLiteral("bar-style"), QStringLiteral("heavy-light"));
        xml.writeEmptyElement(QStringLiteral("repeat"));
        xml.writeAttribute(QStringLiteral("direction"), QStringLiteral("forward"));
        xml.writeEndElement();
    }
    writeAttributes(xml, m, segment, number == 1);
    if (number == 1) {
        const QString tempo = QString::number(m_settings.tempo, 'g', 10);
        xml.writeStartElement(QStringLiteral("direction"));
        xml.writeAttribute(QStringLiteral("placement"), QStringLiteral("above"));
        xml.writeStartElement(QStringLiteral("direction-type"));
        // The metronome mark is what is shown on the page, while the sound element below sets the
        // tempo for playback.
        xml.writeStartElement(QStringLiteral("metronome"));
        xml.writeTextElement(QStringLiteral("beat-unit"), QStringLiteral("quarter"));
        xml.writeTextElement(QStringLiteral("per-minute"), tempo);
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeTextElement(QStringLiteral("staff"), QStringLiteral("1"));
        xml.writeEmptyElement(QStringLiteral("sound"));
        xml.writeAttribute(QStringLiteral("tempo"), tempo);
        xml.writeEndElement();
    }
    bool first = true;
    for (int staff = 0; staff < kStaves; ++staff) {
        // The highest voice used in this measure decides how many are written, and at least one
        // is, so a silent staff still gets its rest.
        int voices = 1;
        for (int k : m.items)
            if (m_items[size_t(k)].staff == staff) voices = std::max(voices, m_items[size_t(k)].voice + 1);
        for (int voice = 0; voice < voices; ++voice) {
            // Each voice runs to the end of the measure, so the next one must first go back by its
            // whole length. The very first voice already stands at the start.
            if (!first) {
                xml.writeStartElement(QStringLiteral("backup"));
                xml.writeTextElement(QStringLiteral("duration"), QString::number(m.end - m.start));
                xml.writeEndElement();
            }
            first = false;
            writeVoice(xml, m, staff, voice, voice == 0);
        }
    }
    if (m.backwardTimes > 0) {
        xml.writeStartElement(QStringLiteral("barline"));
        xml.writeAttribute(QStringLiteral("location"), QStringLiteral("right"));
        xml.writeTextElement(QStringLiteral("bar-style"), QStringLiteral("light-heavy"));
        xml.writeEmptyElement(QStringLiteral("repeat"));
        xml.writeAttribute(QStringLiteral("direction"), QStringLiteral("backward"));
        // A backward repeat without this attribute means two playings, so only other counts are
        // stated.
        if (m.backwardTimes != 2)
            xml.writeAttribute(QStringLiteral("times"), QString::number(m.backwardTimes));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Writes only what has changed since the last measure, and nothing at all when nothing has.
// Divisions, staves and clefs are stated once, in the first measure. The order of the elements is
// the one MusicXML prescribes.
void Writer::writeAttributes(QXmlStreamWriter& xml, const Measure& m, int segment, bool first) {
    std::array<int, kStaves> fifths{fifthsAt(segment, 0), fifthsAt(segment, 1)};
    const bool keyChanged = first || fifths != m_fifths;
    // A time signature says how long the measure is, where that can be said in whole beats.
    const Tick length = m.end - m.start;
    int beats = 0, beatType = 0;
    if (length != m_timeLength) {
        // Tries crotchets first, then shorter beats. With 4 divisions a length of 16 is 4/4; a
        // length of 6 fails for 4 (24 % 16 = 8) and gives 48 / 16 = 3 for 8, so 3/8.
        for (int type = 4; type <= 64 && beats == 0; type *= 2)
            if ((length * type) % (4 * m_divisions) == 0) {
                beats = int(length * type / (4 * m_divisions));
                beatType = type;
            }
    }
    // A length that even sixty-fourths cannot state leaves beats at 0: no signature is written and
    // m_timeLength keeps its value.
    const bool timeChanged = beats > 0;
    if (!first && !keyChanged && !timeChanged) return;
    xml.writeStartElement(QStringLiteral("attributes"));
    if (first) xml.writeTextElement(QStringLiteral("divisions"), QString::number(m_divisions));
    if (keyChanged) {
        for (int staff = 0; staff < kStaves; ++staff) {
            // When both staves share a key, one element without a staff number covers them;
            // otherwise each staff gets its own numbered one.
            if (staff == 1 && fifths[0] == fifths[1]) break;
            xml.writeStartElement(QStringLiteral("key"));
            if (fifths[0] != fifths[1])
                xml.writeAttribute(QStringLiteral("number"), QString::number(staff + 1));
            xml.writeTextElement(QStringLiteral("fifths"), QString::number(fifths[size_t(staff)]));
            xml.writeEndElement();
        }
        m_fifths = fifths;
    }
    if (timeChanged) {
        xml.writeStartElement(QStringLiteral("time"));
        xml.writeTextElement(QStringLiteral("beats"), QString::number(beats));
        xml.writeTextElement(QStringLiteral("beat-type"), QString::number(beatType));
        xml.writeEndElement();
        m_timeLength = length;
    }
    if (first) {
        xml.writeTextElement(QStringLiteral("staves"), QString::number(kStaves));
        const std::pair<const char*, const char*> clefs[] = {{"G", "2"}, {"F", "4"}};
        for (int staff = 0; staff < kStaves; ++staff) {
            xml.writeStartElement(QStringLiteral("clef"));
            xml.writeAttribute(QStringLiteral("number"), QString::number(staff + 1));
            xml.writeTextElement(QStringLiteral("sign"), QString::fromLatin1(clefs[staff].first));
            xml.writeTextElement(QStringLiteral("line"), QString::fromLatin1(clefs[staff].second));
            xml.writeEndElement();
        }
    }
    xml.writeEndElement();
}

// Writes one voice of one staff from the start of the measure to its end, so that the backup in
// writeMeasure can rely on the full length. With fill set, gaps become visible rests; other voices
// skip over them.
void Writer::writeVoice(QXmlStreamWriter& xml, const Measure& m, int staff, int voice, bool fill) {
    const int fifths = m_fifths[size_t(staff)];
    QList<const Item*> items;
    bool staffSounds = false;
    for (int k : m.items) {
        const Item& item = m_items[size_t(k)];
        if (item.staff != staff) continue;
        staffSounds = true;
        if (item.voice == voice) items.append(&item);
    }
    // Without notes on the staff writeMeasure asks for voice 0 only, so this single rest stands
    // for the whole staff.
    if (!staffSounds) {
        xml.writeStartElement(QStringLiteral("note"));
        xml.writeEmptyElement(QStringLiteral("rest"));
        xml.writeAttribute(QStringLiteral("measure"), QStringLiteral("yes"));
        xml.writeTextElement(QStringLiteral("duration"), QString::number(m.end - m.start));
        xml.writeTextElement(QStringLiteral("voice"), QString::number(staff * kVoicesPerStaff + voice + 1));
        xml.writeTextElement(QStringLiteral("staff"), QString::number(staff + 1));
        xml.writeEndElement();
        return;
    }
    // The time up to which this voice has been written; gap and the chord loop move it on.
    Tick cursor = m.start;
    // Brings the voice from cursor up to a time. It does nothing when the voice is already there,
    // so it can be called before every chord.
    auto gap = [&](Tick until) {
        if (until <= cursor) return;
        const QList<Value> pieces = piecesOf(until - cursor, m_values, m_divisions);
        // A notation program fills a gap of a voice with rests of its own, which no tuplet can be.
        const bool tuplet =
            std::any_of(pieces.begin(), pieces.end(), [](const Value& v) { return v.actual > 0; });
        // Outside the first voice, rests are written only where a tuplet is needed, and those are
        // hidden.
        if (fill || tuplet) {
            for (const Value& v : pieces)
                writeNote(xml, nullptr, false, v.ticks, v, staff, voice, false, false, false, fifths, !fill);
        } else {
            xml.writeStartElement(QStringLiteral("forward"));
            xml.writeTextElement(QStringLiteral("duration"), QString::number(until - cursor));
            xml.writeTextElement(QStringLiteral("voice"),
                                 QString::number(staff * kVoicesPerStaff + voice + 1));
            xml.writeTextElement(QStringLiteral("staff"), QString::number(staff + 1));
            xml.writeEndElement();
        }
        cursor = until;
    };
    // Notes at 0..8 and 4..12 in a measure 0..16 give the cuts 0, 4, 8, 12 and 16: the first note
    // alone, both as a chord, the second alone, then silence. Both ends of the measure are always
    // in the set, so std::next below is valid.
    std::set<Tick> cuts{m.start, m.end};
    for (const Item* item : items) {
        cuts.insert(std::max(item->on, m.start));
        cuts.insert(std::min(item->off, m.end));
    }
    for (auto cut = cuts.begin(); std::next(cut) != cuts.end(); ++cut) {
        const Tick from = *cut;
        const Tick to = *std::next(cut);
        QList<const Item*> chord;
        // Every start and end is a cut, so a note sounds through the whole slice or not at all.
        for (const Item* item : items)
            if (item->on <= from && item->off >= to) chord.append(item);
        // Empty slices are left to the next call of gap, which joins neighbouring ones into one
        // rest or skip.
        if (chord.isEmpty()) continue;
        std::stable_sort(chord.begin(), chord.end(), [](const Item* a, const Item* b) {
            return midiKeyOf(a->pitch) < midiKeyOf(b->pitch);
        });
        gap(from);
        const QList<Value> pieces = piecesOf(to - from, m_values, m_divisions);
        for (qsizetype p = 0; p < pieces.size(); ++p)
            for (qsizetype k = 0; k < chord.size(); ++k) {
                // A piece is tied back if an earlier piece of the same note exists, in this slice,
                // an earlier one or the measure before, and tied on likewise. An accidental is
                // shown only on a note's first piece.
                const bool tieStop = p > 0 || chord[k]->on < from;
                const bool tieStart = p + 1 < pieces.size() || chord[k]->off > to;
                writeNote(xml, &chord[k]->pitch, k > 0, pieces[p].ticks, pieces[p], staff, voice, tieStop,
                          tieStart, !tieStop, fifths);
            }
        cursor = to;
    }
    gap(m.end);
}

// Writes a single note, or a rest when pitch is null. The child elements must keep this order,
// which MusicXML fixes. With chord set, the note sounds together with the one written before it
// and does not move the time on.
void Writer::writeNote(QXmlStreamWriter& xml, const Spelled* pitch, bool chord, Tick ticks,
                       const Value& value, int staff, int voice, bool tieStop, bool tieStart,
                       bool showAccidental, int fifths, bool hidden) {
    xml.writeStartElement(QStringLiteral("note"));
    if (hidden) xml.writeAttribute(QStringLiteral("print-object"), QStringLiteral("no"));
    if (chord) xml.writeEmptyElement(QStringLiteral("chord"));
    if (pitch) {
        xml.writeStartElement(QStringLiteral("pitch"));
        xml.writeTextElement(QStringLiteral("step"), QString(pitch->step));
        if (pitch->alter != 0) xml.writeTextElement(QStringLiteral("alter"), QString::number(pitch->alter));
        xml.writeTextElement(QStringLiteral("octave"), QString::number(pitch->octave));
        xml.writeEndElement();
    } else {
        xml.writeEmptyElement(QStringLiteral("rest"));
    }
    // The true length in ticks, for a tuplet member too; type, dots and ratio only say how it
    // looks.
    xml.writeTextElement(QStringLiteral("duration"), QString::number(ticks));
    auto tie = [&](const QString& type) {
        xml.writeEmptyElement(QStringLiteral("tie"));
        xml.writeAttribute(QStringLiteral("type"), type);
    };
    if (tieStop) tie(QStringLiteral("stop"));
    if (tieStart) tie(QStringLiteral("start"));
    xml.writeTextElement(QStringLiteral("voice"), QString::number(staff * kVoicesPerStaff + voice + 1));
    xml.writeTextElement(QStringLiteral("type"), value.type);
    for (int d = 0; d < value.dots; ++d)
        xml.writeEmptyElement(QStringLiteral("dot"));
    if (pitch && showAccidental) {
        // The page's own sign, or one the key signature does not give.
        Pitch::Accidental shown = pitch->own;
        // In a key of one sharp, an F with alter 0 differs from the key's 1 and gets a natural
        // sign, while an F sharp needs none.
        if (shown == Pitch::Accidental::None && pitch->alter != keyAlter(fifths, pitch->step))
            shown = pitch->alter > 0   ? Pitch::Accidental::Sharp
                    : pitch->alter < 0 ? Pitch::Accidental::Flat
                                       : Pitch::Accidental::Natural;
        if (shown != Pitch::Accidental::None)
            xml.writeTextElement(QStringLiteral("accidental"),
                                 shown == Pitch::Accidental::Sharp  ? QStringLiteral("sharp")
                                 : shown == Pitch::Accidental::Flat ? QStringLiteral("flat")
                                                                    : QStringLiteral("natural"));
    }
    // A third of a crotchet is an eighth with 3 actual notes in the time of 2 normal ones.
    if (value.actual > 0) {
        xml.writeStartElement(QStringLiteral("time-modification"));
        xml.writeTextElement(QStringLiteral("actual-notes"), QString::number(value.actual));
        xml.writeTextElement(QStringLiteral("normal-notes"), QString::number(value.normal));
        xml.writeEndElement();
    }
    xml.writeTextElement(QStringLiteral("staff"), QString::number(staff + 1));
    // The tie elements above concern the sound; these draw the curves, so both are written for the
    // same ends.
    if (pitch && (tieStop || tieStart)) {
        xml.writeStartElement(QStringLiteral("notations"));
        if (tieStop) {
            xml.writeEmptyElement(QStringLiteral("tied"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("stop"));
        }
        if (tieStart) {
            xml.writeEmptyElement(QStringLiteral("tied"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("start"));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

// Each call gets its own Writer, so nothing carries over from one score to the next.
Document documentOf(const PlayTimeline& timeline, const Pages& pages, const PlayerSettings& settings,
                    const QString& theme) {
    return Writer(timeline, pages, settings).write(theme);
}

// Keeps the page numbers as keys, since the writer looks a page up by the number in a note's or
// step's position.
Pages pagesOf(const QMap<int, QString>& pageTexts) {
    Pages pages;
    for (auto it = pageTexts.constBegin(); it != pageTexts.constEnd(); ++it)
        pages.insert(it.key(), CompileDriver::readCompilePage(it.value()));
    return pages;
}

} // namespace MusicXmlExport
