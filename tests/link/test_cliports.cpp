/*
 * Runs the real cantorix-cli with its ports command in a temporary folder and checks what it
 * prints. The helper controls the two things that decide a device, the environment variables and
 * the folder's CantorixPorts.txt, and returns the exit code, the output lines and the error text.
 * The output is a list of ports that depends on the machine, followed by three lines for Com1,
 * Com2 and the chip, so the tests count those three from the end.
 */
#include "link/serialportlist.h"
#include "shell/fileaccess.h"
#include "testmain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// cantorix-cli ports: what the platform lists, and which device each Com port opens and why.
class TestCliPorts : public QObject {
    Q_OBJECT

    struct Run {
        // -1 marks a run that did not finish within the time limit.
        int status;
        QStringList out;
        QString err;
    };
    Run ports(const QString& folder, const QString& com1 = {}) {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables are removed first, so that a setting in the tester's own shell cannot
        // outrank the file or the platform's ports.
        env.remove(QStringLiteral("CANTORIX_COM1"));
        env.remove(QStringLiteral("CANTORIX_COM2"));
        if (!com1.isEmpty()) env.insert(QStringLiteral("CANTORIX_COM1"), com1);
        cli.setProcessEnvironment(env);
        // The working folder is where the tool looks for CantorixPorts.txt, so each test gets a
        // folder of its own.
        cli.setWorkingDirectory(folder);
        cli.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), {QStringLiteral("ports")});
        if (!cli.waitForFinished(30000)) return {-1, {}, {}};
        // Skipping empty parts drops the empty string after the final line end, so the last entry
        // is the Chip line itself.
        return {cli.exitCode(),
                QString::fromLocal8Bit(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                QString::fromLocal8Bit(cli.readAllStandardError())};
    }

private slots:
    void comDevices_data() {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("nothing chosen")
            << QStringList{} << ""
            << QStringList{"Com1: /dev/ttyS0 (the platform's first port)",
                           "Com2: /dev/ttyS1 (the platform's second port)", "Chip: 24LC64 (8K)"};
        QTest::newRow("chosen in the window")
            << QStringList{"Com1=/dev/ttyUSB0", "Com2=/dev/ttyACM0", "Chip=24LC256"} << ""
            << QStringList{"Com1: /dev/ttyUSB0 (chosen in CantorixPorts.txt)",
                           "Com2: /dev/ttyACM0 (chosen in CantorixPorts.txt)", "Chip: 24LC256 (32K)"};
        // The variable replaces only Com1. Com2 is empty in the file, which means no choice, and
        // so falls back to the platform's port.
        QTest::newRow("the environment wins")
            << QStringList{"Com1=/dev/ttyUSB0", "Com2=", "Chip=24LC64"} << "/dev/pts/7"
            << QStringList{"Com1: /dev/pts/7 (CANTORIX_COM1)",
                           "Com2: /dev/ttyS1 (the platform's second port)", "Chip: 24LC64 (8K)"};
    }
    void comDevices() {
#ifdef Q_OS_WIN
        QSKIP("the platform's ports are named otherwise");
#endif
        QFETCH(QStringList, file);
        QFETCH(QString, com1);
        QFETCH(QStringList, tail);
        QTemporaryDir dir;
        // An empty list means no file at all, which is a different case from an empty file.
        if (!file.isEmpty()) FileAccess::writeLines(dir.filePath("CantorixPorts.txt"), file);
        const Run r = ports(dir.path(), com1);
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        QCOMPARE(r.out.mid(r.out.size() - 3), tail);
    }

    // Every port Qt sees is listed with its device, description, maker and serial number.
    void listsEveryPort() {
        QTemporaryDir dir;
        const Run r = ports(dir.path());
        QCOMPARE(r.status, 0);
        // The expected list is read in this process after the tool has run, so the two agree only
        // while no port comes or goes in between.
        const QList<SerialPortEntry> listed = SerialPortList::available();
        if (listed.isEmpty()) {
            QCOMPARE(r.out.first(), QStringLiteral("Serial ports: none found"));
            return;
        }
        QCOMPARE(r.out.first(), QStringLiteral("Serial ports:"));
        // One heading, one line per port and the three closing lines: two ports make six lines.
        QCOMPARE(r.out.size(), 1 + listed.size() + 3);
        for (qsizetype i = 0; i < listed.size(); ++i) {
            // Columns are parted by at least two blanks, so single blanks inside a description
            // survive the split. An odd run of padding leaves one blank in front of the next
            // field, which is why the fields are trimmed below.
            const QStringList fields = r.out[1 + i].split(QStringLiteral("  "), Qt::SkipEmptyParts);
            const SerialPortEntry& p = listed[i];
            // An empty value is printed as a dash. Left blank it would vanish in the split and
            // move the later fields one place forward.
            auto shown = [](const QString& t) { return t.isEmpty() ? QStringLiteral("-") : t; };
            QCOMPARE(fields.value(0).trimmed(), p.location);
            QCOMPARE(fields.value(1).trimmed(), shown(p.description));
            QCOMPARE(fields.value(2).trimmed(), shown(p.manufacturer));
            QCOMPARE(fields.value(3).trimmed(), shown(p.serialNumber));
        }
    }

    void damagedFileIsReportedAndIgnored() {
        QTemporaryDir dir;
        // The first line is well formed and only the second is bad, yet the checks below expect
        // the first to be dropped as well.
        FileAccess::writeLines(dir.filePath("CantorixPorts.txt"), {"Com1=/dev/ttyUSB0", "Speed=fast"});
        const Run r = ports(dir.path());
        QCOMPARE(r.status, 0);
        QVERIFY2(
            r.err.startsWith("cantorix-cli ports: CantorixPorts.txt is damaged and was not used: line 2, "
                             "\"Speed=fast\", names no setting of this file."),
            qPrintable(r.err));
        QCOMPARE(r.out.last(), QStringLiteral("Chip: 24LC64 (8K)"));
        // Com1 stands third from the end. It shows the platform's port and not /dev/ttyUSB0, so
        // nothing of the damaged file was used.
        QVERIFY(r.out[r.out.size() - 3].endsWith("(the platform's first port)"));
    }
};

CANTORIX_TEST(TestCliPorts)
#include "test_cliports.moc"
