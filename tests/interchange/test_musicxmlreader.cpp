/*
 * Checks the MusicXML reader by feeding it small scores built in memory and comparing what comes
 * back with short texts. The helpers above the class assemble notes into measures, measures into a
 * one-part score, and files into a zip. Most tests are tables: a row holds the input and the
 * expected text, and the test body turns the model into text through ScoreDescription, or a thrown
 * Failure into its description. Since whole strings are compared, a change in the helpers' markup
 * or in the notation of the descriptions shows up in many rows at once.
 */
#include "interchange/musicxmlreader.h"
#include "shell/failure.h"

#include "scoredescription.h"
#include "testmain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using ScoreDescription::describe;

namespace {

// One note element. The text in more goes ahead of the pitch, so a caller can add a chord mark, a
// tie or a voice there; duration counts in the divisions in force, so under partwise's 2 a
// duration of 4 is a minim.
QByteArray note(const QString& step, int octave, int duration, const QString& more = {}, int alter = 0) {
    // An alter of 0 leaves the element out altogether, so natural notes test the reader without
    // one. Otherwise it stands between step and octave, as MusicXML orders them: note("B", 3, 4,
    // {}, -1) is the B flat below middle C, key 58.
    return QStringLiteral(
               "<note>%5<pitch><step>%1</step>%4<octave>%2</octave></pitch><duration>%3</duration></note>")
        .arg(step)
        .arg(octave)
        .arg(duration)
        .arg(alter ? QStringLiteral("<alter>%1</alter>").arg(alter) : QString())
        .arg(more)
        .toUtf8();
}

// One part of measures, with divisions 2 (a quaver is 1) and what the first measure's attributes add.
QByteArray partwise(const QList<QByteArray>& measures, const QByteArray& attributes = {},
                    const QByteArray& head = {}) {
    QByteArray xml = "<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\">" + head +
                     "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>"
                     "<part id=\"P1\">";
    // Measures are numbered from 1, and only the first gets attributes. Later measures rely on the
    // reader carrying the divisions over, and a row that needs a change there puts its own
    // attributes element into the measure's text.
    for (qsizetype i = 0; i < measures.size(); ++i) {
        xml += "<measure number=\"" + QByteArray::number(i + 1) + "\">";
        if (i == 0) xml += "<attributes><divisions>2</divisions>" + attributes + "</attributes>";
        xml += measures[i] + "</measure>";
    }
    return xml + "</part></score-partwise>\n";
}

// A zip of the named files, made by Python's zipfile.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& files) {
    // The folder holds both the entries and the finished zip and is deleted when the function
    // returns, after readAll has copied the bytes out.
    QTemporaryDir dir;
    // With -c, Python puts "-c" in sys.argv[0], so the zip's path is argv[1] and the pairs of
    // entry name and file path start at argv[2]. That is why the script's loop steps by two from
    // 2.
    QStringList args{
        QStringLiteral("-c"),
        QStringLiteral("import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                       "for i in range(2, len(sys.argv), 2): z.write(sys.argv[i + 1], sys.argv[i])\n"
                       "z.close()\n"),
        dir.filePath(QStringLiteral("out.zip"))};
    // On disk the files are called 0, 1, 2 and so on, because an entry name such as
    // META-INF/container.xml would need a subfolder. The wanted name goes to the script beside the
    // path.
    int n = 0;
    for (const auto& [name, bytes] : files) {
        const QString path = dir.filePath(QString::number(n++));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // Closing flushes the bytes to disk before the other process reads them.
        f.close();
        args << name << path;
    }
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    p.waitForFinished(60000);
    QFile out(dir.filePath(QStringLiteral("out.zip")));
    out.open(QIODevice::ReadOnly);
    return out.readAll();
}

// The container that points to the score. Its full-path must match the entry name
// score/tune.musicxml used in the zip rows; the row for a missing root file uses it without that
// entry.
const QByteArray kContainer =
    "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"score/tune.musicxml\" "
    "media-type=\"application/vnd.recordare.musicxml+xml\"/></rootfiles></container>";

} // namespace

// Qt Test runs the private slots itself: a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row. The slots without a table run once.
class TestMusicXmlReader : public QObject {
    Q_OBJECT
private slots:
    // In the expected text a note is onset+length, MIDI key and name, with times in crotchets from
    // the start as played. The bars line gives where measures begin, leaving out the one at 0.
    void read_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("model");
        // With divisions 2, C lasts 2/2 = 1, F sharp starts at 1 and lasts 1/2, and the rest fills
        // the time up to 2, where B flat enters for 4/2 = 2.
        QTest::newRow("pitches, alterations, a rest")
            << partwise({note("C", 4, 2) + note("F", 5, 1, {}, 1) +
                         "<note><rest/><duration>1</duration></note>" + note("B", 3, 4, {}, -1)})
            << "notes: 0+1 60 C4, 1+1/2 78 F#5, 2+2 58 Bb3";
        // Chord notes share the onset of the note before them and do not move the position,
        // whatever their length. After the chord it stands at 4, the backup takes it to 0, C3 and
        // the forward bring it to 3, and so D3 starts at 3/2.
        QTest::newRow("a chord, and a second voice after a backup")
            << partwise({note("C", 4, 4) + note("E", 4, 4, "<chord/>") + note("G", 4, 2, "<chord/>") +
                         "<backup><duration>4</duration></backup>" + note("C", 3, 2, "<voice>2</voice>") +
                         "<forward><duration>1</duration></forward>" + note("D", 3, 1, "<voice>2</voice>")})
            << "notes: 0+2 60 C4, 0+2 64 E4, 0+1 67 G4, 0+1 48 C3, 3/2+1/2 50 D3";
        // The tied G is one note: it starts at 1 and lasts 2/2 + 1/2 = 3/2, running past the bar
        // line at 2.
        QTest::newRow("ties, across a bar line")
            << partwise({note("D", 4, 2) + note("G", 4, 2, "<tie type=\"start\"/>"),
                         note("G", 4, 1, "<tie type=\"stop\"/>") + note("A", 4, 1)})
            << "notes: 0+1 62 D4, 1+3/2 67 G4, 5/2+1/2 69 A4\nbars: 2";
        // Divisions become 6, since a third of a crotchet is no whole number of halves: 2/6 is 1/3
        // and 6/6 is 1.
        QTest::newRow("a triplet in its durations")
            << partwise({note("C", 4, 2) + note("D", 4, 2) + note("E", 4, 2) + note("F", 4, 6)}, {}, {})
                   .replace("<divisions>2</divisions>", "<divisions>6</divisions>")
            << "notes: 0+1/3 60 C4, 1/3+1/3 62 D4, 2/3+1/3 64 E4, 1+1 65 F4";
        // A grace note has no duration, so C5 still starts at 0; the drop is visible only in the
        // count.
        QTest::newRow("grace notes dropped, counted")
            << partwise(
                   {"<note><grace/><pitch><step>B</step><octave>4</octave></pitch></note>" + note("C", 5, 2)})
            << "notes: 0+1 72 C5\ngrace: 1";
        // A key is written as fifths@onset, with m for minor. The first measure lasts 6/2 = 3
        // crotchets, so the change falls at 3.
        QTest::newRow("key, time and a change of key")
            << partwise({note("F", 4, 6),
                         "<attributes><key><fifths>-3</fifths><mode>minor</mode></key></attributes>" +
                             note("E", 4, 6, {}, -1)},
                        "<key><fifths>2</fifths></key><time><beats>3</beats><beat-type>4</beat-type></time>")
            << "notes: 0+3 65 F4, 3+3 63 Eb4\nkeys: 2@0 -3@3m\ntimes: 3/4@0\nbars: 3";
        // Four written measures are played as five, C D C E F: the second pass skips the first
        // ending and takes the second. The repeats line counts the extra passes, not the passes.
        QTest::newRow("a repeat with first and second endings")
            << partwise(
                   {"<barline location=\"left\"><repeat direction=\"forward\"/></barline>" + note("C", 4, 2),
                    "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" +
                        note("D", 4, 2) +
                        "<barline location=\"right\"><ending number=\"1\" type=\"stop\"/><repeat "
                        "direction=\"backward\"/></barline>",
                    "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>" +
                        note("E", 4, 2) +
                        "<barline location=\"right\"><ending number=\"2\" type=\"discontinue\"/></barline>",
                    note("F", 4, 2)})
            << "notes: 0+1 60 C4, 1+1 62 D4, 2+1 60 C4, 3+1 64 E4, 4+1 65 F4\nbars: 1 2 3 4\nrepeats: 1";
        // The times attribute counts all passes, so 3 gives two extra ones.
        QTest::newRow("a repeat played three times")
            << partwise(
                   {note("C", 4, 2) +
                        "<barline location=\"right\"><repeat direction=\"backward\" times=\"3\"/></barline>",
                    note("D", 4, 2)})
            << "notes: 0+1 60 C4, 1+1 60 C4, 2+1 60 C4, 3+1 62 D4\nbars: 1 2 3\nrepeats: 2";
        // The chromatic value is added to the written key: E4 is 64 - 2 = 62 and F sharp 4 is 66 -
        // 2 = 64.
        QTest::newRow("a clarinet in B flat sounds a tone lower, in its sounding key")
            << partwise({note("E", 4, 2) + note("F", 4, 2, {}, 1)},
                        "<key><fifths>2</fifths></key><transpose><diatonic>-1</diatonic><chromatic>-2</"
                        "chromatic></transpose>")
            << "notes: 0+1 62 D4, 1+1 64 E4"; // the written D major sounds in C: no key line
        // A dotted crotchet at 60 a minute makes 60 × 3/2 = 90 crotchets a minute. The words alone
        // set no tempo; the sound element beside them gives 132 from crotchet 1.
        QTest::newRow("tempo from the sound, else from the metronome mark")
            << partwise(
                   {"<direction><direction-type><metronome><beat-unit>quarter</beat-unit><beat-unit-dot/>"
                    "<per-minute>60</per-minute></metronome></direction-type></direction>" +
                    note("C", 4, 2) +
                    "<direction><direction-type><words>faster</words></direction-type><sound "
                    "tempo=\"132\"/></direction>" +
                    note("D", 4, 2)})
            << "notes: 0+1 60 C4, 1+1 62 D4\ntempos: 90@0 132@1";
        // The part that only rests stays in the list of parts, with a count of 0.
        QTest::newRow("title, and a part without notes")
            << QByteArray("<score-partwise><movement-title>Air</movement-title><part-list>"
                          "<score-part id=\"P1\"><part-name>A</part-name></score-part>"
                          "<score-part id=\"P2\"><part-name>B</part-name></score-part></part-list>"
                          "<part id=\"P1\"><measure><attributes><divisions>1</divisions></attributes>") +
                   note("G", 4, 1) +
                   "</measure></part><part "
                   "id=\"P2\"><measure><note><rest/><duration>1</duration></note></measure></part>"
                   "</score-partwise>"
            << "notes: 0+1 67 G4\ntitle: Air\nparts: A 1, B 0";
        // Divisions belong to each part: 1 of 1 in the first and 2 of 2 in the second are both a
        // crotchet, so the parts stay together. The parts have no names here, hence the double
        // spaces in the expected parts line.
        QTest::newRow("timewise, turned partwise")
            << QByteArray(
                   "<score-timewise><part-list><score-part id=\"P1\"/><score-part id=\"P2\"/></part-list>"
                   "<measure number=\"1\"><part "
                   "id=\"P1\"><attributes><divisions>1</divisions></attributes>") +
                   note("C", 5, 1) +
                   "</part><part id=\"P2\"><attributes><divisions>2</divisions></attributes>" +
                   note("C", 3, 2) + "</part></measure><measure number=\"2\"><part id=\"P1\">" +
                   note("D", 5, 1) + "</part><part id=\"P2\">" + note("D", 3, 2) +
                   "</part></measure></score-timewise>"
            << "notes: 0+1 72 C5, 0+1 48 C3 p2, 1+1 74 D5, 1+1 50 D3 p2\nbars: 1\nparts:  2,  2";
        // The display step and octave give the key as a pitch would, C5 being 72. The channel does
        // not appear in this text; drumsOnChannelTen checks it.
        QTest::newRow("unpitched notes are drums")
            << partwise({"<note><unpitched><display-step>C</display-step><display-octave>5</display-octave></"
                         "unpitched>"
                         "<duration>2</duration></note>"})
            << "notes: 0+1 72 C5";
    }
    void read() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, model);
        QCOMPARE(describe(MusicXmlReader::read(xml)), model);
    }

    // The sections written out as played, where their passes start, and what keeps them apart.
    void repeats_data() {
        // A section is written start+length: the start is counted in the music as played, the
        // length is that of one pass. " x3" gives the passes when there are more than two, and
        // writtenOut adds up the extra passes of all sections.
        const QByteArray forward = "<barline location=\"left\"><repeat direction=\"forward\"/></barline>";
        const QByteArray backward = "<barline location=\"right\"><repeat direction=\"backward\"/></barline>";
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("sections");
        QTest::addColumn<int>("writtenOut");
        // The section starts after the one crotchet of C and holds D and E, 1 + 2 = 3.
        QTest::newRow("a repeat of two measures after a first")
            << partwise(
                   {note("C", 4, 2), forward + note("D", 4, 2), note("E", 4, 4) + backward, note("F", 4, 2)})
            << "1+3" << 1;
        QTest::newRow("a backward repeat alone repeats from the start")
            << partwise({note("C", 4, 2), note("D", 4, 2) + backward, note("E", 4, 2)}) << "0+2" << 1;
        QTest::newRow("first and second endings")
            << partwise(
                   {forward + note("C", 4, 2),
                    "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" +
                        note("D", 4, 2) +
                        "<barline location=\"right\"><ending number=\"1\" type=\"stop\"/><repeat "
                        "direction=\"backward\"/></barline>",
                    "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>" +
                        note("E", 4, 2) +
                        "<barline location=\"right\"><ending number=\"2\" type=\"discontinue\"/></barline>"})
            << "0+2 endings" << 1;
        QTest::newRow("three times")
            << partwise(
                   {note("C", 4, 2) +
                        "<barline location=\"right\"><repeat direction=\"backward\" times=\"3\"/></barline>",
                    note("D", 4, 2)})
            << "0+1 x3" << 2;
        // The first section lasts 1 but is played twice, so the second starts at 2 and not at its
        // written place, 1.
        QTest::newRow("two sections, the second after the first's end")
            << partwise({forward + note("C", 4, 2) + backward, forward + note("D", 4, 4) + backward})
            << "0+1, 2+2" << 2;
    }
    void repeats() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, sections);
        QFETCH(int, writtenOut);
        const Score::Model m = MusicXmlReader::read(xml);
        QCOMPARE(ScoreDescription::describeRepeats(m), sections);
        QCOMPARE(m.repeatsWrittenOut, writtenOut);
    }

    // The drum and the pitched note are in the same part and measure, so the channel must be
    // chosen note by note.
    void drumsOnChannelTen() {
        const Score::Model m = MusicXmlReader::read(partwise(
            {"<note><unpitched><display-step>C</display-step><display-octave>5</display-octave></unpitched>"
             "<duration>2</duration></note>" +
             note("C", 4, 2)}));
        // A failed QCOMPARE leaves the function, so the indexing below is reached only with both
        // notes there.
        QCOMPARE(m.notes.size(), 2);
        QCOMPARE(m.notes[0].channel, 10);
        QCOMPARE(m.notes[1].channel, 1);
    }

    // The score is found through the container, in a subfolder of the zip, and must read as it
    // would uncompressed.
    void compressed() {
        const QByteArray score = partwise({note("A", 4, 2)});
        QCOMPARE(describe(MusicXmlReader::readCompressed(
                     zipOf({{"META-INF/container.xml", kContainer}, {"score/tune.musicxml", score}}))),
                 QStringLiteral("notes: 0+1 69 A4"));
    }

    void faults_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("zip");
        QTest::addColumn<QString>("fault");
        // The fault is placed at the end of the closing tag that does not match: </score-partwise>
        // has 17 characters.
        QTest::newRow("an element not closed")
            << QByteArray("<?xml version=\"1.0\"?>\n<score-partwise>\n<part-list>\n</score-partwise>\n")
            << false << "MusicXML fault at line 4, column 17: Opening and ending tag mismatch.";
        QTest::newRow("another root")
            << QByteArray("<?xml version=\"1.0\"?>\n<opus/>\n") << false
            << "MusicXML fault at line 2, column 7: the root element is <opus>, not "
               "<score-partwise> or <score-timewise>";
        // Column 272 is the last character of </duration> on the line that partwise builds, so the
        // fault is placed once the element has been read to its end.
        QTest::newRow("a duration that is no number")
            << partwise(
                   {"<note><pitch><step>C</step><octave>4</octave></pitch><duration>x</duration></note>"})
            << false << "MusicXML fault at line 2, column 272: \"x\" is no duration";
        // Here the fault waits for </pitch>, which ends at column 236, since only then is it known
        // that no step came.
        QTest::newRow("a pitch without a step")
            << partwise({"<note><pitch><octave>4</octave></pitch><duration>1</duration></note>"}) << false
            << "MusicXML fault at line 2, column 236: a pitch without a step A to G and an octave";
        QTest::newRow("a zip without a score") << zipOf({{"readme.txt", "hello"}}) << true
                                               << "compressed MusicXML fault: the zip holds no score "
                                                  "(META-INF/container.xml names no root file)";
        QTest::newRow("a container naming a file not there")
            << zipOf({{"META-INF/container.xml", kContainer}}) << true
            << "compressed MusicXML fault: the root file "
               "score/tune.musicxml is not in the zip";
        // The bytes begin with the signature of a zip entry, but nothing after it forms an
        // archive.
        QTest::newRow("no zip") << QByteArray("PK\x03\x04 and nothing else") << true
                                << "compressed MusicXML fault: the zip cannot be read (Not a zip archive)";
        // Line and column count within the unpacked score, where <score-partwise><part> has 22
        // characters; the entry's name is added at the end.
        QTest::newRow("a malformed score in a zip")
            << zipOf({{"META-INF/container.xml", kContainer},
                      {"score/tune.musicxml", "<score-partwise><part>"}})
            << true
            << "MusicXML fault at line 1, column 22: Premature end of document. (in score/tune.musicxml)";
    }
    void faults() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, zip);
        QFETCH(QString, fault);
        try {
            // The model is dropped, as only the throw matters. Reaching the next line means that
            // the input was accepted, which fails the row.
            zip ? MusicXmlReader::readCompressed(bytes) : MusicXmlReader::read(bytes);
            QFAIL("no fault");
        } catch (const Failure& f) {
            QCOMPARE(f.description(), fault);
        }
    }
};

// The .moc file is included after the class because a Q_OBJECT class declared in a source file
// needs its generated code compiled in that same file.
CANTORIX_TEST(TestMusicXmlReader)
#include "test_musicxmlreader.moc"
