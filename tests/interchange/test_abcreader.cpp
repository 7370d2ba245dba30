/*
 * Checks the ABC reader by giving it small tunes as bytes and comparing the outcome as text.
 * Models go through ScoreDescription, with one table for the whole model and one for its repeated
 * sections; faults are compared by their description, which names the line and column. Qt Test
 * runs read, repeats and faults once for each row of the _data function of the same name. The
 * header that tune() puts before a body settles the line numbers in the fault table.
 */
#include "interchange/abcreader.h"
#include "shell/failure.h"

#include "scoredescription.h"
#include "testmain.h"

#include <QTest>

using ScoreDescription::describe;

namespace {

// A tune of the given body under a header that names only its key (and what `header` adds).
QByteArray tune(const QString& body, const QString& header = QStringLiteral("L:1/4\nK:C\n")) {
    return (QStringLiteral("X:1\n") + header + body + u'\n').toUtf8();
}

} // namespace

class TestAbcReader : public QObject {
    Q_OBJECT
private slots:
    void read_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("model");
        // The rests leave no note but move the time on: C,// ends at 21/4, z and x/2 add 3/2, and
        // B,, starts at 27/4.
        QTest::newRow("letters, octave marks, lengths, rests")
            << tune("C D/2 e3/2 c'2 C,// z x/2 B,,")
            << "notes: 0+1 60 C4, 1+1/2 62 D4, 3/2+3/2 76 E5, 3+2 84 C6, 5+1/4 48 C3, 27/4+1 47 B2";
        // The sharp on the first F also holds for the second, up to the bar line at 4; after it F
        // is plain again and B takes the key's flat.
        QTest::newRow("the key's signs, an accidental carried through its bar, a natural")
            << tune("B ^F F =B | F B", "L:1/4\nK:F\n")
            << "notes: 0+1 70 Bb4, 1+1 66 F#4, 2+1 66 F#4, 3+1 71 B4, 4+1 65 F4, 5+1 70 Bb4\nkeys: "
               "-1@0\nbars: 4";
        QTest::newRow("double sharps and flats") << tune("^^C __B") << "notes: 0+1 62 C##4, 1+1 69 Bbb4";
        // The two notes of a pair keep their sum of 2: one sign gives 3/2 and 1/2, two signs give
        // 7/4 and 1/4.
        QTest::newRow("broken rhythm, both ways and doubled")
            << tune("A>B C<D E>>F")
            << "notes: 0+3/2 69 A4, 3/2+1/2 71 B4, 2+1/2 60 C4, 5/2+3/2 62 D4, 4+7/4 64 E4, 23/4+1/4 65 F4";
        // Three half crotchets in the time of two last 1/3 each, so F starts at 1. The second
        // group names two notes as its extent, so B already has its full length.
        QTest::newRow("a triplet, then a plain note")
            << tune("(3C/D/E/ F (3:2:2G/A/ B")
            << "notes: 0+1/3 60 C4, 1/3+1/3 62 D4, 2/3+1/3 64 E4, 1+1 65 F4, "
               "2+1/3 67 G4, 7/3+1/3 69 A4, 8/3+1 71 B4";
        // Tied notes become one. In the chord the tie holds for D, which lasts from 3 to 5, while
        // F starts new at 4.
        QTest::newRow("ties, across a bar and into a chord")
            << tune("C2-C | D-[DF]") << "notes: 0+3 60 C4, 3+2 62 D4, 4+1 65 F4\nbars: 3";
        // In [C2E] the E ends at 3, but the next note waits for the first one, C, and starts at 4.
        QTest::newRow("chords: the first note sets the step")
            << tune("[CEG]2 [C2E] F")
            << "notes: 0+2 60 C4, 0+2 64 E4, 0+2 67 G4, 2+2 60 C4, 2+1 64 E4, 4+1 65 F4";
        QTest::newRow("a repeat, played twice")
            << tune("|: C D :| E")
            << "notes: 0+1 60 C4, 1+1 62 D4, 2+1 60 C4, 3+1 62 D4, 4+1 64 E4\nbars: 2 4\nrepeats: 1";
        QTest::newRow("first and second endings")
            << tune("|: C [1 D :|[2 E |] F")
            << "notes: 0+1 60 C4, 1+1 62 D4, 2+1 60 C4, 3+1 64 E4, 4+1 65 F4\nbars: 2 4\nrepeats: 1";
        // The closing double bar falls at 4, the end of the tune, and is not among the expected
        // bars.
        QTest::newRow("endings after a bar line, as |1 and :|2")
            << tune("C |1 D :|2 E ||")
            << "notes: 0+1 60 C4, 1+1 62 D4, 2+1 60 C4, 3+1 64 E4\nbars: 1 2 3\nrepeats: 1";
        // The header's key and the inline one both stand at 0, in the order read. Only the minor
        // keys carry the "m"; the other modes show their signature alone, as D mixolydian with one
        // sharp.
        QTest::newRow("modes and their signatures")
            << tune("[K:Ador] F [K:Dmix] C [K:Bb] E [K:F#m] G [K:Ephr] F", "L:1/4\nK:Em\n")
            << "notes: 0+1 66 F#4, 1+1 60 C4, 2+1 63 Eb4, 3+1 68 G#4, 4+1 65 F4\nkeys: 1@0m 1@0 1@1 -2@2 "
               "3@3m 0@4";
        // The signature stays at two sharps although =c takes the sharp off the C.
        QTest::newRow("explicit accidentals of a key")
            << tune("F c", "L:1/4\nK:D =c\n") << "notes: 0+1 66 F#4, 1+1 72 C5\nkeys: 2@0";
        // Without L:, a meter of 3/4 or more makes the unit a quaver. The tempo is turned into
        // crotchets: 80 times 3/8 is 80 times 3/2 crotchets, or 120.
        QTest::newRow("meter, unit and tempo of the header")
            << QByteArray("X:1\nT:Jig\nM:6/8\nQ:3/8=80\nK:G\nGAB c2d|e3 z3|\n")
            << "notes: 0+1/2 67 G4, 1/2+1/2 69 A4, 1+1/2 71 B4, 3/2+1 72 C5, 5/2+1/2 74 D5, 3+3/2 76 "
               "E5\nkeys: 1@0\n"
               "times: 6/8@0\nbars: 3\ntempos: 120@0\ntitle: Jig";
        // 2/4 is below 3/4, so the unit is 1/16 and C lasts 1/4 crotchet; 240 such units a minute
        // make 60 crotchets.
        QTest::newRow("a meter below 3/4 counts in semiquavers; an old tempo counts units")
            << QByteArray("X:1\nM:2/4\nQ:240\nK:C\nCD E2|\n")
            << "notes: 0+1/4 60 C4, 1/4+1/4 62 D4, 1/2+1/2 64 E4\ntimes: 2/4@0\ntempos: 60@0";
        QTest::newRow("inline changes of meter, unit and tempo")
            << tune("C [M:3/4][L:1/8][Q:1/4=90] D E |")
            << "notes: 0+1 60 C4, 1+1/2 62 D4, 3/2+1/2 64 E4\ntimes: 3/4@1\ntempos: 90@1";
        // Two grace notes, g and a, and five marks: !trill!, the dot, ~, +fermata+ and u. None of
        // them moves a note.
        QTest::newRow("grace notes and decorations dropped, counted")
            << tune("{ga}A !trill!B .C ~D +fermata+E uF")
            << "notes: 0+1 69 A4, 1+1 71 B4, 2+1 60 C4, 3+1 62 D4, 4+1 64 E4, 5+1 65 F4\ngrace: "
               "2\ndecorations: 5";
        // Three symbols give 3, 4 and 4 notes, marked as chord notes and without a spelling. D/F#
        // puts its bass, 42, below the chord; the text starting with ^ is not counted.
        QTest::newRow("chord symbols as block chords, annotations not")
            << tune("\"G\"G2 \"^slowly\"\"Am7\"A2 \"D/F#\"d2")
            << "notes: 0+2 67 G4, 0+2 55 ? chord, 0+2 59 ? chord, 0+2 62 ? chord, 2+2 69 A4, 2+2 57 ? chord, "
               "2+2 60 ? chord, 2+2 64 ? chord, 2+2 67 ? chord, 4+2 74 D5, 4+2 42 ? chord, 4+2 50 ? chord, "
               "4+2 54 ? chord, 4+2 57 ? chord\nchord symbols: 3";
        // When V:1 comes back, its e goes on at 2, where that voice had stopped, and not after the
        // bass.
        QTest::newRow("voices: each a part, each from the start")
            << tune("V:1\nc d|\nV:2 name=\"Bass\"\nC,2|\nV:1\ne2|", "L:1/4\nV:1 name=\"Tune\"\nV:2\nK:C\n")
            << "notes: 0+1 72 C5, 0+2 48 C3 p2, 1+1 74 D5, 2+2 76 E5\nbars: 2\nparts: Tune 3, Bass 1";
        QTest::newRow("comments, spacers, continued lines and slurs")
            << tune("(C D) y E % a comment\\\nF`G")
            << "notes: 0+1 60 C4, 1+1 62 D4, 2+1 64 E4, 3+1 65 F4, 4+1 67 G4";
        // Z2 rests for two bars of 3/4, which is 6 crotchets, so D starts at 3 + 6 = 9. The bar
        // line inside the rest, at 6, is not listed.
        QTest::newRow("a bar's rest") << QByteArray("X:1\nM:3/4\nL:1/4\nK:C\nC3|Z2|D\n")
                                      << "notes: 0+3 60 C4, 9+1 62 D4\ntimes: 3/4@0\nbars: 3 9";
    }
    void read() {
        QFETCH(QByteArray, text);
        QFETCH(QString, model);
        QCOMPARE(describe(AbcReader::read(text)), model);
    }

    // The sections written out as played, where their passes start, and whether they have endings.
    void repeats_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("sections");
        QTest::addColumn<int>("writtenOut");
        QTest::newRow("a plain repeat after a pick-up") << tune("C |: D E :| F") << "1+2" << 1;
        QTest::newRow("a repeat from the start, without its |:") << tune("C D :| E") << "0+2" << 1;
        QTest::newRow("first and second endings") << tune("|: C [1 D :|[2 E |] F") << "0+2 endings" << 1;
        QTest::newRow("endings after a bar line") << tune("C |1 D :|2 E ||") << "0+2 endings" << 1;
        // Starts are in time as played: C D takes 0 to 4 with both passes, so the second section
        // starts at 4.
        QTest::newRow("two sections back to back, joined by ::")
            << tune("|: C D :: E :| F") << "0+2, 4+1" << 2;
        QTest::newRow("a double bar inside a repeat is passed twice") << tune("C D || E :| F") << "0+3" << 1;
        // The passes C D and C E fill 0 to 4. The double bar after them is where the :| goes back
        // to, so F alone is repeated.
        QTest::newRow("a section's end after the endings starts the next repeat")
            << tune("|: C [1 D :|[2 E || F :| G") << "0+2 endings, 4+1" << 2;
        QTest::newRow("a second voice's repeats are not the score's")
            << tune("V:1\nC D|\nV:2\n|: C, :|", "L:1/4\nK:C\n") << "" << 0;
        QTest::newRow("a tune without repeats") << tune("C D | E F") << "" << 0;
    }
    void repeats() {
        QFETCH(QByteArray, text);
        QFETCH(QString, sections);
        QFETCH(int, writtenOut);
        const Score::Model m = AbcReader::read(text);
        QCOMPARE(ScoreDescription::describeRepeats(m), sections);
        QCOMPARE(m.repeatsWrittenOut, writtenOut);
    }

    void tunesOfAFile() {
        // The text before the first X: belongs to no tune, and a second T: does not replace the
        // title. There is neither L: nor M:, so a letter lasts half a crotchet.
        const QByteArray file =
            "%abc-2.1\nfree text\n\nX:1\nT:First\nK:C\nC\n\nX:7\nT:Second\nT:subtitle\nK:G\nF\n";
        const QList<AbcReader::Tune> tunes = AbcReader::tunes(file);
        QCOMPARE(tunes.size(), 2);
        QCOMPARE(tunes[1].number, QStringLiteral("7"));
        QCOMPARE(tunes[1].title, QStringLiteral("Second"));
        QCOMPARE(describe(AbcReader::read(file)), QStringLiteral("notes: 0+1/2 60 C4\ntitle: First"));
        // A tune is chosen by its X: number, not by its place in the file: "7" finds the second
        // tune, and "2" finds none and throws.
        QCOMPARE(describe(AbcReader::read(file, "7")),
                 QStringLiteral("notes: 0+1/2 66 F#4\nkeys: 1@0\ntitle: Second"));
        QVERIFY_THROWS_EXCEPTION(Failure, AbcReader::read(file, "2"));
    }

    void faults_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("fault");
        QTest::newRow("a character that is no note")
            << tune("C D # E")
            << "ABC fault at line 4, column 5: \"#\" is no note, rest, bar line or mark the reader knows";
        // The column is that of the place after the sign, where a note should follow.
        QTest::newRow("an accidental without a note")
            << tune("C ^ D") << "ABC fault at line 4, column 4: an accidental without a note";
        QTest::newRow("an unknown key")
            << QByteArray("X:1\nK:Q\nC\n")
            << "ABC fault at line 2, column 1: the key \"Q\" is not one the reader knows";
        // The fault is placed at the tune's first line, as there is no line of its own to name.
        QTest::newRow("no K: field") << QByteArray("X:1\nT:t\n")
                                     << "ABC fault at line 1, column 1: the tune has no K: field";
        QTest::newRow("music in the header")
            << QByteArray("X:1\nCDE\nK:C\n")
            << "ABC fault at line 2, column 1: music before the K: field that ends the header";
        // The column is one past the last character, where the text ran out; an open quote, in
        // contrast, is reported where it starts.
        QTest::newRow("a chord not closed")
            << tune("C [CE") << "ABC fault at line 4, column 6: a chord without its closing ]";
        QTest::newRow("a quote not closed")
            << tune("C \"Am D") << "ABC fault at line 4, column 3: a quoted text without its closing quote";
        QTest::newRow("a length of 0") << tune("C0") << "ABC fault at line 4, column 2: a length of 0";
        QTest::newRow("a broken rhythm first")
            << tune(">C") << "ABC fault at line 4, column 1: a broken rhythm without a note before it";
        QTest::newRow("a broken rhythm of four signs")
            << tune("C>>>>D") << "ABC fault at line 4, column 2: a broken rhythm of more than three signs";
        QTest::newRow("a voice overlay")
            << tune("C & D")
            << "ABC fault at line 4, column 3: a voice overlay (&), which the reader does not follow";
        QTest::newRow("a bad unit length")
            << QByteArray("X:1\nL:1/0\nK:C\n")
            << "ABC fault at line 2, column 1: the unit length \"1/0\" is no fraction";
    }
    void faults() {
        QFETCH(QByteArray, text);
        QFETCH(QString, fault);
        try {
            AbcReader::read(text);
            // QFAIL returns from the test, so a text that is read without a fault does not pass
            // unnoticed.
            QFAIL("no fault");
        } catch (const Failure& f) {
            QCOMPARE(f.description(), fault);
        }
    }
};

CANTORIX_TEST(TestAbcReader)
#include "test_abcreader.moc"
