/*
 * Runs the command-line importer on ABC, MusicXML and MIDI files and checks the pages it writes,
 * its printed report and its exit code. Where abc2midi or MuseScore is installed, the same source
 * also goes through that program, and the two performances meet as sorted timelines: themeTimeline
 * asks the tool for the events of the imported pages, midiTimeline reads the other program's MIDI
 * file. Other tests read the page grids back and compare their cells as text. Each test function
 * works in a folder of its own, and several imports in one folder take different theme names.
 */
#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "support/compilefixtures.h"

#include "interchangefixtures.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Fixtures;
using namespace InterchangeFixtures;

namespace {

const QString kData = QStringLiteral(CANTORIX_TEST_DATA "/import");

// A note heard: onset and length in 96ths of a crotchet (the unit's grid is a sixth of that; the
// other programs start and end their notes a tick or two off it), and its key.
using Timeline = QList<std::array<int, 3>>;

// Orders by onset, then key, then length, hence the indices 0, 2, 1. The notes of a chord may come
// in a different order from each program; without one common order, equal performances would
// compare as unequal.
Timeline sorted(Timeline t) {
    std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) {
        return std::tie(a[0], a[2], a[1]) < std::tie(b[0], b[2], b[1]);
    });
    return t;
}

std::array<int, 3> heard(double onset, double length, int key) {
    return {int(std::lround(onset * 96)), int(std::lround(length * 96)), key};
}

// What the unit plays of an imported theme, at a crotchet a second.
Timeline themeTimeline(const QString& folder, const QString& page) {
    // At a tempo of 60 a second is a crotchet, so the times printed can go to heard() as they are.
    // The exit code is not looked at here: a run that fails and prints no events gives an empty
    // timeline, which cannot equal the references of the callers, as those are checked to hold
    // notes.
    const CliRun run = runCli(folder, {"events", page, "--tempo", "60"});
    Timeline t;
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Starts at 1 because the first line of the output is not an event.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(u'\t');
        t << heard(f[0].toDouble(), f[1].toDouble(), f[2].toInt());
    }
    return sorted(t);
}

// The notes of one channel of a MIDI file, read by mido.
Timeline midiTimeline(const QString& path, int channel) {
    // The script prints a line for a note with onset, length, key and channel between tabs, and no
    // heading, so reading starts at the first line. If it cannot run, the result is an empty list;
    // this is why the callers check the size of a reference before or besides comparing it.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(CANTORIX_SOURCE_DIR "/tests/interchange/miditimeline.py"), path});
    p.waitForFinished(60000);
    Timeline t;
    for (const QString& line :
         QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f[3].toInt() == channel) t << heard(f[0].toDouble(), f[1].toDouble(), f[2].toInt());
    }
    return sorted(t);
}

// Runs a program in the given folder and waits up to two minutes. The result is true only if it
// started, ended by itself in that time and returned 0. The error text is handed out in either
// case, so a caller can show it when the run failed.
bool run(const QString& program, const QStringList& args, const QString& folder, QString* err = nullptr,
         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(env);
    p.start(program, args);
    const bool done = p.waitForFinished(120000);
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    // The exit status is tested before the exit code because the code means nothing after a crash.
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The first page of a theme in words: the letters its key signs stand on, then each note column by
// column as its row's label and its code ("F0 5").
QString pageInWords(const QString& path) {
    PageGrid grid;
    // The words below are made from the row labels, so the grid needs them as well as the page's
    // codes.
    grid.writeRowLabels();
    PageFile::read(path, grid);
    QString signs;
    // A sign stands on several rows of the same letter, one for an octave, and is named once. The
    // order is that of the rows from the top, not that of the circle of fifths: B flat major reads
    // "Eb Bb". Code 28 is a sharp; another code in this column is shown as a flat.
    for (int r = 3; r <= 25; ++r)
        if (grid.code(r, 1) && !signs.contains(grid.label(r).at(0)))
            signs += QStringLiteral("%1%2 ").arg(grid.label(r).at(0)).arg(grid.code(r, 1) == 28 ? "#" : "b");
    QStringList notes;
    // Going through the columns first gives the notes in the order of time, and a chord from its
    // top row down. Codes 23, the bar line, and 27 are passed over as they are no notes.
    for (int c = 2; c <= PageGrid::LastPageColumn; ++c)
        for (int r = 0; r < PageGrid::PageRows; ++r)
            if (grid.code(r, c) && grid.code(r, c) != 23 && grid.code(r, c) != 27)
                notes << QStringLiteral("%1 %2").arg(grid.label(r).trimmed()).arg(grid.code(r, c));
    // Each sign brings its own blank, so a page without signs reads "signs | " and one in D major
    // "signs F# C# | ".
    return QStringLiteral("signs %1| %2").arg(signs, notes.join(QStringLiteral(", ")));
}

// QVERIFY returns from this function only: if the file cannot be opened the test is marked as
// failed, but its caller goes on. The file is closed when the function ends, so its bytes are on
// disk before the importer is started.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The tests that need abc2midi or MuseScore are skipped where the program is not found, while the
// rest need the importer itself and, for MIDI and zip input, the system's Python.
class TestCliImport : public QObject {
    Q_OBJECT
private slots:
    // abc2midi plays the tune; its melody channel is what the unit must play of the imported theme,
    // repeats and endings as abc2midi plays them.
    void abcAgainstAbc2midi_data() {
        QTest::addColumn<QString>("tune");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("reel in G: a repeat, first and second endings") << "1" << QStringList{};
        QTest::newRow("hornpipe in F: dotted rhythm, ties, rests, flats") << "2" << QStringList{};
        QTest::newRow("jig in D mixolydian: two repeated parts, accidentals in the bar")
            << "3" << QStringList{};
        // The reference is taken from channel 1 alone, so the import is limited to the first part
        // as well; with both voices the theme would hold notes that the reference lacks.
        QTest::newRow("waltz in B flat: the first of two voices") << "4" << QStringList{"--parts", "1"};
        QTest::newRow("2/4 in semiquavers, a change of key") << "5" << QStringList{};
        QTest::newRow("polka: a repeated strain between repeat signs") << "6" << QStringList{};
        QTest::newRow("a :| from the start over a double bar, as signs") << "7" << QStringList{};
        QTest::newRow("rests at both ends of a repeat, as signs") << "8" << QStringList{};
        QTest::newRow("two strains joined by ::, as signs") << "9" << QStringList{};
    }
    void abcAgainstAbc2midi() {
        QFETCH(QString, tune);
        QFETCH(QStringList, options);
        const QString abc2midi = QStandardPaths::findExecutable(QStringLiteral("abc2midi"));
        if (abc2midi.isEmpty()) QSKIP("abc2midi (Debian abcmidi) is not installed");
        WorkFolder work;
        // Both programs get the same tune number, so the number in the table is the tune's X:
        // field for either of them.
        QVERIFY(run(abc2midi, {kData + "/tunes.abc", tune, "-o", "ref.mid"}, work.path()));
        const CliRun imported =
            runCli(work.path(), QStringList{"import", kData + "/tunes.abc", "T", "--tune", tune} + options);
        QCOMPARE(imported.err, QString());
        QCOMPARE(imported.exitCode, 0);
        // A note moved to fit the unit's grid would also show as a difference in the timelines;
        // testing the report first names the cause.
        QVERIFY2(imported.out.contains("notes moved in time: 0\n"), qPrintable(imported.out));
        const Timeline reference = midiTimeline(work.path() + "/ref.mid", 1);
        // Keeps two empty timelines from passing as equal when the MIDI file or the script yields
        // nothing.
        QVERIFY(reference.size() > 5);
        QCOMPARE(themeTimeline(work.path(), "T01.TXT"), reference);
    }

    // MuseScore reads the score and writes its MIDI file; the unit plays the same of the imported
    // theme, the clarinet at its sounding pitch. The compressed score gives the same.
    void musicXmlAgainstMuseScore() {
        const QString mscore = QStandardPaths::findExecutable(QStringLiteral("mscore3"));
        if (mscore.isEmpty()) QSKIP("mscore3 (Debian musescore3) is not installed");
        WorkFolder work;
        QVERIFY(QFile::copy(kData + "/air.musicxml", work.path() + "/air.musicxml"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets MuseScore, a Qt program with windows, run where there is no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QString err;
        QVERIFY2(run(mscore, {"air.musicxml", "-o", "ref.mid"}, work.path(), &err, env), qPrintable(err));
        Timeline reference =
            midiTimeline(work.path() + "/ref.mid", 1) + midiTimeline(work.path() + "/ref.mid", 2);
        // Two sorted lists put end to end are not sorted, so the two channels need sorting again
        // as one performance.
        reference = sorted(reference);
        // A fixed count makes sure that both channels brought their notes; a lost channel would
        // leave fewer than 15.
        QCOMPARE(reference.size(), 15);
        CliRun imported = runCli(work.path(), {"import", "air.musicxml", "AIR"});
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(themeTimeline(work.path(), "AIR01.TXT"), reference);

        // Packs the same score as a compressed one. It lies in a folder under a name of its own,
        // a/air.xml, so that the importer has to follow the path given in META-INF/container.xml.
        QVERIFY(
            run(QStringLiteral("/usr/bin/python3"),
                {"-c",
                 "import zipfile; z = zipfile.ZipFile('air.mxl', 'w'); z.writestr('META-INF/container.xml', "
                 "'<container><rootfiles><rootfile full-path=\"a/air.xml\"/></rootfiles></container>'); "
                 "z.write('air.musicxml', 'a/air.xml'); z.close()"},
                work.path()));
        // A new theme name keeps the pages of the first import from standing in for the ones
        // expected here.
        imported = runCli(work.path(), {"import", "air.mxl", "MXL"});
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(themeTimeline(work.path(), "MXL01.TXT"), reference);
    }

    // A simple repeat becomes a pair of repeat signs, each in a column of its own in the upper staff's
    // mark row, around the section written once; one with endings is written out as played.
    void repeatSigns_data() {
        QTest::addColumn<QString>("file");  // a tune of tunes.abc by its number, or a file
        // Row 14 is the mark row of the upper pair and row 61 that of the lower one; code 25
        // starts a repeat and 26 ends it. "1:14,2=25" is thus a start sign on page 1, upper pair,
        // column 2, the first column after the key signs.
        QTest::addColumn<QString>("signs"); // "page:row,column=code"
        QTest::addColumn<QString>("reportLine");
        QTest::newRow("reel: first and second endings, written out") << "1"
                                                                     << ""
                                                                     << "repeats written out: 1";
        // The first part runs from column 2 to 29 in the upper pair. The second starts at column
        // 31 there and ends at column 23 of the lower pair, so the section between two signs may
        // cross from pair to pair.
        QTest::newRow("jig: both parts between signs on one page, the pair break a column sooner")
            << "3"
            << "1:14,2=25 1:14,29=26 1:14,31=25 1:61,23=26"
            << "repeats as repeat signs: 2";
        QTest::newRow("polka: the end sign opens the lower pair after an odd count")
            << "6"
            << "1:14,2=25 1:61,2=26"
            << "repeats as repeat signs: 1";
        QTest::newRow("a :| from the start over a double bar") << "7"
                                                               << "1:14,2=25 1:14,8=26"
                                                               << "repeats as repeat signs: 1";
        QTest::newRow("rests between the signs") << "8"
                                                 << "1:14,2=25 1:14,12=26"
                                                 << "repeats as repeat signs: 1";
        // Here the section crosses to another page: its start is in the lower pair of page 1 and
        // its end in the first music column of page 2.
        QTest::newRow("MusicXML: the start sign opens the lower pair, the end sign the next page")
            << "repeat.musicxml"
            << "1:61,2=25 2:14,2=26"
            << "repeats as repeat signs: 1";
        QTest::newRow("MusicXML endings, written out") << "endings.musicxml"
                                                       << ""
                                                       << "repeats written out: 1";
    }
    void repeatSigns() {
        QFETCH(QString, file);
        QFETCH(QString, signs);
        QFETCH(QString, reportLine);
        WorkFolder work;
        // toInt gives 0 for text that is no number, so a file name such as "repeat.musicxml" is
        // told from a tune number without a column of its own in the table.
        const bool tune = file.toInt() > 0;
        QStringList args{"import", kData + u'/' + (tune ? QStringLiteral("tunes.abc") : file), "R"};
        if (tune) args << "--tune" << file;
        const CliRun imported = runCli(work.path(), args);
        QCOMPARE(imported.exitCode, 0);
        // The line end belongs to the search text: without it "signs: 1" would also be found in
        // "signs: 12".
        QVERIFY2(imported.out.contains(reportLine + u'\n'), qPrintable(imported.out));
        QStringList cells;
        // Pages are numbered from 01 without gaps, so the first missing file ends the theme.
        for (int p = 1;
             QFile::exists(work.path() + QStringLiteral("/R%1.TXT").arg(p, 2, 10, QLatin1Char('0'))); ++p) {
            PageGrid grid;
            PageFile::read(work.path() + QStringLiteral("/R%1.TXT").arg(p, 2, 10, QLatin1Char('0')), grid);
            // Rows come before columns here, so the cells of the upper pair are listed before
            // those of the lower pair, which is the order used in the table. Column 1 is left out,
            // as it holds the key signs.
            for (int r = 0; r < PageGrid::PageRows; ++r)
                for (int c = 2; c <= PageGrid::LastPageColumn; ++c)
                    if (grid.code(r, c) == 25 || grid.code(r, c) == 26)
                        cells << QStringLiteral("%1:%2,%3=%4").arg(p).arg(r).arg(c).arg(grid.code(r, c));
        }
        QCOMPARE(cells.join(u' '), signs);
    }

    // MuseScore plays the repeats of a score as the unit plays the imported theme, through its repeat
    // signs or written out; a theme imported with signs goes out as a score with its repeat, which
    // MuseScore plays as the unit does.
    void musicXmlRepeatsAgainstMuseScore_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("signs");
        QTest::newRow("a backward repeat") << "repeat.musicxml" << true;
        QTest::newRow("first and second endings") << "endings.musicxml" << false;
    }
    void musicXmlRepeatsAgainstMuseScore() {
        QFETCH(QString, file);
        QFETCH(bool, signs);
        const QString mscore = QStandardPaths::findExecutable(QStringLiteral("mscore3"));
        if (mscore.isEmpty()) QSKIP("mscore3 (Debian musescore3) is not installed");
        WorkFolder work;
        QVERIFY(QFile::copy(kData + u'/' + file, work.path() + "/in.musicxml"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QString err;
        QVERIFY2(run(mscore, {"in.musicxml", "-o", "ref.mid"}, work.path(), &err, env), qPrintable(err));
        const Timeline reference = midiTimeline(work.path() + "/ref.mid", 1);
        QVERIFY(reference.size() > 5);
        const CliRun imported = runCli(work.path(), {"import", "in.musicxml", "R"});
        QCOMPARE(imported.exitCode, 0);
        // The comparison of timelines would pass for either form, as both sound the same; this
        // line makes sure that the form expected for the file was the one used.
        QVERIFY2(imported.out.contains(signs ? "repeats as repeat signs: 1\n" : "repeats written out: 1\n"),
                 qPrintable(imported.out));
        const Timeline played = themeTimeline(work.path(), "R01.TXT");
        QCOMPARE(played, reference);
        // A theme written out as played has no signs, so there is no repeat to find in an exported
        // score.
        if (!signs) return;

        // Starts the way back: the imported theme goes out as MusicXML, MuseScore turns that into
        // MIDI, and the result must equal what the unit plays.
        QCOMPARE(
            runCli(work.path(), {"export-musicxml", "R01.TXT", "out.musicxml", "--tempo", "60"}).exitCode, 0);
        QFile out(work.path() + "/out.musicxml");
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray xml = out.readAll();
        // One mark of each direction shows that the section went out once between repeat marks.
        // Had it been written out twice, the timeline below would still match.
        QCOMPARE(xml.count("<repeat direction=\"forward\"/>"), 1);
        QCOMPARE(xml.count("<repeat direction=\"backward\"/>"), 1);
        QVERIFY2(run(mscore, {"out.musicxml", "-o", "out.mid"}, work.path(), &err, env), qPrintable(err));
        QCOMPARE(midiTimeline(work.path() + "/out.mid", 1), played);
    }

    // Key signs from the file's key, notes spelled as the file spells them (or by the key found).
    void keysAndSpelling_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // ABC text, or a mido description for a MIDI file
        QTest::addColumn<QString>("keyLine");
        QTest::addColumn<QString>("page");
        // The page shows a note's length and its own accidental in one code. A crotchet is 5; with
        // its own flat it is 5 + 32 = 37, with a natural 5 + 79 = 84. The first B takes its flat
        // from the key sign and therefore stays at 5.
        QTest::newRow("F major: B flat under its key sign, an own E flat, a B natural")
            << "f.abc" << QByteArray("X:1\nL:1/4\nK:F\nFGAB|c_e=Bc|\n") << "key: F major (from the file)"
            << "signs Bb | F0 5, G0 5, A1 5, B1 5, C1 5, E1 37, B1 84, C1 5";
        // F and C keep the plain code 5 although they sound sharp, because the signs in column 1
        // already say so.
        QTest::newRow("D major: F and C sharp from the key signs")
            << "d.abc" << QByteArray("X:1\nL:1/4\nK:D\nDEFG|ABcd|\n") << "key: D major (from the file)"
            << "signs F# C# | D0 5, E0 5, F0 5, G0 5, A1 5, B1 5, C1 5, D1 5";
        // The notes are given as onset, length and key in ticks, 480 to the crotchet: the length
        // 480 becomes code 5 and the last note's 960 becomes the minim, code 4. The keys 62 to 74
        // are the scale of D major, from which the importer has to find the signature.
        QTest::newRow("a MIDI file without a key event, found in D major")
            << "d.mid"
            << QByteArray("{'tracks': [{'notes': [(0, 480, 62, 1), (480, 480, 64, 1), (960, 480, 66, 1), "
                          "(1440, 480, 67, 1), (1920, 480, 69, 1), (2400, 480, 71, 1), (2880, 480, 73, 1), "
                          "(3360, 960, 74, 1)]}]}")
            << "key: D major (found from the notes)"
            << "signs F# C# | D0 5, E0 5, F0 5, G0 5, A1 5, B1 5, C1 5, D1 4";
        // The same search on the flat side: 70 and 75 must be spelled as B flat and E flat, not as
        // A sharp and D sharp, for the two key signs to cover them.
        QTest::newRow("a MIDI file without a key event, found in B flat major")
            << "bb.mid"
            << QByteArray(
                   "{'tracks': [{'notes': [(0, 480, 70, 1), (480, 480, 72, 1), (960, 480, 74, 1), "
                   "(1440, 480, 75, 1), (1920, 480, 77, 1), (2400, 480, 69, 1), (2880, 960, 70, 1)]}]}")
            << "key: B flat major (found from the notes)"
            << "signs Eb Bb | B1 5, C1 5, D1 5, E1 5, F1 5, A1 5, B1 4";
    }
    void keysAndSpelling() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, keyLine);
        QFETCH(QString, page);
        WorkFolder work;
        const QString path = work.path() + u'/' + name;
        // MIDI content is a description that makemidi.py turns into a file; other content is
        // written as it stands.
        if (name.endsWith(".mid"))
            QVERIFY(makeMidi(path, QString::fromUtf8(content)));
        else
            write(path, content);
        const CliRun imported = runCli(work.path(), {"import", name, "K"});
        QCOMPARE(imported.exitCode, 0);
        QVERIFY2(imported.out.contains(keyLine + u'\n'), qPrintable(imported.out));
        QCOMPARE(pageInWords(work.path() + "/K01.TXT"), page);
    }

    // Bar lines in a column of their own where a bar falls, in the bar line row of the pair (none at
    // a pair's first column); a key change starts a page in the new key.
    void barLinesAndKeyChanges_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("reportLines");
        QTest::addColumn<QStringList>("pages"); // each page's cells: "row,column,code"
        // C and D take columns 2 and 3, the bar line takes 4, and E and F follow in 5 and 6. The
        // second bar line falls where the key changes, so the new page opens there and no sign is
        // written, which leaves one bar line in the report. The F on page 2 keeps its plain code,
        // as the sharp of G major stands in column 1.
        QTest::newRow("ABC bars, and a change to G")
            << "k.abc" << QByteArray("X:1\nL:1/4\nK:C\nCD|EF|[K:G]FG|\n")
            << QStringList{"key: C major (from the file), 1 change, on a new page", "bar lines: 1",
                           "pages written: 2"}
            << QStringList{"20,2,5 19,3,5 4,4,23 18,5,5 17,6,5", "17,2,5 16,3,5"};
        // MIDI gives a tempo as microseconds to the crotchet: 60,000,000 / 600,000 is 100 a minute
        // and 60,000,000 / 400,000 is 150. The bar of 3/4 ends at tick 1440, so the bar line comes
        // before the third note, whose 1440 ticks are a dotted minim, code 12.
        QTest::newRow("a MIDI file's key and time signatures and its tempo changes")
            << "t.mid"
            << QByteArray(
                   "{'tracks': [{'key': 'Bb', 'time': (3, 4), 'tempos': [(0, 600000), (1440, 400000)], "
                   "'notes': [(0, 480, 70, 1), (480, 960, 62, 1), (1440, 1440, 63, 1)]}]}")
            << QStringList{"key: B flat major (from the file)", "bar lines: 1",
                           "tempo: 100 crotchets a minute; changes to 150, laid out at the first"}
            << QStringList{"14,2,5 19,3,4 4,4,23 18,5,12"};
    }
    void barLinesAndKeyChanges() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, reportLines);
        QFETCH(QStringList, pages);
        WorkFolder work;
        const QString path = work.path() + u'/' + name;
        if (name.endsWith(".mid"))
            QVERIFY(makeMidi(path, QString::fromUtf8(content)));
        else
            write(path, content);
        const CliRun imported = runCli(work.path(), {"import", name, "B"});
        QCOMPARE(imported.exitCode, 0);
        // The page count is among these lines for the tune of two pages, because the loop below
        // opens the expected pages and would not notice a further one.
        for (const QString& line : reportLines)
            QVERIFY2(imported.out.contains(line + u'\n'), qPrintable(imported.out));
        for (qsizetype p = 0; p < pages.size(); ++p) {
            PageGrid grid;
            PageFile::read(work.path() + QStringLiteral("/B%1.TXT").arg(p + 1, 2, 10, QLatin1Char('0')),
                           grid);
            QStringList cells;
            // Columns come first, so the cells read in the order of time. Unlike pageInWords this
            // keeps every code, bar lines included, since their place is what is tested.
            for (int c = 2; c <= PageGrid::LastPageColumn; ++c)
                for (int r = 0; r < PageGrid::PageRows; ++r)
                    if (grid.code(r, c))
                        cells << QStringLiteral("%1,%2,%3").arg(r).arg(c).arg(grid.code(r, c));
            QCOMPARE(cells.join(u' '), pages[p]);
        }
    }

    // What the command prints for a tune, figure by figure: both parts played twice through repeat
    // signs, so that each part's bar lines stand once (9, the pick-up's among them).
    void reportOfATune() {
        WorkFolder work;
        const CliRun imported = runCli(work.path(), {"import", kData + "/tunes.abc", "JIG", "--tune", "3"});
        QCOMPARE(imported.err, QString());
        // The whole output is compared, so a new, reworded or moved line of the report has to be
        // changed here too. D mixolydian has the signature of G major, one sharp, and the key line
        // names it as that.
        QCOMPARE(imported.out,
                 QStringLiteral("title: Jig in D Mixolydian\nnotes read: 88\nnotes written: 88\n"
                                "notes moved in time: 0\nnotes transposed into range: 0\n"
                                "lengths changed to keep the timing: 0\nnotes dropped: 0\n"
                                "key: G major (from the file)\nbar lines: 9\nrepeats as repeat signs: 2\n"
                                "pages written: 1\npages: JIG01.TXT\n"));
    }

    // Chord symbols are left out, or written as block chords on the lower staff.
    void chordSymbols() {
        WorkFolder work;
        write(work.path() + "/c.abc", "X:1\nL:1/4\nK:C\n\"C\"e2 \"G7\"d2|\n");
        CliRun imported = runCli(work.path(), {"import", "c.abc", "NO"});
        // Without --chords the symbols add nothing to the notes read; they are still counted, so
        // that the user learns what was left out.
        QVERIFY2(imported.out.contains("notes read: 2\n") &&
                     imported.out.contains("chord symbols left out: 2\n"),
                 qPrintable(imported.out));
        imported = runCli(work.path(), {"import", "c.abc", "YES", "--chords"});
        // The 9 notes are the 2 of the melody, 3 for C and 4 for G7.
        QVERIFY2(imported.out.contains("notes read: 9\nnotes written: 9\n") &&
                     imported.out.contains("chord symbols written as block chords: 2\n"),
                 qPrintable(imported.out));
        // The melody note comes first in its column, then the chord from the top down: E over G,
        // E, C and then D over F, D, B, G. The chords have the same code 4 as the minims they
        // stand under.
        QCOMPARE(pageInWords(work.path() + "/YES01.TXT"),
                 QStringLiteral("signs | E1 4, G-1 4, E-1 4, C-1 4, D1 4, F0 4, D0 4, B0 4, G-1 4"));
    }

    // --set-tempo writes the score's tempo as the player's; a score without one leaves it.
    void setTempo() {
        WorkFolder work;
        write(work.path() + "/q.abc", "X:1\nL:1/4\nQ:1/4=96\nK:C\nCDEF|\n");
        write(work.path() + "/n.abc", "X:1\nL:1/4\nK:C\nCDEF|\n");
        // The tune without a tempo has to be imported first: both imports share the folder, and
        // the second one creates the settings file whose absence is checked here.
        CliRun imported = runCli(work.path(), {"import", "n.abc", "N", "--set-tempo"});
        QCOMPARE(imported.exitCode, 0);
        QVERIFY(imported.out.contains("player tempo: left as it is, the file names no tempo\n"));
        QVERIFY(!QFile::exists(work.path() + "/CantorixPlayer.txt"));
        imported = runCli(work.path(), {"import", "q.abc", "Q", "--set-tempo"});
        QCOMPARE(imported.exitCode, 0);
        QVERIFY2(imported.out.contains("tempo: 96 crotchets a minute\n"), qPrintable(imported.out));
        QFile settings(work.path() + "/CantorixPlayer.txt");
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // Splitting at line ends and looking for a whole line accepts either kind of line end and
        // does not take "tempo = 960" for a match.
        QVERIFY(QString::fromUtf8(settings.readAll())
                    .split(QRegularExpression("\\r?\\n"))
                    .contains("tempo = 96"));
    }

    // The content tells the format, whatever the name.
    void toldApartByContent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("ABC named .txt") << "tune.txt" << QByteArray("X:1\nT:t\nK:G\nGABc|\n");
        QTest::newRow("MusicXML named .dat")
            << "score.dat"
            << QByteArray("<?xml version=\"1.0\"?><score-partwise><part-list/><part id=\"P1\"><measure>"
                          "<attributes><divisions>1</divisions></attributes><note><pitch><step>G</step>"
                          "<octave>4</octave></pitch><duration>1</duration></note></measure></part></"
                          "score-partwise>");
    }
    void toldApartByContent() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        WorkFolder work;
        write(work.path() + u'/' + name, content);
        // The command is import-midi although neither file is MIDI: like the file's name, the name
        // of the command does not settle the format.
        const CliRun imported = runCli(work.path(), {"import-midi", name, "X"});
        QCOMPARE(imported.err, QString());
        QCOMPARE(imported.exitCode, 0);
        QVERIFY(QFile::exists(work.path() + "/X01.TXT"));
    }

    // A file that cannot be read: the fault with its line and column, exit 1, nothing written.
    void badInput_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("err");
        // The line is counted from the top of the file and the column within the line: in "FG # A"
        // the # is the fourth character. The file's name follows on a line of its own.
        QTest::newRow("an ABC line the reader cannot follow")
            << "bad.abc" << QByteArray("X:1\nK:C\nCDE|\nFG # A|\n")
            << "cantorix-cli import: ABC fault at line 4, column 4: \"#\" is no note, rest, bar line or mark "
               "the "
               "reader knows (Error number 321)\n  bad.abc\n";
        QTest::newRow("malformed XML")
            << "bad.musicxml"
            << QByteArray("<?xml version=\"1.0\"?>\n<score-partwise>\n  <part-list>\n</score-partwise>\n")
            << "cantorix-cli import: MusicXML fault at line 4, column 17: Opening and ending tag mismatch. "
               "(Error "
               "number 321)\n  bad.musicxml\n";
        QTest::newRow("neither of the formats") << "notes.txt" << QByteArray("just words\n")
                                                << "cantorix-cli import: the file is no MIDI file, MusicXML "
                                                   "score or ABC tune the importer reads (Error "
                                                   "number 321)\n  notes.txt\n";
    }
    void badInput() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, err);
        WorkFolder work;
        write(work.path() + u'/' + name, content);
        // Taken after the input is written, so the list holds that file. The same list after the
        // import shows that no page or other file was left behind by the failed run.
        const QStringList before = QDir(work.path()).entryList(QDir::Files);
        const CliRun imported = runCli(work.path(), {"import", name, "BAD"});
        // The message is compared as a whole, error number and indented file name included, so its
        // wording is part of the command's behaviour.
        QCOMPARE(imported.err, err);
        QCOMPARE(imported.exitCode, 1);
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), before);
    }

    void zipWithoutAScore() {
        WorkFolder work;
        // The archive itself is sound and holds a file, but no META-INF/container.xml. The
        // importer must therefore recognise the zip, miss the entry that names the score, and
        // report that instead of an unknown format.
        QVERIFY(run(
            QStringLiteral("/usr/bin/python3"),
            {"-c", "import zipfile; z = zipfile.ZipFile('s.mxl', 'w'); z.writestr('a.txt', 'x'); z.close()"},
            work.path()));
        const CliRun imported = runCli(work.path(), {"import", "s.mxl", "BAD"});
        QCOMPARE(imported.exitCode, 1);
        QCOMPARE(imported.err,
                 QStringLiteral("cantorix-cli import: compressed MusicXML fault: the zip holds no score "
                                "(META-INF/container.xml names no root file) (Error number 321)\n"
                                "  s.mxl\n"));
        QVERIFY(!QFile::exists(work.path() + "/BAD01.TXT"));
    }
};

CANTORIX_TEST(TestCliImport)
#include "test_cliimport.moc"
