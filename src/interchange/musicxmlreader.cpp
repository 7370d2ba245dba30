/*
 * Turns MusicXML text, plain or zipped, into a score model with notes, keys, times and tempos on
 * one tick scale. A first pass over the bytes finds a tick fine enough for the divisions of the
 * parts; a second collects measures per part, with onsets counted from each measure's start.
 * Building then settles the order of play from the first part, lays the measures end to end with
 * repeats written out, and joins tied notes. Divisions, transposition and an open ending carry
 * over from measure to measure, so a part's measures must be read in document order. Faults are
 * thrown as Failure; the zip path unpacks the score and hands it to the plain one.
 */
#include "interchange/musicxmlreader.h"

#include "shell/failure.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include "shell/lazylibrary.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

namespace MusicXmlReader {

namespace {

// The position is where the reader stands when the fault is noticed, which is often just past the
// element at fault.
[[noreturn]] void fault(const QXmlStreamReader& xml, const QString& what) {
    throw Failure(FaultNumber, QStringLiteral("MusicXML fault at line %1, column %2: %3")
                                   .arg(xml.lineNumber())
                                   .arg(xml.columnNumber())
                                   .arg(what));
}

// Stored by note() with onset and length already scaled to ticks. Key and spelling are as sounded,
// after the part's transposition. The middle piece of a long tie has both tieStop and tieStart
// set.
struct MeasureNote {
    qint64 onset = 0; // in the measure, in the part's divisions at the time
    qint64 length = 0;
    int key = 60;
    Score::Spelling spelled;
    int voice = 1;
    bool tieStart = false;
    bool tieStop = false;
    bool drums = false;
};

struct Measure {
    qint64 length = 0;        // ticks of the common division
    QList<MeasureNote> notes; // onsets and lengths in ticks
    bool forward = false;
    bool backward = false;
    // Passes in all, the first included. It matters only where backward is set.
    int times = 2;
    // Pass numbers, so an ending marked "1,2" is played on passes 1 and 2. Empty means the measure
    // is played on every pass.
    QList<int> endings; // the ending this measure lies in, if any
    std::optional<Score::Key> key;
    std::optional<Score::Time> time;
    QList<std::pair<qint64, double>> tempos; // in the measure
};

// Measures are matched between parts by their index in this list, not by their printed numbers.
struct PartData {
    QString id;
    QString name;
    QList<Measure> measures;
    bool drums = false;
};

// Durations in the common division: each part's divisions scaled up to it.
struct Scale {
    // The product comes before the division so that no fraction is lost early: with common 12 and
    // divisions 4, a duration of 3 gives 3 * 12 / 4 = 9 ticks. The result is exact when divisions
    // divides common, and is cut down to a whole tick otherwise.
    qint64 common = 1;
    qint64 divisions = 1;
    qint64 ticks(qint64 duration) const { return duration * common / std::max<qint64>(1, divisions); }
};

// Takes the least common multiple of the divisions found anywhere in the text, so 4 and 6 give 12
// ticks to the crotchet. It needs its own pass, since a later part may bring a division that the
// earlier ones must already be scaled to.
qint64 commonDivision(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    qint64 common = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"divisions") {
            const qint64 d = xml.readElementText().trimmed().toLongLong();
            if (d > 0 && d < 100000) {
                // A division that would push the result past 1000000 is passed over and the
                // multiple so far is kept. Durations in that division are then rounded down by
                // Scale::ticks.
                const qint64 l = std::lcm(common, d);
                if (l <= 1000000) common = l;
            }
        }
    }
    return std::max<qint64>(common, 1);
}

class Reader {
public:
    // The bytes are parsed twice: m_common is complete before m_xml reads its first element.
    explicit Reader(const QByteArray& bytes) : m_xml(bytes), m_common(commonDivision(bytes)) {}

    Score::Model read();

private:
    void partList();
    void measureContent(PartData& part, Measure& measure, const QString& end);
    void note(PartData& part, Measure& measure, qint64& position, qint64& lastOnset);
    void barline(Measure& measure, bool& endingOpen, QList<int>& ending);
    void direction(Measure& measure, qint64 position);
    qint64 number(const QString& text);
    PartData& partOf(const QString& id);
    Score::Model build();

    QXmlStreamReader m_xml;
    qint64 m_common;
    QString m_title;
    QList<PartData> m_parts;
    // A part's divisions stay in force until its next <divisions>, so they are kept here and not
    // in the measure.
    std::map<QString, Scale> m_scales;
    std::map<QString, int> m_chromatic, m_diatonic;           // <transpose> of each part
    std::map<QString, std::pair<bool, QList<int>>> m_endings; // the ending open in each part
    int m_graces = 0;
};

// Fractions are rounded to the nearest whole, so "2.5" gives 3. Empty text, text that is no
// number, negative values and values above 1e9 end the read with a fault.
qint64 Reader::number(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || v < 0 || v > 1e9) fault(m_xml, QStringLiteral("\"%1\" is no duration").arg(text.trimmed()));
    return qint64(v + 0.5);
}

// Looks the part up by id and adds it if it is new, so a part missing from the part list is still
// read. Adding can move the list's storage: a reference got earlier must not be used after a call
// that may append.
PartData& Reader::partOf(const QString& id) {
    for (PartData& p : m_parts)
        if (p.id == id) return p;
    m_parts.append(PartData{id, QString(), {}, false});
    return m_parts.last();
}

void Reader::partList() {
    QString id;
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == u"score-part") {
            id = m_xml.attributes().value(QLatin1String("id")).toString();
            PartData& part = partOf(id);
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"part-name") {
                    part.name = m_xml.readElementText().trimmed();
                } else if (m_xml.name() == u"midi-instrument") {
                    while (m_xml.readNextStartElement()) {
                        if (m_xml.name() == u"midi-channel" && m_xml.readElementText().trimmed() == u"10")
                            part.drums = true;
                        else
                            m_xml.skipCurrentElement();
                    }
                } else {
                    m_xml.skipCurrentElement();
                }
            }
        } else {
            m_xml.skipCurrentElement();
        }
    }
}

// Reads one <note> to its end and moves the measure's time. The children are gathered first and
// judged afterwards, because what the duration means depends on whether chord, grace, cue or rest
// was among them.
void Reader::note(PartData& part, Measure& measure, qint64& position, qint64& lastOnset) {
    const Scale& scale = m_scales[part.id];
    MeasureNote n;
    bool chord = false, rest = false, grace = false, cue = false, pitched = false;
    qint64 duration = 0;
    while (m_xml.readNextStartElement()) {
        const auto name = m_xml.name();
        if (name == u"chord") {
            chord = true;
            m_xml.skipCurrentElement();
        } else if (name == u"grace") {
            grace = true;
            m_xml.skipCurrentElement();
        } else if (name == u"cue") {
            cue = true;
            m_xml.skipCurrentElement();
        } else if (name == u"rest") {
            rest = true;
            m_xml.skipCurrentElement();
        } else if (name == u"pitch" || name == u"unpitched") {
            const bool unpitched = name == u"unpitched";
            pitched = true;
            n.drums = unpitched || part.drums;
            QString step;
            double alter = 0;
            int octave = 4;
            while (m_xml.readNextStartElement()) {
                const auto p = m_xml.name();
                if (p == u"step" || p == u"display-step")
                    step = m_xml.readElementText().trimmed();
                else if (p == u"alter")
                    alter = m_xml.readElementText().trimmed().toDouble();
                else if (p == u"octave" || p == u"display-octave")
                    octave = m_xml.readElementText().trimmed().toInt();
                else
                    m_xml.skipCurrentElement();
            }
            // The check follows the loop because step and octave are separate children. A missing
            // step leaves the string empty and faults here; a missing octave keeps the default 4.
            if (step.size() != 1 || step.at(0) < u'A' || step.at(0) > u'G' || octave < -1 || octave > 9)
                fault(m_xml, QStringLiteral("a pitch without a step A to G and an octave"));
            // Quarter-tone alters are rounded away from zero, 0.5 to 1 and -0.5 to -1, and
            // anything beyond a double sharp or double flat is held at 2 or -2.
            n.spelled = {char(step.at(0).toLatin1()), std::clamp(int(std::lround(alter)), -2, 2), octave};
        } else if (name == u"duration") {
            duration = number(m_xml.readElementText());
        } else if (name == u"voice") {
            // Voices count from 1; text that is no number reads as 0 and becomes voice 1.
            n.voice = std::max(1, m_xml.readElementText().trimmed().toInt());
        } else if (name == u"tie") {
            const auto type = m_xml.attributes().value(QLatin1String("type"));
            if (type == u"start") n.tieStart = true;
            if (type == u"stop") n.tieStop = true;
            m_xml.skipCurrentElement();
        } else {
            m_xml.skipCurrentElement();
        }
    }
    // Grace notes are counted and dropped before the time is touched, so they neither move the
    // position nor become the onset of a following chord note.
    if (grace) {
        ++m_graces;
        return;
    }
    // A chord note starts with the note before it and does not advance the time. For a triad of
    // crotchets at 12 ticks, the first note moves the position to 12 and the other two still get
    // onset 0.
    const qint64 onset = chord ? lastOnset : position;
    if (!chord) {
        lastOnset = position;
        position += scale.ticks(duration);
    }
    // Rests and cue notes leave here, after the position has moved: they take up their time but
    // sound nothing.
    if (rest || cue || !pitched) return;
    n.onset = onset;
    n.length = scale.ticks(duration);
    // The part sounds its transposition: the spelling moves by its steps, the key by its semitones.
    const int chromatic = m_chromatic[part.id], diatonic = m_diatonic[part.id];
    const int written = Score::keyOf(n.spelled);
    if (chromatic || diatonic) {
        // Counts letter steps from C of octave -1, with C as 0 and B as 6 in each octave. For a
        // part with chromatic -2 and diatonic -1, a written C4 gives 0 + 35 - 1 = 34, which is
        // letter B (34 % 7 = 6) in octave 34 / 7 - 1 = 3.
        const int steps = (n.spelled.letter - 'C' + 7) % 7 + 7 * (n.spelled.octave + 1) + diatonic;
        static const char kLetters[] = "CDEFGAB";
        static const int kNaturals[] = {0, 2, 4, 5, 7, 9, 11};
        Score::Spelling s;
        s.letter = kLetters[((steps % 7) + 7) % 7];
        s.octave = steps / 7 - 1;
        const int natural = 12 * (s.octave + 1) + kNaturals[((steps % 7) + 7) % 7];
        // The alter takes up whatever the moved letter leaves over, so the spelling still names
        // the sounding key. In the example above the natural B3 is 59 and the sounding key 60 - 2
        // = 58, so the alter is -1: B flat.
        s.alter = written + chromatic - natural;
        n.spelled = s;
    }
    n.key = written + chromatic;
    measure.notes.append(n);
}

// Reads one <barline>. The ending state belongs to the part and outlives the measure, since an
// ending may start at one bar line and stop several measures later.
void Reader::barline(Measure& measure, bool& endingOpen, QList<int>& ending) {
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == u"repeat") {
            const auto dir = m_xml.attributes().value(QLatin1String("direction"));
            if (dir == u"forward") measure.forward = true;
            if (dir == u"backward") {
                measure.backward = true;
                const int times = m_xml.attributes().value(QLatin1String("times")).toInt();
                // A missing or unreadable count reads as 0, and counts outside 2 to 16 are ignored
                // too; the measure then keeps the 2 passes it starts with.
                if (times >= 2 && times <= 16) measure.times = times;
            }
            m_xml.skipCurrentElement();
        } else if (m_xml.name() == u"ending") {
            const auto type = m_xml.attributes().value(QLatin1String("type"));
            if (type == u"start") {
                ending.clear();
                for (const QString& n :
                     m_xml.attributes()
                         .value(QLatin1String("number"))
                         .toString()
                         .split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts))
                    if (n.toInt() > 0) ending << n.toInt();
                // An ending without a usable number is not opened, so its measures are played on
                // every pass.
                endingOpen = !ending.isEmpty();
                measure.endings = ending;
            } else {
                // stop or discontinue: the ending ends with this measure.
                if (endingOpen) measure.endings = ending;
                endingOpen = false;
            }
            m_xml.skipCurrentElement();
        } else {
            m_xml.skipCurrentElement();
        }
    }
}

// Reads one <direction> to its end and keeps at most one tempo, in crotchets a minute. The
// elements sought lie at different depths, so the loop walks all descendants and counts the depth
// itself.
void Reader::direction(Measure& measure, qint64 position) {
    std::optional<double> metronome, sound;
    int depth = 1;
    double unit = 1;
    std::optional<double> perMinute;
    while (depth > 0 && !m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isStartElement()) {
            ++depth;
            const auto name = m_xml.name();
            if (name == u"sound" && m_xml.attributes().hasAttribute(QLatin1String("tempo"))) {
                const double t = m_xml.attributes().value(QLatin1String("tempo")).toDouble();
                if (t > 0) sound = t;
            } else if (name == u"beat-unit") {
                const QString u = m_xml.readElementText().trimmed();
                // readElementText has already consumed the end tag, so the level counted at the
                // start tag is taken back here. Without this the loop would run on past
                // </direction>.
                --depth;
                static const std::map<QString, double> units{{"whole", 4},    {"half", 2},    {"quarter", 1},
                                                             {"eighth", 0.5}, {"16th", 0.25}, {"breve", 8}};
                // The unit is in crotchets; a name not in the table counts as one.
                unit = units.count(u) ? units.at(u) : 1;
            } else if (name == u"beat-unit-dot") {
                unit *= 1.5;
            } else if (name == u"per-minute") {
                const double p = m_xml.readElementText().trimmed().toDouble();
                --depth;
                if (p > 0) perMinute = p;
            }
        } else if (m_xml.isEndElement()) {
            --depth;
        }
    }
    // Multiplied only after the loop, when unit and dots are both known: a dotted quarter at 80
    // gives 80 * 1.5 = 120. A <sound> tempo is already in crotchets and wins over the printed
    // mark.
    if (perMinute) metronome = *perMinute * unit;
    const std::optional<double> tempo = sound ? sound : metronome;
    if (tempo) measure.tempos.append({position, *tempo});
}

// Reads one part's share of one measure, up to the closing tag named by `end`: "measure" in a
// partwise score, "part" in a timewise one. Each branch consumes its own element whole, so that
// closing tag is met at this level.
void Reader::measureContent(PartData& part, Measure& measure, const QString& end) {
    qint64 position = 0, lastOnset = 0, furthest = 0;
    auto& [endingOpen, ending] = m_endings[part.id];
    // An ending opened in an earlier measure covers this one too, including a middle measure that
    // has no bar line element of its own.
    if (endingOpen) measure.endings = ending;
    Scale& scale = m_scales[part.id];
    scale.common = m_common;
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isEndElement() && m_xml.name() == end) break;
        if (!m_xml.isStartElement()) continue;
        const auto name = m_xml.name();
        if (name == u"attributes") {
            // Divisions and transposition are the reader's; key and time are the score's.
            QXmlStreamReader& x = m_xml;
            while (x.readNextStartElement()) {
                const auto a = x.name();
                if (a == u"divisions") {
                    const qint64 d = x.readElementText().trimmed().toLongLong();
                    // Zero, negative or unreadable divisions are ignored and the earlier value
                    // stays, which also keeps Scale::ticks from dividing by them.
                    if (d > 0) scale.divisions = d;
                } else if (a == u"transpose") {
                    int chromatic = 0, diatonic = 0, octave = 0;
                    while (x.readNextStartElement()) {
                        if (x.name() == u"chromatic")
                            chromatic = x.readElementText().trimmed().toInt();
                        else if (x.name() == u"diatonic")
                            diatonic = x.readElementText().trimmed().toInt();
                        else if (x.name() == u"octave-change")
                            octave = x.readElementText().trimmed().toInt();
                        else
                            x.skipCurrentElement();
                    }
                    // Whole octaves are folded into both counts: an octave-change of -1 alone
                    // gives -12 semitones and -7 steps, so the letter stays and the octave drops
                    // by one.
                    m_chromatic[part.id] = chromatic + 12 * octave;
                    m_diatonic[part.id] = diatonic + 7 * octave;
                } else if (a == u"key" || a == u"time") {
                    if (a == u"key") {
                        Score::Key key;
                        while (x.readNextStartElement()) {
                            if (x.name() == u"fifths")
                                key.fifths = std::clamp(int(x.readElementText().trimmed().toInt()), -7, 7);
                            else if (x.name() == u"mode")
                                key.minor = x.readElementText().trimmed() == u"minor";
                            else
                                x.skipCurrentElement();
                        }
                        measure.key = key;
                    } else {
                        Score::Time time;
                        // Starts from zero because the beats are summed: "3+2" gives 5.
                        time.beats = 0;
                        while (x.readNextStartElement()) {
                            if (x.name() == u"beats") {
                                for (const QString& b : x.readElementText().split(u'+'))
                                    time.beats += b.trimmed().toInt();
                            } else if (x.name() == u"beat-type") {
                                time.beatType = x.readElementText().trimmed().toInt();
                            } else {
                                x.skipCurrentElement();
                            }
                        }
                        // A time without beats, such as one for unmeasured music, sets nothing,
                        // and the earlier time stays in force.
                        if (time.beats > 0 && time.beatType > 0) measure.time = time;
                    }
                } else {
                    x.skipCurrentElement();
                }
            }
        } else if (name == u"note") {
            note(part, measure, position, lastOnset);
        } else if (name == u"backup" || name == u"forward") {
            const bool back = name == u"backup";
            qint64 duration = 0;
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"duration")
                    duration = number(m_xml.readElementText());
                else
                    m_xml.skipCurrentElement();
            }
            // Backup is how a second voice gets back to the start: after 48 ticks of voice 1, a
            // backup of 48 returns the position to 0. Going below zero would put notes into the
            // measure before, so it is a fault.
            position += (back ? -1 : 1) * scale.ticks(duration);
            if (position < 0) fault(m_xml, QStringLiteral("a backup to before the measure's start"));
        } else if (name == u"barline") {
            barline(measure, endingOpen, ending);
        } else if (name == u"direction") {
            direction(measure, position);
        } else if (name == u"sound" && m_xml.attributes().hasAttribute(QLatin1String("tempo"))) {
            const double t = m_xml.attributes().value(QLatin1String("tempo")).toDouble();
            if (t > 0) measure.tempos.append({position, t});
            m_xml.skipCurrentElement();
        } else {
            m_xml.skipCurrentElement();
        }
        // The length is the furthest point reached, not the last position: if voice 2 stops at 24
        // after a backup from 48, the measure is still 48 long.
        furthest = std::max(furthest, position);
    }
    measure.length = furthest;
}

// A repeated section in the play order: its first pass from the measure at `first`, its second from
// the one at `second`.
struct PlayedRepeat {
    qsizetype first = 0;
    qsizetype second = 0;
    int times = 2;
    bool endings = false;
};

// The measures in the order they are played: a repeated section as often as it says, each ending
// on its pass.
QList<int> playOrder(const QList<Measure>& measures, int& repeats, QList<PlayedRepeat>& sections) {
    QList<int> order;
    int start = 0, pass = 1;
    qsizetype startOrder = 0; // where the pass from `start` begins in `order`
    bool finished = false;
    const int count = int(measures.size());
    // The guard ends the walk after 100000 steps, with measures skipped for their ending counted
    // as well.
    for (int i = 0, guard = 0; i < count && guard < 100000; ++i, ++guard) {
        const Measure& m = measures[i];
        // The pass number has to outlast the last backward repeat while endings follow, or they
        // would be tested against pass 1. It is reset at the first measure outside an ending.
        if (finished && m.endings.isEmpty()) {
            finished = false;
            pass = 1;
        }
        // Coming back to the section's own forward sign on a later pass must not start the section
        // afresh; that would set the pass to 1 again and repeat without end.
        if (m.forward && !(i == start && pass > 1)) {
            start = i;
            startOrder = order.size();
            pass = 1;
            finished = false;
        }
        if (!m.endings.isEmpty() && !m.endings.contains(pass)) continue;
        order << i;
        if (m.backward) {
            if (pass < m.times && !finished) {
                if (pass == 1) {
                    // Recorded on the first pass alone, so a section gives one entry however often
                    // it is played. order.size() is the place the next measure will take, which is
                    // where the second pass begins.
                    PlayedRepeat r{startOrder, order.size(), m.times, false};
                    // Looks one measure past the backward sign, because a second ending usually
                    // begins right after it.
                    for (int k = start; k <= i + 1 && k < count; ++k)
                        r.endings = r.endings || !measures[k].endings.isEmpty();
                    sections << r;
                }
                ++pass;
                ++repeats;
                // One less than the start, since the loop's ++i runs before the next measure is
                // taken.
                i = start - 1;
            } else {
                finished = true;
                // With the section done, a later backward repeat that has no forward sign goes
                // back to here and not to the beginning of the piece.
                start = i + 1;
                startOrder = order.size();
            }
        }
    }
    return order;
}

// Sets the parts' measures on one time line. The first part alone settles the order of play, bar
// lines, keys and times; the others add notes, tempos and measure lengths, and their measures past
// the first part's count are not played. With no parts the model holds little more than title,
// division and grace count.
Score::Model Reader::build() {
    Score::Model model;
    model.title = m_title;
    model.division = int(m_common);
    model.graceNotes = m_graces;
    if (m_parts.isEmpty()) return model;
    const QList<Measure>& first = m_parts.first().measures;
    int repeats = 0;
    QList<PlayedRepeat> sections;
    const QList<int> order = playOrder(first, repeats, sections);
    model.repeatsWrittenOut = repeats;
    // Measure starts, from the longest part's length of each measure.
    QList<qint64> lengths(first.size(), 0);
    for (const PartData& p : m_parts)
        for (qsizetype i = 0; i < p.measures.size() && i < lengths.size(); ++i)
            lengths[i] = std::max(lengths[i], p.measures[i].length);
    QList<qint64> starts;
    qint64 t = 0;
    for (int i : order) {
        starts << t;
        t += lengths[i];
    }
    // One extra start marks the end of the piece. A repeat's second pass can point there when
    // nothing is played after the first, and the lookup below then still has an entry. It is taken
    // off again afterwards so that starts matches order.
    starts << t;
    for (const PlayedRepeat& r : sections)
        model.repeats.append({starts[r.first], starts[r.second] - starts[r.first], r.times, r.endings});
    starts.removeLast();
    std::map<qint64, double> tempos;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const Measure& m = first[order[k]];
        if (k > 0) model.bars << starts[k];
        if (m.key) {
            Score::Key key = *m.key;
            key.at = starts[k];
            // A transposing first part's key sounds transposed.
            const int c = m_chromatic[m_parts.first().id], d = m_diatonic[m_parts.first().id];
            // A semitone up is 7 fifths and a letter step takes off 12: for chromatic -2 and
            // diatonic -1 this adds -14 + 12 = -2, so written D major (2) sounds as C major (0).
            key.fifths += 7 * c - 12 * d;
            // Keys beyond seven signs are swapped for the enharmonic one 12 fifths away: -9
            // becomes 3.
            while (key.fifths > 7)
                key.fifths -= 12;
            while (key.fifths < -7)
                key.fifths += 12;
            // Repeats play the same sign again, so a key is added only when its fifths differ from
            // the last one's.
            if (model.keys.isEmpty() || model.keys.last().fifths != key.fifths) model.keys << key;
        }
        if (m.time) {
            Score::Time time = *m.time;
            time.at = starts[k];
            if (model.times.isEmpty() || model.times.last().beats != time.beats ||
                model.times.last().beatType != time.beatType)
                model.times << time;
        }
    }
    for (qsizetype p = 0; p < m_parts.size(); ++p) {
        const PartData& part = m_parts[p];
        Score::Part out;
        out.name = part.name;
        out.drums = part.drums;
        // Holds indexes and not pointers, because model.notes grows while ties are open. It is
        // made anew for each part, so equal voices and keys in two parts never join.
        std::map<std::pair<int, int>, qsizetype> open; // (voice, key) -> the note a tie runs on from
        for (qsizetype k = 0; k < order.size(); ++k) {
            if (order[k] >= part.measures.size()) continue;
            const Measure& m = part.measures[order[k]];
            for (const auto& [at, tempo] : m.tempos)
                tempos.emplace(starts[k] + at, tempo);
            for (const MeasureNote& n : m.notes) {
                const qint64 onset = starts[k] + n.onset;
                const auto from = open.find({n.voice, n.key});
                // A tie's end with nothing open to join, as may happen at the start of an ending,
                // falls through and becomes a note of its own.
                if (n.tieStop && from != open.end()) {
                    Score::Note& tied = model.notes[from->second];
                    // The note is stretched to the end of this piece: begun at 36 and tied to a
                    // piece at 48 lasting 24, it becomes 48 + 24 - 36 = 36 long. If the piece also
                    // starts a tie, the entry stays open for the next one.
                    tied.length = onset + n.length - tied.onset;
                    if (!n.tieStart) open.erase(from);
                    continue;
                }
                Score::Note note;
                note.onset = onset;
                note.length = n.length;
                note.key = n.key;
                note.spelled = n.spelled;
                note.part = int(p) + 1;
                note.voice = n.voice;
                note.channel = n.drums ? 10 : 1;
                // Taken before the append, so the size is the index this note is about to get.
                if (n.tieStart) open[{n.voice, n.key}] = model.notes.size();
                model.notes << note;
                ++out.notes;
            }
        }
        model.parts << out;
    }
    for (const auto& [at, tempo] : tempos)
        if (model.tempos.isEmpty() || model.tempos.last().crotchetsPerMinute != tempo)
            model.tempos.append({at, tempo});
    // Must come after the ties are joined, since sorting makes the stored indexes useless. The
    // stable sort keeps notes with the same onset in part order.
    std::stable_sort(model.notes.begin(), model.notes.end(),
                     [](const Score::Note& a, const Score::Note& b) { return a.onset < b.onset; });
    if (model.keys.isEmpty()) model.keys.append({0, 0, false});
    return model;
}

// Accepts both layouts: parts holding measures, and measures holding parts. Either way one Measure
// is appended to its part at a time, so what follows does not depend on the layout.
Score::Model Reader::read() {
    bool timewise = false;
    while (!m_xml.atEnd() && !m_xml.isStartElement())
        m_xml.readNext();
    if (m_xml.hasError()) fault(m_xml, m_xml.errorString());
    if (m_xml.name() == u"score-timewise")
        timewise = true;
    else if (m_xml.name() != u"score-partwise")
        fault(m_xml, QStringLiteral("the root element is <%1>, not <score-partwise> or <score-timewise>")
                         .arg(m_xml.name()));
    while (m_xml.readNextStartElement()) {
        const auto name = m_xml.name();
        if (name == u"work") {
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"work-title" && m_title.isEmpty())
                    m_title = m_xml.readElementText().trimmed();
                else
                    m_xml.skipCurrentElement();
            }
        } else if (name == u"movement-title") {
            const QString t = m_xml.readElementText().trimmed();
            // The movement title serves only when no work title has been read.
            if (m_title.isEmpty()) m_title = t;
        } else if (name == u"part-list") {
            partList();
        } else if (name == u"part" && !timewise) {
            PartData& part = partOf(m_xml.attributes().value(QLatin1String("id")).toString());
            // The id is copied and the part looked up again for each measure, so no reference into
            // m_parts is kept while the measures are read.
            const QString id = part.id;
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"measure") {
                    Measure measure;
                    measureContent(partOf(id), measure, QStringLiteral("measure"));
                    partOf(id).measures << measure;
                } else {
                    m_xml.skipCurrentElement();
                }
            }
        } else if (name == u"measure" && timewise) {
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"part") {
                    const QString id = partOf(m_xml.attributes().value(QLatin1String("id")).toString()).id;
                    Measure measure;
                    measureContent(partOf(id), measure, QStringLiteral("part"));
                    partOf(id).measures << measure;
                } else {
                    m_xml.skipCurrentElement();
                }
            }
        } else {
            m_xml.skipCurrentElement();
        }
    }
    // readNextStartElement returns false for broken XML as well as at an element's end, so the
    // loops above just stop on an error. Without this check a cut-off text would pass as a shorter
    // score.
    if (m_xml.hasError()) fault(m_xml, m_xml.errorString());
    // Parts named in the part list but holding no measures give nothing.
    m_parts.erase(std::remove_if(m_parts.begin(), m_parts.end(),
                                 [](const PartData& p) { return p.measures.isEmpty(); }),
                  m_parts.end());
    return build();
}

// libzip, loaded at the first compressed score read.
LazyLibrary& libzip() {
    static LazyLibrary library("zip", 4);
    return library;
}

// Returns the whole entry, or an empty array if it is absent, of unknown size, larger than 64 MiB,
// cannot be opened or reads short. Callers can't tell these cases from an empty entry.
QByteArray unzipped(zip_t* archive, const char* name) {
    zip_stat_t st;
    if (CANTORIX_LAZY(libzip(), zip_stat)(archive, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return {};
    if (st.size > 64 * 1024 * 1024) return {};
    zip_file_t* file = CANTORIX_LAZY(libzip(), zip_fopen)(archive, name, 0);
    if (!file) return {};
    QByteArray out(qsizetype(st.size), '\0');
    const zip_int64_t got = CANTORIX_LAZY(libzip(), zip_fread)(file, out.data(), st.size);
    // Closed before the byte count is judged, so a short read doesn't leave the entry open.
    CANTORIX_LAZY(libzip(), zip_fclose)(file);
    if (got != zip_int64_t(st.size)) return {};
    return out;
}

} // namespace

Score::Model read(const QByteArray& xml) {
    return Reader(xml).read();
}

// Opens the zip from memory, finds the score's name in the container file or by suffix, and passes
// the unpacked text to read().
Score::Model readCompressed(const QByteArray& zipBytes) {
    zip_error_t error;
    CANTORIX_LAZY(libzip(), zip_error_init)(&error);
    // The 0 tells libzip not to free the buffer. It doesn't copy it either, so zipBytes must stay
    // alive until the archive is discarded, which happens before this function returns.
    zip_source_t* source =
        CANTORIX_LAZY(libzip(), zip_source_buffer_create)(zipBytes.constData(), zip_uint64_t(zipBytes.size()), 0, &error);
    if (!source)
        throw Failure(FaultNumber, QStringLiteral("compressed MusicXML fault: the zip cannot be opened"));
    zip_t* archive = CANTORIX_LAZY(libzip(), zip_open_from_source)(source, ZIP_RDONLY, &error);
    if (!archive) {
        // An archive takes over its source only when the opening succeeds; after a failure the
        // source is still ours to free.
        CANTORIX_LAZY(libzip(), zip_source_free)(source);
        // The message belongs to the error object, so it is copied into a QString before
        // zip_error_fini releases it.
        const QString why = QString::fromUtf8(CANTORIX_LAZY(libzip(), zip_error_strerror)(&error));
        CANTORIX_LAZY(libzip(), zip_error_fini)(&error);
        throw Failure(FaultNumber,
                      QStringLiteral("compressed MusicXML fault: the zip cannot be read (%1)").arg(why));
    }
    CANTORIX_LAZY(libzip(), zip_error_fini)(&error);
    // Discards the archive on every way out from here, the throws included. The function pointer
    // is fetched beforehand, so the destructor does no library lookup of its own.
    struct Closer {
        zip_t* a;
        decltype(&zip_discard) discard;
        ~Closer() { discard(a); }
    } closer{archive, CANTORIX_LAZY(libzip(), zip_discard)};
    QString root;
    const QByteArray container = unzipped(archive, "META-INF/container.xml");
    if (!container.isEmpty()) {
        QXmlStreamReader x(container);
        while (!x.atEnd()) {
            x.readNext();
            // The first root file listed is taken; any others are ignored.
            if (x.isStartElement() && x.name() == u"rootfile") {
                root = x.attributes().value(QLatin1String("full-path")).toString();
                break;
            }
        }
    }
    if (root.isEmpty()) {
        // Without a container the one score file at the top stands for it.
        const zip_int64_t entries = CANTORIX_LAZY(libzip(), zip_get_num_entries)(archive, 0);
        for (zip_int64_t i = 0; i < entries && root.isEmpty(); ++i) {
            const QString name = QString::fromUtf8(CANTORIX_LAZY(libzip(), zip_get_name)(archive, zip_uint64_t(i), 0));
            // The first matching entry in the zip's own order wins. META-INF is left out because
            // its container.xml also ends in .xml.
            if (!name.startsWith(QLatin1String("META-INF/")) &&
                (name.endsWith(QLatin1String(".musicxml")) || name.endsWith(QLatin1String(".xml"))))
                root = name;
        }
    }
    if (root.isEmpty())
        throw Failure(FaultNumber, QStringLiteral("compressed MusicXML fault: the zip holds no score "
                                                  "(META-INF/container.xml names no root file)"));
    const QByteArray score = unzipped(archive, root.toUtf8().constData());
    if (score.isEmpty())
        throw Failure(
            FaultNumber,
            QStringLiteral("compressed MusicXML fault: the root file %1 is not in the zip").arg(root));
    try {
        return read(score);
    } catch (const Failure& f) {
        // Keeps the fault number and adds the entry's name, because the line and column in the
        // text refer to that file inside the zip.
        throw Failure(f.number(), QStringLiteral("%1 (in %2)").arg(f.description(), root));
    }
}

} // namespace MusicXmlReader
