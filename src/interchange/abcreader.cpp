/*
 * Reads ABC text into a Score::Model in two stages. split cuts the text into tunes; TuneParser
 * then walks one tune's lines, where header fields set the opening key, meter and tempo, and music
 * and later fields become Items queued on the current voice. After the last line, parse puts each
 * voice's items in playing order through played, with repeats written out, and gives them their
 * times in ticks. Meter, key, unit length, tuplet and broken rhythm are one state shared by the
 * voices, so an item's length is worked out as it is read. Music that cannot be followed throws a
 * Failure with its line and column.
 */
#include "interchange/abcreader.h"

#include "shell/failure.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

namespace AbcReader {

namespace {

// Ticks a crotchet: every ABC length down to a 1/512 note, and tuplets of 3, 5, 7 and 9, are whole
// numbers of them.
constexpr qint64 kDivision = 40320;

// A ratio kept in lowest terms by reduced, so that chains of unit, tuplet and broken rhythm stay
// exact until ticks rounds once at the end. An eighth is 4 * 40320 / 8 = 20160 ticks; 0/0 reduces
// to 0/1.
struct Fraction {
    qint64 num = 1;
    qint64 den = 1;

    Fraction operator*(Fraction o) const { return reduced(num * o.num, den * o.den); }
    static Fraction reduced(qint64 n, qint64 d) {
        const qint64 g = std::gcd(n, d);
        return g ? Fraction{n / g, d / g} : Fraction{0, 1};
    }
    // Of a whole note, in ticks.
    qint64 ticks() const { return den ? (num * 4 * kDivision + den / 2) / den : 0; }
};

// Does not return, which is why callers use an optional's value straight after the test that leads
// here.
[[noreturn]] void fault(int line, int column, const QString& what) {
    throw Failure(FaultNumber,
                  QStringLiteral("ABC fault at line %1, column %2: %3").arg(line).arg(column).arg(what));
}

// A character as a message shows it: in quotes, or by its code when it cannot be seen.
QString shown(QChar c) {
    if (c.isPrint() && !c.isSpace()) return QStringLiteral("\"%1\"").arg(c);
    return QStringLiteral("U+%1").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
}

// One sounding note of an item. The length is in ticks, and tie asks that the next item's note of
// the same key lengthen this one instead of starting anew. Notes of a chord symbol use the key
// alone.
struct PlayedNote {
    int key = 60;
    Score::Spelling spelled;
    qint64 length = 0;
    bool tie = false;
};

// One step of a voice in written order. The kind tells which fields hold something: notes and
// rests use advance, the ticks by which time moves on, while marks such as bars and key changes
// leave it 0 and take effect at the time reached.
struct Item {
    enum Kind {
        Notes,
        Rest,
        Bar,
        RepeatStart,
        RepeatEnd,
        Ending,
        SectionEnd,
        Chord,
        KeyChange,
        TempoChange,
        Meter
    };
    Kind kind = Bar;
    qint64 advance = 0;
    QList<PlayedNote> notes;
    QList<int> endings;
    int value = 0;  // fifths, or meter beats
    int value2 = 0; // meter beat type
    double tempo = 0;
    bool minor = false;
};

struct Voice {
    QString id;
    QString name;
    QList<Item> items;
};

// Semitones above C, indexed by letter - 'A'.
constexpr int kNatural[] = {9, 11, 0, 2, 4, 5, 7}; // A..G

// Sharps of the major key on the letter, flats counted negative. The map's at() throws for other
// letters, so callers check for A to G first.
int tonicFifths(char letter) {
    static const std::map<char, int> f{{'C', 0}, {'G', 1}, {'D', 2}, {'A', 3}, {'E', 4}, {'B', 5}, {'F', -1}};
    return f.at(letter);
}

struct KeyField {
    int fifths = 0;
    bool minor = false;
    std::map<char, int> explicitAlter; // letters the field alters beyond its signature
};

// Reads the value of a K: field from left to right: tonic, mode, then single accidentals. An empty
// value or "none" means no sharps or flats; nullopt means the text could not be read, which field
// turns into a fault.
std::optional<KeyField> parseKey(QString text) {
    text = text.trimmed();
    KeyField k;
    // Clefs and the like after the key are not the key's business.
    static const QRegularExpression extra(
        QStringLiteral("\\b(clef|middle|transpose|octave|stafflines|m)=\\S*"),
        QRegularExpression::CaseInsensitiveOption);
    text.remove(extra);
    text = text.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return k;
    if (text == QLatin1String("HP")) return k;
    if (text == QLatin1String("Hp")) {
        // Two sharps, F and C, with G held natural.
        k.fifths = 2;
        k.explicitAlter['G'] = 0;
        return k;
    }
    qsizetype i = 0;
    const QChar first = text.at(0);
    if (first >= u'A' && first <= u'G') {
        k.fifths = tonicFifths(char(first.toLatin1()));
        ++i;
        if (i < text.size() && text.at(i) == u'#') {
            // A sharp on the tonic is seven fifths up and a flat seven down: F# is -1 + 7 = 6
            // sharps, Bb is 5 - 7 = -2, two flats.
            k.fifths += 7;
            ++i;
        } else if (i < text.size() && text.at(i) == u'b') {
            k.fifths -= 7;
            ++i;
        }
        // Blanks before the mode are optional, so "Am" and "A minor" read alike. In "D =c" no
        // letters follow the blank, the mode is empty and the key is major.
        while (i < text.size() && text.at(i) == u' ')
            ++i;
        qsizetype j = i;
        while (j < text.size() && text.at(j).isLetter())
            ++j;
        const QString mode = text.mid(i, j - i).toLower();
        i = j;
        // Each mode's distance in fifths from the major key on the same tonic, looked up by its
        // first three letters: "Ddor" and "D dorian" both give 2 - 2 = 0. A lone "m" is caught
        // before the lookup.
        static const std::map<QString, int> modes{{"", 0},     {"maj", 0},  {"ion", 0},  {"mix", -1},
                                                  {"dor", -2}, {"m", -3},   {"min", -3}, {"aeo", -3},
                                                  {"phr", -4}, {"loc", -5}, {"lyd", 1},  {"exp", 0}};
        const QString m3 = mode.left(3);
        if (mode == u"m")
            k.fifths -= 3;
        else if (modes.count(m3))
            k.fifths += modes.at(m3);
        else
            return std::nullopt;
        k.minor = m3 == u"min" || mode == u"m" || m3 == u"aeo";
        // With "exp" the signature is dropped after the tonic has been counted, leaving the
        // accidentals listed behind it as the whole key.
        if (m3 == u"exp") k.fifths = 0;
    } else if (!(first == u'^' || first == u'_' || first == u'=')) {
        return std::nullopt;
    }
    // Explicit accidentals: ^f _b =c.
    const QStringList rest = text.mid(i).split(u' ', Qt::SkipEmptyParts);
    // A word that is no accidental makes the key unreadable. When the field starts with an
    // accidental, i is still 0 and the whole text is read here, with no signature under it.
    for (const QString& a : rest) {
        static const QRegularExpression acc(QStringLiteral("^(\\^\\^|\\^|__|_|=)([A-Ga-g])$"));
        const auto m = acc.match(a);
        if (!m.hasMatch()) return std::nullopt;
        const QString sign = m.captured(1);
        const int alter = sign == u"^^" ? 2 : sign == u"^" ? 1 : sign == u"__" ? -2 : sign == u"_" ? -1 : 0;
        k.explicitAlter[char(m.captured(2).toUpper().at(0).toLatin1())] = alter;
    }
    // Checked after the mode is applied, since the mode can bring a key back into range: G# major
    // is 1 + 7 = 8 and refused, G# minor is 8 - 3 = 5 and accepted.
    if (k.fifths > 7 || k.fifths < -7) return std::nullopt;
    return k;
}

std::optional<Fraction> parseFraction(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)\\s*/\\s*(\\d+)\\s*$"));
    const auto m = re.match(text);
    // Zero is refused on either side. A number too large for qint64 also converts to 0 and so ends
    // here.
    if (!m.hasMatch() || m.captured(2).toLongLong() == 0 || m.captured(1).toLongLong() == 0)
        return std::nullopt;
    return Fraction::reduced(m.captured(1).toLongLong(), m.captured(2).toLongLong());
}

// The zero default stands for free meter; barTicks then gives 0, and no time signature is entered
// in the model.
struct Meter {
    int beats = 0; // 0: none
    int beatType = 4;
};

std::optional<Meter> parseMeter(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return Meter{};
    if (t == u"C") return Meter{4, 4};
    if (t == u"C|") return Meter{2, 2};
    // "2+3/8" counts its beats together.
    static const QRegularExpression re(QStringLiteral("^\\(?([\\d+]+)\\)?\\s*/\\s*(\\d+)$"));
    const auto m = re.match(t);
    if (!m.hasMatch()) return std::nullopt;
    int beats = 0;
    for (const QString& b : m.captured(1).split(u'+', Qt::SkipEmptyParts))
        beats += b.toInt();
    const int type = m.captured(2).toInt();
    // A sum of zero beats is refused, so beats 0 comes from an empty value or "none" and from
    // nothing else.
    if (beats <= 0 || type <= 0 || type > 64) return std::nullopt;
    return Meter{beats, type};
}

// Crotchets a minute of a Q: field; nothing for one without a beat ("Allegro").
std::optional<double> parseTempo(const QString& text, Fraction unit) {
    // Quoted words are removed first, so that "Allegro" in quotes before 1/4=120 does not stop the
    // patterns, which must match the whole text.
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
    t = t.trimmed();
    static const QRegularExpression beat(QStringLiteral("^((?:\\d+/\\d+\\s*)+)=\\s*(\\d+(?:\\.\\d+)?)$"));
    static const QRegularExpression legacy(QStringLiteral("^(?:C\\s*=\\s*)?(\\d+(?:\\.\\d+)?)$"));
    auto m = beat.match(t);
    if (m.hasMatch()) {
        double whole = 0;
        for (const QString& f : m.captured(1).split(u' ', Qt::SkipEmptyParts)) {
            const auto fr = parseFraction(f);
            if (!fr) return std::nullopt;
            whole += double(fr->num) / double(fr->den);
        }
        // The beats before the equals sign are added up as parts of a whole note, then turned into
        // crotchets: 3/8=60 gives 60 * 0.375 * 4 = 90.
        return m.captured(2).toDouble() * whole * 4;
    }
    m = legacy.match(t);
    // A bare number counts unit lengths, so the result depends on the unit passed in: 120 with a
    // unit of 1/8 gives 120 * 4 / 8 = 60 crotchets.
    if (m.hasMatch()) return m.captured(1).toDouble() * 4 * double(unit.num) / double(unit.den);
    return std::nullopt;
}

// The notes of a chord symbol ("Gm7", "F#", "D/F#"), an octave below middle C; nothing for text that
// names no chord.
std::optional<QList<int>> chordNotes(const QString& symbol) {
    // Longer kinds stand before the shorter ones they begin with; otherwise "m7b5" would match as
    // "m7" and the free text allowed behind the kind would swallow the rest. That free text also
    // lets "G7b9" through as G7.
    static const QRegularExpression re(
        QStringLiteral("^([A-G])([#b]?)(maj7|maj|M7|m7b5|m7|min|m|dim7|dim|aug|\\+|sus4|sus2|sus|7|6|9|o)?"
                       "[^/]*(?:/([A-G][#b]?))?$"));
    const auto m = re.match(symbol.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    int root = kNatural[m.captured(1).at(0).toLatin1() - 'A'] + (m.captured(2) == u"#"   ? 1
                                                                 : m.captured(2) == u"b" ? -1
                                                                                         : 0);
    // Brings an altered root back into one octave: Cb is 0 - 1 = -1 and becomes 11, B# is 12 and
    // becomes 0.
    root = (root + 12) % 12;
    const QString kind = m.captured(3);
    // The major triad stays for an empty kind, for "maj", and for other kinds that have no branch
    // below.
    QList<int> steps{0, 4, 7};
    if (kind == u"m" || kind == u"min")
        steps = {0, 3, 7};
    else if (kind == u"m7")
        steps = {0, 3, 7, 10};
    else if (kind == u"7" || kind == u"9")
        steps = {0, 4, 7, 10};
    else if (kind == u"maj7" || kind == u"M7")
        steps = {0, 4, 7, 11};
    else if (kind == u"dim" || kind == u"o")
        steps = {0, 3, 6};
    else if (kind == u"dim7")
        steps = {0, 3, 6, 9};
    else if (kind == u"m7b5")
        steps = {0, 3, 6, 10};
    else if (kind == u"aug" || kind == u"+")
        steps = {0, 4, 8};
    else if (kind == u"sus4" || kind == u"sus")
        steps = {0, 5, 7};
    else if (kind == u"sus2")
        steps = {0, 2, 7};
    else if (kind == u"6")
        steps = {0, 4, 7, 9};
    // Gm7 has root 7 and gives 55, 58, 62 and 65.
    QList<int> keys;
    for (int s : steps)
        keys << 48 + root + s;
    // The bass goes an octave below the chord's own range and to the front of the list: D/F# gives
    // 42, then 50, 54 and 57.
    if (!m.captured(4).isEmpty()) {
        const QString b = m.captured(4);
        const int bass =
            (kNatural[b.at(0).toLatin1() - 'A'] + (b.size() > 1 ? (b.at(1) == u'#' ? 1 : -1) : 0) + 12) % 12;
        keys.prepend(36 + bass);
    }
    return keys;
}

// One tune's share of the text. Its lines include the field that opened it, and firstLine lets
// parse name positions in the whole text instead of within the tune.
struct TuneText {
    QString number;
    QString title;
    int firstLine = 0; // from 1
    QStringList lines;
};

// Cuts the text into tunes without looking at their music. An X: line opens a tune even when no
// blank line closed the one before; text ahead of the first tune is dropped.
QList<TuneText> split(const QByteArray& text) {
    QList<TuneText> out;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    bool inTune = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Lines are cut at the line feed, so a CR before it has to go, or it would end up in field
        // values.
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(QLatin1String("X:"))) {
            out.append(TuneText{line.mid(2).trimmed(), QString(), i + 1, {}});
            inTune = true;
        } else if (!inTune && out.isEmpty() && line.startsWith(QLatin1String("K:"))) {
            // A tune without X: (a fragment as some write them) starts at its first field.
            out.append(TuneText{QString(), QString(), i + 1, {}});
            inTune = true;
        } else if (inTune && line.trimmed().isEmpty()) {
            // A blank line ends the tune. What follows is passed over until the next X:, because
            // K: opens a tune only while none has been found.
            inTune = false;
            continue;
        }
        if (!inTune) continue;
        out.last().lines << line;
        if (out.last().title.isEmpty() && line.startsWith(QLatin1String("T:")))
            out.last().title = line.mid(2).trimmed();
    }
    return out;
}

// Reads one tune. It keeps a reference to the TuneText, which must outlive it, and parse adds to
// the members as it goes, so an object serves for one call.
class TuneParser {
public:
    explicit TuneParser(const TuneText& tune) : m_tune(tune) {}

    Score::Model parse();

private:
    void field(char name, const QString& value, int line, int column, bool header);
    void music(const QString& text, int line);
    Voice& voice() { return m_voices[m_current]; }
    void selectVoice(const QString& id, const QString& name);
    void addItem(Item item);
    // Ticks in a bar, 0 in free meter. 3/4 and 6/8 both give 120960.
    qint64 barTicks() const {
        return m_meter.beats ? qint64(m_meter.beats) * 4 * kDivision / m_meter.beatType : 0;
    }
    int alterOf(char letter, int octave) const;

    const TuneText& m_tune;
    QList<Voice> m_voices;
    // An index instead of a pointer, since appending a voice may move the list's elements.
    int m_current = 0;
    Fraction m_unit{1, 8};
    bool m_unitSet = false;
    Meter m_meter;
    KeyField m_key;
    // Accidentals written in the current bar, by letter and octave. A bar line or a new key
    // empties it.
    std::map<std::pair<char, int>, int> m_barAlter;
    // A tuplet: notes left in it and the ratio of their lengths.
    int m_tupletLeft = 0;
    Fraction m_tuplet{1, 1};
    Fraction m_broken{1, 1}; // for the next note, after > or <
    // The text of the header's Q: field, held back until K: has settled the unit length it may
    // count in.
    QString m_headerTempo;
    Score::Model m_model;
};

// Makes the voice with this id the current one, adding it when it is new. The order in which
// voices are added becomes the part order, and the first supplies the score's bars, keys, meters
// and tempos. An empty name leaves a known voice's name alone.
void TuneParser::selectVoice(const QString& id, const QString& name) {
    for (int i = 0; i < m_voices.size(); ++i) {
        if (m_voices[i].id == id) {
            m_current = i;
            if (!name.isEmpty()) m_voices[i].name = name;
            return;
        }
    }
    // The voice that held the notes before any V: takes the first id named.
    if (m_voices.size() == 1 && m_voices[0].id.isEmpty()) {
        m_voices[0].id = id;
        m_voices[0].name = name;
        m_current = 0;
        return;
    }
    m_voices.append(Voice{id, name, {}});
    m_current = int(m_voices.size()) - 1;
}

void TuneParser::addItem(Item item) {
    voice().items.append(std::move(item));
}

// The nearest rule wins: an accidental earlier in the bar at this very octave, then one listed in
// the key field for the letter in any octave, then the signature. In G major, =f makes a later f
// natural, while F an octave lower stays sharp.
int TuneParser::alterOf(char letter, int octave) const {
    const auto bar = m_barAlter.find({letter, octave});
    if (bar != m_barAlter.end()) return bar->second;
    const auto own = m_key.explicitAlter.find(letter);
    if (own != m_key.explicitAlter.end()) return own->second;
    return Score::keyAlter(letter, m_key.fifths);
}

// Applies one field, from a line of its own or from brackets within the music. In the header,
// values go to the model at time 0. Later their time is unknown until the repeats are played out,
// so they are queued as items; the parser's own meter, unit and key still change at once for the
// music that follows.
void TuneParser::field(char name, const QString& value, int line, int column, bool header) {
    switch (name) {
    case 'T':
        if (m_model.title.isEmpty()) m_model.title = value.trimmed();
        break;
    case 'M': {
        const auto meter = parseMeter(value);
        if (!meter)
            fault(line, column,
                  QStringLiteral("the meter \"%1\" is not one the reader knows").arg(value.trimmed()));
        m_meter = *meter;
        if (header) {
            // A second M: in the header replaces the first, and free meter leaves the list empty.
            m_model.times.clear();
            if (meter->beats) m_model.times.append({0, meter->beats, meter->beatType});
        } else {
            Item item;
            item.kind = Item::Meter;
            item.value = meter->beats;
            item.value2 = meter->beatType;
            addItem(item);
        }
        break;
    }
    case 'L': {
        const auto unit = parseFraction(value);
        if (!unit)
            fault(line, column, QStringLiteral("the unit length \"%1\" is no fraction").arg(value.trimmed()));
        m_unit = *unit;
        m_unitSet = true;
        break;
    }
    case 'Q': {
        // In the header the unit may still change (L:, or the meter's default at K:).
        if (header) {
            m_headerTempo = value;
            break;
        }
        const auto tempo = parseTempo(value, m_unit);
        if (!tempo) break; // a tempo in words only
        if (header) {
            m_model.tempos = {{0, *tempo}};
        } else {
            Item item;
            item.kind = Item::TempoChange;
            item.tempo = *tempo;
            addItem(item);
        }
        break;
    }
    case 'K': {
        const auto key = parseKey(value);
        if (!key)
            fault(line, column,
                  QStringLiteral("the key \"%1\" is not one the reader knows").arg(value.trimmed()));
        m_key = *key;
        // Accidentals from before the key change no longer hold, even in the middle of a bar.
        m_barAlter.clear();
        if (header) {
            m_model.keys = {{0, key->fifths, key->minor}};
        } else {
            Item item;
            item.kind = Item::KeyChange;
            item.value = key->fifths;
            item.minor = key->minor;
            addItem(item);
        }
        break;
    }
    case 'V': {
        // The first word is the id and the rest may carry a name. In the header this selects the
        // voice as well, so music without a further V: goes to the one named last.
        const QString v = value.trimmed();
        const QString id = v.section(u' ', 0, 0);
        static const QRegularExpression nameRe(QStringLiteral("(?:name|nm)=\"([^\"]*)\""));
        const auto m = nameRe.match(v);
        selectVoice(id, m.hasMatch() ? m.captured(1) : QString());
        break;
    }
    default:
        break; // words, parts, notes and the like give no notes
    }
}

// Walks a music line sign by sign. The lambdas share i and leave it behind what they have read,
// and each branch of the main loop moves i on or throws. Tuplet, broken rhythm and accidentals are
// members, so they run on over the end of a line.
void TuneParser::music(const QString& text, int line) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Past the end this gives a null character that matches no sign, so looking ahead needs no
    // bounds check.
    auto at = [&](qsizetype k) { return k < n ? text.at(k) : QChar(); };
    auto column = [&](qsizetype k) { return int(k) + 1; };
    // Gives -1 when no digit stands here, which callers tell apart from a written 0. Digits are
    // taken only while the value is below 100000, so it stays under a million.
    auto number = [&]() {
        qint64 v = 0;
        bool any = false;
        while (at(i).isDigit() && v < 100000) {
            v = v * 10 + at(i).digitValue();
            ++i;
            any = true;
        }
        return any ? v : -1;
    };
    // A length after a note or rest: "2", "/", "//", "3/2", "/4".
    auto length = [&]() {
        const qsizetype start = i;
        qint64 num = number();
        if (num == 0) fault(line, column(start), QStringLiteral("a length of 0"));
        // A missing number counts as 1 and a bare slash as a division by 2: "/" is 1/2, "//" is
        // 1/4 and "3/" is 3/2.
        if (num < 0) num = 1;
        qint64 den = 1;
        while (at(i) == u'/') {
            ++i;
            const qint64 d = number();
            den *= d > 0 ? d : 2;
            if (den > 1024) fault(line, column(i), QStringLiteral("a length shorter than 1/1024"));
        }
        return Fraction::reduced(num, den);
    };
    // Applies the pending tuplet and broken rhythm to a length. It must be called exactly once for
    // each note, chord or rest, because the call uses up one place of the tuplet and the broken
    // rhythm. An eighth in a triplet becomes 1/8 * 2/3 = 1/12, which is 13440 ticks.
    auto endTupletNote = [&](Fraction f) {
        if (m_tupletLeft > 0) {
            f = f * m_tuplet;
            if (--m_tupletLeft == 0) m_tuplet = {1, 1};
        }
        f = f * m_broken;
        m_broken = {1, 1};
        return f;
    };
    // One note: accidental, letter, octave marks, length. Nothing when none starts here.
    auto note = [&](PlayedNote& out, Fraction& len) {
        const qsizetype start = i;
        std::optional<int> accidental;
        if (at(i) == u'^') {
            accidental = at(i + 1) == u'^' ? 2 : 1;
            // The size of the alteration equals the number of signs, so it also serves as the
            // step: "^^" is 2 and two characters long. The flats below need the sign turned.
            i += *accidental;
        } else if (at(i) == u'_') {
            accidental = at(i + 1) == u'_' ? -2 : -1;
            i += -*accidental;
        } else if (at(i) == u'=') {
            accidental = 0;
            ++i;
        }
        const QChar c = at(i);
        if (!((c >= u'A' && c <= u'G') || (c >= u'a' && c <= u'g'))) {
            if (accidental) fault(line, column(i), QStringLiteral("an accidental without a note"));
            i = start;
            return false;
        }
        ++i;
        const char letter = char(c.toUpper().toLatin1());
        // C is octave 4 and c octave 5; each apostrophe raises and each comma lowers by one, so
        // "C," is 3 and "c'" is 6.
        int octave = c.isLower() ? 5 : 4;
        while (at(i) == u'\'' || at(i) == u',') {
            octave += at(i) == u'\'' ? 1 : -1;
            ++i;
        }
        if (octave < -1 || octave > 9) fault(line, column(start), QStringLiteral("a note beyond the keys"));
        // Remembered for later notes on this letter and octave until the bar ends. The note itself
        // takes the written accidental directly.
        if (accidental) m_barAlter[{letter, octave}] = *accidental;
        out.spelled = {letter, accidental ? *accidental : alterOf(letter, octave), octave};
        out.key = Score::keyOf(out.spelled);
        len = length();
        return true;
    };
    while (i < n) {
        const QChar c = at(i);
        if (c == u'%') break;
        // These signs have neither pitch nor time. The closing bracket of a slur or tuplet is
        // among them, as a tuplet's extent is counted in notes.
        if (c.isSpace() || c == u'`' || c == u'y' || c == u'$' || c == u'\\' || c == u'*' || c == u')') {
            ++i;
            continue;
        }
        if (c == u'"') {
            const qsizetype end = text.indexOf(u'"', i + 1);
            if (end < 0) fault(line, column(i), QStringLiteral("a quoted text without its closing quote"));
            const QString quoted = text.mid(i + 1, end - i - 1);
            i = end + 1;
            // A placement sign in front marks plain text to be printed, so it is not tried as a
            // chord.
            if (quoted.isEmpty() || QStringLiteral("^_<>@").contains(quoted.at(0))) continue;
            const auto chord = chordNotes(quoted);
            if (!chord) continue; // an annotation in chord symbol's place
            ++m_model.chordSymbols;
            Item item;
            item.kind = Item::Chord;
            // The notes have length 0 for now: how long the symbol sounds is known only when parse
            // meets the next one or the voice's end.
            for (int k : *chord)
                item.notes.append(PlayedNote{k, {}, 0, false});
            addItem(item);
            continue;
        }
        // A plus sign opens a decoration only if another follows with something in between;
        // otherwise it falls through to the fault at the end of the loop.
        if (c == u'!' || (c == u'+' && text.indexOf(u'+', i + 1) > i + 1)) {
            const qsizetype end = text.indexOf(c, i + 1);
            if (end < 0) fault(line, column(i), QStringLiteral("a decoration without its closing %1").arg(c));
            ++m_model.decorations;
            i = end + 1;
            continue;
        }
        if (QStringLiteral(".~HLMOPSTuv").contains(c)) {
            ++m_model.decorations;
            ++i;
            continue;
        }
        if (c == u'{') {
            const qsizetype end = text.indexOf(u'}', i + 1);
            if (end < 0) fault(line, column(i), QStringLiteral("grace notes without their closing }"));
            // Grace notes are counted but not played. They take no time, use up no place in a
            // tuplet, and their accidentals do not reach m_barAlter.
            for (qsizetype k = i + 1; k < end; ++k) {
                const QChar g = text.at(k);
                if ((g >= u'A' && g <= u'G') || (g >= u'a' && g <= u'g')) ++m_model.graceNotes;
            }
            i = end + 1;
            continue;
        }
        if (c == u'(') {
            if (!at(i + 1).isDigit()) {
                ++i; // a slur
                continue;
            }
            ++i;
            const qint64 p = number();
            // Of (p:q:r, q may be left out and r then defaults to p: p notes in the time of q, for
            // the next r notes. In "(3::2" q is -1 and takes the default below while r is 2.
            qint64 q = -1, r = p;
            if (at(i) == u':') {
                ++i;
                q = number();
                if (at(i) == u':') {
                    ++i;
                    r = number();
                    if (r < 0) r = p;
                }
            }
            if (p < 2 || p > 9) fault(line, column(i), QStringLiteral("a tuplet of %1 notes").arg(p));
            if (q < 0) {
                // The default q for 5, 7 and 9 depends on the meter: 3 in 6/8, 9/8 or 12/8,
                // otherwise 2. So "(5" scales by 3/5 in 6/8 and by 2/5 in 4/4, and "(3" by 2/3
                // everywhere.
                const bool compound = m_meter.beats % 3 == 0 && m_meter.beats > 3;
                q = (p == 3 || p == 6) ? 2 : (p == 2 || p == 4 || p == 8) ? 3 : compound ? 3 : 2;
            }
            m_tuplet = Fraction::reduced(q, p);
            m_tupletLeft = int(r);
            continue;
        }
        // Tested before bar lines and chords, which may open with the same bracket: the letter and
        // colon tell "[K:D]" from "[CEG]".
        if (c == u'[' && at(i + 1).isLetter() && at(i + 2) == u':') {
            const qsizetype end = text.indexOf(u']', i);
            if (end < 0) fault(line, column(i), QStringLiteral("an inline field without its closing ]"));
            field(char(at(i + 1).toLatin1()), text.mid(i + 3, end - i - 3), line, column(i), false);
            i = end + 1;
            continue;
        }
        // Bar lines, repeats and endings.
        if (c == u'|' || c == u':' || (c == u'[' && (at(i + 1) == u'|' || at(i + 1).isDigit()))) {
            // Takes the whole run of bar signs at once and then sorts it out. In "|[1" the bracket
            // is read along with the bar and chopped off again, leaving "|" as the bar and the
            // digit for the ending. A "[1" standing alone leaves no bar at all.
            const qsizetype start = i;
            while (at(i) == u'|' || at(i) == u':' || at(i) == u']' ||
                   (at(i) == u'[' && (at(i + 1) == u'|' || at(i + 1).isDigit() || i == start)))
                ++i;
            QString bar = text.mid(start, i - start);
            if (bar.endsWith(u'[') && bar.size() > 1)
                bar.chop(1); // "|[1": the ending follows
            else if (bar == u"[")
                bar.clear();
            if (bar.endsWith(u'[')) --i;
            if (!bar.isEmpty()) {
                const bool ends = bar.startsWith(u':');
                const bool starts = bar.endsWith(u':');
                if (bar.count(u'|') == 0 && bar != u"::" && !(ends && starts))
                    fault(line, column(start), QStringLiteral("a colon that is no repeat"));
                Item item;
                // "::" and ":|:" both end and start a repeat, and the end must be queued first so
                // that played jumps back before it meets the new start.
                if (ends) {
                    item.kind = Item::RepeatEnd;
                    addItem(item);
                }
                if (starts) {
                    item.kind = Item::RepeatStart;
                    addItem(item);
                }
                if (!ends && !starts) {
                    // A double or thick bar becomes a SectionEnd, which played uses to close the
                    // last ending; a plain bar does not.
                    item.kind = (bar.contains(u']') || bar.contains(u"||") || bar.contains(u"[|"))
                                    ? Item::SectionEnd
                                    : Item::Bar;
                    addItem(item);
                }
                m_barAlter.clear();
            }
            // An ending: "[1", "|2", "[1,3", "[1-2".
            if (at(i) == u'[' && at(i + 1).isDigit()) ++i;
            if (at(i).isDigit()) {
                Item item;
                item.kind = Item::Ending;
                // Collects the passes the ending belongs to: "1,3" gives 1 and 3, "1-3" gives 1, 2
                // and 3. A dash without a number after it makes b -1, which the b < a test
                // refuses.
                while (at(i).isDigit()) {
                    const qint64 a = number();
                    qint64 b = a;
                    if (at(i) == u'-') {
                        ++i;
                        b = number();
                    }
                    if (a < 1 || b < a || b > 16)
                        fault(line, column(i), QStringLiteral("an ending that is no number"));
                    for (qint64 e = a; e <= b; ++e)
                        item.endings << int(e);
                    if (at(i) == u',') ++i;
                }
                addItem(item);
            }
            continue;
        }
        if (c == u'>' || c == u'<') {
            int count = 0;
            while (at(i) == c) {
                ++count;
                ++i;
            }
            // The note before gets longer (>) or shorter (<), the next the other way, by half, then
            // by a quarter and an eighth for >> and >>>.
            if (count > 3)
                fault(line, column(i - count), QStringLiteral("a broken rhythm of more than three signs"));
            // One sign gives 3/2 and 1/2, two give 7/4 and 1/4, three 15/8 and 1/8. With eighths,
            // A>B turns 20160 and 20160 ticks into 30240 and 10080.
            const qint64 den = qint64(1) << count;
            const Fraction longer = Fraction::reduced(2 * den - 1, den), shorter{1, den};
            auto& items = voice().items;
            // Searches back past bars, chord symbols and other marks in the current voice for the
            // last item that takes time.
            auto last = std::find_if(items.rbegin(), items.rend(), [](const Item& it) {
                return it.kind == Item::Notes || it.kind == Item::Rest;
            });
            if (last == items.rend())
                fault(line, column(i - count), QStringLiteral("a broken rhythm without a note before it"));
            const Fraction before = c == u'>' ? longer : shorter;
            // That item is already in ticks, so it is changed in place. The advance and the note
            // lengths are scaled alike, or the note would no longer last as long as the time it
            // takes up.
            last->advance = Fraction{last->advance, 1}.num * before.num / before.den;
            for (PlayedNote& p : last->notes)
                p.length = p.length * before.num / before.den;
            // Kept for the next note, chord or rest, where endTupletNote applies and clears it.
            m_broken = c == u'>' ? shorter : longer;
            continue;
        }
        if (c == u'z' || c == u'x' || c == u'Z' || c == u'X') {
            ++i;
            Item item;
            item.kind = Item::Rest;
            if (c == u'Z' || c == u'X') {
                // A rest of whole bars: Z4 in 3/4 is 4 * 120960 = 483840 ticks. No number means
                // one bar, and in free meter a bar counts as a whole note. It takes no part in
                // tuplets or broken rhythm.
                const qint64 bars = std::max<qint64>(1, number());
                item.advance = bars * (barTicks() > 0 ? barTicks() : 4 * kDivision);
            } else {
                item.advance = endTupletNote(m_unit * length()).ticks();
            }
            addItem(item);
            continue;
        }
        if (c == u'[') {
            // A chord: its notes, each with its own length, then a length for all of them.
            ++i;
            Item item;
            item.kind = Item::Notes;
            QList<Fraction> lengths;
            while (at(i) != u']') {
                // At the line's end at(i) is a null character, never the closing bracket, so this
                // test is what ends the loop there.
                if (i >= n) fault(line, column(i), QStringLiteral("a chord without its closing ]"));
                if (at(i).isSpace() || at(i) == u'!' || QStringLiteral(".~HLMOPSTuv").contains(at(i))) {
                    if (at(i) == u'!') {
                        const qsizetype end = text.indexOf(u'!', i + 1);
                        if (end < 0)
                            fault(line, column(i), QStringLiteral("a decoration without its closing !"));
                        // Set to the closing sign itself; the step shared with the other marks
                        // then moves past it.
                        i = end;
                        ++m_model.decorations;
                    }
                    ++i;
                    continue;
                }
                PlayedNote p;
                Fraction len;
                if (!note(p, len)) fault(line, column(i), QStringLiteral("%1 in a chord").arg(shown(at(i))));
                // A tie inside the brackets holds for this one note; a tie after them holds for
                // the whole chord.
                if (at(i) == u'-') {
                    p.tie = true;
                    ++i;
                }
                lengths << len;
                item.notes << p;
            }
            ++i;
            if (item.notes.isEmpty()) fault(line, column(i - 1), QStringLiteral("a chord without notes"));
            const Fraction all = length();
            // One call for the whole chord, so that it fills a single place in a tuplet. With a
            // unit of 1/8, "[C2E2]/" gives a scale of 1/16, and each length of 2 makes that an
            // eighth, 20160 ticks.
            const Fraction scale = endTupletNote(m_unit * all);
            for (qsizetype k = 0; k < item.notes.size(); ++k)
                item.notes[k].length = (scale * lengths[k]).ticks();
            // Time moves on by the first note's length, whatever the others last.
            item.advance = item.notes.first().length;
            if (at(i) == u'-') {
                for (PlayedNote& p : item.notes)
                    p.tie = true;
                ++i;
            }
            addItem(item);
            continue;
        }
        PlayedNote p;
        Fraction len;
        if (note(p, len)) {
            Item item;
            item.kind = Item::Notes;
            // The length is settled before the tie sign is looked for, as note has read the digits
            // and slashes and left i just behind them.
            p.length = endTupletNote(m_unit * len).ticks();
            if (at(i) == u'-') {
                p.tie = true;
                ++i;
            }
            item.advance = p.length;
            item.notes << p;
            addItem(item);
            continue;
        }
        if (c == u'&')
            fault(line, column(i), QStringLiteral("a voice overlay (&), which the reader does not follow"));
        fault(line, column(i),
              QStringLiteral("%1 is no note, rest, bar line or mark the reader knows").arg(shown(c)));
    }
}

// A repeated section in the played items: its first pass from the item at `first`, its second from
// the item at `second`.
struct PlayedRepeat {
    // Both are indices into the played list, not the written items. The second may equal the
    // list's size when nothing follows the repeat sign.
    qsizetype first = 0;
    qsizetype second = 0;
    bool endings = false;
};

// The items of a voice as they are played: repeated sections twice, each ending on its own pass.
QList<const Item*> played(const QList<Item>& items, QList<PlayedRepeat>& repeats) {
    // Walks the written items and jumps back once at each repeat end. For |: A [1 B :| [2 C |] the
    // first pass plays A B; after the jump A comes again, ending 1 is skipped up to its :|, ending
    // 2 fits pass 2, and C follows: A B A C. The pointers in the result point into items, which
    // must not change while they are in use.
    QList<const Item*> out;
    qsizetype start = 0;
    qsizetype startOut = 0; // where the pass from `start` begins in `out`
    // Where the last jump back was made, to tell a double bar inside the repeated part from a
    // section end beyond it.
    qsizetype jumpedFrom = -1;
    int pass = 1;
    bool skipping = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        // While an ending of another pass is left out, items are dropped until an ending for this
        // pass or the end of the one skipped.
        if (skipping) {
            if (it.kind == Item::Ending && it.endings.contains(pass)) {
                skipping = false;
            } else if (it.kind == Item::RepeatStart || it.kind == Item::SectionEnd) {
                // A new repeat or a section end also closes the endings: the mark itself is kept
                // and counting begins again at pass 1 behind it.
                skipping = false;
                pass = 1;
                start = i + 1;
                out << &it;
                startOut = out.size();
            } else if (it.kind == Item::RepeatEnd) {
                skipping = false; // the end of the ending left out
            }
            continue;
        }
        switch (it.kind) {
        case Item::RepeatStart:
            // A jump back lands after its |:, so this is met on the way forward only.
            start = i + 1;
            pass = 1;
            out << &it;
            startOut = out.size();
            break;
        case Item::RepeatEnd:
            out << &it;
            if (pass == 1) {
                PlayedRepeat r{startOut, out.size(), false};
                // Looks one item past the repeat sign, since the second ending stands behind it.
                for (qsizetype k = start; k <= i + 1 && k < items.size(); ++k)
                    r.endings = r.endings || items[k].kind == Item::Ending;
                repeats << r;
                pass = 2;
                jumpedFrom = i;
                // The loop's own step brings i to start, the first item of the repeated part.
                i = start - 1;
            } else {
                // Past the repeat: a next :| without its |: repeats from here.
                start = i + 1;
                startOut = out.size();
                // If an ending follows directly, the pass stays 2 so that the ending is judged by
                // it: after [1,2 ... :| has been played twice, a [3 is left out.
                const bool ending = i + 1 < items.size() && items[i + 1].kind == Item::Ending;
                if (!ending) pass = 1;
            }
            break;
        case Item::Ending:
            // Endings steer the walk and are not passed on to the result.
            if (!it.endings.contains(pass)) skipping = true;
            break;
        case Item::SectionEnd:
            out << &it;
            // Past its repeat, a section's end closes the endings; inside the repeated part, as a
            // double bar, it is passed on the second pass as on the first.
            if (pass > 1 && i > jumpedFrom) {
                pass = 1;
                start = i + 1;
                startOut = out.size();
            }
            break;
        default:
            out << &it;
        }
    }
    return out;
}

// Reads the lines into voices, then turns each voice's items into timed notes. Times come second
// because an item's time depends on repeats that may close many lines later.
Score::Model TuneParser::parse() {
    m_model.division = int(kDivision);
    // The nameless first voice makes voice() valid for music that comes before any V: field.
    m_voices.append(Voice{});
    bool header = true;
    bool unitFromMeter = true;
    int lineNumber = m_tune.firstLine - 1;
    for (const QString& raw : m_tune.lines) {
        ++lineNumber;
        static const QRegularExpression fieldRe(QStringLiteral("^([A-Za-z+]):(.*)$"));
        const auto m = fieldRe.match(raw);
        if (raw.startsWith(QLatin1String("%"))) continue;
        // After the header a line opening with "+:" is left to music, where a plus sign can begin
        // a decoration.
        if (m.hasMatch() && (header || m.captured(1) != u"+")) {
            QString value = m.captured(2);
            const qsizetype comment = value.indexOf(u'%');
            if (comment >= 0) value.truncate(comment);
            const char name = char(m.captured(1).at(0).toLatin1());
            // Any L: read in the header keeps the meter from choosing the unit when K: ends it.
            if (name == 'L') unitFromMeter = false;
            field(name, value, lineNumber, 1, header);
            if (header && name == 'K') {
                // 2/4 is 0.5 and gets a unit of 1/16; 3/4 and 6/8 are exactly 0.75 and keep 1/8.
                header = false;
                // Without L:, a meter below 3/4 counts in semiquavers.
                if (unitFromMeter && m_meter.beats && double(m_meter.beats) / m_meter.beatType < 0.75)
                    m_unit = {1, 16};
                // Must follow the choice of unit, since a bare Q:120 means 60 crotchets with a
                // unit of 1/8 but 30 with 1/16. An empty or worded tempo enters nothing.
                if (const auto tempo = parseTempo(m_headerTempo, m_unit)) m_model.tempos = {{0, *tempo}};
            }
            continue;
        }
        if (header) fault(lineNumber, 1, QStringLiteral("music before the K: field that ends the header"));
        music(raw, lineNumber);
    }
    if (header) fault(m_tune.firstLine, 1, QStringLiteral("the tune has no K: field"));

    // Times: each voice from the start; the first voice's bars and changes are the score's.
    for (int v = 0; v < m_voices.size(); ++v) {
        const Voice& voice = m_voices[v];
        Score::Part part;
        // A voice known by its number alone has no name beyond the part's own number.
        bool number = false;
        // Only the success flag matters here; the number itself is not used.
        voice.id.toInt(&number);
        part.name = !voice.name.isEmpty() ? voice.name : number ? QString() : voice.id;
        m_model.parts.append(part);
        QList<PlayedRepeat> repeats;
        const QList<const Item*> sequence = played(voice.items, repeats);
        if (v == 0) m_model.repeatsWrittenOut = int(repeats.size());
        qint64 t = 0;
        std::map<int, qsizetype> tied; // key -> the note a tie runs on from
        QList<std::pair<qint64, const Item*>> chords;
        QList<qint64> timeAt; // of each played item, and of the voice's end
        for (const Item* it : sequence) {
            timeAt << t;
            switch (it->kind) {
            case Item::Notes: {
                // Rebuilt for each group of notes, so a tie reaches just the next group. Bar lines
                // leave tied alone, which lets ties cross them, while a rest clears it.
                std::map<int, qsizetype> next;
                for (const PlayedNote& p : it->notes) {
                    qsizetype index;
                    const auto from = tied.find(p.key);
                    if (from != tied.end()) {
                        index = from->second;
                        // The tied note adds no new entry; the first one is stretched to end where
                        // this one ends. A crotchet at 0 tied to another at 40320 gets 40320 +
                        // 40320 - 0 = 80640. Measuring from the onset also holds for longer
                        // chains.
                        m_model.notes[index].length = t + p.length - m_model.notes[index].onset;
                    } else {
                        Score::Note note;
                        note.onset = t;
                        note.length = p.length;
                        note.key = p.key;
                        note.spelled = p.spelled;
                        note.part = v + 1;
                        note.voice = 1;
                        // An index, since appending further notes may move the list's elements.
                        index = m_model.notes.size();
                        m_model.notes.append(note);
                    }
                    if (p.tie) next[p.key] = index;
                }
                tied = std::move(next);
                t += it->advance;
                break;
            }
            case Item::Rest:
                tied.clear();
                t += it->advance;
                break;
            case Item::Bar:
            case Item::SectionEnd:
            case Item::RepeatStart:
            case Item::RepeatEnd:
                // Bars are kept strictly rising and above 0: a repeat end and a repeat start at
                // the same time enter one bar, and an opening |: enters none.
                if (v == 0 && t > 0 && (m_model.bars.isEmpty() || m_model.bars.last() < t))
                    m_model.bars.append(t);
                break;
            case Item::Chord:
                chords.append({t, it});
                break;
            case Item::KeyChange:
                if (v == 0) m_model.keys.append({t, it->value, it->minor});
                break;
            case Item::TempoChange:
                if (v == 0) m_model.tempos.append({t, it->tempo});
                break;
            case Item::Meter:
                // A change to free meter has no beats and enters no time signature.
                if (v == 0 && it->value) m_model.times.append({t, it->value, it->value2});
                break;
            case Item::Ending:
                break;
            }
        }
        // A chord symbol sounds until the next one, or the end of its voice.
        for (qsizetype c = 0; c < chords.size(); ++c) {
            const qint64 from = chords[c].first;
            // Two symbols at the same time leave the first with no length, and it is skipped.
            const qint64 until = c + 1 < chords.size() ? chords[c + 1].first : t;
            if (until <= from) continue;
            for (const PlayedNote& p : chords[c].second->notes) {
                Score::Note note;
                note.onset = from;
                note.length = until - from;
                note.key = p.key;
                note.part = v + 1;
                // Chord symbols go in voice 2, apart from the part's written notes in voice 1.
                note.voice = 2;
                note.chordSymbol = true;
                m_model.notes.append(note);
            }
        }
        // A bar line at the voice's end starts no further bar, so its entry is taken out.
        if (v == 0 && !m_model.bars.isEmpty() && m_model.bars.last() >= t) m_model.bars.removeLast();
        // One entry more than there are items, because a repeat's second pass may be indexed at
        // the very end.
        timeAt << t;
        // A repeat is entered by the time its first pass begins and the length of that pass, the
        // distance to the start of the second.
        if (v == 0)
            for (const PlayedRepeat& r : repeats)
                m_model.repeats.append({timeAt[r.first], timeAt[r.second] - timeAt[r.first], 2, r.endings});
    }
    // Stable, so notes at the same time stay in part order, with written notes before chord
    // symbols within a part. It runs after the voices are done, as the tie indices above rely on
    // the unsorted list.
    std::stable_sort(m_model.notes.begin(), m_model.notes.end(),
                     [](const Score::Note& a, const Score::Note& b) { return a.onset < b.onset; });
    // Counts written notes; a tied chain counts once, having one entry.
    for (const Score::Note& n : m_model.notes)
        if (!n.chordSymbol) ++m_model.parts[n.part - 1].notes;
    if (m_model.keys.isEmpty()) m_model.keys.append({0, 0, false});
    return m_model;
}

} // namespace

// Lists the tunes without parsing their music, so a tune with a fault in it is still listed.
QList<Tune> tunes(const QByteArray& text) {
    QList<Tune> out;
    for (const TuneText& t : split(text))
        out.append({t.number, t.title});
    return out;
}

// Parses the first tune whose number matches, or the very first when no number is given. Other
// tunes are not parsed, so their faults do not matter here.
Score::Model read(const QByteArray& text, const QString& tune) {
    const QList<TuneText> all = split(text);
    for (const TuneText& t : all)
        if (tune.isEmpty() || t.number == tune) return TuneParser(t).parse();
    // With no number asked for, the loop returns at the first tune, so reaching this point means
    // that split found none.
    if (tune.isEmpty())
        throw Failure(FaultNumber, QStringLiteral("ABC fault: the file holds no tune (no X: or K: field)"));
    throw Failure(FaultNumber, QStringLiteral("ABC fault: the file holds no tune X:%1").arg(tune));
}

// Looks at the first 4096 bytes for a line that begins with X: or K:, so a file with a longer
// preamble is not recognised.
bool looksLikeAbc(const QByteArray& head) {
    static const QRegularExpression re(QStringLiteral("(^|\\n)\\s*[XK]:"));
    return re.match(QString::fromUtf8(head.left(4096))).hasMatch();
}

} // namespace AbcReader
