#include "windows/cantorixtoolbox.h"
#include "link/upload.h"
#include "support/playersim.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "support/scripteddialogs.h"
#include "shell/fileaccess.h"
#include "support/recordingfailurereporter.h"
#include "testmain.h"
#include "support/uploadrig.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The PIC interface window in a working folder of its own, its port 1 on a simulated unit.
struct Window {
    QTemporaryDir dir;
    QString previousFolder = QDir::currentPath();
    ScriptedDialogs dialogs;
    CantorixModule module;
    RecordingFailureReporter failures{module};
    std::unique_ptr<CantorixToolbox> toolbox;
    std::unique_ptr<PlayerSim> sim;

    Window() {
        QDir::setCurrent(dir.path());
        module.dialogs = &dialogs;
        module.failures = &failures;
        module.SelIndex = 1;
        module.ComPort = 1;
        module.BaudRate = 9600;
        module.selectedPath() = dir.filePath(QStringLiteral("WALTZ01.TXT"));
        module.selectedName() = QStringLiteral("WALTZ01.TXT");
        toolbox = std::make_unique<CantorixToolbox>(module);
        toolbox->show();
    }
    ~Window() {
        toolbox.reset();
        sim.reset();
        qunsetenv("CANTORIX_COM1");
        QDir::setCurrent(previousFolder);
    }
    bool startSim(const QStringList& options = {}) {
        sim = std::make_unique<PlayerSim>(dir.filePath(QStringLiteral("eeprom.bin")));
        if (!sim->start(options)) return false;
        qputenv("CANTORIX_COM1", sim->device().toLocal8Bit());
        return true;
    }
    QString cncPath() const { return dir.filePath(QStringLiteral("WALTZ.CNC")); }
    void writeCnc(const QByteArray& data) { FileAccess::writeLines(cncPath(), cncLines(data)); }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Runs step each time the upload adds a trace line, while the window handles its events.
    void onTrace(std::function<void(int rows)> step) {
        QObject::connect(toolbox->List1->model(), &QAbstractItemModel::rowsInserted, toolbox.get(),
                         [this, step] { step(toolbox->List1->count()); });
    }
    bool shown(QWidget* w) const { return w->isVisibleTo(toolbox.get()); }
};

} // namespace

class TestToolboxUpload : public QObject {
    Q_OBJECT
private slots:
    // The sample theme compiled in the window and sent: the unit holds exactly its bytes.
    void sampleThemeCompiledAndSent() {
        Window w;
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"),
                            w.dir.filePath(QStringLiteral("WALTZ01.TXT"))));
        QVERIFY(w.startSim());
        w.toolbox->GetFileQty();
        w.click(w.toolbox->CompPIC);
        QVERIFY(w.shown(w.toolbox->Ok2));
        const Upload::Contents compiled = Upload::read(w.cncPath());
        QVERIFY(compiled.count > 0);

        // The list keeps the compile's lines; the upload adds one a byte.
        const int compileLines = w.toolbox->List1->count();
        w.click(w.toolbox->SendData);
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received %1 bytes").arg(compiled.count));
        QCOMPARE(w.sim->image(), compiled.data + QByteArray(32768 - compiled.count, char(0xFF)));
        QVERIFY(w.shown(w.toolbox->OK));
        QCOMPARE(w.toolbox->OK->text(), QStringLiteral(" Data Sent "));
        QVERIFY(!w.shown(w.toolbox->Ok2));
        QVERIFY(!w.shown(w.toolbox->StopSend));
        QVERIFY(w.shown(w.toolbox->FileBytesQty));
        QCOMPARE(w.toolbox->FileBytesQty->text(), QStringLiteral("File size %1 bytes").arg(compiled.count));
        QCOMPARE(w.toolbox->ProgressBar1->maximum(), compiled.count);
        QCOMPARE(w.toolbox->ProgressBar1->value(), compiled.count);
        QVERIFY(w.shown(w.toolbox->List1));
        QCOMPARE(w.toolbox->List1->count(), compileLines + compiled.count);
        QVERIFY(!w.toolbox->KVOSerial1->isOpen());
        QVERIFY(w.failures.numbers.isEmpty());
        QVERIFY(w.dialogs.shown.isEmpty());
    }

    void otherActionsWaitWhileSending() {
        Window w;
        w.writeCnc(countingBytes(30));
        QVERIFY(w.startSim());
        QList<bool> enabled;
        bool stopShown = false;
        w.onTrace([&](int rows) {
            if (rows != 5) return;
            enabled = {w.toolbox->SendData->isEnabled(), w.toolbox->CompPIC->isEnabled(),
                       w.toolbox->Decode->isEnabled()};
            stopShown = w.shown(w.toolbox->StopSend);
            // A second click while sending starts nothing.
            w.click(w.toolbox->SendData);
        });
        w.click(w.toolbox->SendData);
        QCOMPARE(enabled, (QList<bool>{false, false, false}));
        QVERIFY(stopShown);
        QCOMPARE(w.toolbox->List1->count(), 30);
        QVERIFY(w.toolbox->SendData->isEnabled() && w.toolbox->CompPIC->isEnabled() &&
                w.toolbox->Decode->isEnabled());
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received 30 bytes"));
    }

    // Stop Send and the close box both end the upload part way with the port closed.
    void endedPartWay_data() {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("Stop Send") << false;
        QTest::newRow("window closed") << true;
    }
    void endedPartWay() {
        QFETCH(bool, byClosing);
        Window w;
        const QByteArray data = countingBytes(300);
        w.writeCnc(data);
        QVERIFY(w.startSim());
        w.onTrace([&](int rows) {
            if (rows != 10) return;
            if (byClosing)
                w.toolbox->close();
            else
                w.click(w.toolbox->StopSend);
        });
        w.click(w.toolbox->SendData);
        QCOMPARE(w.toolbox->List1->count(), 10);
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received 10 bytes"));
        QCOMPARE(w.sim->image().left(11), data.left(10) + char(0xFF));
        QVERIFY(!w.toolbox->KVOSerial1->isOpen());
        QVERIFY(!w.shown(w.toolbox->StopSend));
        QVERIFY(!w.shown(w.toolbox->OK));
        QCOMPARE(w.toolbox->isVisible(), !byClosing);
        QVERIFY(w.dialogs.shown.isEmpty());
    }

    void handshakeFailureLeavesStopSend() {
        Window w;
        w.writeCnc(countingBytes(9));
        QVERIFY(w.startSim({"--fault", "reply=X"}));
        w.toolbox->Ok2->show(); // as a compile leaves it
        w.click(w.toolbox->SendData);
        QCOMPARE(w.dialogs.shown.size(), 1);
        QVERIFY(w.dialogs.shown[0].text.endsWith(QStringLiteral("switched on?X")));
        QVERIFY(!w.shown(w.toolbox->Ok2));
        QVERIFY(!w.shown(w.toolbox->OK));
        QVERIFY(w.shown(w.toolbox->StopSend));
        QVERIFY(w.toolbox->SendData->isEnabled());
        w.click(w.toolbox->StopSend);
        QVERIFY(!w.shown(w.toolbox->StopSend));
    }

    void missingPortGoesToMessageWindow() {
        Window w;
        w.writeCnc(countingBytes(9));
        qputenv("CANTORIX_COM1", w.dir.filePath(QStringLiteral("no-such-tty")).toLocal8Bit());
        w.click(w.toolbox->SendData);
        QCOMPARE(w.failures.numbers, QList<int>{68});
        QVERIFY(w.dialogs.shown.isEmpty());
        QVERIFY(w.shown(w.toolbox->StopSend));
        QVERIFY(!w.shown(w.toolbox->List1));
        QVERIFY(w.toolbox->SendData->isEnabled());
    }
};

CANTORIX_TEST(TestToolboxUpload)
#include "test_toolboxupload.moc"
