// Notes moved by semitones and octaves: the rows they go to and the signs they then need.
#include "score/gridedit.h"
#include "score/pagegrid.h"
#include "score/pitch.h"
#include "score/symbolcodes.h"
#include "score/transpose.h"

#include "support/gridcells.h"
#include "testmain.h"

#include <QTest>

using namespace GridCells;

namespace {

// A key sign (28 sharp, 29 flat) on every row of a letter in staff 0's block, as the mouse places it.
struct Key {
    // Matched against noteLetter, so it is the bare capital letter without an octave.
    char letter;
    int code;
};
using Keys = QList<Key>;

// Builds the page for a case: labels first, then key signs, then the cells. The labels have to be
// there because keyOf works out its pitches from them.
PageGrid pageOf(const Cells& cells, const Keys& keys) {
    PageGrid g;
    g.writeRowLabels();
    for (const Key& k : keys)
        for (int r = 0; r <= 26; ++r)
            if (g.noteLetter(r) == QLatin1Char(k.letter)) g.set(r, 1, k.code);
    for (const Cell& c : cells)
        g.set(c.row, c.column, c.code);
    return g;
}

// Collects what stands in columns 2 to 37, column by column and from the top down within each.
// Column 1 is left out because it holds the key signs, which are not part of the expected cells.
Cells musicCells(const PageGrid& g) {
    Cells cells;
    for (int c = 2; c <= 37; ++c)
        for (int r = 0; r < PageGrid::PageRows; ++r)
            if (g.code(r, c) != 0) cells.append({r, c, g.code(r, c)});
    return cells;
}

// Works out the sounding pitch from three things on the page: the row's label, the note's own
// accidental and the key sign in column 1 of the same row. On row 17 with a key sharp, code 5
// sounds F sharp and code 84 sounds F natural.
int keyOf(const PageGrid& g, int row, int column) {
    const int code = g.code(row, column);
    const auto family = SymbolCodes::family(code);
    const auto own = family == SymbolCodes::Family::Sharp     ? Pitch::Accidental::Sharp
                     : family == SymbolCodes::Family::Flat    ? Pitch::Accidental::Flat
                     : family == SymbolCodes::Family::Natural ? Pitch::Accidental::Natural
                                                              : Pitch::Accidental::None;
    const int key = g.code(row, 1);
    const auto sign = key == 28   ? Pitch::Accidental::Sharp
                      : key == 29 ? Pitch::Accidental::Flat
                                  : Pitch::Accidental::None;
    return Pitch::fromLabel(g.label(row), own, sign).midiKey();
}

} // namespace

// Lets Keys be a column of the test table, whose values are stored by meta-type. The macro has to
// stand at global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Keys)

class TestTranspose : public QObject {
    Q_OBJECT
private slots:
    // A case gives the page before and after, the direction in steps, whether a step is an octave
    // instead of a semitone, and how many notes can't move. A note going up is spelt with a sharp
    // and one going down with a flat, unless a key sign or an occupied cell calls for another
    // spelling.
    void move_data() {
        QTest::addColumn<Cells>("before");
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("octave");
        QTest::addColumn<Cells>("after");
        QTest::addColumn<int>("stuck");

        // Staff 0: row 13 C1, 14 B1, 17 F0, 18 E0, 19 D0, 20 C0, 21 B0, 22 A0; 3 F2 is its top row and
        // 25 E-1 its lowest.
        QTest::newRow("C up: a sharp")
            << Cells{{20, 5, 5}} << Keys{} << 1 << false << Cells{{20, 5, 69}} << 0;
        // 37 is 32 + 5: the note stays on D's row with a flat and does not go to C's row with a
        // sharp.
        QTest::newRow("D down: a flat")
            << Cells{{19, 5, 5}} << Keys{} << -1 << false << Cells{{19, 5, 37}} << 0;
        QTest::newRow("C down: B, no sign")
            << Cells{{20, 5, 5}} << Keys{} << -1 << false << Cells{{21, 5, 5}} << 0;
        QTest::newRow("E up: F") << Cells{{18, 5, 4}} << Keys{} << 1 << false << Cells{{17, 5, 4}} << 0;
        QTest::newRow("C sharp up: D")
            << Cells{{20, 5, 69}} << Keys{} << 1 << false << Cells{{19, 5, 5}} << 0;
        QTest::newRow("D flat down: C")
            << Cells{{19, 5, 37}} << Keys{} << -1 << false << Cells{{20, 5, 5}} << 0;
        // 12 becomes 76, which is 64 + 12, so the base value and its dot are untouched.
        QTest::newRow("a dotted value keeps its dot")
            << Cells{{20, 5, 12}} << Keys{} << 1 << false << Cells{{20, 5, 76}} << 0;
        // 84 is a natural crotchet. The F it moves to has no key sign to cancel, so it is written
        // as plain 5.
        QTest::newRow("a natural without a key sign becomes plain")
            << Cells{{18, 5, 84}} << Keys{} << 1 << false << Cells{{17, 5, 5}} << 0;
        // Key sharp on F: F plain sounds F sharp.
        QTest::newRow("G down under a key sharp: plain F")
            << Cells{{16, 5, 5}} << Keys{{'F', 28}} << -1 << false << Cells{{17, 5, 5}} << 0;
        QTest::newRow("F sharp (by the key) up: G")
            << Cells{{17, 5, 5}} << Keys{{'F', 28}} << 1 << false << Cells{{16, 5, 5}} << 0;
        // F sharp less a semitone is F, and a plain note on this row would still sound sharp, so
        // the sign changes and the row doesn't.
        QTest::newRow("F sharp (by the key) down: a natural F")
            << Cells{{17, 5, 5}} << Keys{{'F', 28}} << -1 << false << Cells{{17, 5, 84}} << 0;
        QTest::newRow("E up under a key sharp on F: a natural F")
            << Cells{{18, 5, 5}} << Keys{{'F', 28}} << 1 << false << Cells{{17, 5, 84}} << 0;
        // Key flat on B: B plain sounds B flat.
        QTest::newRow("A up under a key flat: plain B")
            << Cells{{22, 5, 5}} << Keys{{'B', 29}} << 1 << false << Cells{{21, 5, 5}} << 0;
        QTest::newRow("B flat (by the key) up: a natural B")
            << Cells{{21, 5, 5}} << Keys{{'B', 29}} << 1 << false << Cells{{21, 5, 84}} << 0;
        QTest::newRow("C down under a key flat on B: a natural B")
            << Cells{{20, 5, 5}} << Keys{{'B', 29}} << -1 << false << Cells{{21, 5, 84}} << 0;
        // Under a key flat on G, a G sharp would need both signs: it is spelt A flat.
        QTest::newRow("no sharp on a key-flat row")
            << Cells{{16, 5, 84}} << Keys{{'G', 29}} << 1 << false << Cells{{15, 5, 37}} << 0;
        // G flat can't be written on a row with a key sharp, so the same pitch goes to F's row as
        // a sharp, 69.
        QTest::newRow("no flat on a key-sharp row")
            << Cells{{16, 5, 84}} << Keys{{'G', 28}} << -1 << false << Cells{{17, 5, 69}} << 0;
        // An octave is seven rows: 20 - 7 = 13.
        QTest::newRow("octave up keeps letter and sign")
            << Cells{{20, 5, 69}} << Keys{} << 1 << true << Cells{{13, 5, 69}} << 0;
        QTest::newRow("octave down under a key sign stays plain")
            << Cells{{10, 5, 5}} << Keys{{'F', 28}} << -1 << true << Cells{{17, 5, 5}} << 0;
        QTest::newRow("the top row: a sharp on the same row")
            << Cells{{3, 5, 5}} << Keys{} << 1 << false << Cells{{3, 5, 69}} << 0;
        // The next pitch, G, would need row 2, above the staff's first note row.
        QTest::newRow("above the top row: the note stays")
            << Cells{{3, 5, 69}} << Keys{} << 1 << false << Cells{{3, 5, 69}} << 1;
        // D would need row 26, the separator, which takes no notes.
        QTest::newRow("below the lowest row: the note stays")
            << Cells{{25, 5, 37}} << Keys{} << -1 << false << Cells{{25, 5, 37}} << 1;
        // Row 8 would need row 1 and stays, but that doesn't hold back the other note, which goes
        // from 20 to 13.
        QTest::newRow("an octave out of the staff: the note stays")
            << Cells{{8, 5, 5}, {20, 6, 5}} << Keys{} << 1 << true << Cells{{8, 5, 5}, {13, 6, 5}} << 1;
        // E up would be F on row 17, but the chord's other note is there, so E becomes E sharp on
        // its own row.
        QTest::newRow("a chord of a second moves as a whole, sharps going up")
            << Cells{{17, 5, 5}, {18, 5, 5}} << Keys{} << 1 << false << Cells{{17, 5, 69}, {18, 5, 69}} << 0;
        QTest::newRow("a chord of a second going down, flats")
            << Cells{{17, 5, 5}, {18, 5, 5}} << Keys{} << -1 << false << Cells{{17, 5, 37}, {18, 5, 37}} << 0;
        // C down would be B on row 14, where the rest stands, so it is written as C flat on row
        // 13.
        QTest::newRow("a rest in the way: another spelling") << Cells{{13, 5, 5}, {14, 5, 27}} << Keys{} << -1
                                                             << false << Cells{{13, 5, 37}, {14, 5, 27}} << 0;
        // These cells are passed in like notes but are neither moved nor counted as stuck.
        QTest::newRow("bar lines and rests stay")
            << Cells{{4, 5, 23}, {14, 6, 27}} << Keys{} << 1 << false << Cells{{4, 5, 23}, {14, 6, 27}} << 0;
        QTest::newRow("the bass staff")
            << Cells{{32, 5, 5}} << Keys{} << -1 << true << Cells{{39, 5, 5}} << 0;
        QTest::newRow("the bass staff's lowest row")
            << Cells{{49, 5, 37}} << Keys{} << -1 << false << Cells{{49, 5, 37}} << 1;
    }
    void move() {
        QFETCH(Cells, before);
        QFETCH(Keys, keys);
        QFETCH(int, steps);
        QFETCH(bool, octave);
        QFETCH(Cells, after);
        QFETCH(int, stuck);
        PageGrid grid = pageOf(before, keys);
        QList<PageGrid::Cell> cells;
        for (const Cell& c : before)
            cells.append({c.row, c.column});
        // The result lists the changes, and redo below puts them on the page.
        const Transpose::Result result = Transpose::move(grid, cells, steps, octave);
        QCOMPARE(result.stuck, stuck);
        GridEdit edit(grid, GridEdit::Kind::Transpose, result.changes, QStringLiteral("transpose"));
        // The copy must be taken before redo, as the pitches before the move are read from it.
        const PageGrid original = grid;
        edit.redo();
        QCOMPARE(shown(musicCells(grid)), shown(after));
        // Every note that moved sounds what it was asked to.
        for (const Transpose::Moved& m : result.moved)
            QCOMPARE(keyOf(grid, m.to.row, m.to.column),
                     keyOf(original, m.from.row, m.from.column) + (octave ? 12 : 1) * steps);
        // Moved and stuck notes together must account for each note passed in, so none can be
        // dropped unnoticed.
        QCOMPARE(result.moved.size() + stuck,
                 qsizetype(std::count_if(before.begin(), before.end(),
                                         [](const Cell& c) { return SymbolCodes::isNote(c.code); })));
    }

    // The notes of a selection: every staff selected, only its columns, only notes.
    void notesOfASelection() {
        // The cells around (13, 5) each test one limit: columns 4 and 7 lie outside the selection,
        // 23 is a bar line, and rows 39 and 62 belong to staves 1 and 2.
        PageGrid g = pageOf({{13, 4, 5}, {13, 5, 5}, {4, 5, 23}, {39, 5, 5}, {62, 5, 5}, {13, 7, 5}}, {});
        const auto staff0 = Transpose::notesIn(g, {0, 0, 5, 6});
        QCOMPARE(staff0.size(), 1);
        QCOMPARE(staff0[0], (PageGrid::Cell{13, 5}));
        // Over all staves and columns the five notes are found, and the bar line is still left
        // out.
        QCOMPARE(Transpose::notesIn(g, {0, 3, 2, 37}).size(), 5);
    }
};

CANTORIX_TEST(TestTranspose)
#include "test_transpose.moc"
