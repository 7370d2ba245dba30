#include "interchange/abcreader.h"
#include "interchange/musicxmlreader.h"
#include "interchange/repeatcheck.h"
#include "interchange/scorelayout.h"
#include "score/symbolcodes.h"
#include "support/compilefixtures.h"

#include "recordtimeline.h"
#include "testmain.h"

#include <QTest>

#include <set>

using namespace Fixtures;

namespace {

QByteArray tune(const QString& body, const QString& header = QStringLiteral("L:1/4\nK:C\n")) {
    return (QStringLiteral("X:1\n") + header + body + u'\n').toUtf8();
}

// The repeat signs of the pages, "page:row,column=code" pair by pair.
QString signsOf(const QList<PageGrid>& pages) {
    QStringList out;
    for (qsizetype p = 0; p < pages.size(); ++p)
        for (const auto& [first, last] : {std::pair{0, 50}, std::pair{51, 98}})
            for (int c = 2; c <= PageGrid::LastPageColumn; ++c)
                for (int r = first; r <= last; ++r)
                    if (pages[p].code(r, c) == SymbolCodes::SectionStart ||
                        pages[p].code(r, c) == SymbolCodes::SectionEnd)
                        out << QStringLiteral("%1:%2,%3=%4")
                                   .arg(p + 1)
                                   .arg(r)
                                   .arg(c)
                                   .arg(pages[p].code(r, c));
    return out.join(u' ');
}

// What the unit plays of the pages, by the rules of the help (not the program's player model), from
// the records the compiler writes for them.
QList<HeardNote> heardOf(const QList<PageGrid>& pages, int restLength) {
    const std::optional<QList<CompiledRecord>> records = RepeatCheck::compiled(pages);
    if (!records) return {};
    QStringList lines;
    for (const CompiledRecord& r : *records)
        lines << QString::asprintf("H'%02X', H'%02X', H'%02X'", r.bytes[0], r.bytes[1], r.bytes[2]);
    return timelineOf(lines, restLength);
}

// The score's notes as the file times them, in sixteenths of a crotchet.
QList<HeardNote> scoreNotes(const Score::Model& score) {
    QList<HeardNote> out;
    for (const Score::Note& n : score.notes)
        out.append({n.onset * ScoreLayout::Sixteenths / score.division,
                    int(n.length * ScoreLayout::Sixteenths / score.division), n.key});
    std::sort(out.begin(), out.end());
    return out;
}

// A one-part MusicXML score of crotchets (divisions 1), each measure's notes given by step.
QByteArray partwise(const QList<QByteArray>& measures) {
    QByteArray xml = "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">";
    for (qsizetype i = 0; i < measures.size(); ++i) {
        xml += "<measure>";
        if (i == 0) xml += "<attributes><divisions>1</divisions></attributes>";
        xml += measures[i] + "</measure>";
    }
    return xml + "</part></score-partwise>";
}

// `count` times the same ABC text, spaced.
QString times(int count, const QString& text) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << text;
    return out.join(u' ');
}

QByteArray crotchet(char step) {
    return QByteArray("<note><pitch><step>") + step +
           "</step><octave>4</octave></pitch><duration>1</duration></note>";
}

} // namespace

class TestRepeatSigns : public QObject {
    Q_OBJECT
private slots:
    // Where the player can repeat a section through a pair of signs, the section stands once between
    // them, each sign in a column of its own in the upper staff's mark row (14, or 61 in the lower
    // pair), after an even number of its pair's events; else the section is written out. Either way
    // the pages play the score's notes as the file times them.
    void signsOrWrittenOut_data() {
        QTest::addColumn<QByteArray>("text"); // ABC, or MusicXML
        QTest::addColumn<int>("restLength");
        QTest::addColumn<QString>("signs");
        QTest::addColumn<int>("asSigns");
        QTest::addColumn<int>("writtenOut");
        QTest::addColumn<bool>("onTime"); // the pages play the score's notes as the file times them
        QTest::addColumn<int>("pages");
        QTest::newRow("a repeat from the start: the end sign before the bar line")
            << tune("|: C D E F :| G2 |]") << 16 << "1:14,2=25 1:14,7=26" << 1 << 0 << true << 1;
        QTest::newRow("a pick-up's one event: the start sign opens the lower pair")
            << tune("C |: D E :| F") << 16 << "1:61,2=25 1:61,5=26" << 1 << 0 << true << 1;
        QTest::newRow("an odd count at the end: the end sign opens the lower pair")
            << tune("C D |: E :| F") << 16 << "1:14,5=25 1:61,2=26" << 1 << 0 << true << 1;
        QTest::newRow("rests at both ends of the section go between the signs")
            << tune("|: z C D z :| E") << 16 << "1:14,2=25 1:14,7=26" << 1 << 0 << true << 1;
        QTest::newRow("two sections joined by ::")
            << tune("|: C D :: E F :| G") << 16 << "1:14,2=25 1:14,5=26 1:14,7=25 1:14,10=26" << 2 << 0
            << true << 1;
        QTest::newRow("first and second endings are written out")
            << tune("|: C [1 D :|[2 E |]") << 16 << "" << 0 << 1 << true << 1;
        QTest::newRow("a section played three times is written out")
            << partwise({crotchet('C') + "<barline><repeat direction=\"backward\" times=\"3\"/></barline>",
                         crotchet('D')})
            << 16 << "" << 0 << 2 << true << 1;
        QTest::newRow("a MusicXML backward repeat")
            << partwise({crotchet('C'),
                         "<barline location=\"left\"><repeat direction=\"forward\"/></barline>" +
                             crotchet('D') + crotchet('E'),
                         crotchet('F') + "<barline><repeat direction=\"backward\"/></barline>",
                         crotchet('G')})
            << 16 << "1:61,2=25 2:14,2=26" << 1 << 0 << true << 2;
        // The rests cannot start on the section's first beat: the signs would leave out part of the
        // silence before its notes, and the pages play differently with them.
        QTest::newRow("rests of three quavers around a section: written out")
            << tune("C2 |: z2 D2 :|", "L:1/8\nK:C\n") << 12 << "" << 0 << 1 << false << 1;
        QTest::newRow("a silence shorter than a rest at the start: written out")
            << tune("|: z C :|", "L:1/8\nK:C\n") << 16 << "" << 0 << 1 << false << 1;
        QTest::newRow("of two sections, the one that plays alike keeps its signs")
            << tune("|: C D :| E |: z/ F/ G :|") << 16 << "1:14,2=25 1:14,5=26" << 1 << 1 << false << 1;
        // A sign after an odd count of its pair's events: the pair before ends a column sooner and
        // hands the sign's pair the column's event, where a column that can be handed on has an odd
        // count; else the sign opens the next pair.
        QTest::newRow("a section across the pair break, the end sign after an odd count")
            << tune("|: " + times(38, "C") + " :|") << 16 << "1:14,2=25 1:61,6=26" << 1 << 0 << true << 1;
        QTest::newRow("a start sign after an odd count in the lower pair")
            << tune(times(37, "C") + " |: D E :| F") << 16 << "1:61,5=25 1:61,8=26" << 1 << 0 << true << 1;
        QTest::newRow("a jig whose second part runs into the lower pair")
            << tune("|:A|dcA AGE|ABc d2e|fed cAG|Ad^c d2:|\n|:g|fed cAG|ABc dcA|=c2A GEC|DED D2:|",
                    "M:6/8\nL:1/8\nK:Dmix\n")
            << 16 << "1:14,2=25 1:14,29=26 1:14,31=25 1:61,23=26" << 2 << 0 << true << 1;
        QTest::newRow("a pair full by its 200 events hands on its last note")
            << tune("|: " + times(28, "[CEGcegc']") + " C D E F G :|") << 16 << "1:14,2=25 1:61,6=26" << 1
            << 0 << true << 1;
        QTest::newRow("columns of two events hand on no odd count: the end sign opens the next pair")
            << tune("|: " + times(36, "[CE]") + " D :| G") << 16 << "1:14,2=25 2:14,2=26" << 1 << 0 << true
            << 2;
    }
    void signsOrWrittenOut() {
        QFETCH(QByteArray, text);
        QFETCH(int, restLength);
        QFETCH(QString, signs);
        QFETCH(int, asSigns);
        QFETCH(int, writtenOut);
        QFETCH(bool, onTime);
        QFETCH(int, pages);
        const Score::Model score = text.startsWith("<") ? MusicXmlReader::read(text) : AbcReader::read(text);
        ScoreLayout::Options options;
        options.restLength = restLength;
        const ScoreLayout::Theme theme = ScoreLayout::layout(score, options);
        QCOMPARE(signsOf(theme.pages), signs);
        QCOMPARE(theme.report.repeatsAsSigns, asSigns);
        QCOMPARE(theme.report.repeatsWrittenOut, writtenOut);
        QCOMPARE(theme.report.notesWritten, int(score.notes.size()));
        QCOMPARE(theme.pages.size(), pages);
        QCOMPARE(theme.report.pagesWritten, pages);
        // No page holds nothing but signs.
        std::set<int> withNotes;
        for (const ScoreLayout::PlacedNote& n : theme.notes)
            withNotes.insert(n.at.page);
        QCOMPARE(qsizetype(withNotes.size()), theme.pages.size());

        // The pages play what the layout says they do, every pass of every section...
        QList<HeardNote> meant;
        for (const ScoreLayout::PlacedNote& n : theme.notes)
            meant.append({n.onset, n.length, n.key});
        std::sort(meant.begin(), meant.end());
        const QList<HeardNote> heard = heardOf(theme.pages, restLength);
        QCOMPARE(heard, meant);
        // ... which, where nothing had to move, is the score itself.
        if (onTime) QCOMPARE(heard, scoreNotes(score));
        // The same as the section written out.
        Score::Model plain = score;
        plain.repeats.clear();
        QCOMPARE(heardOf(ScoreLayout::layout(plain, options).pages, restLength), heard);
    }

    // A note of the second pass stands where its first pass has it, and knows the score's note it
    // plays.
    void secondPassStandsWhereTheFirstDoes() {
        const Score::Model score = AbcReader::read(tune("|: C D :| E"));
        const ScoreLayout::Theme theme = ScoreLayout::layout(score, {});
        QCOMPARE(theme.report.repeatsAsSigns, 1);
        QCOMPARE(theme.notes.size(), 5);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(theme.notes[i + 2].at, theme.notes[i].at);
            QCOMPARE(theme.notes[i + 2].onset, theme.notes[i].onset + 32);
            QCOMPARE(score.notes[theme.notes[i + 2].source].onset,
                     score.notes[theme.notes[i].source].onset + 2 * score.division);
        }
        QCOMPARE(theme.notes[4].at.column, 7); // after the end sign and the bar line
    }

    // A part held through both passes keeps the section written out, unless that part is left out.
    void onlyTheChosenPartsRepeat() {
        const Score::Model score = AbcReader::read(tune("V:1\n|: C D :| E2|\nV:2\nC,4 E,2|"));
        QCOMPARE(ScoreLayout::layout(score, {}).report.repeatsWrittenOut, 1);
        ScoreLayout::Options firstPart;
        firstPart.tracks = {1};
        const ScoreLayout::Theme theme = ScoreLayout::layout(score, firstPart);
        QCOMPARE(theme.report.repeatsAsSigns, 1);
        QCOMPARE(theme.report.repeatsWrittenOut, 0);
        QCOMPARE(signsOf(theme.pages), QStringLiteral("1:14,2=25 1:14,5=26"));
    }

    // A key change starts a page, the section's signs with it; the report counts the changes the
    // pages show, not those the second pass would have written again.
    void keyChangesInASection() {
        const Score::Model score = AbcReader::read(tune("C |: [K:C] D [K:G] G :| [K:C] c2"));
        const ScoreLayout::Theme theme = ScoreLayout::layout(score, {});
        QCOMPARE(signsOf(theme.pages), QStringLiteral("1:61,2=25 2:61,2=26"));
        QCOMPARE(theme.report.repeatsAsSigns, 1);
        QCOMPARE(theme.report.keyChanges, 2);
        QCOMPARE(theme.pages.size(), 3);
        QCOMPARE(heardOf(theme.pages, 16), scoreNotes(score));
    }

    // A tune that written out would run past page 99 comes in whole between repeat signs, and one
    // too long even then keeps as many of its first notes as the pages hold, playing them as
    // written; the report counts what is left out.
    void longTunesFitBetweenSigns_data() {
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("dropped");
        QTest::newRow("fits with signs") << 60 << 0;
        QTest::newRow("too long even with signs") << 110 << 1;
    }
    void longTunesFitBetweenSigns() {
        QFETCH(int, sections);
        QFETCH(int, dropped); // 0: none, 1: some
        // Eight bars of quavers a section, each repeated; the sections differ.
        static const char* const bars[] = {"GABc dBAG", "FGAB cAFD", "EFGA BGED", "DEFG AFDC"};
        QString body;
        for (int s = 0; s < sections; ++s) {
            body += QStringLiteral("|:");
            for (int b = 0; b < 8; ++b)
                body += QLatin1String(bars[(s + b) % 4]) +
                        (b == 7 ? QStringLiteral(":|\n") : QStringLiteral("|"));
        }
        const Score::Model score = AbcReader::read(tune(body, QStringLiteral("L:1/8\nK:G\n")));
        Score::Model plain = score;
        plain.repeats.clear();
        ScoreLayout::Options unlimited;
        unlimited.lastPage = 1000;
        const ScoreLayout::Theme whole = ScoreLayout::layout(plain, unlimited);
        QVERIFY(whole.pages.size() > 99); // written out, the pages could not hold it

        const ScoreLayout::Theme theme = ScoreLayout::layout(score, {});
        QVERIFY(theme.pages.size() <= 99);
        QVERIFY(theme.report.repeatsAsSigns > 0);
        const int lost = theme.report.dropped[int(ScoreLayout::Drop::PastLastPage)];
        QCOMPARE(lost > 0, dropped > 0);
        QCOMPARE(theme.report.notesWritten + theme.report.notesDropped(), theme.report.notesRead);
        QCOMPARE(theme.report.notesWritten, int(theme.notes.size()));
        QCOMPARE(theme.report.parts.size(), 1);
        QCOMPARE(theme.report.parts[0].written, theme.report.notesWritten);
        // What the pages play is the beginning of the tune written out, as the layout says.
        const QList<HeardNote> heard = heardOf(theme.pages, 16);
        QList<HeardNote> meant;
        for (const ScoreLayout::PlacedNote& n : theme.notes)
            meant.append({n.onset, n.length, n.key});
        std::sort(meant.begin(), meant.end());
        QCOMPARE(heard.size(), meant.size());
        QCOMPARE(heard.size(), theme.report.notesWritten);
        const QList<HeardNote> all = heardOf(whole.pages, 16);
        QCOMPARE(all.size(), int(score.notes.size()));
        for (qsizetype i = 0; i < heard.size(); ++i) {
            QCOMPARE(heard[i].onset, all[i].onset);
            QCOMPARE(heard[i].key, all[i].key);
        }
        if (!lost) QCOMPARE(heard, all);
    }

    // The report's lines for sections as signs and written out.
    void reportLines() {
        const ScoreLayout::Theme theme =
            ScoreLayout::layout(AbcReader::read(tune("|: C D :| E |: z/ F/ G :|")), {});
        const QStringList lines = theme.report.lines();
        QVERIFY2(lines.contains(QStringLiteral("repeats as repeat signs: 1")), qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.contains(QStringLiteral("repeats written out: 1")), qPrintable(lines.join(u'\n')));
        QCOMPARE(lines.indexOf(QStringLiteral("repeats as repeat signs: 1")) + 1,
                 lines.indexOf(QStringLiteral("repeats written out: 1")));
    }

    // The check hears what the unit plays: a sign after an odd number of its pair's events is no
    // sign to the player, as its two events fall into two records.
    void checkHearsTheParityOfASign() {
        const int C0 = 20, D0 = 19, E0 = 18, F0 = 17, mark = 14;
        const QList<PageGrid> writtenOut{
            page({{C0, 2, 5}, {E0, 2, 5}, {D0, 3, 5}, {F0, 3, 5}, {D0, 4, 5}, {F0, 4, 5}})};
        const QList<PageGrid> even{
            page({{C0, 2, 5}, {E0, 2, 5}, {mark, 3, 25}, {D0, 4, 5}, {F0, 4, 5}, {mark, 5, 26}})};
        const auto reference = RepeatCheck::played(writtenOut, 16);
        const auto withEven = RepeatCheck::played(even, 16);
        QVERIFY(reference && withEven);
        QCOMPARE(reference->size(), 6);
        QVERIFY(RepeatCheck::sameMusic(*withEven, *reference));
        QCOMPARE(withEven->at(5).at.column, 4); // the second F is the first heard again

        // One event before the start sign; then three before the end sign.
        for (const PageGrid& odd :
             {page({{C0, 2, 5}, {mark, 3, 25}, {D0, 4, 5}, {F0, 4, 5}, {mark, 5, 26}}),
              page({{C0, 2, 5}, {E0, 2, 5}, {mark, 3, 25}, {D0, 4, 5}, {mark, 5, 26}})}) {
            const auto withOdd = RepeatCheck::played({odd}, 16);
            QVERIFY(withOdd);
            int notes = 0;
            for (int r = 3; r <= 25; ++r)
                for (int c = 2; c <= 5; ++c)
                    notes += SymbolCodes::isNote(odd.code(r, c));
            QCOMPARE(withOdd->size(), notes); // nothing heard twice
        }
    }
};

CANTORIX_TEST(TestRepeatSigns)
#include "test_repeatsigns.moc"
