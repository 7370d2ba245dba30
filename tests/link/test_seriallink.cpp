/*
 * Checks the link below the upload: how a port number becomes a device name through the
 * environment, which failure a closed or busy port gives, and which unit is reached after a second
 * open. failureOf turns a thrown failure into its number so that a test can compare it. The
 * environment variables belong to the whole process, so cleanup unsets them after each test.
 */
#include "link/qtseriallink.h"
#include "shell/failure.h"
#include "support/playersim.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <QTest>

// The serial link itself, on the simulator's pseudo-terminal.
class TestSerialLink : public QObject {
    Q_OBJECT

    static int failureOf(const std::function<void()>& step) {
        // Gives 0 when the step throws nothing. Only Failure is caught, so another kind of
        // exception still ends the test.
        try {
            step();
        } catch (const Failure& f) {
            return f.number();
        }
        return 0;
    }

private slots:
    void cleanup() {
        qunsetenv("CANTORIX_COM1");
        qunsetenv("CANTORIX_COM2");
    }

    void deviceOfPort_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QString>("device");
        QTest::newRow("named") << 1 << "/dev/ttyUSB0"
                               << "/dev/ttyUSB0";
#ifdef Q_OS_WIN
        QTest::newRow("first port") << 1 << ""
                                    << "COM1";
        // The name set for port 1 has no effect on port 2, which falls back to its default.
        QTest::newRow("second port") << 2 << "/dev/ttyUSB0"
                                     << "COM2";
#else
        QTest::newRow("first port") << 1 << ""
                                    << "/dev/ttyS0";
        QTest::newRow("second port, only the first named") << 2 << "/dev/ttyUSB0"
                                                           << "/dev/ttyS1";
#endif
        // Port 0 gives an empty name even while port 1 has one.
        QTest::newRow("no port 0") << 0 << "/dev/ttyUSB0"
                                   << "";
    }
    void deviceOfPort() {
        QFETCH(int, port);
        QFETCH(QString, com1);
        QFETCH(QString, device);
        // An empty column leaves the variable unset instead of setting it to an empty string.
        if (!com1.isEmpty()) qputenv("CANTORIX_COM1", com1.toLocal8Bit());
        QCOMPARE(SerialLink::deviceOf(port), device);
    }

    void closedPortRefusesTransfers() {
        QtSerialLink link;
        ClosePort(link); // never opened: nothing happens
        QVERIFY(!link.isOpen());
        QCOMPARE(failureOf([&] { link.send("S"); }), int(Failure::DeviceIO));
        QCOMPARE(failureOf([&] { link.receive(); }), int(Failure::DeviceIO));
    }

    void busyPortIsUnavailable() {
        QTemporaryDir dir;
        PlayerSim sim(dir.filePath("eeprom.bin"));
        QVERIFY(sim.start());
        qputenv("CANTORIX_COM1", sim.device().toLocal8Bit());
        QtSerialLink first;
        OpenPort(first, 1);
        QVERIFY(first.isOpen());
        QtSerialLink second;
        // Both links name the same device. The second open has to fail as unavailable, not as an
        // I/O error, and must leave the first link working.
        QCOMPARE(failureOf([&] { OpenPort(second, 1); }), int(Failure::DeviceUnavailable));
        QVERIFY(!second.isOpen());
        // The first link still talks to the unit.
        first.send("S");
        QCOMPARE(first.receive(), QByteArray("S"));
    }

    // Opening again after another port was chosen reaches the new port, not the one still open.
    void reopenFollowsPortNumber() {
        QTemporaryDir dir;
        PlayerSim unitOne(dir.filePath("one.bin"));
        PlayerSim unitTwo(dir.filePath("two.bin"));
        QVERIFY(unitOne.start());
        // This unit answers with 2 where the plain one echoes the byte, so the reply to S tells
        // which unit was reached.
        QVERIFY(unitTwo.start({"--fault", "reply=2"}));
        qputenv("CANTORIX_COM1", unitOne.device().toLocal8Bit());
        qputenv("CANTORIX_COM2", unitTwo.device().toLocal8Bit());
        QtSerialLink link;
        OpenPort(link, 1);
        // There is no ClosePort in between: the second open itself has to let go of the first
        // device.
        OpenPort(link, 2);
        QCOMPARE(link.device(), unitTwo.device());
        link.send("S");
        QCOMPARE(link.receive(), QByteArray("2"));
    }
};

CANTORIX_TEST(TestSerialLink)
#include "test_seriallink.moc"
