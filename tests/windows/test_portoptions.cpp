#include "windows/cantorixtoolbox.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "support/scripteddialogs.h"
#include "support/recordingfailurereporter.h"

#include "testmain.h"
#include "support/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray settingsBytes() {
    QFile f("CantorixSettings.txt");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestPortOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryWorkingFolder> m_dir;

private slots:
    void init() {
        m_dir = std::make_unique<TemporaryWorkingFolder>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    void options() {
        CantorixModule module;
        CantorixToolbox toolbox(module);
        QCOMPARE(toolbox.windowTitle(), QStringLiteral("Cantorix PIC Interface 29NOV06"));
        QCOMPARE(toolbox.Port[0]->text(), QStringLiteral("Com1"));
        QCOMPARE(toolbox.Port[1]->text(), QStringLiteral("Com2"));
        QCOMPARE(toolbox.Port[0]->toolTip(), QStringLiteral("Selects Com Port 1"));
        QCOMPARE(toolbox.Port[1]->toolTip(), QStringLiteral("Selects Com Port 2"));
        QVERIFY(toolbox.Port[0]->font().bold());
        // Frame at 120,0; the second option 240 twips below the first.
        QCOMPARE(toolbox.Port[1]->mapTo(&toolbox, QPoint(0, 0)), QPoint(24, 32));
    }

    void clickWritesSettings() {
        CantorixModule module;
        module.BaudRate = 4800;
        module.ComPort = 2;
        CantorixToolbox toolbox(module);
        toolbox.show();

        QTest::mouseClick(toolbox.Port[0], Qt::LeftButton);
        QVERIFY(toolbox.Port[0]->isChecked());
        QCOMPARE(int(module.ComPort), 1);
        QCOMPARE(settingsBytes(), QByteArray("4800\tBaudrate\r\n1\tComport val + 1\r\n"));

        // A selection by program runs the click steps too.
        toolbox.selectPort(1);
        QVERIFY(toolbox.Port[1]->isChecked());
        QVERIFY(!toolbox.Port[0]->isChecked());
        QCOMPARE(int(module.ComPort), 2);
        QCOMPARE(settingsBytes(), QByteArray("4800\tBaudrate\r\n2\tComport val + 1\r\n"));
    }

    // The settings cannot be written: the message window says so and the program goes on.
    void failedWriteIsReported() {
        CantorixModule module;
        ScriptedDialogs dialogs;
        RecordingFailureReporter reporter(module);
        module.dialogs = &dialogs;
        module.failures = &reporter;
        module.BaudRate = 9600;
        module.ComPort = 2;
        QVERIFY(QDir().mkdir("CantorixSettings.txt"));
        CantorixToolbox toolbox(module);

        toolbox.selectPort(0);
        QCOMPARE(int(module.ComPort), 1);
        QCOMPARE(reporter.numbers, QList<int>{75});
        QVERIFY(reporter.shown[0].Label7.endsWith(QStringLiteral("CantorixSettings.txt")));
        QCOMPARE(reporter.shown[0].Label1, QStringLiteral("Are you trying to write to a Read-Only disk?"));
        QVERIFY(dialogs.shown.isEmpty()); // no modal box stops the program

        // The next click works again once the file can be written.
        QVERIFY(QDir().rmdir("CantorixSettings.txt"));
        QTest::mouseClick(toolbox.Port[1], Qt::LeftButton);
        QCOMPARE(reporter.numbers.size(), 1);
        QCOMPARE(settingsBytes(), QByteArray("9600\tBaudrate\r\n2\tComport val + 1\r\n"));
    }
};

CANTORIX_TEST(TestPortOptions)
#include "test_portoptions.moc"
