// Every write the windows make, on a disk that refuses it: the old files stay byte for byte, nothing
// new is left in the folder, the message window says why with the file's name, and no label or flag
// claims that the step succeeded.
#include "editorfixture.h"
#include "support/controls.h"
#include "windows/cantorixdir.h"
#include "windows/cantorixtoolbox.h"
#include "windows/drawscreen.h"
#include "windows/exportmidibutton.h"
#include "windows/exportmusicxmlbutton.h"
#include "windows/wirewindows.h"

#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "shell/fileaccess.h"
#include "shell/startup.h"
#include "support/recordingfailurereporter.h"
#include "support/writefaults.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <memory>

using WriteFaults::Kind;

namespace {

enum class Folder { Work, Theme };

const QByteArray kSettings = "9600\tBaudrate\r\n2\tComport val + 1\r\n";
const QString kTheme = QStringLiteral(CANTORIX_TEST_DATA "/themes/");
const QString kCompiled = QStringLiteral(CANTORIX_TEST_DATA "/compiled/");

// The program as it stands after start-up in a working folder, with the DENSE theme's first page
// loaded in the editor, one crotchet placed on it and not saved. The editor, the chooser and the PIC
// interface window are wired as the program wires them. In the folder that is to fail, on a small
// disk when the disk is to be full.
struct World {
    std::unique_ptr<QTemporaryDir> workDir, themeDir;
    QString work, theme, previousCurrent;
    EditorFixture f;
    RecordingFailureReporter failures{f.module};
    std::unique_ptr<CantorixDir> chooser;
    std::unique_ptr<CantorixToolbox> toolbox;
    bool started = true; // what Startup::run answered, for the start-up cases

    World(Kind kind, Folder faulty, const QString& diskPath) {
        auto folder = [&](Folder which) {
            const bool onDisk = kind == Kind::DiskFull && which == faulty;
            auto dir = onDisk ? std::make_unique<QTemporaryDir>(diskPath + QStringLiteral("/folder-XXXXXX"))
                              : std::make_unique<QTemporaryDir>();
            // An ordinary user must reach every folder, and write the one that is not to fail.
            ::chmod(QFile::encodeName(dir->path()).constData(), which == faulty ? 0755 : 0777);
            return dir;
        };
        workDir = folder(Folder::Work);
        themeDir = folder(Folder::Theme);
        work = QDir::toNativeSeparators(workDir->path());
        theme = QDir::toNativeSeparators(themeDir->path());
        previousCurrent = QDir::currentPath();
        QDir::setCurrent(work);

        put(work, Startup::MarkerFileName, "Cantorix first loaded 01-01-2026 00:00:00\r\n");
        put(work, QStringLiteral("CantorixSettings.txt"), kSettings);
        put(work, Startup::HistoryFileName, "/OLD/FOLDER\r\n");
        for (const char* name : {"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT"})
            QFile::copy(kTheme + QLatin1String(name), inTheme(QLatin1String(name)));
        QFile::copy(kCompiled + QStringLiteral("DENSE.CNC"), inTheme(QStringLiteral("DENSE.CNC")));

        CantorixModule& m = f.module;
        m.failures = &failures;
        m.StartFolder = work;
        m.ChooserIndex = -1;
        m.ComPort = 2;
        m.BaudRate = 9600;
        chooser = std::make_unique<CantorixDir>(m);
        toolbox = std::make_unique<CantorixToolbox>(m);
        wireWindows(*f.screen, chooser.get(), toolbox.get());
        chooser->pointDriveList(work);
        chooser->pointFolderList(theme);

        f.selectPage(inTheme(QStringLiteral("DENSE01.TXT")));
        f.screen->LoadPage();
        f.press(Qt::LeftButton, cellCentre(16, 30));
    }
    ~World() { QDir::setCurrent(previousCurrent); }

    QString inTheme(const QString& name) const { return FileAccess::join(theme, name); }
    QString inWork(const QString& name) const { return FileAccess::join(work, name); }
    QString folder(Folder which) const { return which == Folder::Work ? work : theme; }
    static void put(const QString& folder, const QString& name, const QByteArray& bytes) {
        QFile file(FileAccess::join(folder, name));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
};

// How a failure reaches the user: the message window, or start-up's fatal message box.
enum class Report { MessageWindow, FatalMessage };

// One write path of the windows.
struct WriteCase {
    Folder faulty;                                   // where the file is written that is to fail
    QStringList previous;                            // output files there beforehand, "previous NAME"
    std::function<void(World&)> setUp;               // before the fault: steps that write elsewhere
    std::function<void(World&)> step;                // the step whose write fails
    std::function<QString(const World&)> context;    // the file the message names
    std::function<QStringList(const World&)> claims; // whatever says it worked
    Report report = Report::MessageWindow;
};

QStringList noClaims(const World&) {
    return {};
}

// The editor after a page save that failed: the page in memory, still unsaved, and no "Saved".
QStringList editorClaims(const World& w) {
    QStringList c;
    if (!control<QLabel>(w.f.screen, "Label2")->isHidden()) c << QStringLiteral("the editor shows Saved");
    if (!w.f.module.ChangesUnsaved) c << QStringLiteral("the page counts as saved");
    return c;
}

// The editor still holds the page that was loaded, with the crotchet placed on it.
QStringList pageKept(const World& w) {
    QStringList c = editorClaims(w);
    CantorixModule& m = const_cast<World&>(w).f.module;
    if (m.PageGrid.code(16, 30) != 5) c << QStringLiteral("the placed crotchet is gone from memory");
    if (m.PageGrid.label(16) != QStringLiteral("G0 ")) c << QStringLiteral("the row labels are gone");
    if (m.selectedName() != QStringLiteral("DENSE01.TXT"))
        c << QStringLiteral("the page name is now ") + m.selectedName();
    if (m.selectedPath() != w.inTheme(QStringLiteral("DENSE01.TXT")))
        c << QStringLiteral("the selected page moved");
    if (control<QLabel>(w.f.screen, "LoadedFile")->text() != QStringLiteral("DENSE01.TXT"))
        c << QStringLiteral("the editor names ") + control<QLabel>(w.f.screen, "LoadedFile")->text();
    return c;
}

QStringList compileClaims(const World& w) {
    QStringList c;
    if (!control<QLabel>(w.toolbox, "Ok2")->isHidden()) c << QStringLiteral("Compiled shows");
    if (!control<QLabel>(w.toolbox, "FileBytesQty")->isHidden())
        c << QStringLiteral("a size shows: ") + control<QLabel>(w.toolbox, "FileBytesQty")->text();
    return c;
}

QStringList startClaims(const World& w) {
    QStringList c;
    if (w.started) c << QStringLiteral("start-up went on");
    for (const auto& shown : w.f.dialogs.shown)
        if (shown.text.startsWith(QStringLiteral("WELCOME!"))) c << QStringLiteral("the welcome was shown");
    return c;
}

std::function<QString(const World&)> inTheme(const QString& name) {
    return [name](const World& w) { return w.inTheme(name); };
}
std::function<QString(const World&)> inWork(const QString& name) {
    return [name](const World& w) { return w.inWork(name); };
}
std::function<QString(const World&)> named(const QString& text) {
    return [text](const World&) { return text; };
}
// Start-up's fatal statement for a file of the working folder that could not be written.
std::function<QString(const World&)> startStatement(const QString& name, Kind kind) {
    return [name, kind](const World& w) {
        return QStringLiteral("Cantorix cannot write its file ") + name +
               QStringLiteral(" in the folder it was started from, ") + w.work + QStringLiteral(" (") +
               WriteFaults::description(kind) + QStringLiteral("). That folder must be writable.");
    };
}

// A click on a button of the editor or of the PIC interface window.
// A button of the staff editor, or of the PIC interface window, clicked.
std::function<void(World&)> clicking(const char* button) {
    return
        [button](World& w) { QTest::mouseClick(control<QPushButton>(w.f.screen, button), Qt::LeftButton); };
}
std::function<void(World&)> clickingOnToolbox(const char* button) {
    return [button](World& w) { QTest::mouseClick(control<QPushButton>(w.toolbox, button), Qt::LeftButton); };
}

// The last page of the theme on screen, saved: the next page is to be made.
void lastPage(World& w) {
    w.f.selectPage(w.inTheme(QStringLiteral("DENSE03.TXT")));
    w.f.screen->LoadPage();
}
QStringList lastPageKept(const World& w) {
    QStringList c = editorClaims(w);
    // The page counts as saved, as it was: it is the page on disk.
    c.removeAll(QStringLiteral("the page counts as saved"));
    CantorixModule& m = const_cast<World&>(w).f.module;
    if (PageFile::format(m.PageGrid, m.StaffClef) !=
        FileAccess::readBytes(w.inTheme(QStringLiteral("DENSE03.TXT"))))
        c << QStringLiteral("the grid no longer holds DENSE03.TXT");
    if (m.selectedName() != QStringLiteral("DENSE03.TXT"))
        c << QStringLiteral("the page name is now ") + m.selectedName();
    if (control<QLabel>(w.f.screen, "LoadedFile")->text() != QStringLiteral("DENSE03.TXT"))
        c << QStringLiteral("the editor names ") + control<QLabel>(w.f.screen, "LoadedFile")->text();
    for (const auto& shown : w.f.dialogs.shown)
        if (shown.text.endsWith(QStringLiteral(" created ok"))) c << shown.text;
    return c;
}

void showChooser(World& w) {
    w.chooser->showChooser();
}
void makeFile(World& w) {
    control<QLineEdit>(w.chooser, "Text3")->setText(QStringLiteral("Minuet"));
    QTest::mouseClick(control<QPushButton>(w.chooser, "CreateNew"), Qt::LeftButton);
}
QStringList makeFileClaims(const World& w) {
    QStringList c = pageKept(w);
    if (w.chooser->isHidden()) c << QStringLiteral("the chooser went away");
    for (const auto& shown : w.f.dialogs.shown)
        if (shown.text.endsWith(QStringLiteral(" created ok"))) c << shown.text;
    return c;
}
// The page on screen is saved first, so that "Saved" shows and nothing is unsaved when the decoded
// page takes its place.
void saveAndOpenToolbox(World& w) {
    w.f.screen->onSaveItClicked();
    w.toolbox->openFromEditor(control<QLabel>(w.f.screen, "LoadedFile")->text());
}
QStringList decodeClaims(const World& w) {
    QStringList c = editorClaims(w);
    if (control<QLabel>(w.toolbox, "LoadedFile")->text() != QStringLiteral("DENSE"))
        c << QStringLiteral("the PIC window names ") + control<QLabel>(w.toolbox, "LoadedFile")->text();
    return c;
}
void clickCom1(World& w) {
    QTest::mouseClick(control<QRadioButton>(w.toolbox, "Port", 0), Qt::LeftButton);
}
void chooseChip32K(World& w) {
    QTest::mouseClick(control<QRadioButton>(w.toolbox, "Chip", 1), Qt::LeftButton);
}
void chooseDense02(World& w) {
    w.chooser->onFile1DblClick(QStringLiteral("DENSE02.TXT"));
}
void firstRun(World& w) {
    QFile::remove(w.inWork(Startup::MarkerFileName));
}

void openToolbox(World& w) {
    w.toolbox->openFromEditor(control<QLabel>(w.f.screen, "LoadedFile")->text());
}
void runStartup(World& w) {
    StartupHooks hooks;
    hooks.startValues = [&w] { w.f.module.setStartValues(); };
    w.started = Startup::run(w.f.module, hooks);
}

const QList<Kind> kEveryKind{Kind::FileTooLarge, Kind::DiskFull, Kind::ReadOnly};

} // namespace

Q_DECLARE_METATYPE(WriteCase)

class TestFaultsWrites : public QObject {
    Q_OBJECT

    std::unique_ptr<WriteFaults::SmallDisk> m_disk;

    // One row for each way the case's write can be made to fail.
    static void add(const char* name, const WriteCase& c, const QList<Kind>& kinds = kEveryKind) {
        WriteFaults::addRows(name, c, kinds);
    }

private slots:
    void initTestCase() { m_disk = std::make_unique<WriteFaults::SmallDisk>(); }
    void cleanupTestCase() { m_disk.reset(); }

    void failedWriteChangesNothing_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<WriteCase>("c");
        // A case: the folder whose write is to fail, output files to put there beforehand, a step
        // before the fault, the step, the file the message names, and what would claim success.
        add("Save It", {Folder::Theme, {}, {}, clicking("SaveIt"), inTheme("DENSE01.TXT"), pageKept});
        // The steps that leave the page ask first, and Yes saves it. The page writer sets no context
        // of its own there: the message shows what the step before left, as the DIR button's drive
        // question does.
        add("next page, Yes to saving", {Folder::Theme, {}, {}, clicking("ForwardPage"), {}, pageKept});
        add("DIR, Yes to saving", {Folder::Theme, {}, {}, clicking("DirRoute"), {}, pageKept});
        add("Clear, Yes to saving", {Folder::Theme, {}, {}, clicking("ClearIt"), {}, pageKept});
        add("next page, Yes to making it",
            {Folder::Theme, {}, lastPage, clicking("ForwardPage"), inTheme("DENSE04.txt"), lastPageKept});
        add("MAKE FILE", {Folder::Theme, {}, showChooser, makeFile, inTheme("Minuet01.txt"), makeFileClaims});
        add("Comp Data, StoreTMP.TXT", {Folder::Work,
                                        {},
                                        openToolbox,
                                        clickingOnToolbox("CompPIC"),
                                        named("StoreTMP.TXT"),
                                        compileClaims});
        // StoreTMP.TXT is larger than the .CNC file, so a size limit never lets the compile reach it.
        add("Comp Data, .CNC",
            {Folder::Theme,
             {},
             openToolbox,
             clickingOnToolbox("CompPIC"),
             inTheme("DENSE.CNC"),
             compileClaims},
            {Kind::DiskFull, Kind::ReadOnly});
        add("De-code", {Folder::Theme,
                        {"DecodeDENSE01.TXT", "DecodeDENSE02.TXT"},
                        saveAndOpenToolbox,
                        clickingOnToolbox("Decode"),
                        inTheme("DecodeDENSE01.TXT"),
                        decodeClaims});
        add("Com1 option, settings",
            {Folder::Work, {}, openToolbox, clickCom1, inWork("CantorixSettings.txt"), noClaims});
        add("chip choice, ports file", {Folder::Work,
                                        {"CantorixPorts.txt"},
                                        openToolbox,
                                        chooseChip32K,
                                        inWork("CantorixPorts.txt"),
                                        noClaims});
        add("Export MIDI",
            {Folder::Theme,
             {"DENSE.mid"},
             {},
             [](World& w) {
                 control<ExportMidiButton>(w.f.screen, "ExportMidi")->askFile = [&w](const QString&) {
                     return w.inTheme("DENSE.mid");
                 };
                 QTest::mouseClick(control<ExportMidiButton>(w.f.screen, "ExportMidi"), Qt::LeftButton);
             },
             inTheme("DENSE.mid"),
             [](const World& w) {
                 QStringList c = pageKept(w);
                 for (const auto& s : w.f.dialogs.shown)
                     if (s.text.contains(" written: ")) c << s.text;
                 return c;
             }});
        // The page kept against a crash: told once, however often the keep timer runs.
        add("keeping the unsaved page", {Folder::Work,
                                         {QStringLiteral("CantorixUnsaved.txt")},
                                         {},
                                         [](World& w) {
                                             w.f.screen->keepUnsavedWork();
                                             w.f.screen->keepUnsavedWork();
                                         },
                                         inWork("CantorixUnsaved.txt"),
                                         pageKept});
        add("Export MusicXML",
            {Folder::Theme,
             {"DENSE.musicxml"},
             {},
             [](World& w) {
                 control<ExportMusicXmlButton>(w.f.screen, "ExportMusicXml")->askFile = [&w](const QString&) {
                     return w.inTheme("DENSE.musicxml");
                 };
                 QTest::mouseClick(control<ExportMusicXmlButton>(w.f.screen, "ExportMusicXml"),
                                   Qt::LeftButton);
             },
             inTheme("DENSE.musicxml"),
             [](const World& w) {
                 QStringList c = pageKept(w);
                 for (const auto& s : w.f.dialogs.shown)
                     if (s.text.contains(" written: ")) c << s.text;
                 return c;
             }});
        add("chooser EXIT, history",
            {Folder::Work, {}, showChooser, chooseDense02, named("CantorixHistory.txt"), noClaims});
        for (Kind kind : kEveryKind) {
            add("start-up, first-run marker",
                {Folder::Work,
                 {},
                 firstRun,
                 runStartup,
                 startStatement(Startup::MarkerFileName, kind),
                 startClaims,
                 Report::FatalMessage},
                {kind});
            add("start-up, settings",
                {Folder::Work,
                 {},
                 {},
                 runStartup,
                 startStatement(QStringLiteral("CantorixSettings.txt"), kind),
                 startClaims,
                 Report::FatalMessage},
                {kind});
        }
    }
    void failedWriteChangesNothing() {
        QFETCH(Kind, kind);
        QFETCH(WriteCase, c);
        if (kind == Kind::DiskFull && !m_disk->isMounted()) QSKIP(qPrintable(m_disk->whyNot()));
        World w(kind, c.faulty, m_disk->path());
        for (const QString& name : c.previous)
            World::put(w.folder(c.faulty), name, WriteFaults::previousContents(name));
        if (c.setUp) c.setUp(w);
        QCOMPARE(w.failures.numbers, QList<int>{});
        w.f.dialogs.shown.clear();

        // The compiler's scratch file is rewritten in place by design.
        const QStringList scratch{QStringLiteral("StoreTMP.TXT")};
        const WriteFaults::Snapshot work = WriteFaults::snapshot(w.work, scratch);
        const WriteFaults::Snapshot theme = WriteFaults::snapshot(w.theme, scratch);
        switch (kind) {
        case Kind::FileTooLarge: {
            WriteFaults::FileSizeLimit limit;
            c.step(w);
            break;
        }
        case Kind::DiskFull:
            QVERIFY(m_disk->fill());
            c.step(w);
            m_disk->free();
            break;
        case Kind::ReadOnly: {
            WriteFaults::WriteProtection readOnly(w.folder(c.faulty));
            QVERIFY2(readOnly.holds(), "the folder could not be made read-only");
            c.step(w);
            break;
        }
        }

        QCOMPARE(WriteFaults::differences(work, WriteFaults::snapshot(w.work, scratch)), QStringList{});
        QCOMPARE(WriteFaults::differences(theme, WriteFaults::snapshot(w.theme, scratch)), QStringList{});
        if (c.report == Report::MessageWindow) {
            QCOMPARE(w.failures.numbers, QList<int>{WriteFaults::failureNumber(kind)});
            const ErrorTexts& shown = w.failures.shown[0];
            QCOMPARE(shown.description, WriteFaults::description(kind));
            QCOMPARE(shown.number, QStringLiteral("Error number %1").arg(WriteFaults::failureNumber(kind)));
            if (c.context) QCOMPARE(shown.context, c.context(w));
        } else {
            QCOMPARE(w.failures.numbers, QList<int>{});
            QVERIFY(!w.f.dialogs.shown.isEmpty());
            QCOMPARE(w.f.dialogs.shown.last().icon, Dialogs::Icon::Critical);
            const QStringList paragraphs = w.f.dialogs.shown.last().text.split(QStringLiteral("\r\r"));
            QCOMPARE(paragraphs.size(), 6);
            QCOMPARE(paragraphs[1], c.context(w));
        }
        QCOMPARE(c.claims(w), QStringList{});
    }
};

CANTORIX_TEST(TestFaultsWrites)
#include "test_faults_writes.moc"
