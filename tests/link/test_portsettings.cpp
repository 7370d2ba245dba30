/*
 * Saves and loads the port and chip choice as a small text file and checks that a bad file is
 * never half used. Every test works on the same path in one temporary folder, and cleanup clears
 * it after each row, so no row sees the file of another. load returns the settings and reports
 * trouble through a string, which stays empty when the file is good or missing. The last test
 * checks the step after loading, where SerialLink weighs the environment, the choice and the
 * platform's port.
 */
#include "link/portsettings.h"
#include "link/seriallink.h"
#include "shell/fileaccess.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Needed so that the source column can be stored in the QVariant behind each table row.
Q_DECLARE_METATYPE(SerialLink::PortDevice::Source)

// CantorixPorts.txt: what the PIC interface window keeps of its port and chip choice.
class TestPortSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path() const { return dir.filePath(PortSettings::FileName); }
    // Writes the bytes as they are, without PortSettings::save, so a test controls line ends and
    // damage. A QVERIFY that fails here leaves only this helper, but the test function is still
    // marked as failed.
    void writeBytes(const QByteArray& bytes) {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    // QTest calls this after each row, also when the row failed.
    void cleanup() {
        QFile::remove(path());
        // unreadableFileIsSetAside leaves a directory under the file's name, which QFile::remove
        // does not delete. In the other tests this call has nothing to remove.
        QDir(dir.path()).rmdir(PortSettings::FileName);
        qunsetenv("CANTORIX_COM1");
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QString>("com2");
        QTest::addColumn<bool>("large");
        QTest::newRow("platform ports, small chip") << ""
                                                    << "" << false;
        QTest::newRow("adapter on Com1") << "/dev/ttyUSB0"
                                         << "" << true;
        // The device path holds a blank, which must come back unchanged.
        QTest::newRow("both, by id with blanks") << "/dev/serial/by-id/usb-FTDI FT232R-if00-port0"
                                                 << "COM7" << false;
    }
    void roundTrip() {
        QFETCH(QString, com1);
        QFETCH(QString, com2);
        QFETCH(bool, large);
        PortSettings written;
        written.chosen = {com1, com2};
        written.chip = large ? EepromChip::C24LC256 : EepromChip::C24LC64;
        written.save(path());
        // Filled beforehand, so the check below proves that load empties the string on success and
        // does not merely leave it alone.
        QString problem = QStringLiteral("not set");
        QCOMPARE(PortSettings::load(path(), &problem), written);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // One line each, CR LF ends like every file of the program.
    void fileLayout() {
        PortSettings s;
        // Index 0 is Com1 and index 1 is Com2. The port left unset still gets its line, with
        // nothing after the equals sign.
        s.chosen[0] = QStringLiteral("/dev/ttyUSB0");
        s.chip = EepromChip::C24LC256;
        s.save(path());
        QCOMPARE(FileAccess::readBytes(path()), QByteArray("Com1=/dev/ttyUSB0\r\nCom2=\r\nChip=24LC256\r\n"));
    }

    // Written by hand: letter case of the names, LF ends, sizes for the chip, empty lines.
    void handEditedFileIsRead() {
        // The Chip line stands before Com2 here, so the order of the lines must not matter.
        writeBytes("com1=/dev/ttyACM0\n\nCHIP=32k\nCom2=/dev/ttyUSB1\n");
        QString problem;
        const PortSettings s = PortSettings::load(path(), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(s.chosen[0], QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(s.chosen[1], QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(s.chip, EepromChip::C24LC256);
    }

    void missingFileGivesDefaultsQuietly() {
        QString problem = QStringLiteral("not set");
        // A missing file is the normal state before the first choice, so it gives the defaults
        // without a message.
        QCOMPARE(PortSettings::load(path(), &problem), PortSettings{});
        QVERIFY(problem.isEmpty());
        QCOMPARE(PortSettings{}.chip, EepromChip::C24LC64);
    }

    // Whatever is wrong, the whole file is set aside: a half-used choice could send to a port the
    // user never chose.
    void damagedFileIsSetAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        // A valid remainder, so that the flaw in front of it is the only one load can report.
        const QByteArray tail = "Com2=\r\nChip=24LC64\r\n";
        QTest::newRow("no equals sign")
            << ("Com1 /dev/ttyUSB0\r\n" + tail) << "line 1, \"Com1 /dev/ttyUSB0\", holds no setting";
        QTest::newRow("unknown setting") << ("Com1=/dev/ttyUSB0\r\nBaud=9600\r\n" + tail)
                                         << "line 2, \"Baud=9600\", names no setting of this file";
        // A repeated setting is an error; neither the first nor the second value wins.
        QTest::newRow("Com1 twice") << ("Com1=/dev/ttyUSB0\r\nCom1=/dev/ttyUSB1\r\n" + tail)
                                    << "line 2, \"Com1=/dev/ttyUSB1\", sets Com1 a second time";
        QTest::newRow("unknown chip") << QByteArray("Com1=\r\nCom2=\r\nChip=24LC128\r\n")
                                      << "line 3, \"Chip=24LC128\", names no chip the unit takes";
        QTest::newRow("no chip line") << QByteArray("Com1=\r\nCom2=\r\n") << "it has no Chip line";
        // All three lines are missing here, and the first of them, Com1, is the one named.
        QTest::newRow("empty") << QByteArray() << "it has no Com1 line";
        // The message shows a question mark in place of the control character, so the report
        // itself stays printable. The hex escape ends before the U, which is no hex digit.
        QTest::newRow("control character")
            << ("Com1=/dev/tty\x01USB0\r\n" + tail)
            << "line 1, \"Com1=/dev/tty?USB0\", holds a character that no device name has";
        // Size is what gets reported here, not the content of a line, so a large foreign file does
        // not end up quoted in the message.
        QTest::newRow("binary, large")
            << QByteArray(20000, '\xA5') << "it is larger than a port choice can be";
    }
    void damagedFileIsSetAside() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        writeBytes(bytes);
        QString found;
        // The result must equal the defaults in full, even in rows where the Com1 line was good.
        QCOMPARE(PortSettings::load(path(), &found), PortSettings{});
        QVERIFY2(found.contains(problem), qPrintable(found));
        // damagedText puts the file name before the problem and the fallback after it, so what
        // load reports must read as the middle of a sentence.
        const QString told = PortSettings::damagedText(found);
        QVERIFY(told.startsWith(QStringLiteral("CantorixPorts.txt is damaged and was not used: ") + found));
        QVERIFY(told.endsWith(QStringLiteral("the chip is the 24LC64 (8K) until a choice is made again.")));
    }

    void unreadableFileIsSetAside() {
        // A directory in place of the file exists but cannot be read as one. Unlike removed read
        // permission, this also works when the tests run as root.
        QVERIFY(QDir(dir.path()).mkdir(PortSettings::FileName));
        QString found;
        QCOMPARE(PortSettings::load(path(), &found), PortSettings{});
        QVERIFY2(found.startsWith(QStringLiteral("it cannot be read")), qPrintable(found));
    }

    // The environment wins over the choice, the choice over the platform's port.
    void deviceOfPort_data() {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("device");
        QTest::addColumn<SerialLink::PortDevice::Source>("source");
        using S = SerialLink::PortDevice::Source;
        QTest::newRow("chosen") << ""
                                << "/dev/ttyUSB0"
                                << "/dev/ttyUSB0" << S::Chosen;
        QTest::newRow("environment wins") << "/dev/pts/9"
                                          << "/dev/ttyUSB0"
                                          << "/dev/pts/9" << S::Environment;
        // The expected device is asked from SerialLink itself, so the row holds on any platform.
        QTest::newRow("platform") << ""
                                  << "" << SerialLink::platformDevice(1) << S::Platform;
    }
    void deviceOfPort() {
        QFETCH(QString, environment);
        QFETCH(QString, chosen);
        QFETCH(QString, device);
        QFETCH(SerialLink::PortDevice::Source, source);
        // The variable is set only for rows that need it, and cleanup removes it again before the
        // next row.
        if (!environment.isEmpty()) qputenv("CANTORIX_COM1", environment.toLocal8Bit());
        // The choice is passed in directly, so no ports file is needed. Ports count from 1 here,
        // and port 1 goes with CANTORIX_COM1.
        const SerialLink::PortDevice d = SerialLink::resolve(1, chosen);
        QCOMPARE(d.device, device);
        QCOMPARE(d.source, source);
    }
};

CANTORIX_TEST(TestPortSettings)
#include "test_portsettings.moc"
