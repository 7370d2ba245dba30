// The staff editor's menu bar: every entry does what its button or key does, is disabled where its
// button is, shows its key; the key table of Help, Keys is the README's.
#include "keyfixture.h"
#include "support/controls.h"

#include "link/adapterlatency.h"
#include "score/pageedits.h"
#include "score/pagefile.h"
#include "shell/fileaccess.h"
#include "shell/recentpages.h"
#include "support/recordingfailurereporter.h"
#include "support/workingfolder.h"
#include "testmain.h"
#include "windows/exportmidibutton.h"
#include "windows/exportmusicxmlbutton.h"
#include "windows/keyhelp.h"
#include "windows/printbutton.h"
#include "windows/themeexports.h"

#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QUndoStack>

namespace {

// A staff editor with the keyboard, on a page of a theme of two pages in a working folder of its own.
struct MenuFixture : KeyFixture {
    // Pages, notes and the files that the export tests name all go in here, so the constructor
    // body can rely on the folder being there.
    TemporaryWorkingFolder folder;
    // Takes the module of the base class, which C++ constructs before the members of this one.
    RecordingFailureReporter failures{module};
    QString page;

    // The order matters: the reporter is in place before anything can fail, the pages are on disk
    // before one is chosen, and the choice is made before it is opened.
    MenuFixture() {
        module.failures = &failures;
        PageGrid grid;
        grid.writeRowLabels();
        // This is the note that the tests follow through transposing and column edits: code 5 at
        // row 13, column 2.
        grid.set(13, 2, 5);
        // Both pages get the same grid, so the theme TUNE holds two notes in all. The WAV export
        // counts on this in its length and its number of notes.
        for (const char* name : {"TUNE01.TXT", "TUNE02.TXT"})
            PageFile::write(folder.path() + u'/' + QLatin1String(name), grid, {1, 2, 1, 2});
        QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/CantorixNotes.TXT"),
                    folder.path() + QStringLiteral("/CantorixNotes.TXT"));
        page = folder.path() + QStringLiteral("/TUNE01.TXT");
        // Switched on before the page is opened, so that TUNE01 already stands in the list when
        // openRecent opens the second page.
        screen->keepRecentPages(true);
        selectPage(page);
        screen->openChosenPage();
    }
    // Takes the titles joined by slashes, with one more part for a submenu, as in
    // "Edit/Transpose/Up an Octave". For an unknown path the result is null, and the warning names
    // the path before a caller uses it.
    QAction* entry(const QString& path) {
        QAction* action = screen->menuAction(path);
        if (!action) qWarning("no menu entry %s", qPrintable(path));
        return action;
    }
    // Reads the page from disk each time, so it shows what a save really wrote. A file that cannot
    // be opened gives empty bytes, which then fail the comparison with a formatted page.
    QByteArray pageBytes() const {
        QFile f(page);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

class TestEditorMenus : public QObject {
    Q_OBJECT
private slots:
    // Every menu of the bar, its entries and their keys, as a desktop program has them.
    void entriesAndKeys_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("keys");
        QTest::newRow("save") << "File/Save"
                              << "Ctrl+S";
        QTest::newRow("quit") << "File/Quit"
                              << "Ctrl+Q";
        QTest::newRow("open") << "File/Open"
                              << "Ctrl+O";
        QTest::newRow("undo") << "Edit/Undo"
                              << "Ctrl+Z";
        QTest::newRow("redo") << "Edit/Redo"
                              << "Ctrl+Shift+Z";
        QTest::newRow("cut") << "Edit/Cut"
                             << "Ctrl+X";
        QTest::newRow("copy") << "Edit/Copy"
                              << "Ctrl+C";
        QTest::newRow("paste") << "Edit/Paste"
                               << "Ctrl+V";
        QTest::newRow("select all") << "Edit/Select All"
                                    << "Ctrl+A";
        QTest::newRow("insert column") << "Edit/Insert Column"
                                       << "Ins";
        QTest::newRow("delete column") << "Edit/Delete Column"
                                       << "Ctrl+Del";
        QTest::newRow("semitone up") << "Edit/Transpose/Up a Semitone"
                                     << "Ctrl+Shift+Up";
        QTest::newRow("octave down") << "Edit/Transpose/Down an Octave"
                                     << "Ctrl+Alt+Down";
        QTest::newRow("play") << "Play/Play"
                              << "Space";
        QTest::newRow("play from cursor") << "Play/Play from Cursor"
                                          << "Shift+Space";
        QTest::newRow("stop") << "Play/Stop"
                              << "Esc";
        // These rows carry no key. For them the test proves only that the entry exists, and the
        // path itself serves as the row's name.
        for (const char* e :
             {"File/New Theme", "File/Import", "File/Export MIDI", "File/Export MusicXML", "File/Export WAV",
              "File/Export PDF", "File/Print", "Edit/Clear Page", "Play/Play Theme", "Play/Hear Notes",
              "Play/Player Settings", "Unit/PIC Link", "Unit/Compile", "Unit/Send", "Unit/Decode",
              "Unit/Ports and Chip", "Help/Keys", "Help/Notes", "Help/About Cantorix"})
            QTest::newRow(e) << e << "";
    }
    void entriesAndKeys() {
        QFETCH(QString, entry);
        QFETCH(QString, keys);
        MenuFixture f;
        QAction* action = f.entry(entry);
        QVERIFY(action);
        // An empty key means "not checked", not "has no shortcut": an entry of the second group
        // may get a key without failing here.
        if (!keys.isEmpty()) QCOMPARE(action->shortcut().toString(), keys);
    }

    // Each entry does what its button or key does.
    void entriesDoWhatTheirButtonsDo() {
        MenuFixture f;
        DrawScreen& s = *f.screen;

        // The typed note lands at row 12, column 3, next to the fixture's note at row 13, column
        // 2, so the two can be followed separately.
        f.type("Right D");
        QCOMPARE(f.module.PageGrid.code(12, 3), 5);
        QVERIFY(s.isWindowModified());
        f.entry("Edit/Undo")->trigger();
        QCOMPARE(f.module.PageGrid.code(12, 3), 0);
        f.entry("Edit/Redo")->trigger();
        QCOMPARE(f.module.PageGrid.code(12, 3), 5);

        f.entry("File/Save")->trigger();
        // Compares the file with the grid in memory, formatted the same way, and so proves that
        // the redone note was saved as well.
        QCOMPARE(f.pageBytes(), PageFile::format(f.module.PageGrid, f.module.StaffClef));
        QVERIFY(control<QLabel>(s, "Label2")->isVisible());
        QVERIFY(!s.isWindowModified());

        // The selection's notes a semitone up, then the octave down again, by the Transpose entries.
        f.entry("Edit/Select All")->trigger();
        // Rows are scale steps and count downwards in pitch, so an octave up is seven rows less:
        // 13 becomes 6, and the octave down brings it back to 13.
        f.entry("Edit/Transpose/Up an Octave")->trigger();
        QCOMPARE(f.module.PageGrid.code(6, 2), 5);
        f.entry("Edit/Transpose/Down an Octave")->trigger();
        QCOMPARE(f.module.PageGrid.code(13, 2), 5);
        // Home puts the cursor at the start of the page, so the inserted column comes before the
        // note and pushes it from column 2 to 3. Deleting the column at the same place brings it
        // back.
        f.type("Home");
        f.entry("Edit/Insert Column on All Staves")->trigger();
        QCOMPARE(f.module.PageGrid.code(13, 3), 5);
        f.entry("Edit/Delete Column on All Staves")->trigger();
        QCOMPARE(f.module.PageGrid.code(13, 2), 5);

        QSignalSpy play(&s, &DrawScreen::playWanted);
        f.entry("Play/Play")->trigger();
        f.entry("Play/Play from Cursor")->trigger();
        QCOMPARE(play.size(), 2);
        // The signal's argument tells the two entries apart: false plays the page from its start,
        // true from the cursor.
        QCOMPARE(play[0][0].toBool(), false);
        QCOMPARE(play[1][0].toBool(), true);
        // The button and the entry are one action: a click on Play is the entry's.
        QTest::mouseClick(control<QPushButton>(s, "PlayPage"), Qt::LeftButton);
        // Exactly one more than before: a click that fired both the button and the entry would
        // make four.
        QCOMPARE(play.size(), 3);

        // The box starts ticked. The entry unticks it, then a click on the box ticks the entry, so
        // the link between them is tested in both directions.
        f.entry("Play/Hear Notes")->trigger();
        QVERIFY(!control<QCheckBox>(s, "HearNotes")->isChecked());
        control<QCheckBox>(s, "HearNotes")->click();
        QVERIFY(f.entry("Play/Hear Notes")->isChecked());

        QSignalSpy unit(&s, &DrawScreen::unitStepWanted);
        f.entry("Unit/Compile")->trigger();
        f.entry("Unit/Decode")->trigger();
        QCOMPARE(unit.size(), 2);
        // The signal carries the page's file name without its folder, and the step as an enum that
        // is unpacked from a QVariant.
        QCOMPARE(unit[0][0].toString(), QStringLiteral("TUNE01.TXT"));
        QCOMPARE(unit[0][1].value<DrawScreen::UnitStep>(), DrawScreen::UnitStep::Compile);
        QCOMPARE(unit[1][1].value<DrawScreen::UnitStep>(), DrawScreen::UnitStep::Decode);

        QSignalSpy chooser(&s, &DrawScreen::chooserWanted);
        QSignalSpy newTheme(&s, &DrawScreen::newThemeWanted);
        QSignalSpy import(&s, &DrawScreen::importWanted);
        // These three entries only ask for something by signal, so the spies count one request for
        // each.
        f.entry("File/Open")->trigger();
        f.entry("File/New Theme")->trigger();
        f.entry("File/Import")->trigger();
        QCOMPARE(chooser.size(), 1);
        QCOMPARE(newTheme.size(), 1);
        QCOMPARE(import.size(), 1);

        f.entry("Help/Notes")->trigger();
        QCOMPARE(f.dialogs.viewed.size(), 1);
        QVERIFY(f.dialogs.viewed[0].endsWith(QStringLiteral("CantorixNotes.TXT"), Qt::CaseInsensitive));
        f.entry("Help/About Cantorix")->trigger();
        // The version is joined to the text by the compiler, so CANTORIX_VERSION_TEXT has to be a
        // string literal.
        QVERIFY(f.dialogs.shown.last().text.startsWith(QStringLiteral("Cantorix " CANTORIX_VERSION_TEXT)));
        QVERIFY(f.dialogs.shown.last().text.contains(QStringLiteral("SIL Open Font License")));

        f.entry("Edit/Clear Page")->trigger();
        // Clearing leaves no drawing operation at all, not even the clefs that a freshly opened
        // page has.
        QVERIFY(s.surface().ops().isEmpty());

        QSignalSpy closed(&s, &DrawScreen::closed);
        // Quit stands at the end because it closes the window that all the steps above use.
        f.entry("File/Quit")->trigger();
        QCOMPARE(closed.size(), 1);
    }

    // The exports write what their buttons and commands write, into the file the user names.
    void exportsWriteTheNamedFile() {
        MenuFixture f;
        DrawScreen& s = *f.screen;
        QStringList asked;
        const QString wav = f.folder.path() + QStringLiteral("/out.wav");
        const QString pdf = f.folder.path() + QStringLiteral("/out.pdf");
        const QString mid = f.folder.path() + QStringLiteral("/out.mid");
        // Takes the place of the file dialog for both WAV and PDF and tells them apart by the end
        // of the title. The suggested path may have the platform's own separators, so they are
        // turned into slashes before the name is cut off.
        s.exports->askFile = [&](const QString& title, const QString& suggested, const QString&) {
            asked << title + u' ' + FileAccess::nameOf(QDir::fromNativeSeparators(suggested));
            return title.endsWith(QLatin1String("WAV")) ? wav : pdf;
        };
        // The MIDI and MusicXML buttons have askers of their own with a single argument. They add
        // nothing to the list, which is why only two entries are expected in it below.
        control<ExportMidiButton>(s, "ExportMidi")->askFile = [&](const QString&) { return mid; };
        const QString xml = f.folder.path() + QStringLiteral("/out.musicxml");
        control<ExportMusicXmlButton>(s, "ExportMusicXml")->askFile = [&](const QString&) { return xml; };
        f.entry("File/Export WAV")->trigger();
        f.entry("File/Export PDF")->trigger();
        f.entry("File/Export MIDI")->trigger();
        f.entry("File/Export MusicXML")->trigger();
        // The suggested name is that of the theme: TUNE01 without its page number, with the ending
        // of the format.
        QCOMPARE(asked, (QStringList{"Export WAV TUNE.wav", "Export PDF TUNE.pdf"}));
        QFile w(wav), p(pdf), m(mid);
        QVERIFY(w.open(QIODevice::ReadOnly) && p.open(QIODevice::ReadOnly) && m.open(QIODevice::ReadOnly));
        // The first bytes show the format that was really written, whatever the name of the file
        // says.
        QCOMPARE(w.read(4), QByteArray("RIFF"));
        QCOMPARE(p.read(5), QByteArray("%PDF-"));
        QCOMPARE(m.read(4), QByteArray("MThd"));
        QFile x(xml);
        QVERIFY(x.open(QIODevice::ReadOnly));
        QVERIFY(x.readAll().contains("<score-partwise"));
        // One crotchet a page at 120 a minute: a second of sound; both pages are sheets.
        QVERIFY(f.dialogs.shown[0].text.endsWith(QStringLiteral(": 0:01.0, 2 notes")));
        // The messages come in the order of the exports, WAV first and PDF second. The two pages
        // are TUNE01 and TUNE02, although only TUNE01 is open.
        QVERIFY(f.dialogs.shown[1].text.endsWith(QStringLiteral(": 2 pages")));

        bool printed = false;
        // Returning false is the answer of a user who cancels, so nothing is printed. The test
        // needs to know only that the entry got as far as asking.
        control<PrintButton>(s, "Print")->askPrinter = [&](QPrinter&) {
            printed = true;
            return false;
        };
        f.entry("File/Print")->trigger();
        QVERIFY(printed);
    }

    // Export WAV and PDF never write into a file whose name differs only in case unless the user
    // says so: after a No the dialog asks again, and giving up leaves the other file as it was.
    void exportsAskAboutACaseTwin() {
        MenuFixture f;
        DrawScreen& s = *f.screen;
        const QString twin = f.folder.path() + QStringLiteral("/Out.PDF");
        // The content is a mark: any export into this file would replace it.
        FileAccess::writeBytes(twin, "mine");
        int asked = 0;
        s.exports->askFile = [&](const QString&, const QString&, const QString&) {
            // The first call names the twin in small letters; the second returns an empty name,
            // which stands for giving up. Without that the asking would go on.
            return ++asked == 1 ? f.folder.path() + QStringLiteral("/out.pdf") : QString();
        };
        f.dialogs.answers = {Dialogs::Answer::No};
        f.entry("File/Export PDF")->trigger();
        QCOMPARE(asked, 2);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("Out.PDF")));
        QCOMPARE(FileAccess::readBytes(twin), QByteArray("mine"));
        // Compares the names as the folder lists them, with exact case. Asking whether out.pdf
        // exists would find Out.PDF on a file system that ignores case.
        QVERIFY(!QDir(f.folder.path()).entryList().contains(QStringLiteral("out.pdf")));
    }

    // An entry is disabled where its button is: no page, no Save, PIC Link or Unit; nothing to undo,
    // no Undo; nothing playing, no Stop.
    void disabledWhereTheButtonIs() {
        // The plain KeyFixture has no page open, unlike MenuFixture, which is used at the end for
        // the opposite case.
        KeyFixture f;
        DrawScreen& s = *f.screen;
        const auto enabled = [&s](const char* path) {
            return s.menuAction(QString::fromLatin1(path))->isEnabled();
        };
        QVERIFY(!enabled("File/Save"));
        QVERIFY(!enabled("Unit/PIC Link"));
        QVERIFY(!enabled("Unit/Send"));
        QVERIFY(!enabled("Edit/Undo"));
        QVERIFY(!enabled("Play/Stop"));
        // Play needs no file: a page that was never saved can be played, while saving and the
        // unit's entries wait for one.
        QVERIFY(enabled("Play/Play"));
        f.type("C");
        QVERIFY(enabled("Edit/Undo"));
        // Tells the window that something is playing without starting a player, since Stop depends
        // only on this state.
        s.showPlaying(true);
        QVERIFY(enabled("Play/Stop"));
        s.showPlaying(false);
        QVERIFY(!enabled("Play/Stop"));

        MenuFixture onPage;
        QVERIFY(onPage.screen->menuAction(QStringLiteral("File/Save"))->isEnabled());
        QVERIFY(onPage.screen->menuAction(QStringLiteral("Unit/Send"))->isEnabled());
    }

    // The title names the page and marks unsaved work; undone back to the saved page, "Saved" shows
    // again.
    void titleAndSavedMark() {
        MenuFixture f;
        DrawScreen& s = *f.screen;
        // Qt replaces "[*]" by an asterisk on screen while the window is modified. windowTitle()
        // returns the text with the placeholder still in it, so the modified mark is tested
        // separately.
        QCOMPARE(s.windowTitle(), QStringLiteral("TUNE01.TXT[*] - Draw Screen - PIC Cantorix 03DEC06"));
        QVERIFY(!s.isWindowModified());
        // The save comes first, so that there is a saved state to leave and come back to.
        f.entry("File/Save")->trigger();
        QVERIFY(control<QLabel>(s, "Label2")->isVisible());
        f.type("D");
        QVERIFY(s.isWindowModified());
        QVERIFY(!control<QLabel>(s, "Label2")->isVisible());
        // The mark follows the saved state and not the last action: undoing is one more step, yet
        // it takes the page back to what is on disk.
        f.type("Ctrl+Z");
        QVERIFY(!s.isWindowModified());
        QVERIFY(control<QLabel>(s, "Label2")->isVisible());
    }

    // Open Recent lists the pages opened, the last first, and opens the one chosen.
    void openRecent() {
        MenuFixture f;
        DrawScreen& s = *f.screen;
        const QString second = f.folder.path() + QStringLiteral("/TUNE02.TXT");
        f.selectPage(second);
        s.openChosenPage();
        QCOMPARE(RecentPages::read(), (QStringList{second, f.page}));
        auto* recent = s.menuBar()->findChild<QMenu*>(QStringLiteral("RecentMenu"));
        QVERIFY(recent);
        // The menu's list is brought up to date when the menu is about to show. Sending the signal
        // by hand does this without opening the menu.
        emit recent->aboutToShow();
        QCOMPARE(recent->actions().size(), 2);
        // Entry 1 is the older page, TUNE01. Opening it moves it to the front, as the comparison
        // after this shows.
        recent->actions()[1]->trigger();
        QCOMPARE(control<QLabel>(s, "LoadedFile")->text(), QStringLiteral("TUNE01.TXT"));
        QCOMPARE(RecentPages::read(), (QStringList{f.page, second}));
        // A page gone since is told, and the page on screen stays.
        QFile::remove(second);
        emit recent->aboutToShow();
        // The order is now TUNE01, TUNE02, so entry 1 is the page just deleted. Its failure goes
        // to the reporter once, and the label keeps the old name.
        recent->actions()[1]->trigger();
        QCOMPARE(control<QLabel>(s, "LoadedFile")->text(), QStringLiteral("TUNE01.TXT"));
        QCOMPARE(f.failures.numbers, QList<int>{53});
    }

    void recentList_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first") << QStringList{} << "/a/X01.TXT" << QStringList{"/a/X01.TXT"};
        // Paths are matched without regard to case. The old spelling "/a/X01.TXT" is dropped and
        // the new one "/A/x01.txt" goes first, so the list still has two entries.
        QTest::newRow("again, in other letters, goes first once")
            << QStringList{"/a/Y01.TXT", "/a/X01.TXT"} << "/A/x01.txt"
            << QStringList{"/A/x01.txt", "/a/Y01.TXT"};
        QStringList ten, kept{"/new01.txt"};
        for (int i = 1; i <= 10; ++i)
            ten << QStringLiteral("/p%1.txt").arg(i);
        // The list holds at most ten: the new path followed by p1 to p9, so p10 at the end falls
        // out.
        kept << ten.mid(0, 9);
        QTest::newRow("the oldest of ten goes") << ten << "/new01.txt" << kept;
    }
    void recentList() {
        QFETCH(QStringList, before);
        QFETCH(QString, opened);
        QFETCH(QStringList, after);
        // withOpened works on the list it is given, so these rows need neither a window nor a
        // stored list.
        QCOMPARE(RecentPages::withOpened(before, opened), after);
    }

    // Help, Keys shows the README's key table: both come from one table.
    void keyTableIsTheReadmes() {
        QFile readme(QStringLiteral(CANTORIX_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(readme.readAll()).split(u'\n');
        // Matches the whole line, so a heading with more words or a trailing carriage return is
        // not found.
        const qsizetype heading = lines.indexOf(QStringLiteral("## Keys"));
        QVERIFY(heading >= 0);
        qsizetype at = heading;
        // Searches from the heading onwards, so an earlier table in the README cannot be taken for
        // this one. If there is none, no rows are read and the comparison of sizes fails.
        while (at < lines.size() && !lines[at].startsWith(QLatin1String("| keys |")))
            ++at;
        at += 2; // the header and the line under it
        QList<KeyHelp::Row> readmeRows;
        for (; at < lines.size() && lines[at].startsWith(u'|'); ++at) {
            QString line = lines[at];
            // A bar inside a cell is written "\|" in Markdown and would split the cell in two. A
            // control character holds its place until the line is split, then becomes a plain bar
            // again.
            line.replace(QStringLiteral("\\|"), QStringLiteral("\x01"));
            const QStringList cells = line.split(u'|');
            // A line such as "| Ins | text |" splits into four parts, because the outer bars leave
            // an empty one at each end. The keys and what they do are therefore parts 1 and 2.
            QCOMPARE(cells.size(), 4);
            readmeRows.append({cells[1].trimmed().replace(u'\x01', u'|'), cells[2].trimmed()});
        }
        // Sizes are compared first, so the loop cannot index past the end of the window's table.
        QCOMPARE(readmeRows.size(), KeyHelp::rows().size());
        for (int i = 0; i < readmeRows.size(); ++i) {
            QCOMPARE(readmeRows[i].keys, KeyHelp::rows()[i].keys);
            QCOMPARE(readmeRows[i].does, KeyHelp::rows()[i].does);
        }

        MenuFixture f;
        f.entry("Help/Keys")->trigger();
        auto* table = f.screen->findChild<QTableWidget*>(QStringLiteral("KeysTable"));
        QVERIFY(table && table->isVisible());
        QCOMPARE(table->rowCount(), int(KeyHelp::rows().size()));
        // The eleventh row is the bar key itself. The window has to show it plain, without the
        // backslash that the README needs.
        QCOMPARE(table->item(10, 0)->text(), QStringLiteral("|"));
    }

    // The installed Notes speak of the program as it is: every menu entry they name is there, and the
    // latency timer's fix is the README's; the PIC window's notice about the timer points at them.
    void notesNameWhatIsThere() {
        QFile notes(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/CantorixNotes.TXT"));
        QVERIFY(notes.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(notes.readAll());
        MenuFixture f;
        // Finds a menu's name, a comma and the capitalised words after it: "File, Export MIDI"
        // becomes "File/Export MIDI". A small letter ends the match, so "Play, Play from Cursor"
        // is looked up as "Play/Play".
        static const QRegularExpression named(
            QStringLiteral("\\b(File|Edit|Play|Unit|Help), ([A-Z][a-z]+(?: [A-Z][A-Za-z]+)*)"));
        int entries = 0;
        for (const auto& m : named.globalMatch(text)) {
            QVERIFY2(f.screen->menuAction(m.captured(1) + u'/' + m.captured(2)), qPrintable(m.captured(0)));
            ++entries;
        }
        // Guards against a pattern that matches nothing: the loop would then pass without checking
        // an entry.
        QVERIFY(entries >= 10);
        QFile readme(QStringLiteral(CANTORIX_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString readmeText = QString::fromUtf8(readme.readAll());
        // Only lines about udev or the latency timer are compared. They are trimmed first, so the
        // two texts may indent the commands differently.
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            if (line.contains(QLatin1String("udev")) || line.contains(QLatin1String("latency_timer")))
                QVERIFY2(readmeText.contains(line.trimmed()), qPrintable(line));
        // Filled in by hand, so the check runs without an adapter plugged in.
        AdapterLatency::Report report;
        report.adapter = QStringLiteral("FT232R");
        report.timerMs = 16;
        report.timerPath = QStringLiteral("/sys/bus/usb-serial/devices/ttyUSB0/latency_timer");
        QVERIFY(AdapterLatency::notice(report).contains(QStringLiteral("Help, Notes")));
        QVERIFY(!AdapterLatency::notice(report).contains(QStringLiteral("README")));
        // Whatever command fixCommand makes of this report has to stand word for word in the
        // Notes, so a change to either needs the other.
        QVERIFY(text.contains(AdapterLatency::fixCommand(report)));
    }

    // Every single key the table names is a key of the window.
    void keyTableNamesRealKeys() {
        MenuFixture f;
        QSet<QString> bound;
        // Collects the shortcuts of all actions below the window, including those in no menu, as
        // portable text so that the spelling is the same on every platform.
        for (QAction* a : f.screen->findChildren<QAction*>())
            for (const QKeySequence& k : a->shortcuts())
                bound.insert(k.toString(QKeySequence::PortableText));
        for (const KeyHelp::Row& row : KeyHelp::rows()) {
            for (const QString& key : row.keys.split(QStringLiteral(", "))) {
                // Cells with a space or the word "click" describe a gesture or a range in words,
                // and are left out. "Shift+Space" has no space in it and is checked.
                if (key.contains(u' ') || key.contains(QLatin1String("click"))) continue;
                // Going through QKeySequence brings the table's spelling into the form used in the
                // set. A name Qt cannot read may come out empty, which is refused rather than
                // looked up.
                const QString portable = QKeySequence(key).toString(QKeySequence::PortableText);
                QVERIFY2(!portable.isEmpty() && bound.contains(portable), qPrintable(key));
            }
        }
    }

    // The menu opens from the bar and its entry runs from its letter; the entry's key runs it too.
    void menuOpensAndItsEntryRuns() {
        MenuFixture f;
        DrawScreen& s = *f.screen;
        f.type("Right D");
        QVERIFY(s.isWindowModified());
        QMenu* fileMenu = s.menuBar()->actions().first()->menu();
        // Opens the File menu as a user's choice on the bar would. Showing it may take a few turns
        // of the event loop, so the next line waits instead of checking at once.
        s.menuBar()->setActiveAction(s.menuBar()->actions().first());
        QTRY_VERIFY(fileMenu->isVisible());
        // The letter goes to the open menu, not to the window, where a bare key belongs to the
        // editor.
        QTest::keyClick(fileMenu, Qt::Key_S);
        QTRY_VERIFY(!fileMenu->isVisible());
        QVERIFY(!s.isWindowModified());
        QCOMPARE(f.pageBytes(), PageFile::format(f.module.PageGrid, f.module.StaffClef));

        // A second edit makes the page unsaved again; otherwise Ctrl+S would have nothing to
        // prove.
        f.type("E");
        QVERIFY(s.isWindowModified());
        QTest::keyClick(&s, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!s.isWindowModified());
        QCOMPARE(f.pageBytes(), PageFile::format(f.module.PageGrid, f.module.StaffClef));
    }
};

CANTORIX_TEST(TestEditorMenus)
#include "test_editormenus.moc"
