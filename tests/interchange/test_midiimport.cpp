/*
 * Checks the MIDI importer from single rules up to a whole compiled tune. Short note lists, at 480
 * ticks a crotchet, go through MidiImport::layout, and the cells of the resulting pages and the
 * report's figures are compared with values worked out by hand. Separate tests cover key finding
 * and spelling, note values, the flow over staff pairs and pages, and the naming and writing of
 * page files. The widest test writes random tunes as pages, compiles them and compares the
 * timeline read back from the records with the notes the layout placed. The small builders at the
 * top keep the data tables to a line or two a case.
 */
#include "interchange/midiimport.h"

#include "compiler/compiledriver.h"
#include "interchange/themepages.h"
#include "score/pagefile.h"
#include "shell/failure.h"
#include "support/compilefixtures.h"

#include "recordtimeline.h"
#include "testmain.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Fixtures;
using MidiImport::Drop;

namespace {

using Notes = QList<MidiNote>;
using Cells = QList<QList<int>>; // row, column, code

// Channel and track default to 1, so two notes built without them belong to the same part. That
// matters for equal keys at one onset, which are merged within a part but both kept across parts.
// Channel 10 has to be given explicitly, since the importer leaves it out by default.
MidiNote note(qint64 onset, qint64 length, int key, int channel = 1, int track = 1) {
    MidiNote n;
    n.onset = onset;
    n.length = length;
    n.key = key;
    n.channel = channel;
    n.track = track;
    return n;
}

// Collects the cells that hold something, a code of 0 meaning empty. Column 1 is included because
// key signs stand there, while notes and rests start in column 2. The scan goes row by row, so the
// result is already in the order that sorted() gives the expected cells.
Cells cellsOf(const PageGrid& grid) {
    Cells cells;
    for (int r = 0; r < PageGrid::PageRows; ++r)
        for (int c = 1; c <= PageGrid::LastPageColumn; ++c)
            if (grid.code(r, c)) cells.append({r, c, grid.code(r, c)});
    return cells;
}

// The key signs a page in a key holds in column 1: every labelled row of a letter the key alters.
Cells withKeySigns(Cells cells, const QString& letters, int sign) {
    // The rows come from a fresh grid's own labels, so the expectation follows the page's
    // labelling and no row numbers are repeated here. The signs are appended after the caller's
    // cells, which leaves the list out of order until sorted() is applied.
    PageGrid grid;
    grid.writeRowLabels();
    for (int r = 0; r < PageGrid::PageRows; ++r)
        if (!grid.label(r).isEmpty() && letters.contains(grid.label(r).at(0))) cells.append({r, 1, sign});
    return cells;
}

// Lists compare element by element, so this orders by row, then column, then code. The tables may
// therefore give their cells in the order of the music.
Cells sorted(Cells cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

// The report's figures on one line, dropped notes by reason in the order of MidiImport::Drop.
QString figures(const MidiImport::Report& r) {
    // As the cases below show, the six counts are, from left to right: track not chosen, channel
    // not chosen, drums, a key struck twice by one part, no row left in the column, and beyond the
    // last page.
    QStringList dropped;
    for (int d : r.dropped)
        dropped << QString::number(d);
    return QStringLiteral("read %1 written %2 moved %3 shift %4 transposed %5 lengths %6 dropped %7 pages %8")
        .arg(r.notesRead)
        .arg(r.notesWritten)
        .arg(r.notesMoved)
        .arg(r.largestShift)
        .arg(r.notesTransposed)
        .arg(r.lengthsChanged)
        .arg(dropped.join(u','))
        .arg(r.pagesWritten);
}

// An empty function tests false, so a plain options() gives the defaults. A case that needs more
// passes a lambda that alters just its own field, and the result still has the exact type of the
// table's options column.
MidiImport::Options options(std::function<void(MidiImport::Options&)> change = {}) {
    MidiImport::Options o;
    if (change) change(o);
    return o;
}

// Rows of some keys on staff pair 0 (no key signature).
constexpr int C1 = 13, D1 = 12, E1 = 11, F1 = 10, G0 = 16, A1 = 15, F0 = 17, E0 = 18, D0 = 19, C0 = 20;
// A rest is a single cell with this code in row 14 of its staff pair; on pair 1 the same rest
// stands in row 14 + 48 = 62. Row numbers fall as the pitch rises, seven to the octave: key 60 is
// row 20 and key 72 is row 13.
constexpr int Rest = 27, RestRow = 14;

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace, and ahead of the test table that carries Options as a column.
Q_DECLARE_METATYPE(MidiImport::Options)

class TestMidiImport : public QObject {
    Q_OBJECT
private slots:
    // A key without a spelling spelled in a key: the scale's own letter, else a natural, else a sharp
    // in sharp keys and C, a flat in flat keys.
    void spellingInAKey_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("fifths");
        QTest::addColumn<QString>("spelled");
        QTest::newRow("C sharp in C") << 61 << 0 << "C#4";
        QTest::newRow("D flat in F") << 61 << -1 << "Db4";
        QTest::newRow("G flat in F") << 66 << -1 << "Gb4";
        QTest::newRow("B natural in F") << 71 << -1 << "B4";
        QTest::newRow("B flat in F") << 70 << -1 << "Bb4";
        QTest::newRow("F natural in D") << 65 << 2 << "F4";
        QTest::newRow("A sharp in D") << 70 << 2 << "A#4";
        // The octave number belongs to the letter, not to the sounding key: C4 is 60, so its flat
        // is 59 and still counts as octave 4.
        QTest::newRow("C flat in G flat") << 59 << -6 << "Cb4";
        QTest::newRow("E sharp in F sharp") << 65 << 6 << "E#4";
        // The same rule the other way round: key 60 written as a B is the B of octave 3 raised by
        // one, so the octave drops although the key is middle C.
        QTest::newRow("B sharp in C sharp, an octave below its C") << 60 << 7 << "B#3";
    }
    void spellingInAKey() {
        QFETCH(int, key);
        QFETCH(int, fifths);
        QFETCH(QString, spelled);
        const Score::Spelling s = Score::spellInKey(key, fifths);
        QCOMPARE(QStringLiteral("%1%2%3")
                     .arg(QChar(s.letter))
                     .arg(s.alter > 0   ? "#"
                          : s.alter < 0 ? "b"
                                        : "")
                     .arg(s.octave),
                 spelled);
        // The spelling must lead back to the key it came from. This catches an octave that is off
        // by one at the B to C border even if the expected text were wrong in the same way.
        QCOMPARE(Score::keyOf(s), key);
    }

    // The key found from notes weighted by their lengths.
    void keyFound_data() {
        QTest::addColumn<QList<int>>("keys"); // crotchets, the last a minim
        QTest::addColumn<int>("fifths");
        QTest::addColumn<bool>("minor");
        QTest::newRow("a D major scale") << QList<int>{62, 64, 66, 67, 69, 71, 73, 74} << 2 << false;
        QTest::newRow("an F major tune") << QList<int>{65, 67, 69, 70, 72, 70, 69, 67, 65} << -1 << false;
        // The G sharp, key 80, lies outside the key signature. It must count for A minor and not
        // pull the result towards a key with sharps.
        QTest::newRow("A harmonic minor") << QList<int>{69, 71, 72, 74, 76, 77, 80, 81, 76, 69} << 0 << true;
        QTest::newRow("an E flat major arpeggio") << QList<int>{63, 67, 70, 75, 70, 67, 63} << -3 << false;
        // These are only G, B and D. With no F sharp among them nothing asks for a signature, so
        // the result stays at 0 fifths rather than 1.
        QTest::newRow("white keys alone stay in C") << QList<int>{67, 71, 74, 67, 62, 67} << 0 << false;
    }
    void keyFound() {
        QFETCH(QList<int>, keys);
        QFETCH(int, fifths);
        QFETCH(bool, minor);
        QList<Score::Note> notes;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            Score::Note n;
            n.onset = i * 480;
            // The last note gets double weight, 960 ticks against 480, as a closing note would
            // have in a real tune.
            n.length = i + 1 == keys.size() ? 960 : 480;
            n.key = keys[i];
            notes << n;
        }
        const Score::Key key = Score::findKey(notes);
        QCOMPARE(key.fifths, fifths);
        QCOMPARE(key.minor, minor);
    }

    void nearestDuration_data() {
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<int>("division");
        QTest::addColumn<int>("code");
        QTest::newRow("crotchet") << qint64(480) << 480 << 5;
        QTest::newRow("quaver") << qint64(240) << 480 << 3;
        // A length of zero still yields a real note value, the shortest code, so a caller never
        // receives an empty cell's 0.
        QTest::newRow("nothing long") << qint64(0) << 480 << 1;
        QTest::newRow("dotted demisemiquaver") << qint64(90) << 480 << 8;
        QTest::newRow("staccato crotchet") << qint64(430) << 480 << 5;
        // 150 ticks lies exactly between the semiquaver of 120 and the dotted semiquaver of 180,
        // and the tie goes to the longer one.
        QTest::newRow("between, to the longer") << qint64(150) << 480 << 9;
        QTest::newRow("dotted crotchet") << qint64(720) << 480 << 11;
        // The division scales the result: at 96 ticks a crotchet, 192 ticks are two crotchets and
        // give code 4, the same code that 960 ticks get at 480.
        QTest::newRow("minim") << qint64(192) << 96 << 4;
        QTest::newRow("beyond the longest") << qint64(1000000) << 480 << 14;
    }
    void nearestDuration() {
        QFETCH(qint64, ticks);
        QFETCH(int, division);
        QFETCH(int, code);
        QCOMPARE(MidiImport::nearestDuration(ticks, division), code);
    }

    // What lands on the first page, and the report's figures.
    void layout_data() {
        QTest::addColumn<Notes>("notes");
        QTest::addColumn<MidiImport::Options>("options");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<QString>("report");
        const QString plain3 =
            QStringLiteral("read 3 written 3 moved 0 shift 0 transposed 0 lengths 0 dropped "
                           "0,0,0,0,0,0 pages 1");
        QTest::newRow("scale") << Notes{note(0, 480, 60), note(480, 480, 62), note(960, 480, 64)} << options()
                               << Cells{{C0, 2, 5}, {D0, 3, 5}, {E0, 4, 5}} << plain3;
        QTest::newRow("chord") << Notes{note(0, 480, 60), note(0, 480, 64), note(0, 480, 67)} << options()
                               << Cells{{G0, 2, 5}, {E0, 2, 5}, {C0, 2, 5}} << plain3;
        // A column lasts as long as its shortest entry. Here that is the crotchet in each column,
        // so the bass of 1920 ticks sounds on beneath all four columns and no rest is needed.
        QTest::newRow("held bass under a moving part")
            << Notes{note(0, 1920, 48), note(0, 480, 72), note(480, 480, 74), note(960, 480, 76),
                     note(1440, 480, 77)}
            << options() << Cells{{C1, 2, 5}, {39, 2, 6}, {D1, 3, 5}, {E1, 4, 5}, {F1, 5, 5}}
            << "read 5 written 5 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,0,0,0 pages 1";
        // The first note lasts 960 ticks but the second starts at 480. A rest of a crotchet in the
        // same column shortens the column to 480 while the note keeps its full value.
        QTest::newRow("a rest ends the column of a longer note")
            << Notes{note(0, 960, 60), note(480, 960, 64)} << options()
            << Cells{{RestRow, 2, Rest}, {C0, 2, 4}, {E0, 3, 4}}
            << "read 2 written 2 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,0,0,0 pages 1";
        // The gap from 480 to 1920 is 1440 ticks, which is three rests of a crotchet, each in a
        // column of its own.
        QTest::newRow("silence as rests")
            << Notes{note(0, 480, 60), note(1920, 480, 62)} << options()
            << Cells{{C0, 2, 5}, {RestRow, 3, Rest}, {RestRow, 4, Rest}, {RestRow, 5, Rest}, {D0, 6, 5}}
            << "read 2 written 2 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,0,0,0 pages 1";
        // From 0 to 1200 ticks a crotchet and whole rests cannot add up: 480 + 480 is 960. The
        // note is stretched to 720, code 11, and one rest brings the total to 1200. That counts as
        // a changed length, not as a moved note.
        QTest::newRow("silence of half a rest: the note lasts longer")
            << Notes{note(0, 480, 60), note(1200, 480, 62)} << options()
            << Cells{{C0, 2, 11}, {RestRow, 3, Rest}, {D0, 4, 5}}
            << "read 2 written 2 moved 0 shift 0 transposed 0 lengths 1 dropped 0,0,0,0,0,0 pages 1";
        QTest::newRow("silence before the first note")
            << Notes{note(960, 480, 60)} << options()
            << Cells{{RestRow, 2, Rest}, {RestRow, 3, Rest}, {C0, 4, 5}}
            << "read 1 written 1 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,0,0,0 pages 1";
        // Found in B flat minor: the black keys are its flats, the B a natural against its key sign.
        QTest::newRow("black keys spelled by the key found, keys below the split on the bass staff")
            << Notes{note(0, 480, 61), note(0, 480, 46), note(480, 240, 59)} << options()
            << withKeySigns(Cells{{19, 2, 5}, {40, 2, 5}, {33, 3, 82}}, QStringLiteral("BEADG"), 29)
            << "read 3 written 3 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,0,0,0 pages 1";
        // Both notes have the same channel and track, so only one can stand. The one of 960 ticks
        // is kept although it comes second in the list, and the other is counted in the fourth
        // dropped figure.
        QTest::newRow("one part strikes a key twice at once: the longer stays")
            << Notes{note(0, 480, 60), note(0, 960, 60)} << options() << Cells{{C0, 2, 4}}
            << "read 2 written 1 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,1,0,0 pages 1";
        // The tracks differ, so neither note is dropped. The shorter one takes the key's usual row
        // 20, and the longer one goes to the row below it with code 68 instead of the plain 4.
        QTest::newRow("two parts in unison: both, in two rows")
            << Notes{note(0, 480, 60, 1, 1), note(0, 960, 60, 1, 2)} << options()
            << Cells{{C0, 2, 5}, {21, 2, 68}}
            << "read 2 written 2 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,0,0,0 pages 1";
        // Found in F sharp minor: F-3, the bass staff's lowest row, holds 30 under its key sign and 29
        // as a natural; only 91 is beyond the treble staff's highest row.
        QTest::newRow("edges of the range in a key")
            << Notes{note(0, 480, 30), note(0, 480, 90), note(480, 480, 29), note(480, 480, 91)} << options()
            << withKeySigns(Cells{{50, 2, 5}, {3, 2, 5}, {50, 3, 84}, {9, 3, 84}}, QStringLiteral("FCG"), 28)
            << "read 4 written 4 moved 0 shift 0 transposed 1 lengths 0 dropped 0,0,0,0,0,0 pages 1";
        // White keys stay in C major: 28 is a flat on F-3 and 29 that row plain; 26 moves up.
        QTest::newRow("keys 28 and 29 on the bass staff's lowest row")
            << Notes{note(0, 480, 28), note(480, 480, 29), note(960, 480, 26)} << options()
            << Cells{{50, 2, 37}, {50, 3, 5}, {45, 4, 5}}
            << "read 3 written 3 moved 0 shift 0 transposed 1 lengths 0 dropped 0,0,0,0,0,0 pages 1";
        QTest::newRow("transposed") << Notes{note(0, 480, 60)} << options([](auto& o) { o.transpose = 12; })
                                    << Cells{{C1, 2, 5}}
                                    << "read 1 written 1 moved 0 shift 0 transposed 0 lengths 0 dropped "
                                       "0,0,0,0,0,0 pages 1";
        // With the split at 48 both keys are meant for the treble staff. Key 55 finds its row
        // there, 23, while key 50 falls back to row 38 on the bass staff.
        QTest::newRow("split lower: a key the treble staff cannot hold stays on the bass")
            << Notes{note(0, 480, 50), note(0, 480, 55)} << options([](auto& o) { o.split = 48; })
            << Cells{{23, 2, 5}, {38, 2, 5}}
            << "read 2 written 2 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,0,0,0 pages 1";
        QTest::newRow("drums left out")
            << Notes{note(0, 480, 36, 10), note(0, 480, 60)} << options() << Cells{{C0, 2, 5}}
            << "read 2 written 1 moved 0 shift 0 transposed 0 lengths 0 dropped "
               "0,0,1,0,0,0 pages 1";
        // Naming channel 10 lets the drums in, and the note on channel 1 is then dropped as a
        // channel not chosen, the second figure, instead of the drums being dropped under the
        // third.
        QTest::newRow("drums chosen") << Notes{note(0, 480, 36, 10), note(0, 480, 60)}
                                      << options([](auto& o) { o.channels = {10}; }) << Cells{{46, 2, 5}}
                                      << "read 2 written 1 moved 0 shift 0 transposed 0 lengths 0 dropped "
                                         "0,1,0,0,0,0 pages 1";
        QTest::newRow("tracks chosen") << Notes{note(0, 480, 60, 1, 1), note(0, 480, 64, 2, 2)}
                                       << options([](auto& o) { o.tracks = {2}; }) << Cells{{E0, 2, 5}}
                                       << "read 2 written 1 moved 0 shift 0 transposed 0 lengths 0 dropped "
                                          "1,0,0,0,0,0 pages 1";
        // Three notes of 160 ticks fill one crotchet. Neither 160 nor 320 is a multiple of the 120
        // or 240 tick grid, so both inner onsets have to move in the two cases below.
        const Notes triplets{note(0, 160, 60), note(160, 160, 62), note(320, 160, 64), note(480, 480, 65)};
        // On steps of 120 ticks, 160 goes to 120 and 320 to 360, each a shift of 40. The columns
        // then last 120, 240 and 120 ticks, so all three lengths change too.
        QTest::newRow("triplets on semiquavers")
            << triplets << options() << Cells{{C0, 2, 2}, {D0, 3, 3}, {E0, 4, 2}, {F0, 5, 5}}
            << "read 4 written 4 moved 2 shift 40 transposed 0 lengths 3 dropped 0,0,0,0,0,0 pages 1";
        // On steps of 240 ticks, 160 and 320 both go to 240, each a shift of 80. D and E therefore
        // share column 3 as a chord and nothing is dropped.
        QTest::newRow("triplets on quavers: two land together")
            << triplets << options([](auto& o) { o.grid = 8; })
            << Cells{{C0, 2, 3}, {D0, 3, 3}, {E0, 3, 3}, {F0, 4, 5}}
            << "read 4 written 4 moved 2 shift 80 transposed 0 lengths 3 dropped 0,0,0,0,0,0 pages 1";
        // Rest lengths count sixteenths of a crotchet, so 8 is a quaver, 240 ticks. The rest ends
        // the first column at 240 and the second at 480, under notes that sound on for longer.
        QTest::newRow("rest of half a crotchet")
            << Notes{note(0, 1920, 60), note(240, 480, 64), note(480, 480, 67)}
            << options([](auto& o) { o.restLength = 8; })
            << Cells{{RestRow, 2, Rest}, {C0, 2, 6}, {E0, 3, 5}, {RestRow, 3, Rest}, {G0, 4, 5}}
            << "read 3 written 3 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,0,0,0 pages 1";
        // With a rest of three quavers no column can last a crotchet but one of a crotchet's note:
        // the held note is cut to one.
        QTest::newRow("a held note cut where no rest fits")
            << Notes{note(0, 1920, 60), note(480, 480, 64), note(960, 480, 67)}
            << options([](auto& o) { o.restLength = 24; }) << Cells{{C0, 2, 5}, {E0, 3, 5}, {G0, 4, 5}}
            << "read 3 written 3 moved 0 shift 0 transposed 0 lengths 1 dropped 0,0,0,0,0,0 pages 1";
        // Nor can it last five semiquavers: the rest makes it a dotted crotchet, a semiquaver late.
        QTest::newRow("a gap no column can last")
            << Notes{note(0, 1920, 60), note(600, 480, 64)} << options([](auto& o) { o.restLength = 24; })
            << Cells{{RestRow, 2, Rest}, {C0, 2, 6}, {E0, 3, 5}}
            << "read 2 written 2 moved 1 shift 120 transposed 0 lengths 0 dropped 0,0,0,0,0,0 pages 1";
    }
    void layout() {
        QFETCH(Notes, notes);
        QFETCH(MidiImport::Options, options);
        QFETCH(Cells, cells);
        QFETCH(QString, report);
        // The 480 is the division, ticks a crotchet, which all the onsets and lengths in the table
        // above assume.
        const MidiImport::Theme theme = MidiImport::layout(notes, 480, options);
        QCOMPARE(figures(theme.report), report);
        QVERIFY(!theme.pages.isEmpty());
        // The comparison covers the whole first page, so a stray cell fails a case just as a
        // missing one does. The expected cells need sorting because the table lists them by column
        // and cellsOf() by row.
        QCOMPARE(cellsOf(theme.pages[0]), sorted(cells));
        QCOMPARE(theme.pages[0].label(26), QStringLiteral("B+1"));
    }

    // Staff pair 0 takes 36 columns, then staff pair 1 (48 rows lower), then the next page.
    void pairsAndPages() {
        Notes notes;
        for (int i = 0; i < 80; ++i)
            notes << note(480 * i, 480, 60);
        const MidiImport::Theme theme = MidiImport::layout(notes, 480, {});
        QCOMPARE(theme.pages.size(), 2);
        QCOMPARE(theme.report.pagesWritten, 2);
        QCOMPARE(theme.notes.size(), 80);
        // Pages count from 1 but staff pairs from 0, and staves run on through the page, so the
        // upper staff of pair 1 is staff 2.
        auto at = [&](int i) {
            const SourcePosition& p = theme.notes[i].at;
            return QList<int>{p.page, p.staffPair, p.staff, p.column, p.row};
        };
        QCOMPARE(at(0), (QList<int>{1, 0, 0, 2, C0}));
        QCOMPARE(at(35), (QList<int>{1, 0, 0, 37, C0}));
        // The first 36 notes fill columns 2 to 37 of pair 0, so note 36 starts again at column 2
        // of pair 1. A page takes 72 such columns, which puts note 72 on page 2.
        QCOMPARE(at(36), (QList<int>{1, 1, 2, 2, C0 + 48}));
        QCOMPARE(at(71), (QList<int>{1, 1, 2, 37, C0 + 48}));
        QCOMPARE(at(72), (QList<int>{2, 0, 0, 2, C0}));
        QCOMPARE(theme.pages[0].code(C0 + 48, 2), 5);
        QCOMPARE(cellsOf(theme.pages[1]).size(), 8);
        // Placed onsets count sixteenths of a crotchet from the start of the theme. They run on
        // across staff pairs and pages and do not restart with them.
        QCOMPARE(theme.notes[79].onset, qint64(79 * 16));
    }

    // A staff pair holds 200 events: 33 chords of six notes fill it, the 34th starts the next pair.
    void eventsOfAPair() {
        Notes notes;
        for (int i = 0; i < 40; ++i)
            for (int key : {60, 62, 64, 65, 67, 69})
                notes << note(480 * i, 480, key);
        const MidiImport::Theme theme = MidiImport::layout(notes, 480, {});
        QCOMPARE(theme.notes.size(), 240);
        // 33 chords make 198 events and a 34th would make 204, over the limit of 200. The pair
        // therefore ends at column 34 with columns to spare, and a chord is moved whole to the
        // next pair, not divided between two.
        QCOMPARE(theme.notes[6 * 32].at.column, 34);
        QCOMPARE(theme.notes[6 * 32].at.staffPair, 0);
        QCOMPARE(theme.notes[6 * 33].at.column, 2);
        QCOMPARE(theme.notes[6 * 33].at.staffPair, 1);
        QCOMPARE(theme.notes[6 * 33].onset, qint64(33 * 16));
    }

    // A silence of 99 rests runs over staff pairs and onto the next page.
    void restsOverPairs() {
        const MidiImport::Theme theme =
            MidiImport::layout({note(0, 480, 60), note(100 * 480, 480, 62)}, 480, {});
        QCOMPARE(theme.notes.size(), 2);
        const SourcePosition& p = theme.notes[1].at;
        // The first note, 99 rests and the second note take 101 columns. The last has index 100,
        // which is 28 past the 72 columns of page 1, so it stands in column 2 + 28 = 30 of the
        // second page.
        QCOMPARE((QList<int>{p.page, p.staffPair, p.column}), (QList<int>{2, 0, 30}));
        QCOMPARE(theme.notes[1].onset, qint64(100 * 16));
        QCOMPARE(theme.pages[0].code(RestRow, 37), Rest);
        QCOMPARE(theme.pages[0].code(RestRow + 48, 37), Rest);
        QCOMPARE(theme.pages[1].code(RestRow, 29), Rest);
        QCOMPARE(theme.pages[1].code(RestRow, 30), 0);
    }

    // A silence longer than 99 pages hold ends the theme; nothing is filled with rests for it.
    void silenceBeyondTheLastPage() {
        // At 480 ticks a rest, 2 to the power 40 ticks would need over two billion columns, while
        // 99 pages offer 99 × 72 = 7128. The layout has to find this out before it writes rests,
        // or it would fill pages for nothing.
        const MidiImport::Theme theme = MidiImport::layout(
            {note(0, 480, 60), note(qint64(1) << 40, 480, 62), note((qint64(1) << 40) + 480, 480, 64)}, 480,
            {});
        // The second and third notes both count in the last dropped figure, not just the one that
        // follows the silence. They do not count as moved, although their onsets are not on the
        // grid.
        QCOMPARE(figures(theme.report),
                 QStringLiteral(
                     "read 3 written 1 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,0,0,2 pages 1"));
        // No rest follows the one note written, so the theme ends with that note's column.
        QCOMPARE(cellsOf(theme.pages[0]), (Cells{{C0, 2, 5}}));
    }

    // Nineteen keys from C1 up: the treble staff has twelve rows for them and the bass staff none.
    // Eleven keys from middle C, found in F minor: four move to the bass staff.
    void rowsOfAColumn() {
        Notes high, middle;
        for (int key = 72; key <= 90; ++key)
            high << note(0, 480, key);
        for (int key = 60; key <= 70; ++key)
            middle << note(0, 480, key);
        const MidiImport::Theme a = MidiImport::layout(high, 480, {});
        QCOMPARE(
            figures(a.report),
            QStringLiteral(
                "read 19 written 12 moved 0 shift 0 transposed 0 lengths 0 dropped 0,0,0,0,7,0 pages 1"));
        const MidiImport::Theme b = MidiImport::layout(middle, 480, {});
        QCOMPARE(b.report.notesWritten, 11);
        QList<int> keys, bassKeys;
        for (const MidiImport::PlacedNote& n : b.notes) {
            keys << n.key;
            // Treble cells stay in rows up to 26 and bass cells lie below them, so the row alone
            // tells the staff here. The count of 4 shows that the overflow moves to the other
            // staff before any note is dropped.
            if (n.at.row > 26) bassKeys << n.key;
        }
        std::sort(keys.begin(), keys.end());
        QCOMPARE(keys, (QList<int>{60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70}));
        QCOMPARE(bassKeys.size(), 4);
    }

    // Dense tunes laid out, written, compiled: the player's timeline of the compiled records is the
    // one the importer meant, note for note. With a grid the note values fit and a rest of a crotchet,
    // every note also starts exactly at its onset on the grid.
    void compiledTimeline_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("restLength");
        QTest::addColumn<bool>("onGrid");
        QTest::newRow("1/16, rest of a crotchet") << 1u << 16 << 16 << true;
        QTest::newRow("1/8, rest of a crotchet") << 2u << 8 << 16 << true;
        QTest::newRow("1/4, rest of a crotchet") << 3u << 4 << 16 << true;
        QTest::newRow("1/32, rest of a crotchet") << 4u << 32 << 16 << false;
        QTest::newRow("1/64, rest of a crotchet") << 7u << 64 << 16 << false;
        QTest::newRow("1/16, rest of a quaver") << 5u << 16 << 8 << true;
        // A rest of 24 sixteenths is a dotted crotchet, too coarse to end every column where the
        // next onset falls. Some notes start late, as in the layout case with a gap of 600 ticks,
        // so the exact check of onsets is left out.
        QTest::newRow("1/16, rest of a dotted crotchet") << 6u << 16 << 24 << false;
    }
    void compiledTimeline() {
        QFETCH(quint32, seed);
        QFETCH(int, grid);
        QFETCH(int, restLength);
        QFETCH(bool, onGrid);
        QRandomGenerator random(seed);
        // A note at tick 0 gives the tune a sounding start. The 400 others begin at multiples of
        // 40 ticks, which includes triplet positions off the grid. Their keys run from 20 to 114,
        // beyond the staves at both ends, and their channels from 1 to 3, so none is left out as
        // drums.
        Notes notes{note(0, 480, 60)};
        for (int i = 0; i < 400; ++i)
            notes << note(40 * random.bounded(3000), 30 + random.bounded(2500), 20 + random.bounded(95),
                          1 + random.bounded(3), 1 + random.bounded(2));
        // The sort has to come before the layout, because a placed note's source is an index into
        // this very list and is used to look up the original onset at the end.
        std::sort(notes.begin(), notes.end(),
                  [](const MidiNote& a, const MidiNote& b) { return a.onset < b.onset; });
        MidiImport::Options o;
        o.grid = grid;
        o.restLength = restLength;
        const MidiImport::Theme theme = MidiImport::layout(notes, 480, o);
        const MidiImport::Report& r = theme.report;
        // Each note read is either written or counted under one reason for dropping it, so none
        // can vanish unreported.
        QCOMPARE(r.notesRead, r.notesWritten + r.notesDropped());
        // Without these two checks a layout that dropped nearly everything could still agree with
        // its own timeline. They make sure that the comparison covers a dense tune of more than
        // one page.
        QVERIFY(r.notesWritten > 300);
        QVERIFY(theme.pages.size() > 1);

        WorkFolder work;
        QString context;
        // The pages must be on disk before the session opens the first of them, and the compiler
        // then reads pages 1 to the last by number.
        ThemePages::write(work.theme(), QStringLiteral("R"), theme.pages, context);
        Session s(work.theme(QStringLiteral("R01.TXT")));
        const auto compiled =
            CompileDriver::CompileTheme(s.module, QStringLiteral("1"), QString::number(theme.pages.size()));
        QVERIFY(compiled.compiled);
        QCOMPARE(compiled.pagesCompiled, int(theme.pages.size()));

        // What the importer meant is its own placed notes, after moving, transposing and changes
        // of length, not the random input. Sorting removes the order in which the notes of a chord
        // were placed.
        QList<HeardNote> meant;
        for (const MidiImport::PlacedNote& n : theme.notes)
            meant.append({n.onset, n.length, n.key});
        std::sort(meant.begin(), meant.end());
        // The same rest length goes to the reader of the compiled records as went to the layout.
        // With another value, each column ended by a rest would last a different time and later
        // onsets would drift.
        QCOMPARE(timelineOf(work.lines(QStringLiteral("theme/R.CNC")), restLength), meant);

        if (!onGrid) return;
        // The step is in ticks: 120 for a grid of 16, 240 for 8 and 480 for 4.
        const qint64 step = 4 * 480 / grid;
        for (const MidiImport::PlacedNote& n : theme.notes) {
            const qint64 onset = notes[n.source].onset;
            // Adding half a step before the whole-number division rounds to the nearest step, with
            // a tie going later. On steps of 120, onset 160 gives 220 / 120 = 1 and so 120, while
            // 320 gives 380 / 120 = 3 and so 360.
            const qint64 nearest = (onset + step / 2) / step * step;
            QCOMPARE(n.onset * 480 / MidiImport::Sixteenths, nearest);
        }
    }

    void themeNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("theme");
        QTest::newRow("plain") << "WALTZ"
                               << "WALTZ";
        QTest::newRow("first page") << "WALTZ01.TXT"
                                    << "WALTZ";
        QTest::newRow("small letters") << "waltz07.txt"
                                       << "waltz";
        // A page number has two digits, so the single 1 belongs to the name and only the ending is
        // removed.
        QTest::newRow("no page digits") << "A1.txt"
                                        << "A1";
        // Without the ending the text is taken as a theme name as it stands, and the final 12 is
        // not read as a page number.
        QTest::newRow("digits, no ending") << "SONG12"
                                           << "SONG12";
    }
    void themeNames() {
        QFETCH(QString, typed);
        QFETCH(QString, theme);
        QCOMPARE(ThemePages::themeName(typed), theme);
        // The way back pads the page to two digits and adds a capital ending, and it leaves the
        // theme's own letters as typed: waltz gives waltz03.TXT.
        QCOMPARE(ThemePages::pageFileName(theme, 3), theme + QStringLiteral("03.TXT"));
    }

    // Writing a theme replaces its pages and removes those after the last one written; existing pages
    // are found whatever their letter case.
    void writeTheme() {
        WorkFolder work;
        work.writePage(QStringLiteral("song01.txt"), page({{{5, 5, 5}}}));
        work.writePage(QStringLiteral("SONG02.TXT"), page());
        work.writePage(QStringLiteral("SONG03.TXT"), page());
        work.writePage(QStringLiteral("SONGBOOK01.TXT"), page());
        // The list is in page order with the names as they are on disk. SONGBOOK01.TXT begins with
        // the same letters but belongs to another theme, so it must neither be listed here nor
        // removed by the write below.
        QCOMPARE(ThemePages::existingPages(work.theme(), QStringLiteral("SONG")),
                 (QStringList{"song01.txt", "SONG02.TXT", "SONG03.TXT"}));
        QString context;
        const QStringList written =
            ThemePages::write(work.theme(), QStringLiteral("SONG"), {page({{{C0, 2, 5}}})}, context);
        // The returned name is built from the theme and the page number, while the file on disk
        // keeps its small letters, as the folder listing below shows.
        QCOMPARE(written, QStringList{"SONG01.TXT"});
        QCOMPARE(context, QString());
        // Pages 2 and 3 are gone because the new theme has one page. Sorting by name puts capitals
        // before small letters, hence SONGBOOK01.TXT first.
        QCOMPARE(QDir(work.theme()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"SONGBOOK01.TXT", "song01.txt"}));
        QCOMPARE(work.read(QStringLiteral("theme/song01.txt")),
                 PageFile::format(page({{{C0, 2, 5}}}), kClefs));
    }

    // A failure names the file in the context and leaves no page of this write behind.
    void writeFailureLeavesNothing() {
        WorkFolder work;
        // A folder of that name makes the second page fail on its own, so the first of the three
        // pages has to be cleaned up as well.
        QVERIFY(QDir(work.theme()).mkdir(QStringLiteral("X02.TXT"))); // a folder where page 2 belongs
        QString context;
        try {
            ThemePages::write(work.theme(), QStringLiteral("X"), {page(), page(), page()}, context);
            QFAIL("written");
        } catch (const Failure& f) {
            QCOMPARE(f.number(), int(Failure::PathFileAccess));
        }
        // The context is an output argument that must already be set when the exception leaves
        // write(), since no return value reaches the caller in that case.
        QCOMPARE(context, work.theme(QStringLiteral("X02.TXT")));
        // Only files are listed, so the folder made above does not show, and the empty list proves
        // that page 1 is gone too.
        QCOMPARE(QDir(work.theme()).entryList(QDir::Files), QStringList());
    }

    void smpteDivisionRefused() {
        MidiNotes notes;
        // In a MIDI header a division with its top bit set counts SMPTE frames instead of ticks a
        // crotchet. No note length can be derived from it without a tempo, so the import is
        // refused as a whole.
        notes.division = 0xE728;
        notes.notes = {note(0, 40, 60)};
        try {
            // This overload takes the division from the notes read, where the other tests pass 480
            // themselves, so the check of the division is reached through here.
            MidiImport::layout(notes, {});
            QFAIL("laid out");
        } catch (const Failure& f) {
            QCOMPARE(f.number(), 321);
            // Byte 12 is where the division stands in a MIDI file: 4 bytes of chunk name, 4 of
            // chunk length, 2 of format and 2 of track count come before it.
            QCOMPARE(f.description(),
                     QStringLiteral("MIDI file fault at byte 12: the time division counts SMPTE "
                                    "frames, not ticks a crotchet"));
        }
    }
};

CANTORIX_TEST(TestMidiImport)
#include "test_midiimport.moc"
