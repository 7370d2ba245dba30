/*
 * Checks the scores that `cantorix-cli export-musicxml` writes. A theme starts as lists of cells,
 * becomes page files in a fresh work folder and goes through the program; the XML that comes out
 * is boiled down to short text lines and compared with lines written by hand. A second check needs
 * no such lines: a notation program turns the score into MIDI, and its notes are held against
 * those of the `events` command, both ways. These two checks share one list of small themes, which
 * the first addresses by position. The other tests cover refused arguments and compiled input.
 */
#include "score/staffgeometry.h"
#include "score/symbolcodes.h"
#include "support/compilefixtures.h"

#include "interchangefixtures.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>

using namespace Fixtures;

namespace {

using Cells = QList<std::array<int, 3>>; // row, column, code
using SymbolCodes::Family;

// Rows on staff 0 (treble): G0 is G4 in notation, C0 middle C; on staff 1 (bass): C-1 is C3.
constexpr int E1 = 11, C1 = 13, B1 = 14, A1 = 15, G0 = 16, F0 = 17, E0 = 18, D0 = 19, C0 = 20;
// Pair1 is a distance, not a row: C0 + Pair1 is 20 + 48 = 68, the same note on the second staff
// pair. Row numbers grow downwards, so a larger one is a lower note: row 34 is read back as an A3,
// row 38 as a D3.
constexpr int A0Bass = 34, Dm1 = 38, Cm1 = 39, Pair1 = 48;
// Cell codes, not lengths, and they do not follow the order of the lengths: Minim is 4 and
// Crotchet 5. Never compare or add them as durations.
constexpr int Crotchet = 5, Minim = 4, Quaver = 3, Semiquaver = 2, DottedCrotchet = 11, DottedQuaver = 10;
constexpr int Rest = SymbolCodes::Rest, Bar = SymbolCodes::BarLine;
// The row for rests, taken from the staff geometry so that the cells follow the layout instead of
// a number repeated here.
const int kMark = StaffGeometry::staff(0).markRow;
const int kBar = StaffGeometry::staff(0).barLineRow;

// An accidental of the note's own, set in the note's cell, unlike the signs of keySigns, which
// stand in the key column. It replaces the key's sign: on a B that the key makes flat it gives B
// sharp, not B.
int sharp(int code) {
    return SymbolCodes::withFamily(code, Family::Sharp);
}
// The natural likewise overrides the key: an F in a key with F sharp is read back as F4 with a
// printed natural.
int natural(int code) {
    return SymbolCodes::withFamily(code, Family::Natural);
}

// Key signs in column 1 of every row of the letters on the staves, as the editor places them.
Cells keySigns(const QString& letters, int code, const QList<int>& staves = {0, 1}) {
    // This grid serves for its row labels alone; the signs are returned as cells and are not set
    // in it, so a caller can add its notes to them with +.
    const PageGrid grid = page();
    Cells cells;
    for (int staff : staves) {
        const StaffGeometry::Rows rows = StaffGeometry::staff(staff).compiledRows();
        // Both ends of the range count. A row without a label is passed over before at(0), which
        // needs a string that is not empty. Only a label's first character is compared, so "F"
        // finds the F of every octave on the staff.
        for (int row = rows.first; row <= rows.last; ++row)
            if (!grid.label(row).isEmpty() && letters.contains(grid.label(row).at(0)))
                cells.append({row, StaffGeometry::KeyColumn, code});
    }
    return cells;
}

// The theme's pages in the work folder's theme folder, as TUNE01.TXT, TUNE02.TXT, ...
void writeTheme(const WorkFolder& work, const QList<Cells>& pages) {
    // File numbers start at 1 and have two digits: index 0 gives TUNE01.TXT. A list without pages
    // writes no file at all, so an empty page has to be given as a page without cells.
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // A new grid for each page, or the cells of one page would stay on the next. The last
        // small theme depends on this: its second page must not have the first page's key sign.
        PageGrid grid = page();
        for (const auto& c : pages[p])
            grid.set(c[0], c[1], c[2]);
        work.writePage(QStringLiteral("TUNE%1.TXT").arg(p + 1, 2, 10, QLatin1Char('0')), grid);
    }
}

// What a score says, a line each in document order:
//   measure N / print new-system|new-page / repeat forward / repeat backward [xN]
//   divisions N / key F (key S:F for a staff's own) / time B/T / tempo N
//   STAFF/VOICE PITCH DURATION TYPE[.] [ACTUAL:NORMAL] [chord] [>tie] [tie>] [!ACCIDENTAL]   (PITCH "r" a
//   rest, "R" a measure's rest) / backup N / forward STAFF/VOICE N
QStringList summary(const QByteArray& xml, QString* fault) {
    QStringList lines;
    QXmlStreamReader r(xml);
    // readElementText leaves the reader on the element's end tag. The name is therefore still that
    // of the element just read, and the next readNextStartElement goes on to its sibling; the
    // loops below rely on both.
    auto text = [&] { return r.readElementText(); };
    // Elements that no branch knows are not skipped but entered, so the measures inside a part and
    // the signs inside an attributes element come up in later turns. That is why the lines keep
    // document order without any record of the nesting.
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        const QStringView name = r.name();
        if (name == u"measure") {
            lines << QStringLiteral("measure ") + r.attributes().value(QLatin1String("number")).toString();
        } else if (name == u"print") {
            for (const char* a : {"new-system", "new-page"})
                if (r.attributes().value(QLatin1String(a)) == u"yes") lines << QStringLiteral("print ") + a;
        } else if (name == u"repeat") {
            // The count is printed only if the score gives one: a section played twice reads
            // "repeat backward", one played three times "repeat backward x3".
            QString line =
                QStringLiteral("repeat ") + r.attributes().value(QLatin1String("direction")).toString();
            if (r.attributes().hasAttribute(QLatin1String("times")))
                line += QStringLiteral(" x") + r.attributes().value(QLatin1String("times")).toString();
            lines << line;
        } else if (name == u"divisions") {
            lines << QStringLiteral("divisions ") + text();
        } else if (name == u"key") {
            // The staff number has to be taken before the reader moves on, as attributes() then
            // belongs to the child. One sharp for staff 1 alone gives "key 1:1"; a signature
            // without a staff number gives just "key 0".
            const QString staff = r.attributes().value(QLatin1String("number")).toString();
            r.readNextStartElement();
            lines << QStringLiteral("key ") + (staff.isEmpty() ? QString() : staff + u':') + text();
        } else if (name == u"time") {
            r.readNextStartElement();
            // The two texts must be read one after the other with a step between them, so the
            // first is kept in a variable of its own and not read inside the arg call below.
            const QString beats = text();
            r.readNextStartElement();
            lines << QStringLiteral("time %1/%2").arg(beats, text());
        } else if (name == u"sound" && r.attributes().hasAttribute(QLatin1String("tempo"))) {
            lines << QStringLiteral("tempo ") + r.attributes().value(QLatin1String("tempo")).toString();
        } else if (name == u"backup") {
            r.readNextStartElement();
            lines << QStringLiteral("backup ") + text();
        } else if (name == u"forward") {
            QString duration, voice, staff;
            while (r.readNextStartElement()) {
                // Read the text first and ask for the name afterwards: the reader then stands on
                // the same element's end tag. The children may come in any order, since the line
                // is put together only after the loop.
                const QString value = text();
                if (r.name() == u"duration") duration = value;
                if (r.name() == u"voice") voice = value;
                if (r.name() == u"staff") staff = value;
            }
            lines << QStringLiteral("forward %1/%2 %3").arg(staff, voice, duration);
        } else if (name == u"note") {
            // A note's parts are gathered before anything is printed, because the line has an
            // order of its own: the staff comes first in it but late in a MusicXML note.
            QString pitch, duration, voice, staff, type, accidental, step, alter, octave, tuplet;
            bool chord = false, tieStart = false, tieStop = false;
            int dots = 0;
            while (r.readNextStartElement()) {
                // Each branch has to leave the reader on the end tag of the child it dealt with.
                // If it stopped earlier, the loop's readNextStartElement would meet that end tag,
                // return false and end the loop with the rest of the note unread. A new branch
                // must keep to this, even for an empty element such as a dot.
                const QStringView n = r.name();
                if (n == u"chord") {
                    chord = true;
                    r.skipCurrentElement();
                } else if (n == u"rest") {
                    // The attribute is looked at before the skip, which moves the reader off the
                    // start tag. "R" fills the measure whatever its length; "r" is a rest with a
                    // place of its own among the notes.
                    pitch = r.attributes().value(QLatin1String("measure")) == u"yes" ? QStringLiteral("R")
                                                                                     : QStringLiteral("r");
                    r.skipCurrentElement();
                } else if (n == u"pitch") {
                    while (r.readNextStartElement()) {
                        const QString value = text();
                        if (r.name() == u"step") step = value;
                        if (r.name() == u"alter") alter = value;
                        if (r.name() == u"octave") octave = value;
                    }
                    // Step F, alter 1 and octave 4 become "F#4"; without an alter element the
                    // middle part is empty and the result is "F4". Any alteration other than 1 and
                    // -1 is printed as it stands, so it shows up in a comparison.
                    pitch = step +
                            (alter == u"1"    ? QStringLiteral("#")
                             : alter == u"-1" ? QStringLiteral("b")
                                              : alter) +
                            octave;
                } else if (n == u"tie") {
                    (r.attributes().value(QLatin1String("type")) == u"start" ? tieStart : tieStop) = true;
                    r.skipCurrentElement();
                } else if (n == u"dot") {
                    ++dots;
                    r.skipCurrentElement();
                } else if (n == u"duration") {
                    duration = text();
                } else if (n == u"voice") {
                    voice = text();
                } else if (n == u"staff") {
                    staff = text();
                } else if (n == u"type") {
                    type = text();
                } else if (n == u"accidental") {
                    accidental = text();
                } else if (n == u"time-modification") {
                    // The first two children are read by position, not by name: the actual number
                    // of notes, then the normal one, which gives "3:2" for a triplet.
                    r.readNextStartElement();
                    tuplet = text();
                    r.readNextStartElement();
                    tuplet += u':' + text();
                    // The reader stands on the end tag of the second child here, so this skip runs
                    // on to the end of the time-modification itself, where the note's loop needs
                    // it.
                    r.skipCurrentElement();
                } else {
                    r.skipCurrentElement();
                }
            }
            QString line = QStringLiteral("%1/%2 %3 %4").arg(staff, voice, pitch, duration);
            // The dots go with the type, so a note without a type shows none: a dotted crotchet of
            // 6 divisions ends in "6 quarter.", while a measure's rest without a type is just "1/1
            // R 4".
            if (!type.isEmpty()) line += u' ' + type + QString(dots, u'.');
            if (!tuplet.isEmpty()) line += u' ' + tuplet;
            if (chord) line += QStringLiteral(" chord");
            if (tieStop) line += QStringLiteral(" >tie");
            if (tieStart) line += QStringLiteral(" tie>");
            if (!accidental.isEmpty()) line += QStringLiteral(" !") + accidental;
            lines << line;
        }
    }
    // The reader is at its end as soon as it meets an error, so the lines may then be only the
    // first part of the score. The text behind `fault` is left alone on success; callers pass an
    // empty one and compare it before they trust the lines.
    if (r.hasError()) *fault = r.errorString();
    return lines;
}

// The clefs of a score: "STAFF SIGN LINE", comma-separated.
QString clefs(const QByteArray& xml) {
    QStringList found;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != u"clef") continue;
        QString clef = r.attributes().value(QLatin1String("number")).toString();
        while (r.readNextStartElement())
            clef += u' ' + r.readElementText();
        found << clef;
    }
    return found.join(QStringLiteral(", "));
}

// A theme as the tests pass it round: one list of cells for each page, and the options added to
// the command line. Tempo and rest length are options, not part of the pages.
struct Theme {
    QList<Cells> pages;
    QStringList options;
};

} // namespace

// The macro specialises a template of Qt's, which has to happen at global scope. So the unnamed
// namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(Theme)

namespace {

// The small themes of the structural checks, also played by the notation program.
QList<std::pair<const char*, Theme>> smallThemes() {
    // Add new themes at the end: structure_data picks them by index, and an entry put in between
    // would pair every later theme with the wrong expected lines. playedByANotationProgram_data
    // takes the whole list, so a theme added here is tried there without further work. The names
    // become the names of the data rows in both.
    return {
        {"an empty page", {{{}}, {}}},
        {"a rest alone", {{{{kMark, 2, Rest}}}, {}}},
        {"a chord", {{{{C0, 2, Crotchet}, {E0, 2, Crotchet}, {G0, 2, Crotchet}}}, {}}},
        {"a dotted rhythm",
         {{{{C0, 2, DottedCrotchet}, {D0, 3, Quaver}, {E0, 4, DottedQuaver}, {F0, 5, Semiquaver}}}, {}}},
        {"two sharps",
         {{keySigns(QStringLiteral("FC"), SymbolCodes::KeySharp) +
           Cells{{F0, 2, Crotchet}, {Dm1, 2, Crotchet}, {C0, 3, Crotchet}, {F0, 4, natural(Crotchet)}}},
          {}}},
        {"three flats",
         {{keySigns(QStringLiteral("BEA"), SymbolCodes::KeyFlat) +
           Cells{{E0, 2, Crotchet}, {A0Bass, 2, Crotchet}, {A1, 3, Crotchet}, {B1, 4, sharp(Crotchet)}}},
          {}}},
        {"bar lines",
         {{{{C0, 2, Crotchet},
            {C0, 3, Crotchet},
            {C0, 4, Crotchet},
            {kBar, 5, Bar},
            {D0, 6, Crotchet},
            {D0, 7, Crotchet},
            {kBar, 8, Bar},
            {E0, 9, Crotchet}}},
          {}}},
        {"two pages", {{{{C0, 2, Crotchet}, {C0 + Pair1, 2, Quaver}}, {{D0, 2, Minim}}}, {}}},
        {"a note held over the next group", {{{{C0, 2, Minim}, {E0, 2, Crotchet}, {G0, 3, Crotchet}}}, {}}},
        {"a key struck again while it sounds", {{{{C0, 2, Minim}, {kMark, 2, Rest}, {C0, 3, Crotchet}}}, {}}},
        {"a rest", {{{{C0, 2, Crotchet}, {kMark, 3, Rest}, {E0, 4, Crotchet}}}, {}}},
        {"a rest of half a crotchet",
         {{{{C0, 2, Crotchet}, {kMark, 3, Rest}, {E0, 4, Crotchet}}}, {"--rest-length", "0.5"}}},
        {"tempo 90 on the bass staff", {{{{Cm1, 2, Minim}}}, {"--tempo", "90"}}},
        // The start sign's two events fill one record: the section is played twice.
        {"a repeated section",
         {{{{C0, 2, Crotchet},
            {E0, 2, Crotchet},
            {9, 3, SymbolCodes::SectionStart},
            {D0, 4, Crotchet},
            {G0, 4, Crotchet},
            {9, 5, SymbolCodes::SectionEnd},
            {C0, 6, Crotchet}}},
          {}}},
        // One event before the start sign puts its first event in a record's second place: the records
        // play nothing twice.
        {"repeat signs the records do not play",
         {{{{C0, 2, Crotchet},
            {9, 3, SymbolCodes::SectionStart},
            {D0, 4, Crotchet},
            {9, 5, SymbolCodes::SectionEnd},
            {E1, 6, Crotchet}}},
          {}}},
        // The minims sound on past the end of the section: the repeat is written out. (Four events in
        // the section's column keep the end sign's two in one record.)
        {"a section whose note outlasts it",
         {{{{C0, 2, Crotchet},
            {E0, 2, Crotchet},
            {9, 3, SymbolCodes::SectionStart},
            {kMark, 4, Rest},
            {D0, 4, Minim},
            {G0, 4, Minim},
            {9, 5, SymbolCodes::SectionEnd},
            {C0, 6, Crotchet}}},
          {}}},
        {"a rest of a third of a crotchet",
         {{{{C0, 2, Crotchet}, {kMark, 3, Rest}, {E0, 4, Crotchet}}},
          {"--rest-length", "0.3333333333333333"}}},
        // A second end sign plays the section once more.
        {"a section played three times",
         {{{{C0, 2, Crotchet},
            {E0, 2, Crotchet},
            {9, 3, SymbolCodes::SectionStart},
            {D0, 4, Crotchet},
            {G0, 4, Crotchet},
            {9, 5, SymbolCodes::SectionEnd},
            {9, 6, SymbolCodes::SectionEnd},
            {C0, 7, Crotchet}}},
          {}}},
        {"a key on one staff, then none",
         {{keySigns(QStringLiteral("F"), SymbolCodes::KeySharp, {0}) +
               Cells{{F0, 2, Crotchet}, {Dm1, 2, Crotchet}},
           {{F0, 2, Crotchet}}},
          {}}},
    };
}

// The notes of a MIDI file as "KEY ONSET" with the onset in seconds, as midionsets.py prints them.
QList<std::pair<int, double>> midiNotes(const QString& path, int* status) {
    // The script goes to runPython as text, not as a path, with the MIDI file as its argument.
    const QString script = QString::fromUtf8(
        FileAccess::readBytes(QStringLiteral(CANTORIX_SOURCE_DIR "/tests/interchange/midionsets.py")));
    QList<std::pair<int, double>> notes;
    // The first field of a line is the onset and the second the key; the pair holds them the other
    // way round, key first, as eventNotes does, so that unmatched can compare the two lists.
    for (const QString& line :
         InterchangeFixtures::runPython(script, {path}, {}, status).split(u'\n', Qt::SkipEmptyParts))
        notes.append({line.section(u' ', 1, 1).toInt(), line.section(u' ', 0, 0).toDouble()});
    return notes;
}

// The notes `cantorix-cli events` prints, as key and onset.
QList<std::pair<int, double>> eventNotes(const QString& folder, const QStringList& arguments, int* status) {
    const CliRun run = runCli(folder, QStringList{"events"} + arguments);
    *status = run.exitCode;
    // Only a warning, so that the program's own message reaches the test log; the caller still has
    // to check the status, as the list returned may be empty.
    if (run.exitCode != 0) qWarning("events: %s", qPrintable(run.err));
    QList<std::pair<int, double>> notes;
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Starts at 1 because the first line of the output is not a note. Of the tab-separated fields,
    // the first is the onset and the third the key.
    for (qsizetype i = 1; i < lines.size(); ++i)
        notes.append({lines[i].section(u'\t', 2, 2).toInt(), lines[i].section(u'\t', 0, 0).toDouble()});
    return notes;
}

// The first of `wanted` that no note of `have` matches by key within two milliseconds, as text.
QString unmatched(const QList<std::pair<int, double>>& wanted, const QList<std::pair<int, double>>& have) {
    // Sorted by key so that each wanted note is compared only with notes of the same key. A match
    // is not used up: two wanted notes with the same key and onset may both be met by one note, so
    // this compares which notes there are, not how many.
    std::multimap<int, double> byKey;
    for (const auto& [key, onset] : have)
        byKey.emplace(key, onset);
    for (const auto& [key, onset] : wanted) {
        // If the key does not occur, the range is empty and none_of is true, so a missing key is
        // reported like a wrong onset. With the key present, 0.5015 s matches a wanted 0.5 s and
        // 0.503 s does not.
        const auto [from, to] = byKey.equal_range(key);
        if (std::none_of(from, to, [&](const auto& n) { return std::abs(n.second - onset) < 0.002; }))
            return QStringLiteral("key %1 at %2 s").arg(key).arg(onset, 0, 'f', 6);
    }
    return {};
}

} // namespace

// Qt Test runs the private slots and feeds each from the slot of the same name ending in _data,
// where there is one. Every test makes its own work folder, so none depends on files left by
// another.
class TestExportMusicXml : public QObject {
    Q_OBJECT
private slots:
    // Small themes written as scores and read back: measures, pitches with their alterations,
    // durations, voices, key signatures and repeats.
    void structure_data() {
        QTest::addColumn<Theme>("theme");
        // The number the program reports, which counts notes as written and not as played: the
        // repeated section gives 5, although its D and G sound twice.
        QTest::addColumn<int>("notes");
        QTest::addColumn<QStringList>("expected");
        const QStringList start{"divisions 1", "key 0"};
        const QList<std::pair<const char*, Theme>> themes = smallThemes();
        // Takes name and theme from the same entry, so only the index ties the expected lines to a
        // theme. Each index from 0 to 18 is used once.
        auto row = [&](int index, int notes, const QStringList& expected) {
            QTest::newRow(themes[index].first) << themes[index].second << notes << expected;
        };
        // Nothing to play: one empty measure.
        row(0, 0,
            {"measure 1", "divisions 1", "key 0", "time 4/4", "tempo 120", "1/1 R 4", "backup 4", "2/5 R 4"});
        // A rest sounds nothing, but lasts.
        row(1, 0,
            {"measure 1", "divisions 1", "key 0", "time 1/4", "tempo 120", "1/1 R 1", "backup 1", "2/5 R 1"});
        // One column makes one onset: the first note stands plain and the others are marked as its
        // chord, adding no time. The backup of 1 goes back to the start of the measure for staff
        // 2, which has only a rest.
        row(2, 3,
            {"measure 1", "divisions 1", "key 0", "time 1/4", "tempo 120", "1/1 C4 1 quarter",
             "1/1 E4 1 quarter chord", "1/1 G4 1 quarter chord", "backup 1", "2/5 R 1"});
        // The semiquaver sets the divisions: four to a crotchet. The notes take 6 + 2 + 3 + 1 = 12
        // of them, which is three crotchets, hence 3/4 and a backup of 12.
        row(3, 4,
            {"measure 1", "divisions 4", "key 0", "time 3/4", "tempo 120", "1/1 C4 6 quarter.",
             "1/1 D4 2 eighth", "1/1 E4 3 eighth.", "1/1 F4 1 16th", "backup 12", "2/5 R 12"});
        // F and C sharp from the key signs; the natural F is the note's own.
        row(4, 4,
            {"measure 1", "divisions 1", "key 2", "time 3/4", "tempo 120", "1/1 F#4 1 quarter",
             "1/1 C#4 1 quarter", "1/1 F4 1 quarter !natural", "backup 3", "2/5 D3 1 quarter",
             "2/5 r 2 half"});
        // A sharp of the note's own on a B of the key's flats: B sharp, which sounds as C.
        row(5, 4,
            {"measure 1", "divisions 1", "key -3", "time 3/4", "tempo 120", "1/1 Eb4 1 quarter",
             "1/1 Ab4 1 quarter", "1/1 B#4 1 quarter !sharp", "backup 3", "2/5 Ab3 1 quarter",
             "2/5 r 2 half"});
        // Bar lines in columns 5 and 8 cut the six crotchets into 3, 2 and 1. The time signature
        // is written anew as the length changes; divisions, key and tempo stand in the first
        // measure only.
        row(6, 6,
            {"measure 1",        "divisions 1",      "key 0",    "time 3/4", "tempo 120", "1/1 C4 1 quarter",
             "1/1 C4 1 quarter", "1/1 C4 1 quarter", "backup 3", "2/5 R 3",  "measure 2", "time 2/4",
             "1/1 D4 1 quarter", "1/1 D4 1 quarter", "backup 2", "2/5 R 2",  "measure 3", "time 1/4",
             "1/1 E4 1 quarter", "backup 1",         "2/5 R 1"});
        // Staff pair 1 follows pair 0 on a new system, page 2 on a new page.
        row(7, 3, {"measure 1",        "divisions 2",     "key 0",         "time 1/4",  "tempo 120",
                   "1/1 C4 2 quarter", "backup 2",        "2/5 R 2",       "measure 2", "print new-system",
                   "time 1/8",         "1/1 C4 1 eighth", "backup 1",      "2/5 R 1",   "measure 3",
                   "print new-page",   "time 2/4",        "1/1 D4 4 half", "backup 4",  "2/5 R 4"});
        // The minim outlasts its column: a second voice holds it.
        row(8, 3,
            {"measure 1", "divisions 1", "key 0", "time 2/4", "tempo 120", "1/1 E4 1 quarter",
             "1/1 G4 1 quarter", "backup 2", "1/2 C4 2 half", "backup 2", "2/5 R 2"});
        // A part sounds a key once: the minim ends where its key is struck again.
        row(9, 2,
            {"measure 1", "divisions 1", "key 0", "time 2/4", "tempo 120", "1/1 C4 1 quarter",
             "1/1 C4 1 quarter", "backup 2", "2/5 R 2"});
        // Without an option a rest lasts a crotchet: 1 + 1 + 1 makes 3/4.
        row(10, 2,
            {"measure 1", "divisions 1", "key 0", "time 3/4", "tempo 120", "1/1 C4 1 quarter",
             "1/1 r 1 quarter", "1/1 E4 1 quarter", "backup 3", "2/5 R 3"});
        // A rest of half a crotchet needs two divisions to a crotchet. The measure is then 2 + 1 +
        // 2 = 5 half crotchets long, which is 5/8.
        row(11, 2,
            {"measure 1", "divisions 2", "key 0", "time 5/8", "tempo 120", "1/1 C4 2 quarter",
             "1/1 r 1 eighth", "1/1 E4 2 quarter", "backup 5", "2/5 R 5"});
        // The empty upper staff still gets its measure's rest, and the tempo from the option
        // replaces the 120 of the other rows.
        row(12, 1,
            {"measure 1", "divisions 1", "key 0", "time 2/4", "tempo 90", "1/1 R 2", "backup 2",
             "2/5 C3 2 half"});
        // The section stands once between repeat signs, which are bar lines too.
        row(13, 5,
            {"measure 1",
             "divisions 1",
             "key 0",
             "time 1/4",
             "tempo 120",
             "1/1 C4 1 quarter",
             "1/1 E4 1 quarter chord",
             "backup 1",
             "2/5 R 1",
             "measure 2",
             "repeat forward",
             "1/1 D4 1 quarter",
             "1/1 G4 1 quarter chord",
             "backup 1",
             "2/5 R 1",
             "repeat backward",
             "measure 3",
             "1/1 C4 1 quarter",
             "backup 1",
             "2/5 R 1"});
        // The signs leave no trace here: no repeat and no measure of their own, so the three
        // crotchets share one measure of 3/4. Compare the row before, where the signs do split the
        // measures.
        row(14, 3,
            {"measure 1", "divisions 1", "key 0", "time 3/4", "tempo 120", "1/1 C4 1 quarter",
             "1/1 D4 1 quarter", "1/1 E5 1 quarter", "backup 3", "2/5 R 3"});
        // Written out as played: the held minims are cut where the repeat strikes them again, and the
        // last C starts under those of the second time.
        row(15, 7,
            {"measure 1", "divisions 1", "key 0", "time 4/4", "tempo 120", "1/1 C4 1 quarter",
             "1/1 E4 1 quarter chord", "1/1 D4 1 quarter", "1/1 G4 1 quarter chord", "1/1 D4 2 half",
             "1/1 G4 2 half chord", "backup 4", "forward 1/2 3", "1/2 C4 1 quarter", "backup 4", "2/5 R 4"});
        // No note value is a third of a crotchet: the rest is a quaver of a triplet, and the measure's
        // length no time signature can say.
        row(16, 2,
            {"measure 1", "divisions 3", "key 0", "tempo 120", "1/1 C4 3 quarter", "1/1 r 1 eighth 3:2",
             "1/1 E4 3 quarter", "backup 7", "2/5 R 7"});
        // Two end signs make one backward repeat with a count of 3. The section is still written
        // once, so 5 notes are reported though 2 + 3 * 2 + 1 = 9 are played. The later measures
        // need no time signature, being as long as the first.
        row(17, 5,
            {"measure 1",
             "divisions 1",
             "key 0",
             "time 1/4",
             "tempo 120",
             "1/1 C4 1 quarter",
             "1/1 E4 1 quarter chord",
             "backup 1",
             "2/5 R 1",
             "measure 2",
             "repeat forward",
             "1/1 D4 1 quarter",
             "1/1 G4 1 quarter chord",
             "backup 1",
             "2/5 R 1",
             "repeat backward x3",
             "measure 3",
             "1/1 C4 1 quarter",
             "backup 1",
             "2/5 R 1"});
        // Each staff its own key signature while they differ; one for both again when they agree.
        row(18, 3,
            {"measure 1", "divisions 1", "key 1:1", "key 2:0", "time 1/4", "tempo 120", "1/1 F#4 1 quarter",
             "backup 1", "2/5 D3 1 quarter", "measure 2", "print new-page", "key 0", "1/1 F4 1 quarter",
             "backup 1", "2/5 R 1"});
    }
    void structure() {
        QFETCH(Theme, theme);
        QFETCH(int, notes);
        QFETCH(QStringList, expected);
        WorkFolder work;
        writeTheme(work, theme.pages);
        const CliRun run = runCli(
            work.path(), QStringList{"export-musicxml", "theme/TUNE01.TXT", "out.musicxml"} + theme.options);
        // Compared before the exit code, so that a run that fails shows its message in the log and
        // not just a number.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const QByteArray xml = work.read(QStringLiteral("out.musicxml"));
        QString fault;
        const QStringList lines = summary(xml, &fault);
        // Checked before the lines: a score that is not well-formed would otherwise appear only as
        // a list that stops too soon.
        QCOMPARE(fault, QString());
        QCOMPARE(lines, expected);
        // Counted from the score itself, so the number the program reports is checked against what
        // it wrote.
        const qsizetype measures = std::count_if(lines.begin(), lines.end(),
                                                 [](const QString& l) { return l.startsWith(u"measure "); });
        QCOMPARE(run.out, QStringLiteral("out.musicxml: %1 notes, %2 %3\n")
                              .arg(notes)
                              .arg(measures)
                              .arg(measures == 1 ? QStringLiteral("measure") : QStringLiteral("measures")));
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE score-partwise PUBLIC "
                               "\"-//Recordare//DTD MusicXML 4.0 Partwise//EN\""));
        QVERIFY(xml.contains("<score-partwise version=\"4.0\">"));
        // Both staves and their clefs are expected for every theme, also where one staff has
        // nothing but rests.
        QCOMPARE(clefs(xml), QStringLiteral("1 G 2, 2 F 4"));
    }

    // Every exported theme opens in the notation program, and the MIDI file it makes of the score
    // holds every note the player plays, at its key and onset, and nothing else.
    void playedByANotationProgram_data() {
        QTest::addColumn<QList<Cells>>("pages"); // empty: the stored theme
        // The path of a theme kept on disk. This column, not the list of pages, decides which way
        // the test goes: if it is empty, the pages are written out.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("options");
        for (const auto& [name, theme] : smallThemes())
            QTest::newRow(name) << theme.pages << QString() << theme.options;
        const QString themes = QStringLiteral(CANTORIX_TEST_DATA "/themes/");
        for (const char* stored : {"DENSE01.TXT", "FULL01.TXT", "HAND01.TXT", "TUNING01.TXT"})
            QTest::newRow(stored) << QList<Cells>{} << themes + QLatin1String(stored) << QStringList{};
        QTest::newRow("HAND01.TXT at another tempo and rest length")
            << QList<Cells>{} << themes + QStringLiteral("HAND01.TXT")
            << QStringList{"--tempo", "97", "--rest-length", "0.75"};
        QTest::newRow("FULL01.TXT with rests of a third of a crotchet")
            << QList<Cells>{} << themes + QStringLiteral("FULL01.TXT")
            << QStringList{"--rest-length", "0.3333333333333333"};
        // Names page 1 but plays page 2: the test copies all the theme's pages, and the two
        // options then choose the second.
        QTest::newRow("DENSE02.TXT alone") << QList<Cells>{} << themes + QStringLiteral("DENSE01.TXT")
                                           << QStringList{"--from", "2", "--to", "2"};
        QTest::newRow("the sample theme, with its repeat")
            << QList<Cells>{} << QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT")
            << QStringList{};
    }
    void playedByANotationProgram() {
        QFETCH(QList<Cells>, pages);
        QFETCH(QString, stored);
        QFETCH(QStringList, options);
        // Looked up before any work is done; without the program the row is skipped, not failed.
        const QString mscore = QStandardPaths::findExecutable(QStringLiteral("mscore3"));
        if (mscore.isEmpty())
            QSKIP("mscore3 (Debian musescore3) is not installed: nothing to open the scores");
        WorkFolder work;
        QString input = QStringLiteral("theme/TUNE01.TXT");
        if (stored.isEmpty()) {
            writeTheme(work, pages);
        } else {
            // The stored theme's pages beside the one named.
            const QFileInfo named(stored);
            // Cuts off the page number and extension, six characters as in "01.TXT": "DENSE01.TXT"
            // leaves "DENSE", and the pattern below then finds every page with a two-character
            // number.
            const QString stem = named.fileName().left(named.fileName().size() - 6);
            for (const QFileInfo& f : QDir(named.path()).entryInfoList({stem + QStringLiteral("??.TXT")}))
                QVERIFY(QFile::copy(f.filePath(), work.theme(f.fileName())));
            input = QStringLiteral("theme/") + named.fileName();
        }
        const CliRun run =
            runCli(work.path(), QStringList{"export-musicxml", input, "out.musicxml"} + options);
        QCOMPARE(run.exitCode, 0);

        QProcess p;
        p.setWorkingDirectory(work.path());
        // Starts from the system's environment because setProcessEnvironment replaces the whole of
        // it; with the one variable alone the child would lose its path and home folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The notation program is a Qt application: this platform lets it run where there is no
        // display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(mscore, {QStringLiteral("out.musicxml"), QStringLiteral("-o"), QStringLiteral("out.mid")});
        // Also false if the program could not be started, so this covers more than the two-minute
        // limit.
        QVERIFY(p.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
        // The exit code means something only after a normal exit, so both are asked for; what the
        // program said is shown on failure.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(said));
        // What it finds wrong in a score it says as "Error at line ...".
        QVERIFY2(!said.contains(QStringLiteral("Error")), qPrintable(said));

        int status = -1;
        const QList<std::pair<int, double>> heard =
            midiNotes(work.path() + QStringLiteral("/out.mid"), &status);
        QCOMPARE(status, 0);
        // The same input and options as for the export, since tempo, rest length and choice of
        // pages all change the onsets.
        const QList<std::pair<int, double>> played =
            eventNotes(work.path(), QStringList{input} + options, &status);
        QCOMPARE(status, 0);
        // Each direction finds what the other cannot: this one a note missing from the score, the
        // next one a note the player never plays.
        QCOMPARE(unmatched(played, heard), QString());
        QCOMPARE(unmatched(heard, played), QString());
    }

    // Status 2 stands for arguments that are refused, 1 for a file that cannot be found.
    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        QTest::newRow("a tempo of 0")
            << QStringList{"theme/TUNE01.TXT", "out.musicxml", "--tempo", "0"} << 2
            << "cantorix-cli export-musicxml: --tempo takes a number above 0, not '0'\n";
        // The test never writes this .CNC file, yet the message is about the options: they are
        // refused before the missing file is noticed.
        QTest::newRow("pages of a compiled file")
            << QStringList{"theme/TUNE.CNC", "out.musicxml", "--to", "2"} << 2
            << "cantorix-cli export-musicxml: --from and --to choose pages of a page file's theme; a .CNC "
               "file "
               "is written whole\n";
        QTest::newRow("a missing page")
            << QStringList{"theme/NONE01.TXT", "out.musicxml"} << 1
            << "cantorix-cli export-musicxml: File not found (Error number 53)\n  "
               "theme/NONE01.TXT\n  File not found at stated location\n";
    }
    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, err);
        WorkFolder work;
        // A good page is there in every row, so a refusal comes from the arguments and not from
        // the theme.
        writeTheme(work, {{{C0, 2, Crotchet}}});
        const CliRun run = runCli(work.path(), QStringList{"export-musicxml"} + arguments);
        QCOMPARE(run.exitCode, status);
        QCOMPARE(run.err, err);
        // A refused run must leave no score behind, not even an empty one.
        QVERIFY(!QFile::exists(work.path() + QStringLiteral("/out.musicxml")));
    }

    // A compiled file's notes know no page: spelled by their keys, on the staff their key suits, in
    // measures of four crotchets.
    void aCompiledFile() {
        WorkFolder work;
        // The flat on B is there to be lost: the note is key 70, which without a key signature
        // comes back as A sharp.
        writeTheme(work,
                   {keySigns(QStringLiteral("B"), SymbolCodes::KeyFlat) +
                    Cells{{B1, 2, Minim}, {Cm1, 2, Minim}, {C1, 3, Minim}, {C1 + Pair1, 2, Semiquaver}}});
        QCOMPARE(runCli(work.path(), {"compile", "theme/TUNE01.TXT"}).exitCode, 0);
        const CliRun run = runCli(work.path(), {"export-musicxml", "theme/TUNE.CNC", "out.musicxml"});
        QCOMPARE(run.exitCode, 0);
        QString fault;
        // The semiquaver sets four divisions, so a minim is 8 and the first measure 16. The upper
        // staff fills it with two minims; the lower has one and a rest. The note of the second
        // staff pair falls into measure 2, on staff 1 again and without a new system, and that
        // measure is only as long as the note: 1/16.
        QCOMPARE(
            summary(work.read(QStringLiteral("out.musicxml")), &fault),
            (QStringList{"measure 1", "divisions 4", "key 0", "time 4/4", "tempo 120",
                         "1/1 A#4 8 half !sharp", "1/1 C5 8 half", "backup 16", "2/5 C3 8 half",
                         "2/5 r 8 half", "measure 2", "time 1/16", "1/1 C5 1 16th", "backup 1", "2/5 R 1"}));
    }
};

CANTORIX_TEST(TestExportMusicXml)

#include "test_exportmusicxml.moc"
