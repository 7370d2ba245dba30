/*
 * Runs Startup::run() in a real temporary folder and checks the files it leaves, the dialogs it
 * shows and the order in which it calls the window hooks. The temporary folder is made the current
 * one, so files are reached by their bare names. The hooks set up in init() only record their
 * calls, which lets a test compare the whole sequence. Whether CantorixClear.txt exists decides
 * between a first run and a later one, so tests that need a later run put that marker there first.
 * newModule() stands for a restart: fresh program state on the same files.
 */
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "support/scripteddialogs.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/startup.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The file start-up writes when there are no settings yet. It is also the form in which accepted
// settings are rewritten: the number, a tab, then the label.
const QByteArray DefaultSettings = "9600\tBaudrate\r\n2\tComport val + 1\r\n";

const QString Welcome = QStringLiteral(
    "WELCOME!\r\rKVO PIC Cantorix has now been loaded and it detects that this is the first time that you "
    "have run it on this computer.\r\rIf you cannot see all the Cantorix screen, your display may be set to "
    "640 x 480 pixels. For optimum viewing, set it to 800 x 600 pixels through the PC's My Computer/Control "
    "Panel/Display/Settings option.\r\rFor all other information read the KVO PIC Cantorix text published "
    "in KVO xxx 2007. This message will not be shown again.");

const QString StartText =
    QStringLiteral("An unknown problem exists right at the start of loading Cantorix Main Program.");

// A missing file gives a text of its own, so that a comparison can tell it from a file that is
// there but empty.
QByteArray bytesOf(const QString& name) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
}

// Writes the bytes without text conversion, so line ends reach the disk exactly as the test spells
// them. The file is closed on return, before start-up reads it. A failed QVERIFY here leaves only
// this function: the calling test is marked as failed but goes on.
void put(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The second paragraph of the fatal message is the context of the failing step.
QString fatalContext(const ScriptedDialogs& dialogs) {
    if (dialogs.shown.isEmpty()) return QStringLiteral("<no message>");
    // The fatal message has six paragraphs parted by double carriage returns, and the context is
    // the second. Any other count means that some other message was shown, the welcome for
    // instance.
    const QStringList paragraphs = dialogs.shown.last().text.split(QStringLiteral("\r\r"));
    return paragraphs.size() == 6 ? paragraphs[1] : QStringLiteral("<not the fatal message>");
}

} // namespace

// Qt Test uses one object for all test functions and data rows, so whatever a test leaves in these
// members is still there for the next one. init() therefore sets up the folder, module, records
// and hooks anew each time.
class TestStartup : public QObject {
    Q_OBJECT

    QString m_oldCurrent;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CantorixModule> m_module;
    ScriptedDialogs m_dialogs;
    QStringList m_log;          // every hook call, in order
    QStringList m_historyItems; // what start-up added to the history box
    // Starts with a text that start-up would not set, so that a box never set can be told from one
    // set to an empty text.
    QString m_historyText = QStringLiteral("<not set>");
    StartupHooks m_hooks;

    QString folder() const { return FileAccess::workingFolder(); }

    // A fresh program on the same working folder.
    void newModule() {
        // The module keeps a pointer to m_dialogs. The assignment below replaces the contents of
        // that object and not the object itself, so the pointer stays good. The hooks are left
        // alone, and a test that restarts keeps those it has.
        m_module = std::make_unique<CantorixModule>();
        m_module->dialogs = &m_dialogs;
        m_dialogs = ScriptedDialogs();
        m_log.clear();
        m_historyItems.clear();
        m_historyText = QStringLiteral("<not set>");
    }
    bool run() {
        // Set just before each run, so it is in place even after a test has changed other hooks.
        // The lambda looks up m_module when it is called and so reaches the module of the current
        // run.
        m_hooks.startValues = [this] { m_module->setStartValues(); };
        return Startup::run(*m_module, m_hooks);
    }

private slots:
    void init() {
        m_oldCurrent = QDir::currentPath();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // This has to come before any file is touched, because both the tests and start-up use
        // names relative to the current folder.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        newModule();
        m_hooks = StartupHooks();
        // A fixed clock makes the marker text predictable. The fifth of March is written month
        // first, as 03-05-2006, and each part of the time is filled to two digits.
        m_hooks.now = [] { return QDateTime(QDate(2006, 3, 5), QTime(21, 5, 9)); };
        m_hooks.selectPort = [this](int i) { m_log << QStringLiteral("selectPort %1").arg(i); };
        m_hooks.pointDriveList = [this](const QString& f) { m_log << "drive " + f; };
        m_hooks.pointFolderList = [this](const QString& f) { m_log << "folder " + f; };
        m_hooks.addHistoryItem = [this](const QString& t) { m_historyItems << t; };
        m_hooks.removeHistoryItem = [this](const QString& t) { m_historyItems.removeOne(t); };
        m_hooks.setHistoryText = [this](const QString& t) { m_historyText = t; };
        m_hooks.showStartWindow = [this] { m_log << QStringLiteral("show start"); };
        m_hooks.hideStartWindow = [this] { m_log << QStringLiteral("hide start"); };
        m_hooks.adjustLines = [this] {
            m_log << QStringLiteral("adjustLines");
            // The welcome comes before the editor is laid out.
            m_log << QStringLiteral("messages %1").arg(m_dialogs.shown.size());
        };
        // Logs the symbol as it stands at the moment of the call, which shows that the start value
        // 5 was already in the module by then.
        m_hooks.calcFreq = [this] { m_log << QStringLiteral("calcFreq %1").arg(m_module->SelectedSymbol); };
    }
    void cleanup() {
        // Leave the folder before it is deleted. Otherwise the process would be left in a folder
        // that is gone, and the next init() could not note a usable path to return to.
        QDir::setCurrent(m_oldCurrent);
        m_dir.reset();
    }

    // With no files in the folder, start-up writes all three, shows the welcome once and shows the
    // start window.
    void firstRun() {
        QVERIFY(run());

        QCOMPARE(bytesOf("CantorixClear.txt"), QByteArray("Cantorix first loaded 03-05-2006 21:05:09\r\n"));
        QCOMPARE(bytesOf("CantorixSettings.txt"), DefaultSettings);
        QCOMPARE(bytesOf("CantorixHistory.txt"), FileAccess::toFileBytes(folder()) + "\r\n");

        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown[0].text, Welcome);
        QCOMPARE(m_dialogs.shown[0].icon, Dialogs::Icon::Information);
        QCOMPARE(m_dialogs.shown[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(m_dialogs.beeps, 1);

        // The port list counts from 0 while the settings count from 1, so port 2 is selected as
        // index 1. "messages 1" shows that the welcome had already appeared when the editor was
        // laid out.
        QCOMPARE(m_log, (QStringList{"selectPort 1", "drive " + folder(), "folder " + folder(), "show start",
                                     "adjustLines", "messages 1", "calcFreq 5", "hide start"}));
        // The history file was just written with the working folder in it, but a first run does
        // not load it: box, text and count stay untouched until the next start.
        QVERIFY(m_historyItems.isEmpty());
        QCOMPARE(m_historyText, QStringLiteral("<not set>"));

        const CantorixModule& m = *m_module;
        QCOMPARE(m.ComPort, std::int16_t(2));
        QCOMPARE(m.BaudRate, 9600.0);
        QCOMPARE(m.StartFolder, folder());
        QCOMPARE(m.HistoryFolder, folder());
        QCOMPARE(m.HistoryCount, 0.0);
        QCOMPARE(m.ChooserIndex, -1.0);
        QCOMPARE(m.SelIndex, 1.0);
        QCOMPARE(m.SelectedPath[1], QStringLiteral("No File Selected Yet"));
        QCOMPARE(m.SelectedSymbol, 5.0);
        // A start that succeeds does not clear the context, so it still names the last step that
        // set one. The steps after the welcome share it, as the hookFailure rows show.
        QCOMPARE(m.ErrorContext, QStringLiteral("Problem at Welcome Message!"));
        QVERIFY(m.SystemMessage.startsWith(
            "This error has been intercepted by the PC System, not by Cantorix. "));
    }

    void secondRun() {
        QVERIFY(run());
        const QByteArray marker = bytesOf("CantorixClear.txt");
        newModule();
        // The clock is moved on so that a marker written again would differ from the first one.
        m_hooks.now = [] { return QDateTime(QDate(2007, 1, 1), QTime(0, 0, 0)); };
        QVERIFY(run());

        QVERIFY(m_dialogs.shown.isEmpty());
        QCOMPARE(m_dialogs.beeps, 0);
        QCOMPARE(bytesOf("CantorixClear.txt"), marker);
        QCOMPARE(bytesOf("CantorixSettings.txt"), DefaultSettings);
        // Unlike the first run, the folder list gets an empty name, in keeping with the empty
        // HistoryFolder checked below, and the start window is not shown.
        QCOMPARE(m_log, (QStringList{"selectPort 1", "drive " + folder(), "folder ", "adjustLines",
                                     "messages 0", "calcFreq 5", "hide start"}));
        QCOMPARE(m_historyItems, QStringList{folder()});
        QCOMPARE(m_historyText, folder());
        QCOMPARE(m_module->HistoryCount, 1.0);
        QCOMPARE(m_module->FolderHistory[1], folder());
        QVERIFY(m_module->HistoryFolder.isEmpty());
    }

    // Each row gives a settings file, whether start-up accepts it, the values then held, and the
    // file afterwards. Accepted files are rewritten in the standard form. Refused files must stay
    // byte for byte as they were, so those rows repeat their content, and their baud and port
    // columns are not compared.
    void settings_data() {
        QTest::addColumn<QByteArray>("content"); // null: no settings file
        QTest::addColumn<bool>("starts");
        QTest::addColumn<double>("baud");
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("after");

        const QByteArray com1 = "4800\tBaudrate\r\n1\tComport val + 1\r\n";
        QTest::newRow("missing") << QByteArray() << true << 9600.0 << 2 << DefaultSettings;
        QTest::newRow("exact") << DefaultSettings << true << 9600.0 << 2 << DefaultSettings;
        QTest::newRow("numbers only") << QByteArray("4800\r\n1\r\n") << true << 4800.0 << 1 << com1;
        QTest::newRow("no last line end") << QByteArray("4800\r\n1") << true << 4800.0 << 1 << com1;
        QTest::newRow("LF only") << QByteArray("4800\n1\n") << true << 4800.0 << 1 << com1;
        QTest::newRow("blanks and other labels")
            << QByteArray("  4800 baud\r\n\t1 port\r\n") << true << 4800.0 << 1 << com1;
        // The rest of a line after a comma is dropped, not carried over to the next value. The
        // port therefore comes from the second line and is 1, not 9600.
        QTest::newRow("items end at a comma")
            << QByteArray("4800,9600\r\n1,2\r\n") << true << 4800.0 << 1 << com1;
        QTest::newRow("fraction kept") << QByteArray("1200.5\r\n1\r\n") << true << 1200.5 << 1
                                       << QByteArray("1200.5\tBaudrate\r\n1\tComport val + 1\r\n");
        QTest::newRow("hex port") << QByteArray("4800\r\n&H1\r\n") << true << 4800.0 << 1 << com1;
        // Halves go to the even number, so 1.5 and 2.5 both give port 2. Rounding 2.5 up would
        // give 3, which is refused.
        QTest::newRow("half to even 1.5")
            << QByteArray("9600\r\n1.5\r\n") << true << 9600.0 << 2 << DefaultSettings;
        QTest::newRow("half to even 2.5")
            << QByteArray("9600\r\n2.5\r\n") << true << 9600.0 << 2 << DefaultSettings;
        QTest::newRow("1.4 rounds to 1") << QByteArray("4800\r\n1.4\r\n") << true << 4800.0 << 1 << com1;
        // A text without a number reads as 0, and a baud rate of 0 is accepted. Only the port can
        // make start-up refuse a value in these rows.
        QTest::newRow("garbage baud") << QByteArray("fast\r\n2\r\n") << true << 0.0 << 2
                                      << QByteArray("0\tBaudrate\r\n2\tComport val + 1\r\n");
        QTest::newRow("extra lines") << QByteArray("4800\r\n1\r\nmore\r\n") << true << 4800.0 << 1 << com1;

        const QByteArray port3 = "9600\tBaudrate\r\n3\tComport val + 1\r\n";
        // After rounding, the port has to be 1 or 2. These rows try both sides of that range,
        // including 0.5, which rounds to the even 0.
        QTest::newRow("port 3") << port3 << false << 0.0 << 0 << port3;
        QTest::newRow("port 0") << QByteArray("9600\r\n0\r\n") << false << 0.0 << 0
                                << QByteArray("9600\r\n0\r\n");
        QTest::newRow("port 0.5 rounds to 0")
            << QByteArray("9600\r\n0.5\r\n") << false << 0.0 << 0 << QByteArray("9600\r\n0.5\r\n");
        QTest::newRow("port -1") << QByteArray("9600\r\n-1\r\n") << false << 0.0 << 0
                                 << QByteArray("9600\r\n-1\r\n");
        QTest::newRow("port too large")
            << QByteArray("9600\r\n99999\r\n") << false << 0.0 << 0 << QByteArray("9600\r\n99999\r\n");
        // A file that lacks its port line is refused. The defaults step in only when there is no
        // file at all.
        QTest::newRow("one line") << QByteArray("9600\tBaudrate\r\n") << false << 0.0 << 0
                                  << QByteArray("9600\tBaudrate\r\n");
        // An empty byte array made from "" is not null, so an empty file is really created here,
        // unlike in the "missing" row.
        QTest::newRow("empty") << QByteArray("") << false << 0.0 << 0 << QByteArray("");
        QTest::newRow("garbage") << QByteArray("\x01\xff garbage\r\nnothing here\r\n") << false << 0.0 << 0
                                 << QByteArray("\x01\xff garbage\r\nnothing here\r\n");
    }
    void settings() {
        QFETCH(QByteArray, content);
        QFETCH(bool, starts);
        QFETCH(double, baud);
        QFETCH(int, port);
        QFETCH(QByteArray, after);

        put("CantorixClear.txt", "marker\r\n");
        // A later run fails without its history file, so one is needed even though this test is
        // about the settings.
        put("CantorixHistory.txt", "/themes\r\n");
        if (!content.isNull()) put("CantorixSettings.txt", content);

        QCOMPARE(run(), starts);
        QCOMPARE(bytesOf("CantorixSettings.txt"), after);
        if (starts) {
            QVERIFY(m_dialogs.shown.isEmpty());
            QCOMPARE(m_module->BaudRate, baud);
            QCOMPARE(int(m_module->ComPort), port);
            QCOMPARE(m_log.first(), QStringLiteral("selectPort %1").arg(port - 1));
        } else {
            QCOMPARE(m_dialogs.shown.size(), 1);
            QCOMPARE(m_dialogs.shown[0].icon, Dialogs::Icon::Critical);
            QCOMPARE(m_dialogs.beeps, 1);
            // The settings are read before any step has set a context of its own, so the general
            // text about the start of loading is reported.
            QCOMPARE(fatalContext(m_dialogs), StartText);
            QVERIFY(m_log.isEmpty()); // no port selected, no window reached
        }
    }

    // Each row gives the file, the entries kept from it and the text left in the box. That text
    // follows the last line read, even when the line is empty or was skipped as a repeat.
    void history_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("boxText");

        // Only a line equal to the entry kept just before it is skipped. The last A follows B and
        // is kept as a second entry.
        QTest::newRow("adjacent repeats skipped")
            << QByteArray("A\r\nA\r\nB\r\nA\r\n") << QStringList{"A", "B", "A"} << "A";
        QTest::newRow("last line empty") << QByteArray("A\r\nB\r\n\r\n") << QStringList{"A", "B"} << "";
        // The empty line is not kept and does not part the repeats: the second A is still compared
        // with the first.
        QTest::newRow("empty line between repeats")
            << QByteArray("A\r\n\r\nA\r\n") << QStringList{"A"} << "A";
        // Reading compares with regard to case, so two spellings of one folder both stay.
        QTest::newRow("case counts") << QByteArray("/Music\r\n/MUSIC\r\n") << QStringList{"/Music", "/MUSIC"}
                                     << "/MUSIC";
        QTest::newRow("written by the chooser")
            << QByteArray("/A\r\n/B\r\n/C\r\n") << QStringList{"/A", "/B", "/C"} << "/C";
        QTest::newRow("no last line end") << QByteArray("/A\r\n/B") << QStringList{"/A", "/B"} << "/B";
        QTest::newRow("empty file") << QByteArray("") << QStringList{} << "";

        // Entries 1..100 only: the oldest makes room.
        QByteArray many;
        QStringList kept;
        for (int i = 1; i <= 103; ++i) {
            const QString line = QStringLiteral("/F%1").arg(i, 3, 10, QLatin1Char('0'));
            many += line.toLatin1() + "\r\n";
            // Of 103 lines the first three are dropped, which leaves /F004 to /F103, exactly a
            // hundred.
            if (i > 3) kept << line;
        }
        QTest::newRow("103 folders") << many << kept << "/F103";
    }
    void history() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, entries);
        QFETCH(QString, boxText);

        put("CantorixClear.txt", "marker\r\n");
        put("CantorixHistory.txt", content);
        QVERIFY(run());

        QStringList inModule;
        for (int i = 1; i <= int(m_module->HistoryCount); ++i)
            inModule << m_module->FolderHistory[i];
        QCOMPARE(inModule, entries);
        QVERIFY(m_module->FolderHistory[0].isEmpty());
        QCOMPARE(m_historyItems, entries); // the box sorts what it is given
        QCOMPARE(m_historyText, boxText);
        QCOMPARE(bytesOf("CantorixHistory.txt"), content); // reading never rewrites it
    }

    // A later run without its history file cannot go on.
    void historyUnreadable_data() {
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("missing") << false;
        QTest::newRow("a folder in its place") << true;
    }
    void historyUnreadable() {
        QFETCH(bool, asFolder);
        put("CantorixClear.txt", "marker\r\n");
        // Opening a folder as a file fails too, and it must lead to the same message as a missing
        // file.
        if (asFolder) QVERIFY(QDir().mkdir("CantorixHistory.txt"));
        QVERIFY(!run());
        QCOMPARE(fatalContext(m_dialogs),
                 QStringLiteral("Cannot find CantorixHistory.txt file, or its data is corrupted"));
        QVERIFY(!m_log.contains("adjustLines"));
        QCOMPARE(bytesOf("CantorixSettings.txt"), DefaultSettings); // written before the history step
    }

    void fatalMessageText() {
        put("CantorixClear.txt", "marker\r\n");
        // Port 3 is refused, which is a short way to the fatal message. The full wording is
        // compared here, while other tests look only at the context through fatalContext().
        put("CantorixSettings.txt", "9600\r\n3\r\n");
        QVERIFY(!run());
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(
            m_dialogs.shown[0].text,
            "A non-recoverable error has occurred during program loading and involves the following "
            "Cantorix-generated statement:\r\r" +
                StartText +
                "\r\rPlease check that all the Cantorix files are in the same folder (directory) as the "
                "program you are now trying to run. The folder must be on the Hard Drive.\r\rIf the data "
                "is corrupted re-copy the file of the same name from your original disk or FTP "
                "download.\r\rIf you cannot resolve the problem please advise Merrowby of the details via "
                "the KVO Editorial Office (not via the Murmuro).\r\rThe loading has been aborted and you "
                "will be returned to the previous screen.");
    }

    // A failure inside a window's step ends start-up with that step's context and runs no later step.
    void hookFailure_data() {
        // The last step is the log entry made before the failing one, since a failing hook throws
        // without logging. Staff layout and frequency table report the welcome's context because
        // no later step sets another.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("context"); // "%1" stands for the working folder
        QTest::addColumn<QString>("lastStep");
        QTest::newRow("drive list") << "drive"
                                    << "Cannot correctly access Cantorix Directory Default Drive path  %1"
                                    << "selectPort 1";
        QTest::newRow("folder list") << "folder"
                                     << "Cannot correctly access Cantorix Directory (Drive C$) path  %1"
                                     << "drive %1";
        QTest::newRow("staff layout") << "adjustLines"
                                      << "Problem at Welcome Message!"
                                      << "show start";
        QTest::newRow("frequency table") << "calcFreq"
                                         << "Problem at Welcome Message!"
                                         << "messages 1";
    }
    void hookFailure() {
        QFETCH(QString, failing);
        QFETCH(QString, context);
        QFETCH(QString, lastStep);
        // There is no marker in the folder, so this is a first run. The welcome may already have
        // been shown when a hook throws, and so the checks below look at the last dialog.
        const auto fail = [] { throw Failure::of(Failure::DeviceUnavailable); };
        if (failing == u"drive") m_hooks.pointDriveList = [fail](const QString&) { fail(); };
        if (failing == u"folder") m_hooks.pointFolderList = [fail](const QString&) { fail(); };
        if (failing == u"adjustLines") m_hooks.adjustLines = fail;
        if (failing == u"calcFreq") m_hooks.calcFreq = fail;

        QVERIFY(!run());
        // The data rows are built before init() creates the folder, so its name can only be filled
        // in here.
        QCOMPARE(fatalContext(m_dialogs), QString(context).replace(QStringLiteral("%1"), folder()));
        QCOMPARE(m_log.last(), QString(lastStep).replace(QStringLiteral("%1"), folder()));
        QCOMPARE(m_dialogs.shown.last().icon, Dialogs::Icon::Critical);
    }

    // A working folder that cannot take the marker: the fatal message names the folder, and no file
    // is half-written.
    void unwritableFirstRun_data() {
        QTest::addColumn<bool>("chmod");
        QTest::addColumn<QString>("why");
        QTest::newRow("folder in the marker's place") << false << "Path/File access error";
        QTest::newRow("read-only folder") << true << "Permission denied";
    }
    void unwritableFirstRun() {
        QFETCH(bool, chmod);
        QFETCH(QString, why);
        if (chmod) {
            // The superuser may write in a read-only folder, so start-up would succeed and the row
            // would prove nothing.
            if (geteuid() == 0) QSKIP("permissions do not bind the superuser");
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // A folder with the marker's name does not count as the marker: start-up still takes
            // this for a first run and fails when it tries to write the file.
            QVERIFY(QDir().mkdir("CantorixClear.txt"));
        }
        // The result is kept until the folder is writable again. A failed QVERIFY returns at once
        // and would otherwise leave the folder read-only for cleanup().
        const bool started = run();
        if (chmod)
            QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!started);
        QCOMPARE(fatalContext(m_dialogs), "Cantorix cannot write its file CantorixClear.txt in the folder it "
                                          "was started from, " +
                                              folder() + " (" + why + "). That folder must be writable.");
        // Folders are not listed, so the one planted in the marker's place does not count. Hidden
        // files are included to catch a temporary file left over from the failed write.
        const QStringList left = QDir().entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }

    // Deleting the marker makes the next start a first run again, which replaces the history.
    void markerDeleted() {
        put("CantorixHistory.txt", "/A\r\n/B\r\n");
        put("CantorixSettings.txt", "4800\r\n1\r\n");
        QVERIFY(run());
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(bytesOf("CantorixHistory.txt"), FileAccess::toFileBytes(folder()) + "\r\n");
        // The settings survive a repeated first run: 4800 and port 1 are read and written back
        // with their labels, not replaced by the defaults.
        QCOMPARE(bytesOf("CantorixSettings.txt"), QByteArray("4800\tBaudrate\r\n1\tComport val + 1\r\n"));
        QVERIFY(m_historyItems.isEmpty());
    }
};

CANTORIX_TEST(TestStartup)
#include "test_startup.moc"
