#include "score/symbolcodes.h"
#include "support/compilefixtures.h"
#include "support/writefaults.h"

#include "interchangefixtures.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Fixtures;

namespace {

using Cells = QList<std::array<int, 3>>; // row, column, code
using SymbolCodes::Family;

// Rows of some keys: C0 (60), D0, E0 and G0 on staff 1; C-1 (48) on staff 2; staff pair 1 lies 48
// rows lower.
constexpr int C0 = 20, D0 = 19, E0 = 18, G0 = 16, Cm1 = 39, Pair1 = 48;
constexpr int Crotchet = 5, Minim = 4, Quaver = 3, DottedCrotchet = 11, Rest = SymbolCodes::Rest;

// What readmidi.py prints, with the tempo track's and the staves' lines that every file has: a track
// sets the program of its own channel and of every other channel its notes are on.
QStringList expected(const QString& theme, int tempo, int tracks, const QStringList& notes) {
    QStringList lines{"type 1", "ticks 480", QStringLiteral("tracks %1").arg(tracks + 1),
                      QStringLiteral("name 0 %1").arg(theme), QStringLiteral("tempo 0 0 %1").arg(tempo)};
    for (int t = 1; t <= tracks; ++t) {
        lines << (tracks == 1 ? QStringLiteral("name 1 %1").arg(theme)
                              : QStringLiteral("name %1 Staff %1").arg(t));
        QList<int> channels{t};
        QStringList own;
        for (const QString& n : notes) {
            if (!n.startsWith(QStringLiteral("note %1 ").arg(t))) continue;
            own << n;
            const int channel = n.section(u' ', 2, 2).toInt();
            if (!channels.contains(channel)) channels << channel;
        }
        std::sort(channels.begin() + 1, channels.end());
        for (int c : channels)
            lines << QStringLiteral("program %1 %2 80").arg(t).arg(c);
        lines << own;
    }
    return lines;
}

QString readBack(const QString& midi, int* status) {
    return InterchangeFixtures::runPython(QString::fromUtf8(FileAccess::readBytes(QStringLiteral(
                                              CANTORIX_SOURCE_DIR "/tests/interchange/readmidi.py"))),
                                          {midi}, {}, status);
}

} // namespace

class TestExportMidi : public QObject {
    Q_OBJECT
private slots:
    // Small themes written as MIDI files and read back by mido: the notes, their ticks and the tempo.
    void notesAndTimes_data() {
        QTest::addColumn<Cells>("page1");
        QTest::addColumn<Cells>("page2");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("compiled"); // the theme's .CNC file is the input
        QTest::addColumn<int>("tempo");
        QTest::addColumn<QStringList>("notes"); // track channel key on off

        QTest::newRow("a crotchet and a minim")
            << Cells{{C0, 2, Crotchet}, {D0, 3, Minim}} << Cells{} << QStringList{} << false << 500000
            << QStringList{"note 1 1 60 0 480", "note 1 1 62 480 1440"};
        // A column lasts as long as its shortest note; the longer one sounds on.
        QTest::newRow("a chord of a minim and a crotchet")
            << Cells{{C0, 2, Minim}, {E0, 2, Crotchet}, {G0, 3, Quaver}} << Cells{} << QStringList{} << false
            << 500000 << QStringList{"note 1 1 60 0 960", "note 1 1 64 0 480", "note 1 1 67 480 720"};
        QTest::newRow("a rest, a crotchet long")
            << Cells{{C0, 2, Crotchet}, {14, 3, Rest}, {E0, 4, DottedCrotchet}} << Cells{} << QStringList{}
            << false << 500000 << QStringList{"note 1 1 60 0 480", "note 1 1 64 960 1680"};
        QTest::newRow("a rest of half a crotchet")
            << Cells{{C0, 2, Crotchet}, {14, 3, Rest}, {E0, 4, DottedCrotchet}} << Cells{}
            << QStringList{"--rest-length", "1/2"} << false << 500000
            << QStringList{"note 1 1 60 0 480", "note 1 1 64 720 1440"};
        // Ticks count crotchets, whatever their speed; the tempo event says how fast they go.
        QTest::newRow("tempo 90") << Cells{{C0, 2, Crotchet}, {D0, 3, Minim}} << Cells{}
                                  << QStringList{"--tempo", "90"} << false << 666667
                                  << QStringList{"note 1 1 60 0 480", "note 1 1 62 480 1440"};
        QTest::newRow("accidentals") << Cells{{C0, 2, SymbolCodes::withFamily(Crotchet, Family::Sharp)},
                                              {D0, 3, SymbolCodes::withFamily(Crotchet, Family::Flat)},
                                              {E0, 4, SymbolCodes::withFamily(Crotchet, Family::Natural)}}
                                     << Cells{} << QStringList{} << false << 500000
                                     << QStringList{"note 1 1 61 0 480", "note 1 1 61 480 960",
                                                    "note 1 1 64 960 1440"};
        // Staff pair 1 plays when staff pair 0 has ended.
        QTest::newRow("four staves") << Cells{{C0, 2, Crotchet},
                                              {Cm1, 2, Minim},
                                              {C0 + Pair1, 2, Crotchet},
                                              {Cm1 + Pair1, 2, Minim}}
                                     << Cells{} << QStringList{} << false << 500000
                                     << QStringList{"note 1 1 60 0 480", "note 2 2 48 0 960",
                                                    "note 3 3 60 480 960", "note 4 4 48 480 1440"};
        // Repeat marks sound nothing; the section between them is played twice.
        // Repeat marks sound nothing; the section between them is played twice. (A mark's two events
        // fill one record when an even number of events comes before it.)
        QTest::newRow("a repeated section")
            << Cells{{C0, 2, Crotchet}, {E0, 2, Crotchet}, {9, 3, SymbolCodes::SectionStart},
                     {D0, 4, Crotchet}, {G0, 4, Crotchet}, {9, 5, SymbolCodes::SectionEnd},
                     {C0, 6, Crotchet}}
            << Cells{} << QStringList{} << false << 500000
            << QStringList{"note 1 1 60 0 480",    "note 1 1 64 0 480",    "note 1 1 62 480 960",
                           "note 1 1 67 480 960",  "note 1 1 62 960 1440", "note 1 1 67 960 1440",
                           "note 1 1 60 1440 1920"};
        QTest::newRow("two pages") << Cells{{C0, 2, Crotchet}} << Cells{{D0, 2, Minim}} << QStringList{}
                                   << false << 500000
                                   << QStringList{"note 1 1 60 0 480", "note 1 1 62 480 1440"};
        QTest::newRow("the second page alone")
            << Cells{{C0, 2, Crotchet}} << Cells{{D0, 2, Minim}} << QStringList{"--from", "2", "--to", "2"}
            << false << 500000 << QStringList{"note 1 1 62 0 960"};
        // A compiled file knows no staff: one track.
        QTest::newRow("the compiled file")
            << Cells{{C0, 2, Crotchet}, {Cm1, 2, Minim}, {C0 + Pair1, 2, Crotchet}} << Cells{}
            << QStringList{} << true << 500000
            << QStringList{"note 1 1 48 0 960", "note 1 1 60 0 480", "note 1 1 60 480 960"};
        // A key struck again while it sounds has a voice of its own on the unit, and a channel of its own
        // in the file: the first not owned by a staff, 5.
        QTest::newRow("a key struck again while it sounds")
            << Cells{{C0, 2, Minim}, {14, 2, Rest}, {C0, 3, Crotchet}} << Cells{} << QStringList{} << false
            << 500000 << QStringList{"note 1 1 60 0 960", "note 1 5 60 480 960"};
        // The same key on two staves at once: each on its staff's own channel.
        QTest::newRow("one key on two staves")
            << Cells{{C0, 2, Crotchet}, {32, 2, Crotchet}} << Cells{} << QStringList{} << false << 500000
            << QStringList{"note 1 1 60 0 480", "note 2 2 60 0 480"};
    }
    void notesAndTimes() {
        QFETCH(Cells, page1);
        QFETCH(Cells, page2);
        QFETCH(QStringList, options);
        QFETCH(bool, compiled);
        QFETCH(int, tempo);
        QFETCH(QStringList, notes);
        WorkFolder work;
        auto pageOf = [](const Cells& cells) {
            PageGrid grid = page();
            for (const auto& c : cells)
                grid.set(c[0], c[1], c[2]);
            return grid;
        };
        work.writePage(QStringLiteral("TUNE01.TXT"), pageOf(page1));
        if (!page2.isEmpty()) work.writePage(QStringLiteral("TUNE02.TXT"), pageOf(page2));
        QString input = QStringLiteral("theme/TUNE01.TXT");
        if (compiled) {
            QCOMPARE(runCli(work.path(), {"compile", input}).exitCode, 0);
            input = QStringLiteral("theme/TUNE.CNC");
        }
        const CliRun run = runCli(work.path(), QStringList{"export-midi", input, "out.mid"} + options);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const int tracks = compiled ? 1 : 4;
        QCOMPARE(run.out, QStringLiteral("out.mid: %1 notes, %2 %3\n")
                              .arg(notes.size())
                              .arg(tracks)
                              .arg(tracks == 1 ? QStringLiteral("track") : QStringLiteral("tracks")));
        int status = -1;
        const QStringList read =
            readBack(work.path() + QStringLiteral("/out.mid"), &status).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(status, 0);
        QCOMPARE(read, expected(QStringLiteral("TUNE"), tempo, tracks, notes));
    }

    // Every event written plainly: a status byte each, never running status.
    void everyStatusWritten() {
        WorkFolder work;
        work.writePage(QStringLiteral("TUNE01.TXT"),
                       page({{C0, 2, Crotchet}, {D0, 3, Crotchet}, {E0, 4, Crotchet}}));
        QCOMPARE(runCli(work.path(), {"export-midi", "theme/TUNE01.TXT", "out.mid"}).exitCode, 0);
        const QByteArray bytes = work.read(QStringLiteral("out.mid"));
        // Staff 1's track: name, program, then three notes on and off, each with its status byte.
        QCOMPARE(bytes.count("\x90\x3c\x64"), 1);
        QCOMPARE(bytes.count("\x90\x3e\x64"), 1);
        QCOMPARE(bytes.count("\x80\x40\x40"), 1);
        QCOMPARE(bytes.count(QByteArray("\xc0\x50", 2)), 1);
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        QTest::newRow("a tempo of 0")
            << QStringList{"theme/TUNE01.TXT", "out.mid", "--tempo", "0"} << 2
            << "cantorix-cli export-midi: --tempo takes a number above 0, not '0'\n";
        QTest::newRow("a rest length of nothing")
            << QStringList{"theme/TUNE01.TXT", "out.mid", "--rest-length", "1/0"} << 2
            << "cantorix-cli export-midi: --rest-length takes a number above 0, not '1/0'\n";
        QTest::newRow("pages of a compiled file")
            << QStringList{"theme/TUNE.CNC", "out.mid", "--from", "2"} << 2
            << "cantorix-cli export-midi: --from and --to choose pages of a page file's theme; a .CNC file "
               "is "
               "written whole\n";
        QTest::newRow("a missing page") << QStringList{"theme/NONE01.TXT", "out.mid"} << 1
                                        << "cantorix-cli export-midi: File not found (Error number 53)\n  "
                                           "theme/NONE01.TXT\n  File not found at stated location\n";
    }
    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, err);
        WorkFolder work;
        work.writePage(QStringLiteral("TUNE01.TXT"), page({{C0, 2, Crotchet}}));
        const CliRun run = runCli(work.path(), QStringList{"export-midi"} + arguments);
        QCOMPARE(run.err, err);
        QCOMPARE(run.exitCode, status);
        QCOMPARE(run.out, QString());
        QVERIFY(!QFile::exists(work.path() + QStringLiteral("/out.mid")));
    }

    // A file that cannot be written whole leaves the old one as it was, and nothing beside it.
    void failedWriteLeavesTheOldFile() {
        WorkFolder work;
        work.writePage(QStringLiteral("TUNE01.TXT"), page({{C0, 2, Crotchet}, {D0, 3, Crotchet}}));
        QFile old(work.path() + QStringLiteral("/out.mid"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous out.mid\r\n");
        old.close();
        const QStringList before = QDir(work.path()).entryList(QDir::Files);
        QProcess p;
        p.setWorkingDirectory(work.path());
        WriteFaults::limitFileSize(p);
        p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"),
                {"export-midi", "theme/TUNE01.TXT", "out.mid"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()), QString());
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError())
                    .startsWith(QStringLiteral("cantorix-cli export-midi: %1 (Error number %2)\n  out.mid\n")
                                    .arg(WriteFaults::description(WriteFaults::Kind::FileTooLarge))
                                    .arg(WriteFaults::failureNumber(WriteFaults::Kind::FileTooLarge))));
        QCOMPARE(work.read(QStringLiteral("out.mid")), QByteArray("previous out.mid\r\n"));
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), before);
    }

    // The player settings file's tempo and rest length count, and the options go over them.
    void playerSettings() {
        WorkFolder work;
        work.writePage(QStringLiteral("TUNE01.TXT"),
                       page({{C0, 2, Crotchet}, {14, 3, Rest}, {E0, 4, Crotchet}}));
        QFile settings(work.path() + QStringLiteral("/CantorixPlayer.txt"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("tempo = 150\r\nrest length = 2\r\n");
        settings.close();
        QCOMPARE(runCli(work.path(), {"export-midi", "theme/TUNE01.TXT", "a.mid"}).exitCode, 0);
        QCOMPARE(runCli(work.path(), {"export-midi", "theme/TUNE01.TXT", "b.mid", "--tempo", "60"}).exitCode,
                 0);
        int status = -1;
        QCOMPARE(readBack(work.path() + QStringLiteral("/a.mid"), &status).split(u'\n', Qt::SkipEmptyParts),
                 expected(QStringLiteral("TUNE"), 400000, 4, {"note 1 1 60 0 480", "note 1 1 64 1440 1920"}));
        QCOMPARE(
            readBack(work.path() + QStringLiteral("/b.mid"), &status).split(u'\n', Qt::SkipEmptyParts),
            expected(QStringLiteral("TUNE"), 1000000, 4, {"note 1 1 60 0 480", "note 1 1 64 1440 1920"}));
    }
};

CANTORIX_TEST(TestExportMidi)
#include "test_exportmidi.moc"
