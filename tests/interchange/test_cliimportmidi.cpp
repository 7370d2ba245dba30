/*
 * Runs the import-midi command of the batch tool on small MIDI files and checks what it prints,
 * its exit code and the files it leaves in the theme folder. Slots ending in _data supply rows to
 * the slot of the same name without the suffix, which runs once per row. A test sets up its own
 * WorkFolder, usually puts in.mid there with makeMidi, calls runCli, and compares the result;
 * pages are read back with cellsOf and matched against literal row, column and code triples. Exit
 * code 0 goes with pages written, 1 with an import that fails or is refused, and 2 with arguments
 * that cannot be used.
 */
#include "score/pagefile.h"
#include "support/compilefixtures.h"

#include "interchangefixtures.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Fixtures;
using namespace InterchangeFixtures;

namespace {

using Cells = QList<QList<int>>; // row, column, code

// Reads a page back as the list of its nonzero cells. Rows are the outer loop and columns the
// inner one, so the triples come out in ascending order, the order that sorted() gives an expected
// list. Column 0 is skipped, so a wrong value there goes unseen here; pageFileBytes compares the
// whole file instead.
Cells cellsOf(const QString& path) {
    PageGrid grid;
    PageFile::read(path, grid);
    Cells cells;
    for (int r = 0; r < PageGrid::PageRows; ++r)
        for (int c = 1; c <= PageGrid::LastPageColumn; ++c)
            if (grid.code(r, c)) cells.append({r, c, grid.code(r, c)});
    return cells;
}

// Puts expected cells in the order of cellsOf: QList compares element by element, so by row, then
// column, then code. Tests can therefore list cells in musical order. The parameter is taken by
// value, so the caller's list stays as it was.
Cells sorted(Cells cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

// The report of a one-page import with nothing moved, transposed, changed or dropped.
QString plainReport(int notes, const QString& pages) {
    // The marker %1 stands twice, and one arg call fills both, so the counts read and written are
    // equal by construction. A report where they differ has to be spelled out in full by its test.
    return QStringLiteral(
               "notes read: %1\nnotes written: %1\nnotes moved in time: 0\nnotes transposed into range: "
               "0\nlengths changed to keep the timing: 0\nnotes dropped: 0\npages written: 1\npages: %2\n")
        .arg(notes)
        .arg(pages);
}

// The listing is sorted by name because the tests compare it with a literal list. An empty result
// is how they show that a failed run wrote no page.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Rows of some keys on staff pair 0.
constexpr int F1 = 10, D1 = 12, C1 = 13, B1 = 14, A1 = 15, G0 = 16, F0 = 17, E0 = 18, D0 = 19, C0 = 20;
// The rest shares row 14 with the note B1, so only the code in the cell tells the two apart.
constexpr int Rest = 27, RestRow = 14;

// Each tuple is start, length, key and channel, with times in ticks, 480 to the crotchet. In the
// expected cells the first onset falls in column 2 and each later onset takes the next column. The
// length codes do not rise with the length: 120 ticks give 2, 240 give 3, 480 give 5, 960 give 4
// and 1920 give 6.
const QString kChords =
    QStringLiteral("{'tracks': [{'name': 'Chords', 'notes': ["
                   "(0, 480, 60, 1), (0, 480, 64, 1), (0, 480, 67, 1),"
                   "(480, 480, 65, 1), (480, 480, 69, 1), (480, 480, 72, 1),"
                   "(960, 960, 67, 1), (960, 960, 71, 1), (960, 960, 74, 1), (960, 960, 77, 1)]}]}");

} // namespace

// The slots share no fields, and a slot that writes files makes its own WorkFolder, so they can
// run in any order and one test's pages cannot make another's theme name look taken.
class TestCliImportMidi : public QObject {
    Q_OBJECT
private slots:
    // Files made by mido, imported by the batch tool: what it prints and what the first page holds.
    void import_data() {
        // The names and types here must match the QFETCH lines in import(), and each row must
        // stream its values in this order. Plain string literals are stored as QString, so they
        // suit the QString columns.
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("out");
        QTest::addColumn<Cells>("cells");
        QTest::newRow("chords") << kChords << QStringList{} << plainReport(10, "T01.TXT")
                                << Cells{{C0, 2, 5}, {E0, 2, 5}, {G0, 2, 5}, {F0, 3, 5}, {A1, 3, 5},
                                         {C1, 3, 5}, {G0, 4, 4}, {B1, 4, 4}, {D1, 4, 4}, {F1, 4, 4}};
        // Two voices a crotchet apart, each holding minims over the other's onsets: a rest ends each
        // column after a crotchet while the minim sounds on.
        QTest::newRow("overlapping voices")
            << "{'tracks': [{'notes': [(0, 960, 60, 1), (960, 960, 62, 1), (480, 960, 67, 2), (1440, 960, "
               "69, 2)]}]}"
            << QStringList{} << plainReport(4, "T01.TXT")
            << Cells{{C0, 2, 4}, {RestRow, 2, Rest}, {G0, 3, 4}, {RestRow, 3, Rest},
                     {D0, 4, 4}, {RestRow, 4, Rest}, {A1, 5, 4}};
        // Three notes of 160 ticks fill one crotchet, so the onsets 160 and 320 fall off both
        // grids used below, while 0 and 480 lie on them.
        const QString triplets = QStringLiteral("{'tracks': [{'notes': [(0, 160, 60, 1), (160, 160, 62, 1), "
                                                "(320, 160, 64, 1), (480, 480, 65, 1)]}]}");
        // The grid step is 120 ticks: 160 moves to 120 and 320 to 360, both shifts of 40. The
        // notes then last 120, 240 and 120 ticks, which gives the codes 2, 3, 2 and explains the
        // three changed lengths.
        QTest::newRow("triplets on semiquavers") << triplets << QStringList{}
                                                 << "notes read: 4\nnotes written: 4\nnotes moved in time: 2 "
                                                    "(largest shift 40 ticks)\nnotes transposed "
                                                    "into range: 0\nlengths changed to keep the timing: "
                                                    "3\nnotes dropped: 0\npages written: 1\npages: "
                                                    "T01.TXT\n"
                                                 << Cells{{C0, 2, 2}, {D0, 3, 3}, {E0, 4, 2}, {F0, 5, 5}};
        // The grid step is 240 ticks, so 160 and 320 both land on 240, each 80 away, and D0 and E0
        // share column 3. Their rounded ends would leave no length or nearly none to spare, yet
        // each is written as one step, code 3.
        QTest::newRow("triplets on quavers") << triplets << QStringList{"--quantise", "1/8"}
                                             << "notes read: 4\nnotes written: 4\nnotes moved in time: 2 "
                                                "(largest shift 80 ticks)\nnotes transposed "
                                                "into range: 0\nlengths changed to keep the timing: 3\nnotes "
                                                "dropped: 0\npages written: 1\npages: "
                                                "T01.TXT\n"
                                             << Cells{{C0, 2, 3}, {D0, 3, 3}, {E0, 3, 3}, {F0, 4, 5}};
        // Keys move by whole octaves and keep their note name. Seven rows make an octave: 12 and
        // 24 both become 36 on row 46, 108 becomes 84 on row 6, and 100 becomes 88 on row 4. Two
        // keys can thus end on the same row.
        QTest::newRow("out of range")
            << "{'tracks': [{'notes': [(0, 480, 12, 1), (480, 480, 108, 1), (960, 480, 24, 1), (1440, 480, "
               "100, 1)]}]}"
            << QStringList{}
            << "notes read: 4\nnotes written: 4\nnotes moved in time: 0\nnotes transposed into range: "
               "4\nlengths "
               "changed to keep the timing: 0\nnotes dropped: 0\npages written: 1\npages: T01.TXT\n"
            << Cells{{46, 2, 5}, {6, 3, 5}, {46, 4, 5}, {4, 5, 5}};
        const QString twoTracks =
            QStringLiteral("{'tracks': [{'name': 'Melody', 'notes': [(0, 480, 72, 1), (480, 480, 74, 1)]},"
                           "{'name': 'Bass', 'notes': [(0, 960, 48, 2)]}]}");
        // The text "written: 3" occurs once in the plain report, as the page count is 1, so the
        // replacement adds the track lines in just one place. The bass minim needs no rest beside
        // it: the melody's crotchet in column 2 already brings the next column at tick 480.
        QTest::newRow("two tracks") << twoTracks << QStringList{}
                                    << QString(plainReport(3, "T01.TXT"))
                                           .replace("written: 3\n",
                                                    "written: 3\n  track 1 (Melody): 2\n  track "
                                                    "2 (Bass): 1\n")
                                    << Cells{{C1, 2, 5}, {39, 2, 4}, {D1, 3, 5}};
        // Notes read still counts the whole file, and the track that was not chosen keeps its line
        // with a count of 0. Its two notes reappear under the dropped ones, so 1 written and 2
        // dropped add up to the 3 read.
        QTest::newRow("the second track")
            << twoTracks << QStringList{"--tracks", "2"}
            << "notes read: 3\nnotes written: 1\n  track 1 (Melody): 0\n  track 2 "
               "(Bass): 1\nnotes moved in time: 0\nnotes "
               "transposed into range: 0\nlengths "
               "changed to keep the timing: 0\nnotes dropped: 2\n  2 in a "
               "track not chosen\npages written: 1\npages: "
               "T01.TXT\n"
            << Cells{{39, 2, 4}};
        const QString withDrums = QStringLiteral(
            "{'type': 0, 'tracks': [{'notes': [(0, 480, 60, 1), (0, 240, 36, 10), (240, 240, 38, 10)]}]}");
        // Channel 10 is left out unless it is asked for, and the report gives that as the reason
        // rather than a channel not chosen.
        QTest::newRow("format 0, drums left out") << withDrums << QStringList{}
                                                  << "notes read: 3\nnotes written: 1\nnotes moved in time: "
                                                     "0\nnotes transposed into range: 0\nlengths "
                                                     "changed to keep the timing: 0\nnotes dropped: 2\n  2 "
                                                     "on channel 10 (drums)\npages written: 1\npages: "
                                                     "T01.TXT\n"
                                                  << Cells{{C0, 2, 5}};
        // Naming channel 10 lets the drums in and shuts out the note on channel 1. Keys 36 and 38
        // are then placed like ordinary notes, on rows 46 and 45.
        QTest::newRow("format 0, drums chosen") << withDrums << QStringList{"--channels", "10"}
                                                << "notes read: 3\nnotes written: 2\nnotes moved in time: "
                                                   "0\nnotes transposed into range: 0\nlengths "
                                                   "changed to keep the timing: 0\nnotes dropped: 1\n  1 on "
                                                   "a channel not chosen\npages written: 1\npages: "
                                                   "T01.TXT\n"
                                                << Cells{{46, 2, 3}, {45, 3, 3}};
        // Transposing comes before the split. Keys 72 and 79 become 60 and 67, and only then does
        // 64 part them: 67 goes to G0 and 60 to row 32 of the lower staff. Split first, both would
        // be above 64. A shift asked for by --transpose is not counted as a note transposed into
        // range.
        QTest::newRow("split and transpose") << "{'tracks': [{'notes': [(0, 480, 72, 1), (0, 480, 79, 1)]}]}"
                                             << QStringList{"--split", "64", "--transpose", "-12"}
                                             << plainReport(2, "T01.TXT") << Cells{{G0, 2, 5}, {32, 2, 5}};
        // An unended tuple has no length: it is start, key and channel. The note is closed where
        // the track ends, at tick 1920, so E0 gets the same code 6 as the C0 beside it.
        QTest::newRow("a note without its note off")
            << "{'tracks': [{'notes': [(0, 1920, 60, 1)], 'unended': [(0, 64, 1)]}]}" << QStringList{}
            << "notes read: 2\nnotes without a note off, ended with their track: 1\nnotes written: 2\nnotes "
               "moved in "
               "time: 0\nnotes transposed into range: 0\nlengths changed to keep the timing: 0\nnotes "
               "dropped: "
               "0\npages written: 1\npages: T01.TXT\n"
            << Cells{{C0, 2, 6}, {E0, 2, 6}};
        // The onsets are 240 ticks apart, but the notes that start there are longer. A rest of
        // half a crotchet, 240 ticks, ends columns 2 and 3 in time for the next onset, so no note
        // has to move or change length. G0 comes last and needs no rest.
        QTest::newRow("a rest of half a crotchet")
            << "{'tracks': [{'notes': [(0, 1920, 60, 1), (240, 480, 64, 1), (480, 480, 67, 1)]}]}"
            << QStringList{"--rest-length", "1/2"} << plainReport(3, "T01.TXT")
            << Cells{{RestRow, 2, Rest}, {C0, 2, 6}, {E0, 3, 5}, {RestRow, 3, Rest}, {G0, 4, 5}};
    }
    void import() {
        QFETCH(QString, description);
        QFETCH(QStringList, options);
        QFETCH(QString, out);
        QFETCH(Cells, cells);
        WorkFolder work;
        QVERIFY(makeMidi(work.path() + QStringLiteral("/in.mid"), description));
        const CliRun run = runCli(work.path(), QStringList{"import-midi", "in.mid", "theme/T"} + options);
        // The error text is compared first because a failed QCOMPARE leaves the function: if the
        // import fails, the test log then shows the tool's own message instead of a bare exit
        // code.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, out);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(filesIn(work.theme()), QStringList{"T01.TXT"});
        QCOMPARE(cellsOf(work.theme(QStringLiteral("T01.TXT"))), sorted(cells));
    }

    // The page file is the page writer's, whole: labels, clefs, every other cell 0.
    void pageFileBytes() {
        WorkFolder work;
        QVERIFY(makeMidi(work.path() + QStringLiteral("/in.mid"), kChords));
        QCOMPARE(runCli(work.path(), {"import-midi", "in.mid", "theme/T"}).exitCode, 0);
        const QByteArray bytes = work.read(QStringLiteral("theme/T01.TXT"));
        QCOMPARE(bytes.size(), PageFile::FileBytes);
        // The expected bytes come from PageFile::format, so this checks that the import fills the
        // grid and clefs as intended, not that the format itself is right. It also covers column
        // 0, which cellsOf passes over.
        QCOMPARE(bytes, PageFile::format(page({{{C0, 2, 5}},
                                               {{E0, 2, 5}},
                                               {{G0, 2, 5}},
                                               {{F0, 3, 5}},
                                               {{A1, 3, 5}},
                                               {{C1, 3, 5}},
                                               {{G0, 4, 4}},
                                               {{B1, 4, 4}},
                                               {{D1, 4, 4}},
                                               {{F1, 4, 4}}}),
                                         kClefs));
    }

    // Notes ended by a note on of velocity 0 share one status byte, written once by mido.
    void runningStatus() {
        WorkFolder work;
        const QString midi = work.path() + QStringLiteral("/in.mid");
        QVERIFY(makeMidi(midi, "{'tracks': [{'zero_off': True, 'notes': [(0, 240, 60, 1), (240, 240, 62, 1), "
                               "(480, 480, 64, 1), (480, 480, 67, 1), (960, 960, 65, 1)]}]}"));
        // Makes sure the input really has the property under test: ten events, five on and five
        // off, behind a single status byte. The count looks at raw bytes, so the times matter too:
        // 240, 480 and 960 ticks encode as 81 70, 83 60 and 87 40, none containing 90. Other
        // lengths could upset it.
        QCOMPARE(work.read(QStringLiteral("in.mid")).count('\x90'), 1);
        const CliRun run = runCli(work.path(), {"import-midi", "in.mid", "theme/RS"});
        QCOMPARE(run.out, plainReport(5, "RS01.TXT"));
        QCOMPARE(cellsOf(work.theme(QStringLiteral("RS01.TXT"))),
                 sorted({{C0, 2, 3}, {D0, 3, 3}, {E0, 4, 5}, {G0, 4, 5}, {F0, 5, 4}}));
    }

    // Enough notes for three staff pairs: the pages and their names.
    void pagesOfATheme() {
        WorkFolder work;
        QStringList notes;
        // The notes follow each other without a gap or an overlap, so no rest is needed and each
        // note makes one cell. The remainder keeps the keys between 60 and 71; note 13, for
        // example, starts at tick 3120 on key 61.
        for (int i = 0; i < 80; ++i)
            notes << QStringLiteral("(%1, 240, %2, 1)").arg(240 * i).arg(60 + i % 12);
        QVERIFY(makeMidi(work.path() + QStringLiteral("/in.mid"),
                         QStringLiteral("{'tracks': [{'notes': [%1]}]}").arg(notes.join(u','))));
        const CliRun run = runCli(work.path(), {"import-midi", "in.mid", "theme/LONG"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.endsWith(QStringLiteral("pages written: 2\npages: LONG01.TXT LONG02.TXT\n")));
        QCOMPARE(filesIn(work.theme()), (QStringList{"LONG01.TXT", "LONG02.TXT"}));
        // The two counts, 72 and 8, add up to the 80 notes, so none is lost or written twice where
        // the page turns.
        QCOMPARE(cellsOf(work.theme(QStringLiteral("LONG01.TXT"))).size(), 72);
        QCOMPARE(cellsOf(work.theme(QStringLiteral("LONG02.TXT"))).size(), 8);
    }

    // An existing theme is kept unless --force; with it the theme is replaced, later pages and all.
    void existingTheme() {
        WorkFolder work;
        QVERIFY(makeMidi(work.path() + QStringLiteral("/in.mid"), kChords));
        // The first name is in lower case while the command asks for SONG, so the theme has to be
        // found whatever the case of its files. Each page holds one cell, which makes old content
        // easy to tell from the ten cells of the import.
        for (const char* name : {"song01.txt", "SONG02.TXT", "SONG03.TXT"})
            work.writePage(QString::fromLatin1(name), page({{{30, 5, 23}}}));
        const QByteArray before = work.read(QStringLiteral("theme/song01.txt"));
        CliRun run = runCli(work.path(), {"import-midi", "in.mid", "theme/SONG"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err,
                 QStringLiteral("cantorix-cli import-midi: the theme SONG exists (song01.txt); nothing "
                                "written, --force replaces it\n"));
        // Comparing the bytes as well as the file count shows that the refusal comes before the
        // first page is touched.
        QCOMPARE(work.read(QStringLiteral("theme/song01.txt")), before);
        QCOMPARE(filesIn(work.theme()).size(), 3);

        run = runCli(work.path(), {"import-midi", "in.mid", "theme/SONG", "--force"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, plainReport(10, "SONG01.TXT"));
        // The new theme has one page, so SONG02 and SONG03 must go, or they would still belong to
        // it. The first page keeps its name song01.txt on disk although the report calls it
        // SONG01.TXT.
        QCOMPARE(filesIn(work.theme()), QStringList{"song01.txt"});
        QCOMPARE(cellsOf(work.theme(QStringLiteral("song01.txt"))).size(), 10);
    }

    void wrongCommandLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("track 0")
            << QStringList{"--tracks", "0"}
            << "--tracks takes track numbers from 1, such as 1,3; see 'cantorix-cli import-midi "
               "--help'";
        QTest::newRow("track of letters")
            << QStringList{"--tracks", "1,x"}
            << "--tracks takes track numbers from 1, such as 1,3; see 'cantorix-cli "
               "import-midi --help'";
        QTest::newRow("channel 17") << QStringList{"--channels", "17"}
                                    << "--channels takes channels 1 to 16, such as 1,2; see 'cantorix-cli "
                                       "import-midi --help'";
        QTest::newRow("triplet grid")
            << QStringList{"--quantise", "1/12"}
            << "--quantise takes 1/1, 1/2, 1/4, 1/8, 1/16, 1/32 or 1/64; see 'cantorix-cli "
               "import-midi --help'";
        // The finest grid accepted, 1/64, is 30 ticks at 480 to the crotchet. The shortest rest,
        // 1/16 of a crotchet, is the same 30 ticks.
        QTest::newRow("grid too fine")
            << QStringList{"--quantise", "1/128"}
            << "--quantise takes 1/1, 1/2, 1/4, 1/8, 1/16, 1/32 or 1/64; see 'cantorix-cli "
               "import-midi --help'";
        // The upper bound 128 is one past the highest MIDI key, 127, so the split point need not
        // be a key that can sound.
        QTest::newRow("split beyond the keys") << QStringList{"--split", "200"}
                                               << "--split takes a MIDI key, 0 to 128; see 'cantorix-cli "
                                                  "import-midi --help'";
        QTest::newRow("transpose too far") << QStringList{"--transpose", "300"}
                                           << "--transpose takes semitones, -127 to 127; see 'cantorix-cli "
                                              "import-midi --help'";
        QTest::newRow("rest length finer than the notes")
            << QStringList{"--rest-length", "1/32"}
            << "--rest-length takes crotchets in sixteenths, 1/16 to 64; see 'cantorix-cli import-midi "
               "--help'";
        // This fault shows only once the file has been read, and its message has no pointer to the
        // help, yet the exit code is 2 like the rest. Track 1 exists, but one missing track is
        // enough to refuse the whole command.
        QTest::newRow("a track the file lacks")
            << QStringList{"--tracks", "1,2"} << "there is no track 2: the file has 1";
    }
    void wrongCommandLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        WorkFolder work;
        QVERIFY(makeMidi(work.path() + QStringLiteral("/in.mid"), kChords));
        const CliRun run = runCli(work.path(), QStringList{"import-midi", "in.mid", "theme/T"} + arguments);
        // The MIDI file is a good one, so a failure here can only come from the arguments. The
        // tool's prefix and the line end are added here to keep the rows short.
        QCOMPARE(run.err, QStringLiteral("cantorix-cli import-midi: ") + message + u'\n');
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(filesIn(work.theme()), QStringList());
    }

    // A file that cannot be read: the fault and its byte, the file as the context, nothing written.
    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Rows must stream a qint64, even for 0, because a plain 0 is an int and would not match
        // the column type.
        QTest::addColumn<qint64>("size"); // grown to this size when larger than the bytes
        QTest::addColumn<QString>("err");
        QTest::newRow("not a MIDI file") << QByteArray("Clefs=GCGC\r\n") << qint64(0)
                                         << "cantorix-cli import-midi: MIDI file fault at byte 0: not a MIDI "
                                            "file (it does not begin with MThd) "
                                            "(Error number 321)\n  in.mid\n";
        // The header takes 14 bytes, so the track's length field is at byte 18 and its data starts
        // at 22. The length 16 would end the chunk at 38, but six bytes of data end the file at
        // 28. The fault is placed at the length field, not at the end of the file.
        QTest::newRow("a truncated chunk")
            << hexBytes("4D546864 00000006 0001 0001 01E0 4D54726B 00000010 00903C40 8360") << qint64(0)
            << "cantorix-cli import-midi: MIDI file fault at byte 18: the length 16 of the chunk of track 1 "
               "runs past "
               "the end of the file (the chunk would end at byte 38, the file ends at byte 28) (Error number "
               "321)\n  "
               "in.mid\n";
        // The delta is 8F FF FF FF 7F: four bytes with the high bit set, so a fifth must follow.
        // The chunk length 9 is correct, five bytes of delta, three of note on and one more, so
        // the delta is the first thing to fail, at byte 22.
        QTest::newRow("a huge delta")
            << hexBytes("4D546864 00000006 0001 0001 01E0 4D54726B 00000009 8FFFFFFF7F 903C40 00")
            << qint64(0)
            << "cantorix-cli import-midi: MIDI file fault at byte 22: the delta time in track 1 is a "
               "variable-length "
               "number of more than four bytes (Error number 321)\n  in.mid\n";
        // The header alone is valid, and the size comes from growing the file: 100 * 1024 * 1024
        // is 104857600 bytes. The byte named in the fault is the reading limit, 4194304, not a
        // place where the content is wrong.
        QTest::newRow("a file of 100 MB")
            << hexBytes("4D546864 00000006 0001 0001 01E0") << qint64(100) * 1024 * 1024
            << "cantorix-cli import-midi: MIDI file fault at byte 4194304: the file is 104857600 bytes long, "
               "more "
               "than the 4194304 bytes read (Error number 321)\n  in.mid\n";
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, err);
        WorkFolder work;
        QFile f(work.path() + QStringLiteral("/in.mid"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // A size of 0 means leave the file as written. Without the test, resize(0) would empty it
        // and the rows with short files would lose their bytes.
        if (size) QVERIFY(f.resize(size));
        // Closing flushes what was written, so the tool finds the complete file when it opens it.
        f.close();
        const CliRun run = runCli(work.path(), {"import-midi", "in.mid", "theme/T"});
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(filesIn(work.theme()), QStringList());
    }

    void missingFile() {
        WorkFolder work;
        const CliRun run = runCli(work.path(), {"import-midi", "none.mid", "theme/T"});
        QCOMPARE(run.exitCode, 1);
        // Only the start of the message is fixed here, so text after the file name does not fail
        // the test. The whole message is printed if the check does.
        QVERIFY2(
            run.err.startsWith(QStringLiteral("cantorix-cli import-midi: File not found (Error number 53)\n  "
                                              "none.mid\n")),
            qPrintable(run.err));
        QCOMPARE(filesIn(work.theme()), QStringList());
    }

    void refusedThemes() {
        WorkFolder work;
        QVERIFY(makeMidi(work.path() + QStringLiteral("/in.mid"),
                         "{'tracks': [{'notes': [(0, 480, 36, 10), (480, 480, 38, 10)]}]}"));
        // Both notes are drums, so this import would have nothing to write either. The message is
        // about the name, which shows that the name is judged first; it is refused in mixed case
        // too.
        CliRun run = runCli(work.path(), {"import-midi", "in.mid", "theme/Tuning2"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err,
                 QStringLiteral("cantorix-cli import-midi: a theme whose name begins with TUNING holds "
                                "every note for the tuning time; choose another name\n"));
        run = runCli(work.path(), {"import-midi", "in.mid", "theme/DRUMS"});
        QCOMPARE(run.exitCode, 1);
        // The report is printed even though the import fails, so the user can see why no note is
        // left. With no page written, the line that lists the pages is absent.
        QCOMPARE(run.out,
                 QStringLiteral("notes read: 2\nnotes written: 0\nnotes moved in time: 0\nnotes transposed "
                                "into range: 0\nlengths changed to keep the timing: 0\nnotes dropped: 2\n  "
                                "2 on channel 10 (drums)\npages written: 0\n"));
        QCOMPARE(run.err,
                 QStringLiteral("cantorix-cli import-midi: no note is left to write; nothing written\n"));
        QCOMPARE(filesIn(work.theme()), QStringList());
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included here, after the
// class it refers to.
CANTORIX_TEST(TestCliImportMidi)
#include "test_cliimportmidi.moc"
