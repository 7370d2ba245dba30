/*
 * Drives the Cantorix toolbox window through its controls and checks what follows from a choice of
 * Com port, device or chip. Tests build a module and a toolbox on it, click or call the window,
 * then compare the module's fields, the control texts and the exact bytes of two files,
 * CantorixSettings.txt and CantorixPorts.txt. Those files are opened by relative name, so the
 * process's current folder is state that the tests share with the window. Scripted dialogs and a
 * recording failure reporter stand in for message windows, and simulated players receive the bytes
 * of a real send.
 */
#include "link/portsettings.h"
#include "link/serialportlist.h"
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/fileaccess.h"
#include "support/controls.h"
#include "support/playersim.h"
#include "support/recordingfailurereporter.h"
#include "support/scripteddialogs.h"
#include "windows/cantorixtoolbox.h"

#include "support/workingfolder.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns the whole file as raw bytes, so line ends and tabs count in a comparison. A file that
// cannot be opened gives "<missing>", which shows in the failure output as different from a file
// that exists but is empty.
QByteArray settingsBytes() {
    QFile f("CantorixSettings.txt");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestPortOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryWorkingFolder> m_dir;

private slots:
    // Qt Test runs this before each test function and again for each data row, so settings written
    // by one run are not found by the next.
    void init() {
        m_dir = std::make_unique<TemporaryWorkingFolder>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() {
        m_dir.reset();
        // The environment belongs to the whole process. It is cleared here and not at the end of
        // the test that sets it, because a failed check returns from that test early while cleanup
        // still runs.
        qunsetenv("CANTORIX_COM1");
    }

    // The positions are in pixels: at 15 twips to the pixel the frame's 120 twips are 8 pixels and
    // the 240 twips between options are 16. An x of 24 is therefore 8 + 16, and a y of 32 puts the
    // first option at 16.
    void options() {
        CantorixModule module;
        CantorixToolbox toolbox(module);
        QCOMPARE(toolbox.windowTitle(), QStringLiteral("Cantorix PIC Interface 29NOV06"));
        QCOMPARE(control<QRadioButton>(toolbox, "Port", 0)->text(), QStringLiteral("Com1"));
        QCOMPARE(control<QRadioButton>(toolbox, "Port", 1)->text(), QStringLiteral("Com2"));
        QCOMPARE(control<QRadioButton>(toolbox, "Port", 0)->toolTip(), QStringLiteral("Selects Com Port 1"));
        QCOMPARE(control<QRadioButton>(toolbox, "Port", 1)->toolTip(), QStringLiteral("Selects Com Port 2"));
        QVERIFY(control<QRadioButton>(toolbox, "Port", 0)->font().bold());
        // Frame at 120,0; the second option 240 twips below the first.
        QCOMPARE(control<QRadioButton>(toolbox, "Port", 1)->mapTo(&toolbox, QPoint(0, 0)), QPoint(24, 32));
    }

    void clickWritesSettings() {
        CantorixModule module;
        // Neither value is what the first click selects: the port starts at 2 so that the change
        // to 1 shows, and the rate must come through to the file unchanged.
        module.BaudRate = 4800;
        module.ComPort = 2;
        CantorixToolbox toolbox(module);
        toolbox.show();

        // Control indexes count from 0 and ComPort from 1, so clicking Port 0 must give ComPort 1,
        // and selectPort(1) further down gives 2.
        QTest::mouseClick(control<QRadioButton>(toolbox, "Port", 0), Qt::LeftButton);
        QVERIFY(control<QRadioButton>(toolbox, "Port", 0)->isChecked());
        QCOMPARE(int(module.ComPort), 1);
        QCOMPARE(settingsBytes(), QByteArray("4800\tBaudrate\r\n1\tComport val + 1\r\n"));

        // A selection by program runs the click steps too.
        toolbox.selectPort(1);
        QVERIFY(control<QRadioButton>(toolbox, "Port", 1)->isChecked());
        QVERIFY(!control<QRadioButton>(toolbox, "Port", 0)->isChecked());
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
        // A folder with the settings file's name makes opening that name for writing fail,
        // whatever rights the test runs with.
        QVERIFY(QDir().mkdir("CantorixSettings.txt"));
        CantorixToolbox toolbox(module);

        toolbox.selectPort(0);
        // The selection takes effect in the module even though it could not be saved.
        QCOMPARE(int(module.ComPort), 1);
        QCOMPARE(reporter.numbers, QList<int>{75});
        QVERIFY(reporter.shown[0].context.endsWith(QStringLiteral("CantorixSettings.txt")));
        QCOMPARE(reporter.shown[0].explanation,
                 QStringLiteral("Are you trying to write to a Read-Only disk?"));
        QVERIFY(dialogs.shown.isEmpty()); // no modal box stops the program

        // The next click works again once the file can be written.
        QVERIFY(QDir().rmdir("CantorixSettings.txt"));
        QTest::mouseClick(control<QRadioButton>(toolbox, "Port", 1), Qt::LeftButton);
        // The count is still 1, so the second click added no failure to the one recorded before.
        QCOMPARE(reporter.numbers.size(), 1);
        QCOMPARE(settingsBytes(), QByteArray("9600\tBaudrate\r\n2\tComport val + 1\r\n"));
    }

    // The list holds the ports Qt sees, with their description, maker and serial number.
    void listShowsThePlatformsPorts() {
        CantorixModule module;
        CantorixToolbox toolbox(module);
        toolbox.show();
        // The expected rows come from the machine running the test, read a second time after the
        // window read them. With no ports present both lists are empty and the loop checks
        // nothing.
        const QList<SerialPortEntry> listed = SerialPortList::available();
        // Must come before the loop: a mismatch ends the test here, so topLevelItem(i) is not
        // asked for a row that does not exist and would be null.
        QCOMPARE(control<QTreeWidget>(toolbox, "PortList")->topLevelItemCount(), int(listed.size()));
        for (int i = 0; i < int(listed.size()); ++i) {
            const QTreeWidgetItem* row = control<QTreeWidget>(toolbox, "PortList")->topLevelItem(i);
            QCOMPARE(row->text(0), listed[i].name);
            QCOMPARE(row->text(1), listed[i].description);
            QCOMPARE(row->text(2), listed[i].manufacturer);
            QCOMPARE(row->text(3), listed[i].serialNumber);
            // The device location has no check as visible text; it travels with the row as user
            // data on column 0.
            QCOMPARE(row->data(0, Qt::UserRole).toString(), listed[i].location);
        }
    }

    // Refresh reads the list again: a port plugged in meanwhile appears, one pulled out goes.
    void refreshReadsTheListAgain() {
        CantorixModule module;
        CantorixToolbox toolbox(module);
        QList<SerialPortEntry> ports = {{"ttyS0", "/dev/ttyS0", "", "", ""}};
        // The lister captures the list by reference, so assigning to ports later changes what the
        // next reading returns. Setting a lister also reads at once, as the count below is checked
        // before any click.
        toolbox.setPortLister([&] { return ports; });
        QCOMPARE(control<QTreeWidget>(toolbox, "PortList")->topLevelItemCount(), 1);
        ports = {{"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI"}};
        QTest::mouseClick(control<QPushButton>(toolbox, "RefreshPorts"), Qt::LeftButton);
        // Still one row, not two: the new reading replaces the old rows instead of adding to them.
        QCOMPARE(control<QTreeWidget>(toolbox, "PortList")->topLevelItemCount(), 1);
        const QTreeWidgetItem* row = control<QTreeWidget>(toolbox, "PortList")->topLevelItem(0);
        QCOMPARE(QStringList({row->text(0), row->text(1), row->text(2), row->text(3)}),
                 QStringList({"ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI"}));
    }

    // A device picked in the list for Com1 is the one Send Data opens; CANTORIX_COM1 still wins.
    void pickedDeviceIsOpened_data() {
        QTest::addColumn<bool>("environment");
        QTest::newRow("picked in the list") << false;
        QTest::newRow("environment wins") << true;
    }
    void pickedDeviceIsOpened() {
        // Both rows make the same choice in the window; only the variable differs, and with it
        // which simulated player must receive the data.
        QFETCH(bool, environment);
        PlayerSim picked(m_dir->path() + "/picked.bin");
        PlayerSim other(m_dir->path() + "/other.bin");
        QVERIFY(picked.start());
        QVERIFY(other.start());
        // The variable is set before the toolbox is built, and only after the player has started,
        // since its value is that player's device.
        if (environment) qputenv("CANTORIX_COM1", other.device().toLocal8Bit());
        CantorixModule module;
        ScriptedDialogs dialogs;
        RecordingFailureReporter failures(module);
        module.dialogs = &dialogs;
        module.failures = &failures;
        module.BaudRate = 9600;
        // Starting on Com2 proves that the UseForCom click below also switches the port, not just
        // the device.
        module.ComPort = 2;
        module.SelIndex = 1;
        module.selectedPath() = m_dir->path() + "/WALTZ01.TXT";
        module.selectedName() = "WALTZ01.TXT";
        FileAccess::writeLines(m_dir->path() + "/WALTZ.CNC", {"H'C8', H'44', H'55'", "#3"});
        CantorixToolbox toolbox(module);
        toolbox.setPortLister([&] {
            return QList<SerialPortEntry>{{"ttyS0", "/dev/ttyS0", "", "", ""},
                                          {"unit", picked.device(), "Player unit", "Cantorix", "0001"}};
        });
        toolbox.show();
        // With no row selected there is no device to assign, so the button stays disabled until a
        // row becomes current.
        QVERIFY(!control<QPushButton>(toolbox, "UseForCom", 0)->isEnabled());
        control<QTreeWidget>(toolbox, "PortList")
            ->setCurrentItem(control<QTreeWidget>(toolbox, "PortList")->topLevelItem(1));
        QVERIFY(control<QPushButton>(toolbox, "UseForCom", 0)->isEnabled());
        QTest::mouseClick(control<QPushButton>(toolbox, "UseForCom", 0), Qt::LeftButton);
        QVERIFY(control<QRadioButton>(toolbox, "Port", 0)->isChecked());
        QCOMPARE(int(module.ComPort), 1);
        QCOMPARE(control<QLabel>(toolbox, "ComDevice", 0)->text(),
                 environment ? QStringLiteral("Com1: %1 (set by CANTORIX_COM1)").arg(other.device())
                             : QStringLiteral("Com1: %1 (chosen here)").arg(picked.device()));
        // Column 4 marks the row whose device the port really uses, so it stays blank when the
        // variable overrides the choice.
        QCOMPARE(control<QTreeWidget>(toolbox, "PortList")->topLevelItem(1)->text(4),
                 environment ? QString() : QStringLiteral("Com1"));

        QString opened;
        // The device is noted while the upload is reporting its progress, and the value from the
        // last report is the one compared.
        QObject::connect(toolbox.upload(), &Upload::traced, &toolbox,
                         [&] { opened = toolbox.KVOSerial1->device(); });
        QTest::mouseClick(control<QPushButton>(toolbox, "SendData"), Qt::LeftButton);
        QVERIFY(control<QLabel>(toolbox, "OK")->isVisibleTo(&toolbox));
        PlayerSim& reached = environment ? other : picked;
        PlayerSim& idle = environment ? picked : other;
        QCOMPARE(opened, reached.device());
        // Three bytes match the three values H'C8', H'44' and H'55' in the .CNC file written
        // above.
        QCOMPARE(reached.finish().last(), QStringLiteral("received 3 bytes"));
        QCOMPARE(idle.stop(), QStringList{"received 0 bytes"});
        // The picked device is saved in both cases: the variable overrides the choice but does not
        // replace it in the file. Com2 was never chosen and is written empty.
        QCOMPARE(FileAccess::readBytes("CantorixPorts.txt"),
                 QByteArray("Com1=" + picked.device().toLocal8Bit() + "\r\nCom2=\r\nChip=24LC64\r\n"));
        // The variable winning over the choice is said, with the device it names and the one kept.
        if (environment) {
            QCOMPARE(dialogs.shown.size(), 1);
            QCOMPARE(
                dialogs.shown[0].text,
                QStringLiteral("Com1 is set to %1 by CANTORIX_COM1, which wins over the choice made here.\r\n"
                               "The choice of %2 is kept: Com1 opens it once CANTORIX_COM1 is no longer set.")
                    .arg(other.device(), picked.device()));
        } else {
            QVERIFY(dialogs.shown.isEmpty());
        }
    }

    // The choice of devices and chip outlives the window: the next one starts from the same file.
    void choiceKeptForTheNextWindow() {
        CantorixModule module;
        module.BaudRate = 9600;
        {
            CantorixToolbox toolbox(module);
            // chooseDevice counts ports from 1 while the chosen array counts from 0, so port 2 is
            // read back below as chosen[1].
            toolbox.chooseDevice(2, "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0");
            QTest::mouseClick(control<QRadioButton>(toolbox, "Chip", 1), Qt::LeftButton);
        }
        QCOMPARE(FileAccess::readBytes("CantorixPorts.txt"),
                 QByteArray("Com1=\r\nCom2=/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0\r\n"
                            "Chip=24LC256\r\n"));
        // The settings file keeps its two lines.
        QCOMPARE(settingsBytes(), QByteArray("9600\tBaudrate\r\n2\tComport val + 1\r\n"));
        // The first window was destroyed at the end of the inner block, so this one has to load
        // its devices and chip anew.
        CantorixToolbox again(module);
        QCOMPARE(again.portSettings().chosen[1],
                 QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"));
        QCOMPARE(again.portSettings().chip, EepromChip::C24LC256);
        QVERIFY(control<QRadioButton>(again, "Chip", 1)->isChecked());
        QCOMPARE(again.KVOSerial1->deviceFor(2).device, again.portSettings().chosen[1]);
        QVERIFY(control<QLabel>(again, "ComDevice", 1)
                    ->text()
                    .startsWith("Com2: /dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0 (chosen here"));
    }

    // A damaged file is reported once, when the window first shows, and the defaults are used.
    void damagedPortsFileReported() {
        // Only the second line is bad, yet the valid Com1 line must be dropped with it: the checks
        // below expect the platform's own device for port 1, not /dev/ttyUSB0.
        FileAccess::writeBytes("CantorixPorts.txt", QByteArray("Com1=/dev/ttyUSB0\r\nChip=24LC128\r\n"));
        CantorixModule module;
        ScriptedDialogs dialogs;
        module.dialogs = &dialogs;
        CantorixToolbox toolbox(module);
        // Building the window finds the damage but must not open a message; that waits for the
        // first show.
        QVERIFY(dialogs.shown.isEmpty());
        toolbox.show();
        toolbox.hide();
        // Showing the window a second time would reveal a report tied to each show instead of the
        // first one.
        toolbox.show();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text,
                 QStringLiteral(
                     "CantorixPorts.txt is damaged and was not used: line 2, \"Chip=24LC128\", names no "
                     "chip the unit takes (24LC64 or 24LC256).\r\nCom1 and Com2 are the platform's own "
                     "ports and the chip is the 24LC64 (8K) until a choice is made again."));
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
        QCOMPARE(toolbox.portSettings(), PortSettings{});
        QCOMPARE(toolbox.KVOSerial1->deviceFor(1).device, SerialLink::platformDevice(1));
        QVERIFY(control<QRadioButton>(toolbox, "Chip", 0)->isChecked());
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated .moc file must be included after the
// class; without it the class's meta-object code would be missing at link time.
CANTORIX_TEST(TestPortOptions)
#include "test_portoptions.moc"
