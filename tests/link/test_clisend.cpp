#include "support/playersim.h"
#include "testmain.h"

#include "shell/fileaccess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// cantorix-cli send: the same upload from the terminal, against the simulator.
class TestCliSend : public QObject {
    Q_OBJECT

    struct Run {
        int status;
        QString out;
        QString err;
    };

    Run send(const QString& folder, const QStringList& args, const QString& com1 = {},
             const QString& com2 = {}) {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CANTORIX_COM1"), com1);
        env.insert(QStringLiteral("CANTORIX_COM2"), com2);
        cli.setProcessEnvironment(env);
        cli.setWorkingDirectory(folder);
        cli.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"),
                  QStringList{QStringLiteral("send")} + args);
        if (!cli.waitForFinished(30000)) return {-1, {}, {}};
        return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
                QString::fromLocal8Bit(cli.readAllStandardOutput()),
                QString::fromLocal8Bit(cli.readAllStandardError())};
    }

    const QStringList records = {"*WALTZ01.TXT", "H'C8', H'44', H'55'", "H'C7', H'34', H'34'",
                                 "H'C7', H'34', H'34'", "#9"};

private slots:
    // The port comes from --port, else from the settings file's second line.
    void sendsThemeOfPage_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("simPort");
        QTest::newRow("--port 1") << QStringList{} << QStringList{"--port", "1"} << 1;
        QTest::newRow("settings port 1")
            << QStringList{"9600\tBaudrate", "1\tComport val + 1"} << QStringList{} << 1;
        QTest::newRow("no settings: port 2") << QStringList{} << QStringList{} << 2;
        QTest::newRow("--port over settings")
            << QStringList{"9600\tBaudrate", "1\tComport val + 1"} << QStringList{"--port", "2"} << 2;
    }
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
        const Run r = send(dir.path(), QStringList{"waltz01.txt"} + options,
                           simPort == 1 ? sim.device() : missing, simPort == 2 ? sim.device() : missing);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral(" Data Sent \n"));
        QVERIFY(r.err.contains("File size 9 bytes"));
        QVERIFY(r.err.contains("9/9"));
        QCOMPARE(sim.finish().last(), QStringLiteral("received 9 bytes"));
        QCOMPARE(sim.image(), QByteArray::fromHex("C84455C73434C73434") + QByteArray(8192 - 9, char(0xFF)));
    }

    void failureTexts_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("silent unit") << "silent"
                                     << "An error occured - \nTimeout exceeded\n"
                                        "Are you sure the unit is plugged in and switched on?\n";
        QTest::newRow("wrong reply") << "reply=X"
                                     << "An error occured - \n"
                                        "Are you sure the unit is plugged in and switched on?X\n";
        QTest::newRow("no port") << ""
                                 << "Device unavailable\nError number 68\nDrive not ready\n";
    }
    void failureTexts() {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        FileAccess::writeLines(dir.filePath("WALTZ.CNC"), records);
        PlayerSim sim(dir.filePath("eeprom.bin"));
        if (!fault.isEmpty()) QVERIFY(sim.start({"--fault", fault}));
        const Run r = send(dir.path(), {"WALTZ01.TXT", "--port", "1"},
                           fault.isEmpty() ? dir.filePath("no-such-tty") : sim.device());
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.endsWith(expected), qPrintable(r.err));
    }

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
