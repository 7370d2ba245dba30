// Import MIDI in the chooser: the file question answered by the test, the dialog driven through its
// own controls, the theme written as the command line's import writes it.
#include "interchange/interchangefixtures.h"
#include "support/controls.h"
#include "windows/cantorixdir.h"
#include "windows/midiimportdialog.h"

#include "score/cantorixmodule.h"
#include "support/recordingfailurereporter.h"
#include "support/scripteddialogs.h"

#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// A melody, a bass line and drums, each in a track of its own.
const QString kBand = QStringLiteral(
    "{'tracks': [{'name': 'Melody', 'notes': [(0, 480, 72, 1), (480, 480, 74, 1), (960, 960, 76, 1)]},"
    "{'name': 'Bass', 'notes': [(0, 1920, 48, 2)]},"
    "{'name': 'Drums', 'notes': [(0, 240, 36, 10), (480, 240, 38, 10)]}]}");

// An unreadable or absent file gives empty bytes here rather than a failure, so a missing page
// shows up later as a difference between two page maps.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the lines in the list's own order, which lets a test compare with an ordered QStringList.
// With checkedOnly set, a partially checked line would be left out too, since it asks for
// Qt::Checked exactly.
QStringList itemsOf(const QListWidget* list, bool checkedOnly = false) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        if (!checkedOnly || list->item(i)->checkState() == Qt::Checked) items << list->item(i)->text();
    return items;
}

// What the user does in the dialog: a name typed over the suggested one, lines of the lists
// clicked on or off, and Import or Cancel.
struct Answer {
    QString name;             // empty: the suggestion kept
    QList<int> tracksClicked; // rows of the lists whose check box is clicked
    QList<int> channelsClicked;
    bool import = true;
};

// Flips the line through its check state, which makes the list emit itemChanged as a click on the
// box would. Rows count from 0 and must exist, because item() gives null for a row outside the
// list.
void clickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// A chooser on a temporary folder whose three questions (file, tune, import dialog) are answered
// from the fields below and recorded as they are asked. Declaration order matters: failures is
// built from module, and the chooser, which holds on to the module, is declared after it and so
// destroyed before it.
struct World {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    CantorixModule module;
    RecordingFailureReporter failures{module};
    std::unique_ptr<CantorixDir> chooser;
    // Left empty, it stands for a file question that was cancelled.
    QString midiAsked; // the file the question returns
    QStringList foldersAsked;
    QStringList tunesOffered; // the tunes of an ABC file, as the question showed them
    QString tuneAnswer;
    // Taken from the front, one for each time the dialog comes up. Once the list is empty the
    // dialog counts as cancelled, which ends a chooser that keeps bringing it back.
    QList<Answer> answers;
    // What the dialog showed each time it came up.
    struct Seen {
        QString file, name;
        QStringList tracks, channels, checkedChannels;
        // Starts as true, the value the tests reject, so a check that was not carried out cannot
        // pass for a disabled OK button.
        bool okWithoutName = true;
        QString tracksHeading;
    };
    // Its size is the number of times the dialog came up, including a time when no answer was
    // left.
    QList<Seen> seen;

    // The dialogs and the failure reporter are in place before the chooser is built, and the
    // temporary folder is set after setStartValues so that it stands whatever the start values
    // are. The theme folder has to exist before the folder list is pointed at it.
    World() {
        module.dialogs = &dialogs;
        module.failures = &failures;
        module.setStartValues();
        module.StartFolder = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("theme"));
        chooser = std::make_unique<CantorixDir>(module);
        chooser->pointDriveList(dir.path());
        chooser->pointFolderList(theme());
        chooser->askMidiFile = [this](const QString& folder) {
            foldersAsked << folder;
            return midiAsked;
        };
        chooser->askTune = [this](const QStringList& tunes) {
            tunesOffered = tunes;
            return tuneAnswer;
        };
        // Stands in for running the dialog: no event loop is entered, the controls are worked
        // directly and the outcome is read from result(). It first records what is shown, then
        // tries the dialog without a name, then plays the next Answer.
        chooser->runImportDialog = [this](MidiImportDialog& d) {
            // Fills the first five fields of Seen in their declared order; okWithoutName and
            // tracksHeading keep their defaults until they are set below. A field added among the
            // first five would shift these values.
            Seen s{control<QLabel>(d, "FileLabel")->text(), control<QLineEdit>(d, "ThemeName")->text(),
                   itemsOf(control<QListWidget>(d, "Tracks")), itemsOf(control<QListWidget>(d, "Channels")),
                   itemsOf(control<QListWidget>(d, "Channels"), true)};
            QPushButton* ok = control<QDialogButtonBox>(d, "Buttons")->button(QDialogButtonBox::Ok);
            // The suggestion has to be kept before the name is cleared, because it is typed back
            // afterwards. Without that, an Answer with an empty name would import under no name
            // instead of the suggested one.
            const QString suggested = control<QLineEdit>(d, "ThemeName")->text();
            control<QLineEdit>(d, "ThemeName")->clear();
            s.okWithoutName = ok->isEnabled();
            s.tracksHeading = control<QLabel>(d, "PartsHeading")->text();
            QTest::keyClicks(control<QLineEdit>(d, "ThemeName"), suggested);
            // Recorded before the answer is looked up, so a dialog that comes back with no answer
            // left is still counted. The refused names rely on this: one answer, two entries.
            seen << s;
            if (answers.isEmpty()) return false;
            const Answer a = answers.takeFirst();
            // The line edit is cleared first, since keyClicks would otherwise add the typed name
            // to the end of the suggestion.
            if (!a.name.isEmpty()) {
                control<QLineEdit>(d, "ThemeName")->clear();
                QTest::keyClicks(control<QLineEdit>(d, "ThemeName"), a.name);
            }
            for (int row : a.tracksClicked)
                clickRow(control<QListWidget>(d, "Tracks"), row);
            for (int row : a.channelsClicked)
                clickRow(control<QListWidget>(d, "Channels"), row);
            QTest::mouseClick(
                a.import ? ok : control<QDialogButtonBox>(d, "Buttons")->button(QDialogButtonBox::Cancel),
                Qt::LeftButton);
            // The click's effect on the dialog decides, not the Answer: if OK was disabled or did
            // not accept, the chooser is told false.
            return d.result() == QDialog::Accepted;
        };
    }
    QString theme() const { return dir.filePath(QStringLiteral("theme")); }
    QString inTheme(const QString& name) const { return QDir(theme()).filePath(name); }
    QStringList listed() const { return itemsOf(control<FileList>(chooser, "File1")); }
    // The whole import happens inside this click, because the three questions are answered by
    // plain function calls. Tests can therefore check the outcome on the next line without
    // waiting.
    void click() { QTest::mouseClick(control<QPushButton>(chooser, "ImportMidi"), Qt::LeftButton); }
};

// The command line's import of the same file into a folder of its own: its pages' bytes by name, and
// what it printed with the window's line breaks.
QMap<QString, QByteArray> cliImport(const QString& midi, const QStringList& options, const QString& name,
                                    QString* printed = nullptr) {
    // The folder is removed when the function returns, which is why the pages are handed back as
    // bytes and not as paths.
    QTemporaryDir out;
    QProcess p;
    p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"),
            QStringList{QStringLiteral("import-midi"), midi, out.filePath(name)} + options);
    // If the program does not start or does not finish within 60 seconds, no error is raised here;
    // the map comes back without the expected pages and the caller's comparison fails.
    p.waitForFinished(60000);
    // The program's line feeds become CR LF and the closing line break is trimmed off, which makes
    // the text comparable with the message box's, character for character.
    if (printed)
        *printed = QString::fromLocal8Bit(p.readAllStandardOutput())
                       .trimmed()
                       .replace(u'\n', QStringLiteral("\r\n"));
    QMap<QString, QByteArray> pages;
    // Takes whatever files are in the folder, so a page that the command line writes and the
    // window does not makes the maps differ as well.
    for (const QString& f : QDir(out.path()).entryList(QDir::Files))
        pages[f] = bytesOf(out.filePath(f));
    return pages;
}

// Each name asked for gets an entry even when its file is missing, with empty bytes. The map then
// still differs from one in which that page has content.
QMap<QString, QByteArray> pagesIn(const QString& folder, const QStringList& names) {
    QMap<QString, QByteArray> pages;
    for (const QString& n : names)
        pages[n] = bytesOf(QDir(folder).filePath(n));
    return pages;
}

} // namespace

// Lets addColumn and QFETCH carry an Answer in a QVariant. The macro specialises a Qt template and
// so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Answer)

class TestImportMidi : public QObject {
    Q_OBJECT
private slots:
    // The dialog's lists, and the theme written for each choice: page for page what the command line
    // writes with the same choice, and the report shown.
    void importsTheChosenNotes_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("cliOptions");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("report");
        // The drums' channel starts unchecked, so of the 3 + 1 + 2 = 6 notes read, 4 are written
        // and the 2 on channel 10 are dropped. The command line is given no options and has to
        // make the same choice by itself.
        QTest::newRow("as offered") << Answer{} << QStringList{} << "BAND01.TXT"
                                    << "notes read: 6\r\nnotes written: 4\r\n  track 1 (Melody): 3\r\n  "
                                       "track 2 (Bass): 1\r\n  track 3 "
                                       "(Drums): 0\r\nnotes moved in time: 0\r\nnotes "
                                       "transposed into range: 0\r\nlengths changed to keep the timing: "
                                       "0\r\nnotes dropped: 2\r\n  2 on channel 10 (drums)\r\npages written: "
                                       "1\r\npages: BAND01.TXT";
        // Rows count from 0: track row 1 is the bass, clicked off, and channel row 2 is channel
        // 10, clicked on. That leaves 3 melody notes and 2 drum notes, 5 written and 1 dropped.
        // The typed name keeps its small letters in the page's name.
        QTest::newRow("a name typed, the bass left out, the drums taken")
            << Answer{QStringLiteral("Tune"), {1}, {2}}
            << QStringList{"--tracks", "1,3", "--channels", "1,2,10"} << "Tune01.TXT"
            << "notes read: 6\r\nnotes written: 5\r\n  track 1 (Melody): 3\r\n  track 2 (Bass): 0\r\n  track "
               "3 "
               "(Drums): 2\r\nnotes moved in time: 0\r\nnotes transposed into range: "
               "0\r\nlengths changed to keep the timing: 2\r\nnotes dropped: 1\r\n  1 in a track not "
               "chosen\r\npages written: 1\r\npages: Tune01.TXT";
        // The typed .TXT is taken off before the page number is added, giving ONE01.TXT. Clicking
        // row 1 turns channel 2 off while channel 10 is off already, so 1 + 2 = 3 notes are
        // dropped, here counted as being on a channel not chosen.
        QTest::newRow("channel 1 alone")
            << Answer{QStringLiteral("ONE.TXT"), {}, {1}} << QStringList{"--channels", "1"} << "ONE01.TXT"
            << "notes read: 6\r\nnotes written: 3\r\n  track 1 (Melody): 3\r\n  track 2 (Bass): 0\r\n  track "
               "3 "
               "(Drums): 0\r\nnotes moved in time: "
               "0\r\nnotes transposed into range: 0\r\nlengths changed to keep "
               "the timing: 0\r\nnotes dropped: 3\r\n  3 on a channel not "
               "chosen\r\npages written: 1\r\npages: ONE01.TXT";
    }
    void importsTheChosenNotes() {
        QFETCH(Answer, answer);
        QFETCH(QStringList, cliOptions);
        QFETCH(QString, page);
        QFETCH(QString, report);
        World w;
        w.midiAsked = w.dir.filePath(QStringLiteral("band.mid"));
        QVERIFY(InterchangeFixtures::makeMidi(w.midiAsked, kBand));
        w.answers << answer;
        w.click();

        // The file question is asked once and is given the folder the chooser stands on, not the
        // start folder above it.
        QCOMPARE(w.foldersAsked, QStringList{w.theme()});
        QCOMPARE(w.seen.size(), 1);
        QCOMPARE(w.seen[0].file, QStringLiteral("band.mid: 6 notes in 3 tracks"));
        // The suggestion is the file's name in capitals without its extension.
        QCOMPARE(w.seen[0].name, QStringLiteral("BAND"));
        QCOMPARE(w.seen[0].tracks, (QStringList{"Track 1, Melody: 3 notes (channel 1: 3)",
                                                "Track 2, Bass: 1 note (channel 2: 1)",
                                                "Track 3, Drums: 2 notes (channel 10: 2)"}));
        QCOMPARE(w.seen[0].channels,
                 (QStringList{"Channel 1: 3 notes", "Channel 2: 1 note", "Channel 10 (drums): 2 notes"}));
        QCOMPARE(w.seen[0].checkedChannels, (QStringList{"Channel 1: 3 notes", "Channel 2: 1 note"}));
        QVERIFY(!w.seen[0].okWithoutName);
        QCOMPARE(w.seen[0].tracksHeading, QStringLiteral("Tracks:"));

        QCOMPARE(w.failures.numbers, QList<int>{});
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(w.dialogs.shown[0].text, report);
        QCOMPARE(w.dialogs.shown[0].icon, Dialogs::Icon::Information);
        QVERIFY(w.listed().contains(page));
        QString printed;
        // The last six characters of a page's name are the two digits and .TXT, so BAND01.TXT
        // gives the theme name BAND for the command line.
        QCOMPARE(pagesIn(w.theme(), {page}),
                 cliImport(w.midiAsked, cliOptions, page.left(page.size() - 6), &printed));
        QCOMPARE(printed, report);
    }

    // A theme with pages is replaced only when the user agrees; otherwise the dialog comes back.
    // An ABC tune and a MusicXML score come in the same way: their parts listed where a MIDI file's
    // tracks are, with the title, key, time and tempo; the pages those of the command line.
    void importsOtherFormats_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("tracks");
        // The first voice has six notes (f, e, d, c, d, A) and the second two, 8 in all. The Q:
        // field supplies the tempo in the summary, and the second voice, having no name, is listed
        // by its number alone.
        QTest::newRow("ABC, two voices") << "reel.abc"
                                         << QByteArray("X:1\nT:Reel\nM:4/4\nL:1/8\nQ:1/4=110\nK:D\nV:1 "
                                                       "name=\"Fiddle\"\nfedc d2A2|\nV:2\nD,4 A,,4|\n")
                                         << "reel.abc: 8 notes in 2 parts"
                                         << "Reel; D major; 4/4; 110 crotchets a minute"
                                         << QStringList{"Part 1, Fiddle: 6 notes", "Part 2: 2 notes"};
        // One flat (fifths of -1) is read as F major. The score names no tempo, so the summary
        // stops after the time signature.
        QTest::newRow("MusicXML")
            << "air.musicxml"
            << QByteArray(
                   "<score-partwise><work><work-title>Air</work-title></work><part-list><score-part "
                   "id=\"P1\">"
                   "<part-name>Flute</part-name></score-part></part-list><part id=\"P1\"><measure>"
                   "<attributes><divisions>1</divisions><key><fifths>-1</fifths></key><time><beats>3</beats>"
                   "<beat-type>4</beat-type></time></attributes><note><pitch><step>B</step><alter>-1</alter>"
                   "<octave>4</octave></pitch><duration>3</duration></note></measure></part></"
                   "score-partwise>")
            << "air.musicxml: 1 note in 1 part"
            << "Air; F major; 3/4" << QStringList{"Part 1, Flute: 1 note"};
    }
    void importsOtherFormats() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, file);
        QFETCH(QString, summary);
        QFETCH(QStringList, tracks);
        World w;
        w.midiAsked = w.dir.filePath(name);
        QFile f(w.midiAsked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QString shownSummary;
        // A copy of World's hook, needed because the member is replaced next: calling the member
        // from inside the replacement would call itself without end.
        const auto run = w.chooser->runImportDialog;
        // Reads the summary before World's hook clicks a button. Capturing locals by reference is
        // sound because the hook runs during w.click() below, while they still exist.
        w.chooser->runImportDialog = [&](MidiImportDialog& d) {
            shownSummary = control<QLabel>(d, "Summary")->text();
            return run(d);
        };
        w.answers << Answer{};
        w.click();
        QCOMPARE(w.failures.numbers, QList<int>{});
        QCOMPARE(w.seen.size(), 1);
        QCOMPARE(w.seen[0].file, file);
        QCOMPARE(shownSummary, summary);
        QCOMPARE(w.seen[0].tracks, tracks);
        // A score's parts are not called tracks.
        QCOMPARE(w.seen[0].tracksHeading, QStringLiteral("Parts:"));
        // The expected page follows from the name the dialog class itself suggests for the file,
        // since the answer keeps the suggestion.
        const QString page = MidiImportDialog::suggestedTheme(name) + QStringLiteral("01.TXT");
        QVERIFY(w.listed().contains(page));
        QString printed;
        QCOMPARE(pagesIn(w.theme(), {page}),
                 cliImport(w.midiAsked, {}, page.left(page.size() - 6), &printed));
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(w.dialogs.shown[0].text, printed);
    }

    // An ABC file of several tunes: the tune chosen is the one imported, as --tune imports it; a
    // question left unanswered writes nothing.
    void chosenTuneOfSeveral_data() {
        // The answer is the tune's number alone, although the question lists lines such as "2:
        // Hornpipe in F". The empty answer stands for a question that was cancelled.
        QTest::addColumn<QString>("answer");
        QTest::newRow("the second tune") << "2";
        QTest::newRow("the fourth tune") << "4";
        QTest::newRow("none") << "";
    }
    void chosenTuneOfSeveral() {
        QFETCH(QString, answer);
        World w;
        w.midiAsked = w.dir.filePath(QStringLiteral("tunes.abc"));
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/import/tunes.abc"), w.midiAsked));
        w.tuneAnswer = answer;
        w.answers << Answer{};
        w.click();
        // Checked before tunesOffered[1] is read, and high enough for the row that asks for the
        // fourth tune.
        QVERIFY(w.tunesOffered.size() >= 4);
        QCOMPARE(w.tunesOffered[1], QStringLiteral("2: Hornpipe in F"));
        QCOMPARE(w.failures.numbers, QList<int>{});
        // With no tune chosen the import stops before the dialog, and the folder stays empty.
        if (answer.isEmpty()) {
            QCOMPARE(w.seen.size(), 0);
            QCOMPARE(w.listed(), QStringList{});
            return;
        }
        QCOMPARE(w.seen.size(), 1);
        QVERIFY(w.listed().contains(QStringLiteral("TUNES01.TXT")));
        // The number of pages is not fixed here: the listed pages of the theme are collected, and
        // the comparison fails if the command line wrote more or fewer.
        QStringList pages;
        for (const QString& name : w.listed())
            if (name.startsWith(QLatin1String("TUNES"))) pages << name;
        QCOMPARE(pagesIn(w.theme(), pages),
                 cliImport(w.midiAsked, {QStringLiteral("--tune"), answer}, QStringLiteral("TUNES")));
    }

    // The command line's options chosen in the dialog give the pages the command line writes with
    // them; Import then opens the first page in the editor.
    void optionsAndTheFirstPage() {
        World w;
        w.midiAsked = w.dir.filePath(QStringLiteral("band.mid"));
        QVERIFY(InterchangeFixtures::makeMidi(w.midiAsked, kBand));
        const auto run = w.chooser->runImportDialog;
        // Starts as true so that the check below fails if the hook is not run at all.
        bool offered = true;
        w.chooser->runImportDialog = [&](MidiImportDialog& d) {
            // The options are set before World's hook runs, because that hook ends by clicking
            // Import. Each has its counterpart among the command line's options below.
            control<QSpinBox>(d, "Split")->setValue(50);
            control<QSpinBox>(d, "Transpose")->setValue(2);
            control<QComboBox>(d, "Grid")->setCurrentIndex(
                control<QComboBox>(d, "Grid")->findText(QStringLiteral("1/8")));
            control<QLineEdit>(d, "RestLength")->setText(QStringLiteral("1/2"));
            offered = control<QCheckBox>(d, "SetTempo")->isEnabled();
            return run(d);
        };
        // Has to exist before the click, since the signal is sent during the import.
        QSignalSpy opened(w.chooser.get(), &CantorixDir::pageChosen);
        w.answers << Answer{};
        w.click();
        QCOMPARE(w.failures.numbers, QList<int>{});
        QVERIFY(!offered); // the file names no tempo
        QCOMPARE(pagesIn(w.theme(), {"BAND01.TXT"}),
                 cliImport(w.midiAsked,
                           {"--split", "50", "--transpose", "2", "--quantise", "1/8", "--rest-length", "1/2"},
                           "BAND"));
        QCOMPARE(opened.count(), 1);
        QVERIFY2(w.module.selectedPath().endsWith(QStringLiteral("BAND01.TXT"), Qt::CaseInsensitive),
                 qPrintable(w.module.selectedPath()));
    }

    // Goes through the same question twice, first answered No and then Yes. One of the old pages
    // has a small-letter name, so the theme has to be recognised whatever its case.
    void existingTheme() {
        World w;
        w.midiAsked = w.dir.filePath(QStringLiteral("band.mid"));
        QVERIFY(InterchangeFixtures::makeMidi(w.midiAsked, kBand));
        for (const char* name : {"band01.txt", "BAND02.TXT"}) {
            QFile f(w.inTheme(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old page\r\n");
        }
        w.dialogs.answers = {Dialogs::Answer::No};
        // The first answer presses Import, meets the question and is sent back by No; the second
        // presses Cancel and ends the import. That makes two dialogs and one message, with no
        // report because nothing was written.
        w.answers << Answer{} << Answer{QString(), {}, {}, false};
        w.click();
        QCOMPARE(w.seen.size(), 2);
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(w.dialogs.shown[0].text,
                 QStringLiteral("The theme BAND has pages already (band01.txt, BAND02.TXT). Replace it?"));
        QCOMPARE(w.dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(bytesOf(w.inTheme(QStringLiteral("band01.txt"))), QByteArray("old page\r\n"));
        QCOMPARE(bytesOf(w.inTheme(QStringLiteral("BAND02.TXT"))), QByteArray("old page\r\n"));

        // Emptied so that the second import's messages count from 0: the question at 0, the report
        // at 1.
        w.dialogs.shown.clear();
        w.dialogs.answers = {Dialogs::Answer::Yes};
        w.answers << Answer{};
        w.click();
        QCOMPARE(w.dialogs.shown.size(), 2);
        QVERIFY(w.dialogs.shown[1].text.endsWith(QStringLiteral("pages: BAND01.TXT")));
        // The new theme has one page: the old second page goes with the old theme.
        QCOMPARE(QDir(w.theme()).entryList(QDir::Files), QStringList{"band01.txt"});
        // The report says BAND01.TXT while the file keeps its old spelling band01.txt, so the
        // bytes are compared without their keys.
        QCOMPARE(pagesIn(w.theme(), {"band01.txt"}).first(),
                 cliImport(w.midiAsked, {}, QStringLiteral("BAND")).value(QStringLiteral("BAND01.TXT")));
        QCOMPARE(w.listed(), QStringList{"band01.txt"});
    }

    // Names that cannot be a theme's are refused, and the dialog comes back.
    void refusedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("a tuning theme") << "TUNING2"
                                        << "A theme whose name begins with TUNING holds every note for the "
                                           "tuning time; choose another name";
        QTest::newRow("a folder") << "sub/TUNE"
                                  << "A theme name names no folder: sub/TUNE";
        // Without the page number and .TXT nothing is left of this name to call a theme.
        QTest::newRow("page digits alone")
            << "07.txt"
            << "07.txt names no theme: a theme's name is what comes before the "
               "page number and .TXT (WALTZ in WALTZ01.TXT)";
    }
    void refusedNames() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        World w;
        w.midiAsked = w.dir.filePath(QStringLiteral("band.mid"));
        QVERIFY(InterchangeFixtures::makeMidi(w.midiAsked, kBand));
        // One answer only: after the refusal the dialog comes back, finds none left and is
        // cancelled, hence two entries in seen.
        w.answers << Answer{name};
        w.click();
        QCOMPARE(w.seen.size(), 2);
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(w.dialogs.shown[0].text, message);
        QCOMPARE(QDir(w.theme()).entryList(QDir::Files), QStringList{});
    }

    // A file that is no MIDI file is reported with its fault and nothing is asked or written.
    void badFile() {
        World w;
        w.midiAsked = w.dir.filePath(QStringLiteral("notes.mid"));
        QFile f(w.midiAsked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A Standard MIDI File opens with the characters MThd, which this content lacks.
        f.write("RIFF....");
        f.close();
        w.click();
        QCOMPARE(w.seen.size(), 0);
        // The fault goes to the failure reporter, once, with the file's path as its context.
        QCOMPARE(w.failures.numbers, QList<int>{321});
        QCOMPARE(w.failures.shown[0].context, w.midiAsked);
        QCOMPARE(QDir(w.theme()).entryList(QDir::Files), QStringList{});
    }

    // An empty path from the file question ends the import quietly: no dialog, no message and no
    // failure.
    void noFileChosen() {
        World w;
        w.click();
        QCOMPARE(w.foldersAsked.size(), 1);
        QCOMPARE(w.seen.size(), 0);
        QCOMPARE(w.dialogs.shown.size(), 0);
        QCOMPARE(w.failures.numbers, QList<int>{});
    }
};

CANTORIX_TEST(TestImportMidi)
#include "test_importmidi.moc"
