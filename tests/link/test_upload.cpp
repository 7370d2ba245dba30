#include "link/qtseriallink.h"
#include "link/upload.h"
#include "support/playersim.h"
#include "simulatedupload.h"
#include "testmain.h"
#include "support/uploadrig.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString Question = QStringLiteral("Are you sure the unit is plugged in and switched on?");

// The worked example of the compiled format: three record lines and the count.
const QStringList ThreeRecords = {QStringLiteral("H'C8', H'44', H'55'"),
                                  QStringLiteral("H'C7', H'34', H'34'"),
                                  QStringLiteral("H'C7', H'34', H'34'"), QStringLiteral("#9")};
const QByteArray ThreeRecordBytes = QByteArray::fromHex("C84455C73434C73434");

} // namespace

class TestUpload : public SimulatedUpload {
    Q_OBJECT

    QString cnc(const QStringList& lines) {
        const QString path = dir->filePath(QStringLiteral("WALTZ.CNC"));
        FileAccess::writeLines(path, lines);
        return path;
    }
    // Starts a simulator and points port 1 at it.
    bool startSim(const QStringList& options = {}) {
        sim = std::make_unique<PlayerSim>(dir->filePath(QStringLiteral("eeprom.bin")));
        if (!sim->start(options)) return false;
        qputenv("CANTORIX_COM1", sim->device().toLocal8Bit());
        return true;
    }
    QByteArray erasedImage(const QByteArray& data, int size = 32768) {
        return data + QByteArray(size - data.size(), char(0xFF));
    }

private slots:
    void init() { QVERIFY(setUp()); }
    void cleanup() { tearDown(); }

    void threeRecords() {
        QVERIFY(startSim());
        QCOMPARE(upload->run(cnc(ThreeRecords)), Upload::Result::Sent);
        const QStringList out = sim->finish();
        QCOMPARE(out, (QStringList{"expecting 9 bytes", "received 9 bytes"}));
        QCOMPARE(sim->image(), erasedImage(ThreeRecordBytes));
        QCOMPARE(record.maximum, 9);
        QCOMPARE(record.progress, (QList<int>{0, 3, 6, 9}));
        QCOMPARE(record.fileSize, QStringLiteral("File size 9 bytes"));
        QVERIFY(record.listShown);
        QCOMPARE(record.traces.size(), 9);
        // The simulator answers each byte with itself.
        QCOMPARE(record.traces.first(), QStringLiteral("200 \u00C8 \u00C8 200"));
        QCOMPARE(record.traces.at(1), QStringLiteral("68 D D 68"));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(failures->shown.isEmpty());
        QVERIFY(!link->isOpen());
    }

    void threeHundredBytes() {
        const QByteArray data = countingBytes(300);
        QVERIFY(startSim({"--size", "8K"}));
        QCOMPARE(upload->run(cnc(cncLines(data))), Upload::Result::Sent);
        // 300 = 1 x 256 + 44: the simulator only reaches this count from the bytes 1 and 44.
        QCOMPARE(sim->finish(), (QStringList{"expecting 300 bytes", "received 300 bytes"}));
        QCOMPARE(sim->image(), erasedImage(data, 8192));
        QCOMPARE(record.progress.size(), 101);
        QCOMPARE(record.progress.last(), 300);
    }

    // More record lines than the old 3000-slot table held.
    void longTheme() {
        const QByteArray data = countingBytes(3 * 3100);
        QVERIFY(startSim());
        QCOMPARE(upload->run(cnc(cncLines(data))), Upload::Result::Sent);
        QCOMPARE(sim->finish().last(), QStringLiteral("received 9300 bytes"));
        QCOMPARE(sim->image(), erasedImage(data));
    }

    void commentLinesAnywhere() {
        QVERIFY(startSim());
        const QStringList lines = {"*WALTZ01.TXT",  ThreeRecords[0],   "*WALTZ02.TXT",
                                   ThreeRecords[1], ThreeRecords[2],   "*",
                                   ThreeRecords[3], "*after the count"};
        QCOMPARE(upload->run(cnc(lines)), Upload::Result::Sent);
        QCOMPARE(sim->finish().last(), QStringLiteral("received 9 bytes"));
        QCOMPARE(sim->image(), erasedImage(ThreeRecordBytes));
        QCOMPARE(record.progress, (QList<int>{0, 3, 6, 9}));
    }

    void silentUnit() {
        QVERIFY(startSim({"--fault", "silent"}));
        QCOMPARE(upload->run(cnc(ThreeRecords)), Upload::Result::HandshakeFailed);
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].text,
                 QStringLiteral("An error occured - \r\nTimeout exceeded\r\n") + Question);
        QCOMPARE(dialogs->shown[0].icon, Dialogs::Icon::Information);
        QCOMPARE(dialogs->shown[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(dialogs->beeps, 1);
        QVERIFY(failures->shown.isEmpty());
        QVERIFY(!record.listShown);
        QVERIFY(!link->isOpen());
    }

    void wrongHandshakeReply_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reply");
        QTest::newRow("X") << "reply=X"
                           << "X";
        QTest::newRow("lower-case s") << "lowercase"
                                      << "s";
    }
    void wrongHandshakeReply() {
        QFETCH(QString, fault);
        QFETCH(QString, reply);
        QVERIFY(startSim({"--fault", fault}));
        const QString path = cnc(ThreeRecords);
        // Twice on the same unit: each message holds only its own texts.
        QCOMPARE(upload->run(path), Upload::Result::HandshakeFailed);
        QCOMPARE(upload->run(path), Upload::Result::HandshakeFailed);
        const QString expected = QStringLiteral("An error occured - \r\n") + Question + reply;
        QCOMPARE(dialogs->shown.size(), 2);
        QCOMPARE(dialogs->shown[0].text, expected);
        QCOMPARE(dialogs->shown[1].text, expected);
        QCOMPARE(dialogs->beeps, 2);
        QVERIFY(record.traces.isEmpty());
    }

    void stopPartWay() {
        const QByteArray data = countingBytes(300);
        QVERIFY(startSim());
        // What a click on Stop Send does while the upload lets the window handle its events.
        connect(upload.get(), &Upload::traced, this, [&] {
            if (record.traces.size() == 10) {
                ClosePort(*link);
                upload->requestStop();
            }
        });
        QCOMPARE(upload->run(cnc(cncLines(data))), Upload::Result::Stopped);
        QCOMPARE(record.traces.size(), 10);
        QCOMPARE(sim->finish().last(), QStringLiteral("received 10 bytes"));
        QCOMPARE(sim->image().left(11), data.left(10) + char(0xFF));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(failures->shown.isEmpty());
    }

    void unitHangsUpPartWay_data() {
        QTest::addColumn<int>("after");
        QTest::newRow("right after the handshake") << 0;
        QTest::newRow("after 20 bytes") << 20;
    }
    void unitHangsUpPartWay() {
        QFETCH(int, after);
        const QByteArray data = countingBytes(300);
        QVERIFY(startSim({"--fault", QStringLiteral("hangup=%1").arg(after)}));
        QCOMPARE(upload->run(cnc(cncLines(data))), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, int(Failure::DeviceIO));
        // The last reply may be lost in the hang-up.
        QVERIFY(record.traces.size() == after || record.traces.size() == qMax(0, after - 1));
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(sim->finish().last(), QStringLiteral("received %1 bytes").arg(after));
    }

    void portThatDoesNotExist() {
        qputenv("CANTORIX_COM1", dir->filePath(QStringLiteral("no-such-tty")).toLocal8Bit());
        QCOMPARE(upload->run(cnc(ThreeRecords)), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, int(Failure::DeviceUnavailable));
        // The upload sets no context of its own for the port.
        QCOMPARE(failures->shown[0].context, QString());
        QCOMPARE(record.fileSize, QStringLiteral("File size 9 bytes"));
        QVERIFY(dialogs->shown.isEmpty());
    }

    void missingFile() {
        const QString path = dir->filePath(QStringLiteral("WALTZ.CNC"));
        QCOMPARE(upload->run(path), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, int(Failure::FileNotFound));
        QCOMPARE(failures->shown[0].context, path);
        QVERIFY(record.progress.isEmpty());
    }

    // A file whose count cannot be sent as it stands is refused before the port is touched: the
    // port names a device that does not exist, so reaching it would report 68 instead.
    void unusableCountRefused_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("number");
        const QStringList records = ThreeRecords.mid(0, 3);
        QTest::newRow("count above data") << (records + QStringList{"#12"}) << 380;
        QTest::newRow("count below data") << (records + QStringList{"#6"}) << 380;
        QTest::newRow("zero") << QStringList{"#0"} << 380;
        QTest::newRow("no number") << (records + QStringList{"#nine"}) << 380;
        QTest::newRow("no count line") << records << 380;
        QTest::newRow("only comments") << QStringList{"*WALTZ01.TXT"} << 380;
        QTest::newRow("fraction") << (records + QStringList{"#9.5"}) << 380;
        QTest::newRow("beyond two bytes") << (records + QStringList{"#65536"}) << 6;
    }
    void unusableCountRefused() {
        QFETCH(QStringList, lines);
        QFETCH(int, number);
        qputenv("CANTORIX_COM1", dir->filePath(QStringLiteral("no-such-tty")).toLocal8Bit());
        const QString path = cnc(lines);
        QCOMPARE(upload->run(path), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, number);
        QCOMPARE(failures->shown[0].context, path);
        QVERIFY(record.traces.isEmpty());
        QVERIFY(dialogs->shown.isEmpty());
    }

    void largestCountAccepted() {
        const QByteArray data = countingBytes(65535);
        const Upload::Contents c = Upload::parse(cncLines(data));
        QCOMPARE(c.count, 65535);
        QCOMPARE(c.data, data);
        QCOMPARE(c.lineEnds.size(), 21845);
    }

    void dataBytesOfLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("record") << "H'C8', H'44', H'55'" << QByteArray::fromHex("C84455");
        QTest::newRow("lower case") << "H'c8', H'0a', H'ff'" << QByteArray::fromHex("C80AFF");
        QTest::newRow("one digit") << "H'C ', H'4Z', H'ZZ'" << QByteArray::fromHex("0C0400");
        QTest::newRow("short") << "H'C8', H" << QByteArray::fromHex("C800");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void dataBytesOfLine() {
        QFETCH(QString, line);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Upload::dataBytesOf(line), bytes);
    }

    void cncPathOfPage_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("cncName");
        QTest::newRow("page") << "WALTZ01.TXT"
                              << "WALTZ.CNC";
        QTest::newRow("short name") << "01.TXT"
                                    << ".CNC";
    }
    void cncPathOfPage() {
        QFETCH(QString, page);
        QFETCH(QString, cncName);
        QCOMPARE(Upload::cncPathOf(FileAccess::join(dir->path(), page)),
                 FileAccess::join(dir->path(), cncName));
    }
};

CANTORIX_TEST(TestUpload)
#include "test_upload.moc"
