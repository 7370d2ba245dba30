/*
 * Tests how the delay a USB serial adapter adds to replies is detected, lowered and reported. The
 * low-latency request runs against a scripted pair of get and set calls, and the timer code
 * against sysfs entries in a fixture folder, so neither needs an adapter. One test opens a real
 * port on a pseudo-terminal run by the simulator, to show that a refused request leaves the link
 * usable. The tuning tests join both halves: request, timer lookup, write and report.
 */
#include "link/adapterlatency.h"
#include "link/qtseriallink.h"
#include "support/playersim.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {

// An adapter's sysfs entries as the kernel shows them: ttyUSB0 an FTDI chip as it comes (16 ms),
// ttyUSB1 one already lowered, ttyUSB2 a timer that is no number, ttyUSB3 a chip without a timer.
const QString Fixture = QStringLiteral(CANTORIX_TEST_DATA "/sysfs");

// The two requests, answered from a script and recorded.
struct FakeIoctl {
    int flags = 0;
    int getError = 0;
    int setError = 0;
    // Holds the flags of each set call in order, refused ones included, so an empty list means
    // that nothing was written.
    QList<int> setFlags;

    // Both lambdas capture this, so the FakeIoctl must outlive the returned calls. They ignore the
    // descriptor, which is why the tests can pass numbers such as 3 or 7 without opening anything.
    AdapterLatency::SerialIoctl calls() {
        AdapterLatency::SerialIoctl io;
        io.get = [this](int, AdapterLatency::SerialStruct& s) {
            s.flags = flags;
            s.baud_base = 24000000;
            return getError;
        };
        io.set = [this](int, const AdapterLatency::SerialStruct& s) {
            setFlags.append(s.flags);
            return setError;
        };
        return io;
    }
};

// Copies the fixture where it may be written.
QString writableSysfs(const QTemporaryDir& dir) {
    const QString root = dir.filePath(QStringLiteral("sys"));
    const QString from = Fixture + QStringLiteral("/bus/usb-serial/devices/ttyUSB0");
    const QString to = root + QStringLiteral("/bus/usb-serial/devices/ttyUSB0");
    // QFile::copy creates no folders, so the path has to exist first.
    QDir().mkpath(to);
    QFile::copy(from + QStringLiteral("/latency_timer"), to + QStringLiteral("/latency_timer"));
    // The copy takes over the permissions of its source, so a read-only fixture would give a timer
    // file that cannot be written.
    QFile(to + QStringLiteral("/latency_timer")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return root;
}

} // namespace

// The class has no fields. What could leak from one test to the next is the environment variable,
// which cleanup removes after every row, failed ones too.
class TestAdapterLatency : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("CANTORIX_COM1"); }

    // The flag is added to what the driver has; nothing is written when it is there already.
    void lowLatencyFlagAdded_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<QList<int>>("written");
        const int low = AdapterLatency::LowLatencyFlag;
        QTest::newRow("no flags") << 0 << QList<int>{low};
        QTest::newRow("other flags kept") << 0x10000040 << QList<int>{0x10000040 | low};
        // The flag is already among the flags read, so the expected list is empty: success without
        // a set call.
        QTest::newRow("already low latency") << (low | 0x40) << QList<int>{};
    }
    void lowLatencyFlagAdded() {
        QFETCH(int, before);
        QFETCH(QList<int>, written);
        FakeIoctl io;
        io.flags = before;
        QCOMPARE(AdapterLatency::requestLowLatency(3, io.calls()), 0);
        QCOMPARE(io.setFlags, written);
    }

    void refusedRequestIsReported_data() {
        QTest::addColumn<int>("getError");
        QTest::addColumn<int>("setError");
        QTest::addColumn<int>("sets");
        // A failed get ends the request before any set, since there are no flags to add to. In the
        // next row the get succeeds, so one set is recorded and its EPERM is the result.
        QTest::newRow("no serial driver behind it") << ENOTTY << 0 << 0;
        QTest::newRow("driver refuses the flag") << 0 << EPERM << 1;
    }
    void refusedRequestIsReported() {
        QFETCH(int, getError);
        QFETCH(int, setError);
        QFETCH(int, sets);
        FakeIoctl io;
        io.getError = getError;
        io.setError = setError;
        QCOMPARE(AdapterLatency::requestLowLatency(3, io.calls()), getError ? getError : setError);
        QCOMPARE(io.setFlags.size(), sets);
    }

    // The kernel's own request on a pseudo-terminal: refused, and the port works all the same.
    void pseudoTerminalRefusesAndStillWorks() {
        QTemporaryDir dir;
        // Locals are destroyed in reverse order: the link goes before the simulator it talks to,
        // and the simulator before the folder with its file.
        PlayerSim sim(dir.filePath(QStringLiteral("eeprom.bin")));
        QVERIFY(sim.start());
        qputenv("CANTORIX_COM1", sim.device().toLocal8Bit());
        QtSerialLink link;
        QList<AdapterLatency::Report> opened;
        // The variable and the hook must both be in place before OpenPort, which looks up the
        // device and delivers the report.
        link.setOpenedHook([&](const AdapterLatency::Report& r) { opened.append(r); });
        OpenPort(link, 1);
        // A failed QCOMPARE returns from the test, so this also guards the opened[0] accesses
        // below.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].device, sim.device());
#ifdef Q_OS_LINUX
        QVERIFY(opened[0].lowLatencyAsked);
        QVERIFY(opened[0].lowLatencyError != 0);
#endif
        QVERIFY(opened[0].adapter.isEmpty());
        QVERIFY(!opened[0].slow());
        link.send("S");
        QCOMPARE(link.receive(), QByteArray("S"));
    }

    void timerRead_data() {
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<int>("ms");
        QTest::newRow("as it comes") << "ttyUSB0" << 16;
        QTest::newRow("lowered") << "ttyUSB1" << 1;
        // -1 covers both an unreadable number and a missing timer file, so a caller cannot take
        // either for a delay of 0 ms.
        QTest::newRow("no number") << "ttyUSB2" << -1;
        QTest::newRow("no timer") << "ttyUSB3" << -1;
    }
    void timerRead() {
        QFETCH(QString, adapter);
        QFETCH(int, ms);
        QCOMPARE(AdapterLatency::readTimer(AdapterLatency::timerPath(Fixture, adapter)), ms);
    }

    // The entry of a device by its own name, or by the device a link such as /dev/serial/by-id/...
    // points to.
    void adapterOfDevice() {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("dev"));
        // Opening for writing creates an empty file, which gives the link an existing target to
        // resolve to; the entry is then found by the target's name, ttyUSB1.
        QFile(dir.filePath(QStringLiteral("dev/ttyUSB1"))).open(QIODevice::WriteOnly);
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("dev/ttyUSB1")),
                            dir.filePath(QStringLiteral("usb-FTDI_FT232R_A50285BI-if00-port0"))));
        QCOMPARE(AdapterLatency::adapterOf(QStringLiteral("/dev/ttyUSB0"), Fixture),
                 QStringLiteral("ttyUSB0"));
        QCOMPARE(AdapterLatency::adapterOf(
                     dir.filePath(QStringLiteral("usb-FTDI_FT232R_A50285BI-if00-port0")), Fixture),
                 QStringLiteral("ttyUSB1"));
        // Neither name has an entry in the fixture, and the result is an empty string.
        QCOMPARE(AdapterLatency::adapterOf(QStringLiteral("/dev/ttyACM0"), Fixture), QString());
        QCOMPARE(AdapterLatency::adapterOf(QStringLiteral("/dev/pts/3"), Fixture), QString());
    }

    // A slow timer is lowered where the program may write it; where it may not, or the driver keeps
    // its value, the report says so with the command that lowers it.
    void slowTimer_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("lowered");
        QTest::newRow("written") << "file" << true;
        QTest::newRow("not allowed") << "refuse" << false;
        // The writer claims success but leaves the file alone. Expecting false here means the
        // result must come from reading the timer again, not from the writer's return value.
        QTest::newRow("written, driver keeps 16") << "ignore" << false;
    }
    void slowTimer() {
        QFETCH(QString, writer);
        QFETCH(bool, lowered);
        QTemporaryDir dir;
        // The "file" row really changes the timer from 16 to 1, so each row works on its own copy
        // and the fixture keeps its 16.
        const QString root = writableSysfs(dir);
        const QString timer = AdapterLatency::timerPath(root, QStringLiteral("ttyUSB0"));
        QStringList writes;
        const AdapterLatency::TimerWriter write = [&](const QString& path, int ms) {
            // Recorded before the outcome is chosen, so every row can check that there was exactly
            // one attempt, with the value 1.
            writes.append(QStringLiteral("%1=%2").arg(path).arg(ms));
            if (writer == u"file") return AdapterLatency::writeTimer(path, ms);
            return writer == u"ignore";
        };
        FakeIoctl io;
        const AdapterLatency::Report r =
            AdapterLatency::tune(7, QStringLiteral("/dev/ttyUSB0"), root, io.calls(), write);
        QCOMPARE(writes, QStringList{timer + QStringLiteral("=1")});
        QCOMPARE(r.adapter, QStringLiteral("ttyUSB0"));
        QCOMPARE(r.timerPath, timer);
        QCOMPARE(r.timerLowered, lowered);
        QCOMPARE(r.slow(), !lowered);
        QCOMPARE(r.timerMs, lowered ? 1 : 16);
        QCOMPARE(AdapterLatency::readTimer(timer), lowered ? 1 : 16);
        if (lowered) return;
        const QString notice = AdapterLatency::notice(r);
        // The command must stand between blank lines with CRLF endings, and name the very path
        // that was tried.
        QVERIFY2(notice.contains(QStringLiteral("\r\n\r\necho 1 | sudo tee ") + timer +
                                 QStringLiteral("\r\n\r\n")),
                 qPrintable(notice));
        QVERIFY(
            notice.startsWith(QStringLiteral("The USB serial adapter ttyUSB0 holds every reply of the unit "
                                             "for 16 ms")));
        QVERIFY(notice.contains(QStringLiteral("about 2 min 11 s to send instead of 17 s")));
    }

    // A timer at 2 ms or below is left alone.
    void fastTimerUntouched() {
        int writes = 0;
        // Returns true on every call, so an unwanted write would show only in the counter. Nothing
        // reaches the disk, so the shared fixture can be used directly.
        const AdapterLatency::TimerWriter write = [&](const QString&, int) { return ++writes > 0; };
        FakeIoctl io;
        const AdapterLatency::Report r =
            AdapterLatency::tune(7, QStringLiteral("/dev/ttyUSB1"), Fixture, io.calls(), write);
        QCOMPARE(r.timerMs, 1);
        QVERIFY(!r.slow());
        QCOMPARE(writes, 0);
    }
};

CANTORIX_TEST(TestAdapterLatency)
#include "test_adapterlatency.moc"
