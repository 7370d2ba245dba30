#include "link/qtseriallink.h"
#include "link/upload.h"
#include "playersim.h"
#include "testmain.h"
#include "uploadrig.h"

#include <QTest>

#include <memory>

// The unit vanishing under a running upload.
class TestFaultsUpload : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CantorixModule> module;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<RecordingReporter> failures;
    std::unique_ptr<QtSerialLink> link;
    std::unique_ptr<Upload> upload;
    std::unique_ptr<PlayerSim> sim;
    UploadRecord record;

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        module = std::make_unique<CantorixModule>();
        dialogs = std::make_unique<ScriptedDialogs>();
        failures = std::make_unique<RecordingReporter>(*module);
        module->dialogs = dialogs.get();
        module->failures = failures.get();
        module->ComPort = 1;
        link = std::make_unique<QtSerialLink>();
        upload = std::make_unique<Upload>(*module, *link);
        record = UploadRecord{};
        record.attach(*upload);
    }
    void cleanup() {
        upload.reset();
        link.reset();
        sim.reset();
        qunsetenv("CANTORIX_COM1");
    }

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
};

CANTORIX_TEST(TestFaultsUpload)
#include "test_faults_upload.moc"
