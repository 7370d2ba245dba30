/*
 * Runs the real cantorix-cli binary as a child process and checks its exit code, its printed text
 * and the bytes that arrive at a simulated unit. A typical test writes a compiled theme,
 * WALTZ.CNC, into a temporary folder, starts PlayerSim, runs the tool from that folder and then
 * asks the simulator what it received. The simulator has to be started before its device name is
 * handed to the tool, and it is stopped only after the tool has ended, so that its last line
 * covers the whole run. Where the tool picks between devices, the wrong choices point at a path
 * that does not exist, so a wrong pick shows up as a failure.
 */
#include "support/playersim.h"
#include "testmain.h"

#include "shell/fileaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// cantorix-cli send: the same upload from the terminal, against the simulator.
class TestCliSend : public QObject {
    Q_OBJECT

    struct Run {
        // The tool's exit code, or -1 if it crashed, did not start or ran past the time limit. The
        // tests expect 0 or 1, so -1 fails them.
        int status;
        QString out;
        QString err;
    };

    // Runs "cantorix-cli send" with the given arguments in the folder and collects what it
    // printed. Both port variables are set on each call, empty when the caller names no device, so
    // values in the tester's own environment cannot leak into a test.
    Run send(const QString& folder, const QStringList& args, const QString& com1 = {},
             const QString& com2 = {}) {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CANTORIX_COM1"), com1);
        env.insert(QStringLiteral("CANTORIX_COM2"), com2);
        cli.setProcessEnvironment(env);
        // The theme is passed by bare name, and the settings and ports files are not passed at
        // all, so the tool finds them only if it runs in this folder.
        cli.setWorkingDirectory(folder);
        cli.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"),
                  QStringList{QStringLiteral("send")} + args);
        // False also when the program could not be started. After a timeout the child is still
        // running, and the destructor of QProcess kills it on return.
        if (!cli.waitForFinished(30000)) return {-1, {}, {}};
        return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
                QString::fromLocal8Bit(cli.readAllStandardOutput()),
                QString::fromLocal8Bit(cli.readAllStandardError())};
    }

    // A small compiled theme: a name line, three records of three bytes each, and the count line,
    // 3 * 3 = 9. The page file WALTZ01.TXT is not written by the tests here; its name alone leads
    // the tool to WALTZ.CNC.
    const QStringList records = {"*WALTZ01.TXT", "H'C8', H'44', H'55'", "H'C7', H'34', H'34'",
                                 "H'C7', H'34', H'34'", "#9"};

private slots:
    // The port comes from --port, else from the settings file's second line.
    void sendsThemeOfPage_data() {
        // The lines of CantorixSettings.txt; an empty list means that the file is not written.
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("options");
        // The port the tool is expected to choose, and so the one the simulator is put on.
        QTest::addColumn<int>("simPort");
        QTest::newRow("--port 1") << QStringList{} << QStringList{"--port", "1"} << 1;
        QTest::newRow("settings port 1")
            << QStringList{"9600\tBaudrate", "1\tComport val + 1"} << QStringList{} << 1;
        // With neither an option nor a settings file the tool falls back to port 2.
        QTest::newRow("no settings: port 2") << QStringList{} << QStringList{} << 2;
        QTest::newRow("--port over settings")
            << QStringList{"9600\tBaudrate", "1\tComport val + 1"} << QStringList{"--port", "2"} << 2;
    }
    // Tells the chosen port by where the bytes turn up: only the expected port leads to the
    // simulator, so status 0 and nine received bytes prove the choice.
    void sendsThemeOfPage() {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, options);
        QFETCH(int, simPort);
        QTemporaryDir dir;
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), records);
        if (!settings.isEmpty()) FileAccess::writeLines(dir.filePath("CantorixSettings.txt"), settings);
        PlayerSim sim(dir.filePath("eeprom.bin"));
        QVERIFY(sim.start({"--size", "8K"}));
        const QString missing = dir.filePath("no-such-tty");
        // The name is given in lower case on purpose: the tool must still find WALTZ.CNC on a file
        // system that tells the cases apart.
        const Run r = send(dir.path(), QStringList{"waltz01.txt"} + options,
                           simPort == 1 ? sim.device() : missing, simPort == 2 ? sim.device() : missing);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral(" Data Sent \n"));
        QVERIFY(r.err.contains("File size 9 bytes"));
        QVERIFY(r.err.contains("9/9"));
        QCOMPARE(sim.finish().last(), QStringLiteral("received 9 bytes"));
        // The nine bytes stand at the start in file order, and the remaining 8192 - 9 = 8183 bytes
        // of the 8K chip still read FF, so nothing was written past the theme's end.
        QCOMPARE(sim.image(), QByteArray::fromHex("C84455C73434C73434") + QByteArray(8192 - 9, char(0xFF)));
    }

    // What the terminal shows when the unit or the port fails; "%device" stands for the device used.
    void failureTexts_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        // Only the row in which the unit stores part of the theme gives a count here.
        QTest::addColumn<int>("received"); // what the unit stored; -1: not asked
        QTest::newRow("silent unit") << "silent"
                                     << "An error occured - \nTimeout exceeded\n"
                                        "Are you sure the unit is plugged in and switched on?\n"
                                     << -1;
        QTest::newRow("wrong reply") << "reply=X"
                                     << "An error occured - \n"
                                        "Are you sure the unit is plugged in and switched on?X\n"
                                     << -1;
        // The unit takes five of the nine bytes and then stops answering, so the text must add
        // that a partial theme is left in it.
        QTest::newRow("unit falls silent part way")
            << "mute=5"
            << "An error occured - \nTimeout exceeded\n"
               "Are you sure the unit is plugged in and switched on?\n"
               "The unit stopped answering after 5 of 9 bytes reached it: it holds a partial theme. Run "
               "send again once it answers.\n"
            << 5;
        // An empty fault means that no simulator is started; the tool is given a path that does
        // not exist.
        QTest::newRow("no port") << ""
                                 << "Device unavailable\nError number 68\nThere is no serial device %device\n"
                                 << -1;
    }
    // Each fault must end in exit code 1, an empty standard output and the expected text at the
    // very end of standard error.
    void failureTexts() {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        QFETCH(int, received);
        QTemporaryDir dir;
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), records);
        PlayerSim sim(dir.filePath("eeprom.bin"));
        // With an empty fault the simulator stays unstarted, so the line below must not ask it for
        // a device name.
        if (!fault.isEmpty()) QVERIFY(sim.start({"--fault", fault}));
        const QString device = fault.isEmpty() ? dir.filePath("no-such-tty") : sim.device();
        const Run r = send(dir.path(), {"WALTZ01.TXT", "--port", "1"}, device);
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.isEmpty());
        // Only the end is compared, as the tool writes other lines, such as the one naming the
        // file and device, before the error. Rows without "%device" pass through the replacement
        // unchanged.
        QVERIFY2(r.err.endsWith(QString(expected).replace("%device", device)), qPrintable(r.err));
        // The window's buttons mean nothing here.
        QVERIFY2(!r.err.contains("Send Data") && !r.err.contains("Drive not ready"), qPrintable(r.err));
        if (received >= 0) QCOMPARE(sim.finish().last(), QStringLiteral("received %1 bytes").arg(received));
    }

    // --device names the device whatever the ports say.
    void sendsToNamedDevice() {
        QTemporaryDir dir;
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), records);
        // Every other way to a device is a dead end: the ports file names a path that does not
        // exist, and so do both environment variables. Nine received bytes can then only have come
        // by way of --device.
        FileAccess::writeLines(dir.filePath("CantorixPorts.txt"),
                               {"Com1=" + dir.filePath("chosen-tty"), "Com2=", "Chip=24LC64"});
        PlayerSim sim(dir.filePath("eeprom.bin"));
        QVERIFY(sim.start());
        const QString missing = dir.filePath("no-such-tty");
        const Run r =
            send(dir.path(), {"WALTZ01.TXT", "--port", "1", "--device", sim.device()}, missing, missing);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains("Sending WALTZ.CNC to " + sim.device() + "\n"), qPrintable(r.err));
        // --port 1 was given as well, yet the message must speak of the device that is really
        // used.
        QVERIFY2(!r.err.contains("port 1"), qPrintable(r.err));
        QCOMPARE(sim.finish().last(), QStringLiteral("received 9 bytes"));
    }

    // A device named by --device that cannot be used: the messages name it, never a port.
    void namedDeviceInMessages_data() {
        QTest::addColumn<QString>("device"); // in the test's folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing")
            << "no-such-tty"
            << "Device unavailable\nError number 68\nThere is no serial device %device\n";
        // This path exists but is no terminal, so it must be told apart from a missing device and
        // get a text of its own.
        QTest::newRow("a plain file") << "plain-file"
                                      << "Device unavailable\nError number 68\n%device cannot be opened: "
                                         "another program may be using it, or it is no serial device\n";
    }
    void namedDeviceInMessages() {
        QFETCH(QString, device);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), records);
        FileAccess::writeLines(dir.filePath("plain-file"), {"not a terminal"});
        const QString path = dir.filePath(device);
        // Neither a port nor a port variable is given, so any mention of a port in the output
        // would be the tool's own mistake.
        const Run r = send(dir.path(), {"WALTZ01.TXT", "--device", path});
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith("Sending WALTZ.CNC to " + path + "\n"), qPrintable(r.err));
        QVERIFY2(r.err.endsWith(QString(expected).replace("%device", path)), qPrintable(r.err));
        QVERIFY2(!r.err.contains("port"), qPrintable(r.err));
    }

    // A device this user may not open says so, and names the group whose members may. Root opens
    // every device, so the tool runs as nobody, on the simulator's terminal given to a group that
    // nobody is not in.
    void refusedDevice_data() {
        // The group the terminal is given to; when empty, the terminal keeps the group it was
        // created with.
        QTest::addColumn<QString>("group"); // empty: the terminal's own
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected"); // "%group": the device's group
        QTest::newRow("the group may open it")
            << "dialout" << 0660
            << "The device belongs to the group dialout, whose members may open it: add the user to it "
               "(sudo usermod -aG dialout $USER), then log out and in again.\n";
        QTest::newRow("only its owner may") << "" << 0600
                                            << "Only its owner may open it; not even the group %group that "
                                               "it belongs to may.\n";
    }
    // Gives the simulator's terminal the group and mode of the row, runs the tool as the user
    // nobody, and checks that the advice printed fits who may open the device. Needs root, and is
    // skipped without it or where the user or group is missing.
    void refusedDevice() {
        QFETCH(QString, group);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        if (::geteuid() != 0) QSKIP("running the tool as another user needs root");
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) QSKIP("no user nobody");
        if (!group.isEmpty() && !::getgrnam(qPrintable(group))) QSKIP("no such group here");
        // Plain numbers are copied out because getpwnam returns storage it may reuse, and because
        // the child must not look users up between fork and exec.
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        QTemporaryDir dir;
        QTemporaryDir simDir;
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), records);
        // A temporary folder is open to its owner only. Without read and search rights for others,
        // nobody could not enter it, and the tool would fail on the file instead of on the device.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(dir.filePath("WALTZ.CNC"), QFile::ReadOwner | QFile::ReadOther));
        PlayerSim sim(simDir.filePath("eeprom.bin"));
        QVERIFY(sim.start());
        const QByteArray tty = QFile::encodeName(sim.device());
        // Done while still root and after the simulator has started, since the terminal does not
        // exist before that.
        if (!group.isEmpty()) QCOMPARE(::chown(tty.constData(), 0, ::getgrnam(qPrintable(group))->gr_gid), 0);
        QCOMPARE(::chmod(tty.constData(), mode_t(mode)), 0);
        // Read back from the device instead of assumed, as the terminal's own group differs
        // between systems. It fills "%group" in the expected text.
        const QString owning = QFileInfo(sim.device()).group();
        QVERIFY(!owning.isEmpty());

        QProcess cli;
        cli.setWorkingDirectory(dir.path());
        // Runs in the child before the tool is loaded. The order matters: once the user id is
        // dropped, the process may no longer change its groups. Clearing the supplementary groups
        // takes away root's, which might include the device's group and let the open succeed. If a
        // step fails, exit code 99 fails the check for 1 below.
        cli.setChildProcessModifier([uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(99);
        });
        cli.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"),
                  {"send", "WALTZ01.TXT", "--device", sim.device()});
        QVERIFY(cli.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(cli.readAllStandardError());
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY(cli.readAllStandardOutput().isEmpty());
        const QString words = "Permission denied\nError number 70\nPermission to open " + sim.device() +
                              " was refused. " + QString(expected).replace("%group", owning);
        QVERIFY2(err.endsWith(words), qPrintable(err));
        QVERIFY2(!err.contains("Drive not ready") && !err.contains("port"), qPrintable(err));
        // Nothing reached the unit.
        QCOMPARE(sim.stop().last(), QStringLiteral("received 0 bytes"));
    }

    // A settings file whose port the window would refuse at start-up is refused here too, before the
    // port is opened, unless --port or --device makes its port unneeded. The file stays as it was and
    // nothing is left beside it.
    void settingsPortChecked_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("options");
        // The port on which the simulator must receive the theme. Port 1 also stands for the row
        // that names the device.
        QTest::addColumn<int>("simPort"); // 0: refused
        QTest::addColumn<QString>("words");
        const QByteArray port7 = "9600\tBaudrate\r\n7\tComport val + 1\r\n";
        const QString named = "names port %1 on its second line, but the port is 1 or 2. Nothing was "
                              "sent; correct the file, or give the port with --port or the device with "
                              "--device.\n";
        QTest::newRow("port 7") << port7 << QStringList{} << 0 << named.arg("7");
        QTest::newRow("port 0") << QByteArray("9600\r\n0\r\n") << QStringList{} << 0 << named.arg("0");
        // The port is rounded before it is checked, so 0.4 becomes 0 and is refused under that
        // number, while 1.6 below becomes 2 and is accepted.
        QTest::newRow("port 0.4 rounds to 0")
            << QByteArray("9600\r\n0.4\r\n") << QStringList{} << 0 << named.arg("0");
        // The message must show 99999 in full, not a value cut down to 16 bits.
        QTest::newRow("port beyond 16 bits")
            << QByteArray("9600\r\n99999\r\n") << QStringList{} << 0 << named.arg("99999");
        QTest::newRow("no port line")
            << QByteArray("9600\tBaudrate\r\n") << QStringList{} << 0
            << QStringLiteral("has no second line, which names the port (1 or 2). Nothing was sent");
        QTest::newRow("port 1.6 rounds to 2") << QByteArray("9600\r\n1.6\r\n") << QStringList{} << 2 << "";
        QTest::newRow("port 7, --port 1") << port7 << QStringList{"--port", "1"} << 1 << "";
        // "%sim" is a placeholder, since the simulator's device name is known only once it runs.
        QTest::newRow("port 7, --device") << port7 << QStringList{"--device", "%sim"} << 1 << "";
    }
    // Refused rows must send nothing and explain why; accepted rows must deliver all nine bytes.
    // Both must leave the folder exactly as it was.
    void settingsPortChecked() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, options);
        QFETCH(int, simPort);
        QFETCH(QString, words);
        QTemporaryDir dir;
        QTemporaryDir simDir;
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), records);
        FileAccess::writeBytes(dir.filePath("CantorixSettings.txt"), settings);
        // Hidden files are listed too, so a temporary or backup file left by the tool would show
        // in the comparison at the end. The simulator's image lives in a folder of its own to keep
        // it out of this list.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        PlayerSim sim(simDir.filePath("eeprom.bin"));
        QVERIFY(sim.start());
        options.replaceInStrings("%sim", sim.device());
        const QString missing = dir.filePath("no-such-tty");
        // Port 1 stands for the device too: with --device the simulator is reached only through it.
        const bool named = options.contains("--device");
        const Run r =
            send(dir.path(), QStringList{"WALTZ01.TXT"} + options,
                 simPort == 1 && !named ? sim.device() : missing, simPort == 2 ? sim.device() : missing);
        if (simPort) {
            QCOMPARE(r.status, 0);
            QCOMPARE(sim.finish().last(), QStringLiteral("received 9 bytes"));
        } else {
            QCOMPARE(r.status, 1);
            QVERIFY(r.out.isEmpty());
            const QString file = QDir::toNativeSeparators(dir.filePath("CantorixSettings.txt"));
            QVERIFY2(r.err.startsWith("cantorix-cli send: " + file + ' ' + words), qPrintable(r.err));
            QVERIFY2(!r.err.contains("/dev/ttyS"), qPrintable(r.err));
            // The whole list is compared, not just its last line, so anything else the simulator
            // reported would fail the test.
            QCOMPARE(sim.stop(), QStringList{"received 0 bytes"});
        }
        QCOMPARE(FileAccess::readBytes(dir.filePath("CantorixSettings.txt")), settings);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    // Com1 opens the device chosen in the PIC interface window, unless CANTORIX_COM1 names another.
    void sendsToChosenDevice() {
        QTemporaryDir dir;
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), records);
        PlayerSim sim(dir.filePath("eeprom.bin"));
        QVERIFY(sim.start());
        FileAccess::writeLines(dir.filePath("CantorixPorts.txt"),
                               {"Com1=" + sim.device(), "Com2=", "Chip=24LC64"});
        // No device is passed, so both port variables are empty. The tool has to treat an empty
        // variable as unset and go on to the ports file.
        const Run r = send(dir.path(), {"WALTZ01.TXT", "--port", "1"});
        QCOMPARE(r.status, 0);
        QCOMPARE(sim.finish().last(), QStringLiteral("received 9 bytes"));
    }

    // A theme larger than the chip is refused before a byte is sent, unless --force.
    void chipCapacity_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("portsChip"); // the chip in CantorixPorts.txt; empty: no file
        QTest::addColumn<bool>("sent");
        QTest::newRow("8K at its size") << 8192 << QStringList{"--chip", "8K"} << "" << true;
        QTest::newRow("8K, a byte over") << 8193 << QStringList{"--chip", "8K"} << "" << false;
        QTest::newRow("8K, a byte over, forced")
            << 8193 << QStringList{"--chip", "8K", "--force"} << "" << true;
        QTest::newRow("32K chip") << 8193 << QStringList{"--chip", "32K"} << "" << true;
        QTest::newRow("window's chip, 32K") << 8193 << QStringList{} << "24LC256" << true;
        QTest::newRow("window's chip, 8K") << 8193 << QStringList{} << "24LC64" << false;
        QTest::newRow("--chip over the window's")
            << 8193 << QStringList{"--chip", "8K"} << "24LC256" << false;
        // Without --chip and without a ports file the 8K limit applies, so 8193 bytes are one too
        // many.
        QTest::newRow("no choice yet: the small chip") << 8193 << QStringList{} << "" << false;
    }
    // Builds a theme of exactly the given size and checks that it is either stored in full or
    // refused before anything is sent.
    void chipCapacity() {
        QFETCH(int, bytes);
        QFETCH(QStringList, options);
        QFETCH(QString, portsChip);
        QFETCH(bool, sent);
        QTemporaryDir dir;
        QByteArray data;
        for (int i = 0; i < bytes; ++i)
            data.append(char(i * 7 + 3));
        QStringList lines;
        // Three bytes to a record, with a shorter last one where the size calls for it: 8193 gives
        // 2731 full records, while 8192 gives 2730 and one of two bytes.
        for (int i = 0; i < bytes; i += 3) {
            QStringList fields;
            // Two hex digits with a leading zero, so the first byte, 3, becomes H'03'.
            for (int j = i; j < i + 3 && j < bytes; ++j)
                fields.append(QStringLiteral("H'%1'").arg(uchar(data[j]), 2, 16, QLatin1Char('0')).toUpper());
            lines.append(fields.join(", "));
        }
        lines.append(QStringLiteral("#%1").arg(bytes));
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), lines);
        if (!portsChip.isEmpty())
            FileAccess::writeLines(dir.filePath("CantorixPorts.txt"),
                                   {"Com1=", "Com2=", "Chip=" + portsChip});
        PlayerSim sim(dir.filePath("eeprom.bin"));
        QVERIFY(sim.start());
        const Run r = send(dir.path(), QStringList{"WALTZ01.TXT", "--port", "1"} + options, sim.device());
        QCOMPARE(r.status, sent ? 0 : 1);
        if (sent) {
            QCOMPARE(sim.finish().last(), QStringLiteral("received %1 bytes").arg(bytes));
            return;
        }
        // The numbers can be fixed in the text because each refused row has 8193 bytes against the
        // 8K chip.
        QVERIFY2(r.err.contains(
                     QStringLiteral("cantorix-cli send: WALTZ.CNC holds 8193 bytes, but the 24LC64 (8K) "
                                    "holds 8192 bytes: 1 byte would not fit. Nothing was sent")),
                 qPrintable(r.err));
        // Not even the handshake reached the unit.
        QCOMPARE(sim.stop(), QStringList{"received 0 bytes"});
    }

    // Not on a terminal: plain lines, about one a second and the last, each with the rate and the
    // time left.
    void progressAsPlainLines() {
        QTemporaryDir dir;
        QStringList lines;
        // 200 records of three bytes make the 600 that the count line states.
        for (int i = 0; i < 200; ++i)
            lines.append("H'C8', H'44', H'55'");
        lines.append("#600");
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), lines);
        PlayerSim sim(dir.filePath("eeprom.bin"));
        QVERIFY(sim.start({"--pace"}));
        const Run r = send(dir.path(), {"WALTZ01.TXT", "--port", "1"}, sim.device());
        QCOMPARE(r.status, 0);
        // A carriage return would mean that the tool redraws its line as it does on a terminal,
        // which would garble a log file.
        QVERIFY(!r.err.contains(u'\r'));
        const QStringList progress = r.err.split(u'\n').filter(QRegularExpression("^\\d+/600 bytes"));
        // The first line, one a second, and the last.
        const QRegularExpressionMatch took =
            QRegularExpression("\\nSent 600 bytes in (\\d+):(\\d\\d)\\.\\n").match(r.err);
        QVERIFY2(took.hasMatch(), qPrintable(r.err));
        const int seconds = took.captured(1).toInt() * 60 + took.captured(2).toInt();
        // One line a second plus the first and the last makes seconds + 2, and one more allows for
        // the time being printed in whole seconds. A run shown as 0:07 may have at most 10 lines.
        QVERIFY2(progress.size() >= 2 && progress.size() <= seconds + 3, qPrintable(progress.join(" | ")));
        QVERIFY2(
            QRegularExpression("^600/600 bytes, \\d+ bytes/s, 0:00 left$").match(progress.last()).hasMatch(),
            qPrintable(progress.last()));
    }

    // On a terminal one line is redrawn in place, with a bar.
    void progressBarOnATerminal() {
        // QProcess gives its child pipes, not a terminal, so script(1) runs the tool on a
        // pseudo-terminal and passes on what appears there.
        const QString script = QStandardPaths::findExecutable("script");
        if (script.isEmpty()) QSKIP("no script(1) to run the tool on a terminal");
        QTemporaryDir dir;
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), records);
        PlayerSim sim(dir.filePath("eeprom.bin"));
        QVERIFY(sim.start());
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CANTORIX_COM1", sim.device());
        tool.setProcessEnvironment(env);
        tool.setWorkingDirectory(dir.path());
        // -e makes script return the tool's exit code, which is checked below; -q drops its own
        // messages, and the recording goes to /dev/null.
        tool.start(script,
                   {"-qec", QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli send WALTZ01.TXT --port 1"),
                    "/dev/null"});
        QVERIFY(tool.waitForFinished(30000));
        const QString seen = QString::fromLocal8Bit(tool.readAll());
        QCOMPARE(tool.exitCode(), 0);
        // The carriage return before each bar takes the cursor back to the start of the line; the
        // full and the empty bar show that both ends of the upload were drawn.
        QVERIFY2(seen.contains("\r[########################################] 9/9 bytes"), qPrintable(seen));
        QVERIFY(seen.contains("\r[........................................] 0/9 bytes"));
    }

    // Ctrl-C, or SIGTERM from whoever runs the tool: the byte on the line is answered, the port
    // closed, and the tool says how many bytes reached the unit.
    void interruptStopsAfterTheByteInFlight_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    // Interrupts a 1200-byte upload part way and checks that the count the tool prints equals what
    // the simulator stored.
    void interruptStopsAfterTheByteInFlight() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines.append("H'C8', H'44', H'55'");
        lines.append("#1200");
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), lines);
        PlayerSim sim(dir.filePath("eeprom.bin"));
        QVERIFY(sim.start({"--pace"}));
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CANTORIX_COM1", sim.device());
        tool.setProcessEnvironment(env);
        tool.setWorkingDirectory(dir.path());
        tool.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), {"send", "WALTZ01.TXT", "--port", "1"});
        QVERIFY(tool.waitForStarted());
        // waitForReadyRead watches the current read channel only, and the progress lines come on
        // standard error. On the default channel the loop below would wait in vain.
        tool.setReadChannel(QProcess::StandardError);
        // Half a second into the data.
        QString err;
        // Progress on the 1200 bytes shows that sending has begun. The loop also ends if nothing
        // arrives for five seconds, so a stuck tool cannot hang the test.
        while (!err.contains("0/1200 bytes") && tool.waitForReadyRead(5000))
            err += QString::fromLocal8Bit(tool.readAllStandardError());
        QTest::qWait(500);
        const qint64 pid = tool.processId();
        // The id is 0 once the process has ended, and kill with 0 would signal the test's own
        // process group.
        QVERIFY(tool.state() == QProcess::Running && pid > 0);
        ::kill(pid_t(pid), signal);
        QVERIFY(tool.waitForFinished(10000));
        err += QString::fromLocal8Bit(tool.readAllStandardError());
        // A normal exit shows that the tool caught the signal and closed down by itself; the
        // default action would have ended it as a crash.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 1);
        const QRegularExpressionMatch m =
            QRegularExpression(
                "Stopped after (\\d+) of 1200 bytes reached the unit: it holds a partial theme\\.")
                .match(err);
        QVERIFY2(m.hasMatch(), qPrintable(err));
        QVERIFY2(err.contains(m.captured(0) + " Run send again to send all of it.\n"), qPrintable(err));
        const int reached = m.captured(1).toInt();
        // Strictly between the ends: at 0 or 1200 the signal would not have met an upload in
        // progress.
        QVERIFY(reached > 0 && reached < 1200);
        QCOMPARE(sim.finish().last(), QStringLiteral("received %1 bytes").arg(reached));
    }

    // The folder is empty. The error must name WALTZ.CNC, the compiled file that was looked for,
    // and not the page name given on the command line.
    void missingCompiledFile() {
        QTemporaryDir dir;
        const Run r = send(dir.path(), {"WALTZ01.TXT"});
        QCOMPARE(r.status, 1);
        QVERIFY2(
            r.err.endsWith("File not found\nError number 53\nWALTZ.CNC\nFile not found at stated location\n"),
            qPrintable(r.err));
    }
};

CANTORIX_TEST(TestCliSend)
#include "test_clisend.moc"
