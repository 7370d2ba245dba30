#include "link/qtseriallink.h"
#include "link/upload.h"
#include "simulatedupload.h"
#include "support/playersim.h"
#include "support/uploadrig.h"
#include "testmain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <memory>

// The unit vanishing under a running upload.
class TestFaultsUpload : public SimulatedUpload {
    Q_OBJECT

private slots:
    void init() { QVERIFY(setUp()); }
    void cleanup() { tearDown(); }

    // The unit's device goes away in the middle of the data bytes: the upload ends with the device
    // failure in the message window instead of waiting for replies for ever, and a second Send Data
    // after Stop Send finds the port missing.
    void unitVanishesPartWay() {
        sim = std::make_unique<PlayerSim>(dir->filePath(QStringLiteral("eeprom.bin")));
        QVERIFY(sim->start());
        qputenv("CANTORIX_COM1", sim->device().toLocal8Bit());
        const QString path = dir->filePath(QStringLiteral("WALTZ.CNC"));
        FileAccess::writeLines(path, cncLines(countingBytes(300)));
        connect(upload.get(), &Upload::traced, this, [&] {
            if (record.traces.size() == 20) sim->kill();
        });
        QCOMPARE(upload->run(path), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, int(Failure::DeviceIO));
        // At most the byte in flight when the device went away is traced after it.
        QVERIFY2(record.traces.size() == 20 || record.traces.size() == 21,
                 qPrintable(QString::number(record.traces.size())));
        QVERIFY(dialogs->shown.isEmpty());

        ClosePort(*link); // Stop Send
        QCOMPARE(upload->run(path), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 2);
        QCOMPARE(failures->shown[1].number, int(Failure::DeviceUnavailable));
    }

    // Unplugged and plugged in again under the same name, with no Stop Send between: the send ends
    // after at most one time-out, and the next one opens the device afresh.
    void unpluggedThenBack() {
        const QString device =
            dir->filePath(QStringLiteral("ttyAdapter%1").arg(QCoreApplication::applicationPid()));
        sim = std::make_unique<PlayerSim>(dir->filePath(QStringLiteral("eeprom.bin")));
        QVERIFY(sim->start());
        QVERIFY(QFile::link(sim->device(), device));
        qputenv("CANTORIX_COM1", device.toLocal8Bit());
        const QString path = dir->filePath(QStringLiteral("WALTZ.CNC"));
        const QByteArray data = countingBytes(300);
        FileAccess::writeLines(path, cncLines(data));
        int killedAt = -1;
        connect(upload.get(), &Upload::traced, this, [&] {
            if (record.traces.size() == 20) {
                sim->kill();
                killedAt = 20;
            }
        });
        QCOMPARE(upload->run(path), Upload::Result::Failed);
        QCOMPARE(killedAt, 20);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, int(Failure::DeviceIO));
        // An empty reply is asked for again after each time-out: more than one would mean waiting on.
        QVERIFY(record.traces.size() <= 21);
        disconnect(upload.get(), &Upload::traced, this, nullptr);

        sim = std::make_unique<PlayerSim>(dir->filePath(QStringLiteral("eeprom.bin")));
        QVERIFY(sim->start());
        QVERIFY(QFile::remove(device));
        QVERIFY(QFile::link(sim->device(), device));
        QCOMPARE(upload->run(path), Upload::Result::Sent);
        QCOMPARE(sim->finish().last(), QStringLiteral("received 300 bytes"));
        QCOMPARE(sim->image().left(300), data);
    }
};

CANTORIX_TEST(TestFaultsUpload)
#include "test_faults_upload.moc"
