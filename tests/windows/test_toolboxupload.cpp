/*
 * Sends compiled themes from the toolbox window to a simulated unit and compares what the unit
 * received with what the window says about it. Most tests build a Window, write or compile
 * WALTZ.CNC, start the simulator and click SendData. That click returns only when the send has
 * ended, so anything to be done part way is hooked onto the trace list, which gains a row for each
 * confirmed byte. The simulator's device reaches the window through the environment variable
 * CANTORIX_COM1, which must be set before the click. Other tests cover the capacity meter, the
 * questions asked before a send and the window's layout.
 */
#include "link/adapterlatency.h"
#include "link/capacityuse.h"
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/fileaccess.h"
#include "support/artefacts.h"
#include "support/controls.h"
#include "support/playersim.h"
#include "support/recordingfailurereporter.h"
#include "support/scripteddialogs.h"
#include "support/uploadrig.h"
#include "testmain.h"
#include "windows/cantorixshowerror.h"
#include "windows/cantorixtoolbox.h"
#include "windows/capacitymeter.h"
#include "windows/uifailurereporter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// The PIC interface window in a working folder of its own, its port 1 on a simulated unit.
struct Window {
    // Declared first and so destroyed last: the folder is removed only after the window and the
    // simulator that use files in it are gone.
    QTemporaryDir dir;
    // Initialised before the constructor's body runs, so it holds the folder that was current
    // before the change to the temporary one.
    QString previousFolder = QDir::currentPath();
    ScriptedDialogs dialogs;
    CantorixModule module;
    // Built from the module, so it has to be declared after it. The toolbox further down depends
    // on the same order.
    RecordingFailureReporter failures{module};
    std::unique_ptr<CantorixToolbox> toolbox;
    std::unique_ptr<PlayerSim> sim;

    // Fills in the module before the toolbox is built from it: dialogs and failures go to the
    // recording objects, port 1 is chosen and WALTZ01.TXT is selected. That page file does not
    // exist yet; tests that need it copy it in later.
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
        // The window goes first, while the simulator at the other end of its port and the module
        // it refers to still exist.
        toolbox.reset();
        sim.reset();
        qunsetenv("CANTORIX_COM1");
        // This runs before the members are destroyed, so the process has left the temporary folder
        // by the time that is deleted.
        QDir::setCurrent(previousFolder);
    }
    // Starts a fresh unit and points port 1 at it. A test may call this again for another send;
    // the new simulator then replaces the old one. On failure the environment variable keeps its
    // former value, so the result has to be checked.
    bool startSim(const QStringList& options = {}) {
        sim = std::make_unique<PlayerSim>(dir.filePath(QStringLiteral("eeprom.bin")));
        if (!sim->start(options)) return false;
        qputenv("CANTORIX_COM1", sim->device().toLocal8Bit());
        return true;
    }
    QString cncPath() const { return dir.filePath(QStringLiteral("WALTZ.CNC")); }
    void writeCnc(const QByteArray& data) { FileAccess::writeLines(cncPath(), cncLines(data)); }
    // n data bytes exactly: the last record line is cut short where n is no multiple of three.
    void writeExactCnc(int n) {
        // A file made of whole records can hold only multiples of three bytes, and the chip sizes
        // 8192 and 32768 are not among them: both leave a remainder of 2.
        QStringList lines = cncLines(countingBytes(n));
        const int last = n % 3;
        // The last line is the byte count, so the last record is the one before it. A byte takes
        // five characters and a separator two: one byte keeps 7 * 1 - 2 = 5 characters, two bytes
        // keep 7 * 2 - 2 = 12.
        if (last) lines[lines.size() - 2] = lines[lines.size() - 2].left(7 * last - 2);
        FileAccess::writeLines(cncPath(), lines);
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Runs step each time the upload adds a trace line, while the window handles its events.
    void onTrace(std::function<void(int rows)> step) {
        // The list also keeps the lines of a compile, so the row number equals the number of
        // confirmed bytes only where nothing was compiled or sent before.
        TraceList* list = control<TraceList>(toolbox, "List1");
        // With the toolbox as context the connection ends with the window. Until then it stays in
        // force, so a test that sends twice has to disconnect it before the second send. The step
        // runs inside the click that started the upload, so it may capture the test's locals by
        // reference.
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, toolbox.get(),
                         [list, step] { step(list->count()); });
    }
    // Tells whether a control is switched on within the toolbox, even when the toolbox itself has
    // been closed.
    bool shown(QWidget* w) const { return w->isVisibleTo(toolbox.get()); }
    // A device name that stays while the unit behind it is replaced, as an adapter plugged in again;
    // named for the process, since the serial port locks it by name.
    QString stableDevice() const {
        return dir.filePath(QStringLiteral("ttyUnit%1").arg(QCoreApplication::applicationPid()));
    }
    bool startSimAtStableDevice(const QStringList& options = {}) {
        if (!startSim(options)) return false;
        // QFile::link does not replace an existing file, so the link to the previous unit has to
        // go first. Removing it leaves the device it pointed to alone.
        QFile::remove(stableDevice());
        if (!QFile::link(sim->device(), stableDevice())) return false;
        // startSim has just set the variable to the simulator's own device name; the link's name
        // has to replace it.
        qputenv("CANTORIX_COM1", stableDevice().toLocal8Bit());
        return true;
    }
};

// The colour in the middle of a button's left edge, inside its frame, where no caption is drawn.
QColor faceOf(QPushButton* button) {
    // Three pixels in from the left and half way down: past the frame and before the centred
    // caption, so the colour read is that of the face.
    return button->grab().toImage().pixelColor(3, button->height() / 2);
}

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
        // The page was copied in after the window was built, so the window has to count the
        // theme's pages again before the compile.
        w.toolbox->GetFileQty();
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "Ok2")));
        // Read back from disk, the compiled file gives both the expected byte count and the
        // expected content of the unit.
        const Upload::Contents compiled = Upload::read(w.cncPath());
        QVERIFY(compiled.count > 0);

        // The list keeps the compile's lines; the upload adds one a byte.
        const int compileLines = control<TraceList>(w.toolbox, "List1")->count();
        // The whole upload happens within this call; the checks that follow see its final state.
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        // finish ends the simulator's run and returns its output, whose last line counts the bytes
        // it took in.
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received %1 bytes").arg(compiled.count));
        // The unit's memory is 32768 bytes and cells never written read as 0xFF. Comparing the
        // full image therefore also shows that nothing was written past the end of the theme.
        QCOMPARE(w.sim->image(), compiled.data + QByteArray(32768 - compiled.count, char(0xFF)));
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "OK")));
        QCOMPARE(control<QLabel>(w.toolbox, "OK")->text(), QStringLiteral(" Data Sent "));
        QVERIFY(!w.shown(control<QLabel>(w.toolbox, "Ok2")));
        QVERIFY(!w.shown(control<QPushButton>(w.toolbox, "StopSend")));
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "FileBytesQty")));
        QCOMPARE(control<QLabel>(w.toolbox, "FileBytesQty")->text(),
                 QStringLiteral("File size %1 bytes").arg(compiled.count));
        QCOMPARE(control<QProgressBar>(w.toolbox, "ProgressBar1")->maximum(), compiled.count);
        QCOMPARE(control<QProgressBar>(w.toolbox, "ProgressBar1")->value(), compiled.count);
        QVERIFY(w.shown(control<TraceList>(w.toolbox, "List1")));
        QCOMPARE(control<TraceList>(w.toolbox, "List1")->count(), compileLines + compiled.count);
        // The port has to be closed after a send, or the next one could not open it afresh.
        QVERIFY(!w.toolbox->KVOSerial1->isOpen());
        QVERIFY(w.failures.numbers.isEmpty());
        QVERIFY(w.dialogs.shown.isEmpty());
    }

    void otherActionsWaitWhileSending() {
        Window w;
        // Thirty bytes are enough for the step at row 5 to fall well inside the send.
        w.writeCnc(countingBytes(30));
        QVERIFY(w.startSim());
        QList<bool> enabled;
        bool stopShown = false;
        // Returns the content of the settings file, or "none" where there is no such file. The
        // relative name works because Window has made its own folder the current one.
        const auto settings = [] {
            QFile f(QStringLiteral("CantorixSettings.txt"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("none");
        };
        const QByteArray settingsBefore = settings();
        // The states are collected here and compared after the click, since a failed check inside
        // the lambda would leave only the lambda and not the test.
        w.onTrace([&](int rows) {
            if (rows != 5) return;
            enabled = {control<QPushButton>(w.toolbox, "SendData")->isEnabled(),
                       control<QPushButton>(w.toolbox, "CompPIC")->isEnabled(),
                       control<QPushButton>(w.toolbox, "Decode")->isEnabled(),
                       control<QRadioButton>(w.toolbox, "Port", 0)->isEnabled(),
                       control<QRadioButton>(w.toolbox, "Port", 1)->isEnabled(),
                       control<QRadioButton>(w.toolbox, "Chip", 0)->isEnabled(),
                       control<QRadioButton>(w.toolbox, "Chip", 1)->isEnabled()};
            stopShown = w.shown(control<QPushButton>(w.toolbox, "StopSend"));
            // A second click while sending starts nothing; the other port and chip are not taken.
            w.click(control<QPushButton>(w.toolbox, "SendData"));
            QTest::mouseClick(control<QRadioButton>(w.toolbox, "Port", 1), Qt::LeftButton);
            QTest::mouseClick(control<QRadioButton>(w.toolbox, "Chip", 1), Qt::LeftButton);
        });
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        // Seven controls were asked, and all of them have to be off during a send.
        QCOMPARE(enabled, (QList<bool>{false, false, false, false, false, false, false}));
        // The clicks on the other port and chip must leave no trace in the module, the radio
        // buttons or the settings file.
        QCOMPARE(int(w.module.ComPort), 1);
        QVERIFY(control<QRadioButton>(w.toolbox, "Chip", 0)->isChecked());
        QCOMPARE(settings(), settingsBefore);
        QVERIFY(control<QRadioButton>(w.toolbox, "Port", 1)->isEnabled() &&
                control<QRadioButton>(w.toolbox, "Chip", 1)->isEnabled());
        QVERIFY(stopShown);
        // Thirty rows for thirty bytes: had the second click on SendData started another send,
        // there would be more.
        QCOMPARE(control<TraceList>(w.toolbox, "List1")->count(), 30);
        QVERIFY(control<QPushButton>(w.toolbox, "SendData")->isEnabled() &&
                control<QPushButton>(w.toolbox, "CompPIC")->isEnabled() &&
                control<QPushButton>(w.toolbox, "Decode")->isEnabled());
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received 30 bytes"));
    }

    // The figures of a send are of its theme: another theme shown, or a compile, takes them away; the
    // same theme shown again keeps them.
    void sendFiguresGoWithTheirTheme() {
        Window w;
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"),
                            w.dir.filePath(QStringLiteral("WALTZ01.TXT"))));
        // Both themes are copies of the same page, so the figures can be dropped only because the
        // theme's name changed, not because its content did.
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"),
                            w.dir.filePath(QStringLiteral("POLKA01.TXT"))));
        QVERIFY(w.startSim());
        // Opening the theme as the editor does lets the window take in the page copied after it
        // was built.
        w.toolbox->openFromEditor(QStringLiteral("WALTZ01.TXT"));
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QVERIFY(w.sim->finish().last().startsWith(QStringLiteral("received")));
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "OK")));
        QVERIFY(control<QLabel>(w.toolbox, "SendProgress")->text().startsWith(QStringLiteral("Sent ")));
        // Opening the same theme again must not count as a change of theme.
        w.toolbox->openFromEditor(QStringLiteral("WALTZ01.TXT"));
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "OK")) &&
                w.shown(control<QLabel>(w.toolbox, "FileBytesQty")));

        // openFromEditor receives the name alone, so the selection in the module is changed along
        // with it, as it would be by a choice in the editor.
        w.module.selectedPath() = w.dir.filePath(QStringLiteral("POLKA01.TXT"));
        w.module.selectedName() = QStringLiteral("POLKA01.TXT");
        w.toolbox->openFromEditor(QStringLiteral("POLKA01.TXT"));
        QCOMPARE(control<QLabel>(w.toolbox, "LoadedFile")->text(), QStringLiteral("POLKA"));
        QVERIFY(!w.shown(control<QLabel>(w.toolbox, "OK")));
        QVERIFY(!w.shown(control<QLabel>(w.toolbox, "FileBytesQty")));
        QVERIFY(!w.shown(control<QLabel>(w.toolbox, "Ok2")));
        QVERIFY(control<QLabel>(w.toolbox, "SendProgress")->text().isEmpty());

        w.module.selectedPath() = w.dir.filePath(QStringLiteral("WALTZ01.TXT"));
        w.module.selectedName() = QStringLiteral("WALTZ01.TXT");
        w.toolbox->openFromEditor(QStringLiteral("WALTZ01.TXT"));
        // The first simulator has finished, so this send needs a new unit. No compile is needed,
        // because the .CNC file of this theme is still in the folder.
        QVERIFY(w.startSim());
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QVERIFY(control<QLabel>(w.toolbox, "SendProgress")->text().startsWith(QStringLiteral("Sent ")));
        // Here the theme stays the same and the compile alone has to clear the figures: what was
        // sent need no longer be what the file now holds.
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        QVERIFY(!w.shown(control<QLabel>(w.toolbox, "OK")));
        QVERIFY(control<QLabel>(w.toolbox, "SendProgress")->text().isEmpty());
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "Ok2")));
    }

    // The meter's longest text wraps inside the window, which grows for it; a long device path stays
    // inside the window, its Com line kept whole as text.
    void meterAndComLinesFit() {
        Window w;
        // More than a 24LC64 holds, with repeats, over many pages: the longest line the meter has.
        for (int page = 1; page <= 14; ++page)
            QVERIFY(QFile::copy(
                QStringLiteral(CANTORIX_TEST_DATA "/themes/%1").arg(page == 1 ? "DENSE01.TXT" : "FULL01.TXT"),
                w.dir.filePath(QStringLiteral("WALTZ%1.TXT").arg(page, 2, 10, QLatin1Char('0')))));
        // Fourteen pages exist by now, and opening the theme sets the range, so that Comp Data
        // covers all of them.
        w.toolbox->openFromEditor(QStringLiteral("WALTZ01.TXT"));
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        // The pointer stays valid through the test, so later checks see the label's current text
        // and geometry.
        QLabel* text = control<QLabel>(w.toolbox, "MeterText");
        QVERIFY2(text->text().contains(QStringLiteral("too many")) &&
                     text->text().contains(QStringLiteral("repeats")),
                 qPrintable(text->text()));
        // It takes more than the one line the window had for it.
        QVERIFY(text->fontMetrics().horizontalAdvance(text->text()) > text->width());
        // Wrapped, the whole text stands inside the label, and the label inside the window.
        QVERIFY(text->wordWrap());
        // The text is laid out in a box as wide as the label and far taller than needed. The
        // height that results is what the wrapped text takes up, and the label has to be at least
        // that high.
        QVERIFY(text->fontMetrics()
                    .boundingRect(QRect(0, 0, text->width(), 1000), Qt::TextWordWrap, text->text())
                    .height() <= text->height());
        QVERIFY(w.toolbox->rect().contains(text->geometry()));
        // Label and list may share the same area as long as the list is hidden, so an overlap
        // counts only while it is visible.
        QVERIFY(!text->geometry().intersects(control<TraceList>(w.toolbox, "List1")->geometry()) ||
                !control<TraceList>(w.toolbox, "List1")->isVisible());
        const QString device =
            QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        // Ports are numbered from 1 and the controls from 0, so port 2 is shown by ComDevice 1.
        w.toolbox->chooseDevice(2, device);
        QLabel* com = control<QLabel>(w.toolbox, "ComDevice", 1);
        // The label's text keeps the whole path even though it is too wide to draw; the shortening
        // is left to the painting.
        QVERIFY(com->text().contains(device));
        QVERIFY(w.toolbox->rect().contains(com->geometry()));
        QVERIFY(com->fontMetrics().horizontalAdvance(com->text()) > com->width());
        const QImage drawn = com->grab().toImage();
        // Shortened, the line's last letters are drawn at its right end, not cut off past it.
        bool inkAtEnd = false;
        // Looks for a dark pixel, below 100 on the grey scale of 0 to 255, in the last 30 columns.
        // A line that was elided with its end lost would leave no assurance of letters there.
        for (int x = drawn.width() - 30; x < drawn.width(); ++x)
            for (int y = 0; y < drawn.height(); ++y)
                inkAtEnd |= qGray(drawn.pixel(x, y)) < 100;
        QVERIFY(inkAtEnd);
    }

    // Stop Send and the close box both end the upload part way with the port closed.
    void endedPartWay_data() {
        // QTest runs the test once for each row of this table, with a new Window each time.
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("Stop Send") << false;
        QTest::newRow("window closed") << true;
    }
    void endedPartWay() {
        QFETCH(bool, byClosing);
        Window w;
        // Three hundred bytes leave plenty still to send when the step acts at the tenth.
        const QByteArray data = countingBytes(300);
        w.writeCnc(data);
        QVERIFY(w.startSim());
        // Acts from within the upload itself: the close or the click arrives while the send loop
        // is still on the call stack, and the loop has to notice it and unwind.
        w.onTrace([&](int rows) {
            if (rows != 10) return;
            if (byClosing)
                w.toolbox->close();
            else
                w.click(control<QPushButton>(w.toolbox, "StopSend"));
        });
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        // Ten rows mean that no byte was confirmed after the stop, and the unit's own count below
        // agrees.
        QCOMPARE(control<TraceList>(w.toolbox, "List1")->count(), 10);
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received 10 bytes"));
        // The eleventh cell still reads 0xFF, so no further byte was written.
        QCOMPARE(w.sim->image().left(11), data.left(10) + char(0xFF));
        QVERIFY(!w.toolbox->KVOSerial1->isOpen());
        QVERIFY(!w.shown(control<QPushButton>(w.toolbox, "StopSend")));
        QVERIFY(!w.shown(control<QLabel>(w.toolbox, "OK")));
        // Stop Send leaves the window open; closing it during a send has to hide it as well as end
        // the upload.
        QCOMPARE(w.toolbox->isVisible(), !byClosing);
        QVERIFY(w.dialogs.shown.isEmpty());
        QCOMPARE(
            control<QLabel>(w.toolbox, "SendProgress")->text(),
            QStringLiteral("Stopped after 10 of 300 bytes reached the unit: it holds a partial theme. Send "
                           "Data again to send all of it."));
    }

    // The two lines of a stop push the chip row, the meter and the window's lower edge down, so that
    // every control stays whole and in view; a whole send puts them back where they were.
    void stopTextShownWhole() {
        // The positions are noted before any send, while the progress line has its ordinary
        // height. Everything below is measured against them.
        Window w;
        const QRect line = control<QLabel>(w.toolbox, "SendProgress")->geometry();
        const QRect chips = control<QWidget>(w.toolbox, "ChipFrame")->geometry();
        const QRect meter = control<CapacityMeter>(w.toolbox, "Meter")->geometry();
        const QRect meterText = control<QLabel>(w.toolbox, "MeterText")->geometry();
        const int height = w.toolbox->height();
        w.writeCnc(countingBytes(300));
        QVERIFY(w.startSim());
        w.onTrace([&](int rows) {
            if (rows == 10) w.click(control<QPushButton>(w.toolbox, "StopSend"));
        });
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QVERIFY(control<QLabel>(w.toolbox, "SendProgress")
                    ->text()
                    .startsWith(QStringLiteral("Stopped after 10 of 300")));
        QVERIFY(Artefacts::savePicture(*w.toolbox, QStringLiteral("pic-window"), QStringLiteral("stopped")));

        QLabel* text = control<QLabel>(w.toolbox, "SendProgress");
        // The label's own font is used to work out how much room the stop text needs at the
        // label's width.
        const QFontMetrics metrics(text->font());
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, text->width(), 1000), Qt::TextWordWrap, text->text());
        QVERIFY2(needed.height() > metrics.lineSpacing(), "the stop text is expected on two lines");
        QVERIFY(needed.height() <= text->height());
        QCOMPARE(text->y(), line.y());
        // The extra height of the progress label is the distance by which everything below it has
        // to move. If a line of 20 pixels grew to 40, the chip row, the meter, its text and the
        // lower edge would each be 20 lower.
        const int grow = text->height() - line.height();
        QVERIFY(grow > 0);
        QCOMPARE(control<QWidget>(w.toolbox, "ChipFrame")->geometry(), chips.translated(0, grow));
        QCOMPARE(control<CapacityMeter>(w.toolbox, "Meter")->geometry(), meter.translated(0, grow));
        QCOMPARE(control<QLabel>(w.toolbox, "MeterText")->geometry(), meterText.translated(0, grow));
        // The grown label must end above the chip row, or the two would overlap.
        QVERIFY(text->geometry().bottom() < control<QWidget>(w.toolbox, "ChipFrame")->y());
        QCOMPARE(w.toolbox->height(), height + grow);
        QVERIFY(w.toolbox->rect().contains(control<QLabel>(w.toolbox, "MeterText")->geometry()));
        w.sim->finish();

        // The step from onTrace is still connected and could press Stop Send again during the
        // second send, which has to run to its end.
        QObject::disconnect(control<TraceList>(w.toolbox, "List1")->model(), nullptr, w.toolbox.get(),
                            nullptr);
        QVERIFY(w.startSim());
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QVERIFY(
            control<QLabel>(w.toolbox, "SendProgress")->text().startsWith(QStringLiteral("Sent 300 bytes")));
        // The same label now holds a one-line text, so its height and every position that depended
        // on it must return to the noted values exactly.
        QCOMPARE(text->geometry(), line);
        QCOMPARE(control<QWidget>(w.toolbox, "ChipFrame")->geometry(), chips);
        QCOMPARE(control<CapacityMeter>(w.toolbox, "Meter")->geometry(), meter);
        QCOMPARE(control<QLabel>(w.toolbox, "MeterText")->geometry(), meterText);
        QCOMPARE(w.toolbox->height(), height);
    }

    // Stop Send at a few points: a click handled at once ends the upload before the next byte; a
    // click that waits for the window's events may come with a byte on the line, which is answered
    // first. Either way every byte the unit got was answered, and the port is left closed and usable.
    void stoppedThenSentAgain_data() {
        // "at" is the row at which the stop comes. "queued" tells whether the click is made at
        // once inside the trace handler or left for the event loop.
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("queued");
        QTest::newRow("first reply") << 1 << false;
        QTest::newRow("click waits, first byte") << 1 << true;
        QTest::newRow("click waits, half way") << 150 << true;
        // The latest point at which a stop can still leave the theme incomplete: 299 of 300 bytes
        // are confirmed.
        QTest::newRow("last but one reply") << 299 << false;
    }
    void stoppedThenSentAgain() {
        QFETCH(int, at);
        QFETCH(bool, queued);
        Window w;
        const QByteArray data = countingBytes(300);
        w.writeCnc(data);
        // Paced, so that a waiting click still comes long before the end.
        QVERIFY(w.startSim({"--pace"}));
        w.onTrace([&](int rows) {
            if (rows != at) return;
            // A timer of 0 ms fires when control next returns to the event loop, by which time the
            // upload may have put another byte on the line. The toolbox is its context, so the
            // click is dropped if the window goes first.
            if (queued)
                QTimer::singleShot(0, w.toolbox.get(),
                                   [&] { w.click(control<QPushButton>(w.toolbox, "StopSend")); });
            else
                w.click(control<QPushButton>(w.toolbox, "StopSend"));
        });
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        // For a waiting click the exact number depends on timing, so the upload is asked and the
        // other counts are held against its answer.
        const int reached = w.toolbox->upload()->bytesConfirmed();
        // A stop handled at once ends with exactly "at" bytes. A waiting one ends later but before
        // the end: at row 1 it gives at least 2 and at most 299.
        QVERIFY2(queued ? reached > at && reached < 300 : reached == at,
                 qPrintable(QString::number(reached)));
        // The unit and the window have to agree: a byte the unit took but the window did not count
        // would make the stop message wrong.
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received %1 bytes").arg(reached));
        QCOMPARE(control<TraceList>(w.toolbox, "List1")->count(), reached);
        QCOMPARE(
            control<QLabel>(w.toolbox, "SendProgress")->text(),
            QStringLiteral("Stopped after %1 of 300 bytes reached the unit: it holds a partial theme. Send "
                           "Data again to send all of it.")
                .arg(reached));
        QVERIFY(!w.toolbox->KVOSerial1->isOpen());
        QVERIFY(!w.shown(control<QPushButton>(w.toolbox, "StopSend")));
        QVERIFY(!w.shown(control<QLabel>(w.toolbox, "OK")));
        QVERIFY(control<QPushButton>(w.toolbox, "SendData")->isEnabled());

        // Takes away the stop step, which would otherwise still be active during the full send
        // that follows.
        QObject::disconnect(control<TraceList>(w.toolbox, "List1")->model(), nullptr, w.toolbox.get(),
                            nullptr);
        QVERIFY(w.startSim());
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received 300 bytes"));
        // The second send starts again at the first byte and overwrites the partial theme, so the
        // whole of the data is compared.
        QCOMPARE(w.sim->image().left(300), data);
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "OK")));
        QVERIFY(control<QLabel>(w.toolbox, "SendProgress")
                    ->text()
                    .startsWith(QStringLiteral("Sent 300 bytes in 0:0")));
        QVERIFY(w.dialogs.shown.isEmpty());
        QVERIFY(w.failures.numbers.isEmpty());
    }

    // The unit hangs up part way: the message window names the bytes that reached it, the window says
    // the unit holds a partial theme, and once the unit is back on its device Send Data works again.
    void hangUpThenSendAgain() {
        Window w;
        const QByteArray data = countingBytes(300);
        w.writeCnc(data);
        // The unit drops the line after its twentieth byte. The link's name is used because the
        // next simulator gets a device of its own, yet the window must find it under the same
        // name.
        QVERIFY(w.startSimAtStableDevice({"--fault", "hangup=20"}));
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received 20 bytes"));
        QCOMPARE(w.failures.numbers, QList<int>{57});
        const int reached = w.toolbox->upload()->bytesConfirmed();
        // The unit took 20 bytes, but its last reply can be lost when it hangs up. The window then
        // knows of 19, and both counts are correct.
        QVERIFY(reached == 20 || reached == 19);
        QCOMPARE(w.failures.shown[0].context,
                 QStringLiteral("%1 of 300 bytes reached the unit").arg(reached));
        QCOMPARE(control<QLabel>(w.toolbox, "SendProgress")->text(),
                 QStringLiteral(
                     "The link failed after %1 of 300 bytes reached the unit: it holds a partial theme. "
                     "Send Data again once the unit is back.")
                     .arg(reached));
        // After a failed link Stop Send stays on show, unlike after a stop made by the user, while
        // Send Data can already be used again.
        QVERIFY(w.shown(control<QPushButton>(w.toolbox, "StopSend")));
        QVERIFY(control<QPushButton>(w.toolbox, "SendData")->isEnabled());

        QVERIFY(w.startSimAtStableDevice());
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received 300 bytes"));
        QCOMPARE(w.sim->image().left(300), data);
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "OK")));
        QVERIFY(!w.shown(control<QPushButton>(w.toolbox, "StopSend")));
        // Still the one entry from the first send, so the second added no failure.
        QCOMPARE(w.failures.numbers, QList<int>{57});
    }

    // The unit answers 20 bytes and then hangs with the line open: Send Data ends as with a silent
    // unit, the window says how many bytes reached it, and a unit that answers again takes the theme.
    void unitFallsSilentThenSendAgain() {
        Window w;
        const QByteArray data = countingBytes(300);
        w.writeCnc(data);
        // This unit keeps the line open but gives no further answer after 20 bytes, so the send
        // can end only by its timeout.
        QVERIFY(w.startSim({"--fault", "mute=20"}));
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(w.dialogs.shown[0].text,
                 QStringLiteral("An error occured - \r\nTimeout exceeded\r\n"
                                "Are you sure the unit is plugged in and switched on?"));
        // Exactly 20 here, unlike after a hang-up: the line stayed up, so none of the replies was
        // lost.
        QCOMPARE(w.toolbox->upload()->bytesConfirmed(), 20);
        QCOMPARE(control<QLabel>(w.toolbox, "SendProgress")->text(),
                 QStringLiteral("The unit stopped answering after 20 of 300 bytes reached it: it holds a "
                                "partial theme. Send Data again once it answers."));
        QVERIFY(!w.toolbox->KVOSerial1->isOpen());
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received 20 bytes"));
        // A timeout is told in a dialog and not through the failure reporter, which is where a
        // broken link goes.
        QVERIFY(w.failures.numbers.isEmpty());
        QVERIFY(!w.shown(control<QLabel>(w.toolbox, "OK")));
        QVERIFY(w.shown(control<QPushButton>(w.toolbox, "StopSend")));
        QVERIFY(control<QPushButton>(w.toolbox, "SendData")->isEnabled());

        QVERIFY(w.startSim());
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received 300 bytes"));
        QCOMPARE(w.sim->image().left(300), data);
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "OK")));
        // The dialog of the first send is still the only one.
        QCOMPARE(w.dialogs.shown.size(), 1);
    }

    // While sending: bytes sent of the total, the rate and the time left; the bar follows them.
    void progressWhileSending() {
        Window w;
        w.writeCnc(countingBytes(600));
        // Pacing slows the unit down, so that the send lasts long enough for several progress
        // reports and for a rate to be worked out.
        QVERIFY(w.startSim({"--pace"}));
        QStringList texts;
        QList<int> bar;
        // After the window's own handler, so the label shows what this progress says.
        QObject::connect(w.toolbox->upload(), &Upload::transferProgress, w.toolbox.get(), [&] {
            texts.append(control<QLabel>(w.toolbox, "SendProgress")->text());
            bar.append(control<QProgressBar>(w.toolbox, "ProgressBar1")->value());
        });
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "OK")));
        // With fewer than four reports the checks on order and rate would say little.
        QVERIFY2(texts.size() >= 4, qPrintable(texts.join(" | ")));
        // The rate and the time left are optional, since a report may come before there is
        // anything to work them out from. The time form 0:0 and one digit allows less than ten
        // seconds.
        const QRegularExpression form(
            QStringLiteral("^Sending: (\\d+) of 600 bytes(, \\d+ bytes/s, 0:0\\d left)?$"));
        // Starts below zero so that a first report of 0 bytes is accepted as well.
        int last = -1;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QRegularExpressionMatch m = form.match(texts[i]);
            QVERIFY2(m.hasMatch(), qPrintable(texts[i]));
            const int sent = m.captured(1).toInt();
            // The count may stand still between two reports but must not go back.
            QVERIFY(sent >= last);
            // The bar is drawn with the text, at most a record line behind it.
            QVERIFY2(bar[i] <= sent && bar[i] >= sent - 3,
                     qPrintable(QStringLiteral("%1 %2").arg(bar[i]).arg(sent)));
            last = sent;
        }
        QCOMPARE(last, 600);
        // By the middle of the send the rate has to be there; the pattern alone would also accept
        // reports that all lack it.
        QVERIFY(texts[texts.size() / 2].contains(QStringLiteral(" bytes/s, ")));
        QCOMPARE(control<QProgressBar>(w.toolbox, "ProgressBar1")->value(), 600);
        QVERIFY2(QRegularExpression(QStringLiteral("^Sent 600 bytes in 0:0\\d\\.$"))
                     .match(control<QLabel>(w.toolbox, "SendProgress")->text())
                     .hasMatch(),
                 qPrintable(control<QLabel>(w.toolbox, "SendProgress")->text()));
    }

    // A theme larger than the chip is sent only when the user says so; the question's default is No.
    // A theme that fills the chip exactly goes without one.
    void capacityQuestion_data() {
        // The sizes lie at the limit and one byte above it for each chip. The last two columns say
        // whether the question comes up and whether the send then goes ahead.
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QList<Dialogs::Answer>>("answers");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("sent");
        using A = Dialogs::Answer;
        QTest::newRow("8K at its size") << 8192 << false << QList<A>{} << false << true;
        // No answer is queued in this row, so the dialog gives its default, and that has to stop
        // the send.
        QTest::newRow("8K a byte over, default") << 8193 << false << QList<A>{} << true << false;
        QTest::newRow("8K a byte over, Yes") << 8193 << false << QList<A>{A::Yes} << true << true;
        QTest::newRow("32K at its size") << 32768 << true << QList<A>{} << false << true;
        QTest::newRow("32K a byte over, No") << 32769 << true << QList<A>{A::No} << true << false;
    }
    void capacityQuestion() {
        QFETCH(int, bytes);
        QFETCH(bool, large);
        QFETCH(QList<Dialogs::Answer>, answers);
        QFETCH(bool, asked);
        QFETCH(bool, sent);
        Window w;
        // The byte count must be exact, because one byte decides between a theme that fits and one
        // that does not.
        w.writeExactCnc(bytes);
        w.toolbox->selectChip(large ? EepromChip::C24LC256 : EepromChip::C24LC64);
        // A send that goes ahead reaches the port, which names no device: 68 shows it went.
        qputenv("CANTORIX_COM1", w.dir.filePath(QStringLiteral("no-such-tty")).toLocal8Bit());
        w.dialogs.answers = answers;
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        // A theme that fills the chip exactly, such as 8192 bytes in the 24LC64, must not bring up
        // the question.
        QCOMPARE(w.dialogs.shown.size(), asked ? 1 : 0);
        QCOMPARE(w.failures.numbers, sent ? QList<int>{68} : QList<int>{});
        // The failed opening of the port leaves Stop Send on show; a send that was refused never
        // gets that far.
        QCOMPARE(w.shown(control<QPushButton>(w.toolbox, "StopSend")), sent);
        if (!asked) return;
        const ScriptedDialogs::Shown& q = w.dialogs.shown[0];
        QCOMPARE(q.icon, Dialogs::Icon::Exclamation);
        QCOMPARE(q.buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(q.defaultAnswer, Dialogs::Answer::No);
        // Each chip has a single size above its limit in the table, so the chip alone decides the
        // expected text.
        QCOMPARE(q.text,
                 large
                     ? QStringLiteral("WALTZ.CNC holds 32769 bytes, but the 24LC256 (32K) in the unit holds "
                                      "32768 bytes: 1 byte will not fit in it.\r\nSend it anyway?")
                     : QStringLiteral("WALTZ.CNC holds 8193 bytes, but the 24LC64 (8K) in the unit holds "
                                      "8192 bytes: 1 byte will not fit in it.\r\nSend it anyway?"));
        // One beep belongs to the question; a send that goes ahead and fails at the port adds the
        // second.
        QCOMPARE(w.dialogs.beeps, sent ? 2 : 1);
    }

    // A .CNC file older than a page of its theme: compile first (Yes), send it as it is (No), or
    // neither (Cancel).
    void staleCompiledFile_data() {
        // Each row gives the answer to the question and what the unit should have received after
        // it.
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::addColumn<QString>("received"); // "compiled", "old" or "nothing"
        QTest::newRow("compile first") << Dialogs::Answer::Yes << "compiled";
        QTest::newRow("send as it is") << Dialogs::Answer::No << "old";
        QTest::newRow("cancel") << Dialogs::Answer::Cancel << "nothing";
    }
    void staleCompiledFile() {
        QFETCH(Dialogs::Answer, answer);
        QFETCH(QString, received);
        Window w;
        const QString page = w.dir.filePath(QStringLiteral("WALTZ01.TXT"));
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"), page));
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"),
                            w.dir.filePath(QStringLiteral("WALTZ02.TXT"))));
        // Both pages were copied in after the window was built, so the theme is counted again for
        // the compile to cover them.
        w.toolbox->GetFileQty();
        // A compile of an earlier state of the theme: nine bytes, a minute older than page 02.
        w.writeCnc(countingBytes(9));
        const QDateTime pageTime = QFileInfo(w.dir.filePath(QStringLiteral("WALTZ02.TXT"))).lastModified();
        QFile old(w.cncPath());
        QVERIFY(old.open(QIODevice::ReadWrite));
        // A file has to be open for its time to be set, and ReadWrite keeps its content. Setting
        // the times outright avoids having to wait for the clock to move on.
        QVERIFY(old.setFileTime(pageTime.addSecs(-60), QFileDevice::FileModificationTime));
        old.close();
        QFile first(page);
        QVERIFY(first.open(QIODevice::ReadWrite));
        // With page 02 at time T, the .CNC file is at T - 60 seconds and page 01 at T - 120. Page
        // 02 is then the only one newer than the compile, so the question has to name it.
        QVERIFY(first.setFileTime(pageTime.addSecs(-120), QFileDevice::FileModificationTime));
        first.close();
        QVERIFY(w.startSim());
        w.dialogs.answers = {answer};
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(
            w.dialogs.shown[0].text,
            QStringLiteral("WALTZ.CNC is older than WALTZ02.TXT: the unit would not get what was changed on "
                           "that page since the last compile.\r\nCompile the theme before sending it?"));
        QCOMPARE(w.dialogs.shown[0].buttons, Dialogs::Buttons::YesNoCancel);
        QCOMPARE(w.dialogs.shown[0].defaultAnswer, Dialogs::Answer::Yes);
        if (received == u"nothing") {
            // After Cancel the window never contacts the unit, so the simulator is stopped instead
            // of being left to wait for data.
            QCOMPARE(w.sim->stop(), QStringList{QStringLiteral("received 0 bytes")});
            QVERIFY(!w.shown(control<QPushButton>(w.toolbox, "StopSend")));
            return;
        }
        // Read after the send: with Yes the file is now that of the new compile, whose size is
        // known only to be above nine; with No it still holds the nine old bytes.
        const Upload::Contents now = Upload::read(w.cncPath());
        QCOMPARE(now.count, received == u"compiled" ? now.count : 9);
        if (received == u"compiled") QVERIFY(now.count > 9);
        QCOMPARE(w.sim->finish().last(), QStringLiteral("received %1 bytes").arg(now.count));
        // Only the first bytes are compared, as many as the file holds.
        QCOMPARE(w.sim->image().left(now.count), now.data);
        QVERIFY(w.shown(control<QLabel>(w.toolbox, "OK")));
        QVERIFY(w.failures.numbers.isEmpty());
    }

    // The coloured faces come from style sheets, which hide the style's disabled look; the window
    // gives them one of their own.
    void disabledButtonsLookDisabled_data() {
        // The rows name the controls, and the test looks up the button that belongs to each.
        QTest::addColumn<QString>("name");
        QTest::newRow("Comp Data") << "CompPIC";
        QTest::newRow("Send Data") << "SendData";
        QTest::newRow("De- code") << "Decode";
    }
    void disabledButtonsLookDisabled() {
        QFETCH(QString, name);
        Window w;
        QPushButton* button = name == u"CompPIC"    ? control<QPushButton>(w.toolbox, "CompPIC")
                              : name == u"SendData" ? control<QPushButton>(w.toolbox, "SendData")
                                                    : control<QPushButton>(w.toolbox, "Decode");
        // The face of the enabled button is kept, both to show that it is strongly coloured and to
        // find it unchanged after the send.
        const QColor enabled = faceOf(button);
        QVERIFY2(enabled.hsvSaturation() > 140, qPrintable(enabled.name()));
        w.writeCnc(countingBytes(30));
        QVERIFY(w.startSim());
        QColor during;
        bool disabled = false;
        w.onTrace([&](int rows) {
            if (rows != 5) return;
            disabled = !button->isEnabled();
            // Grabbing the button draws it in its present state, so the disabled look can be read
            // in the middle of the send.
            during = faceOf(button);
        });
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QVERIFY(disabled);
        // The gap between the limits, above 140 when enabled and below 90 when disabled, asks for
        // a clearly paler face without fixing an exact colour.
        QVERIFY2(during.hsvSaturation() < 90, qPrintable(during.name()));
        QCOMPARE(faceOf(button), enabled);
    }

    // A USB adapter whose latency timer is slow and cannot be lowered is named once, with the fix.
    void slowAdapterToldOnce() {
        Window w;
        // The adapter is recognised by the name of its device, so the link carries a USB serial
        // name. The process number keeps it apart from that of another test run.
        const QString adapter = QStringLiteral("ttyUSB%1").arg(QCoreApplication::applicationPid());
        const QString sysfs = w.dir.filePath(QStringLiteral("sys"));
        const QString timer = AdapterLatency::timerPath(sysfs, adapter);
        QVERIFY(QDir().mkpath(QFileInfo(timer).path()));
        // A folder tree in the temporary folder takes the place of the system's own, with the
        // timer at 16 ms.
        FileAccess::writeText(timer, QStringLiteral("16\n"));
        w.toolbox->KVOSerial1->setSysfsRoot(sysfs);
        // Reports every attempt to lower the timer as failed, which leaves the message as the only
        // thing the window can do.
        w.toolbox->KVOSerial1->setTimerWriter([](const QString&, int) { return false; });
        w.writeCnc(countingBytes(9));
        const QString device = w.dir.filePath(adapter);
        // Two sends through the same adapter: the first has to bring the message and the second
        // must not repeat it.
        for (int send = 0; send < 2; ++send) {
            QVERIFY(w.startSim());
            // On the second pass the link still points to the finished simulator and has to be
            // removed before it can be made again.
            QFile::remove(device);
            QVERIFY(QFile::link(w.sim->device(), device));
            qputenv("CANTORIX_COM1", device.toLocal8Bit());
            w.click(control<QPushButton>(w.toolbox, "SendData"));
            QCOMPARE(w.sim->finish().last(), QStringLiteral("received 9 bytes"));
            // A slow timer is no obstacle: both sends run to their end in spite of it.
            QVERIFY(w.shown(control<QLabel>(w.toolbox, "OK")));
        }
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(w.dialogs.shown[0].icon, Dialogs::Icon::Information);
        QVERIFY(w.dialogs.shown[0].text.startsWith(
            QStringLiteral("The USB serial adapter %1 holds every reply of the unit for 16 ms")
                .arg(adapter)));
        // The command in the message has to name the path the window actually read, so that it can
        // be used as it stands.
        QVERIFY(w.dialogs.shown[0].text.contains(QStringLiteral("echo 1 | sudo tee ") + timer));
    }

    // The message window comes up in front of the window whose step failed, and stays there.
    void messageWindowInFront() {
        Window w;
        // The recording reporter shows no window, so the real one is put in its place for this
        // test.
        UiFailureReporter reporter(w.module);
        w.module.failures = &reporter;
        w.toolbox->activateWindow();
        // The message window is placed in relation to the window in use, so the toolbox has to be
        // active before the send fails.
        QVERIFY(QTest::qWaitForWindowActive(w.toolbox.get()));
        w.writeCnc(countingBytes(9));
        qputenv("CANTORIX_COM1", w.dir.filePath(QStringLiteral("no-such-tty")).toLocal8Bit());
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QWidget* message = nullptr;
        // The test holds no pointer to the message window, so it is looked up among the
        // application's top-level widgets by its type.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<CantorixShowError*>(top)) message = top;
        QVERIFY(message && message->isVisible());
        QVERIFY(message->windowHandle());
        // The transient parent is what tells the window system to keep the message in front of the
        // toolbox. Being the last window opened would not be enough.
        QCOMPARE(message->windowHandle()->transientParent(), w.toolbox->windowHandle());
        // The local reporter is destroyed before w, so the module is given back one that lasts as
        // long as it does.
        w.module.failures = &w.failures;
    }

    // After a compile the meter shows the theme's bytes of the chip, page by page.
    void meterAfterCompile() {
        Window w;
        for (const char* name : {"WALTZ01.TXT", "WALTZ02.TXT"})
            QVERIFY(QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"),
                                w.dir.filePath(QString::fromLatin1(name))));
        // Before the first compile the meter has nothing to show, which is a state of its own and
        // not a use of zero bytes.
        QVERIFY(!control<CapacityMeter>(w.toolbox, "Meter")->hasUse());
        w.toolbox->GetFileQty();
        w.click(control<QPushButton>(w.toolbox, "CompPIC"));
        const int count = Upload::read(w.cncPath()).count;
        const CapacityUse& use = control<CapacityMeter>(w.toolbox, "Meter")->use();
        QVERIFY(control<CapacityMeter>(w.toolbox, "Meter")->hasUse());
        QCOMPARE(use.used, count);
        QCOMPARE(use.shares.size(), 2);
        QCOMPARE(use.shares[0].page, QStringLiteral("WALTZ01.TXT"));
        QCOMPARE(use.shares[1].page, QStringLiteral("WALTZ02.TXT"));
        // Each byte of the theme is counted for one page, either as its own or as added by
        // repeats, so the four parts have to add up to the total.
        QCOMPARE(use.shares[0].bytes + use.shares[0].repeatBytes + use.shares[1].bytes +
                     use.shares[1].repeatBytes,
                 count);
        QCOMPARE(control<CapacityMeter>(w.toolbox, "Meter")->fillColour(),
                 CapacityMeter::colourOf(CapacityUse::Level::Green));
        const int repeats = use.shares[0].repeatBytes + use.shares[1].repeatBytes;
        // The percentage is cut to a whole number: 1000 bytes would give 100000 / 8192 = 12. The
        // part about repeats is left out where there are none.
        QCOMPARE(control<QLabel>(w.toolbox, "MeterText")->text(),
                 QStringLiteral("%1 of 8192 bytes (%2 %)").arg(count).arg(count * 100 / 8192) +
                     (repeats ? QStringLiteral(", %1 from repeats").arg(repeats) : QString()) +
                     QStringLiteral(", 2 pages"));
        // The other chip changes only the size the same bytes are measured against; no new compile
        // is needed.
        control<QRadioButton>(w.toolbox, "Chip", 1)->click();
        QVERIFY(control<QLabel>(w.toolbox, "MeterText")
                    ->text()
                    .startsWith(QStringLiteral("%1 of 32768 bytes").arg(count)));
        QCOMPARE(control<CapacityMeter>(w.toolbox, "Meter")->use().shares.size(), 2);
    }

    // Each page's share side by side, what its repeats added hatched, coloured by how full the chip is.
    void meterPaintsShares() {
        CapacityMeter meter;
        // A frame of one pixel on either side leaves 408 of the 410 pixels for the bar, which is
        // the width used in the sums below.
        meter.resize(410, 20);
        CapacityUse use;
        use.used = 7000;
        // The first page has 4000 bytes and the second 2000 and another 1000 from repeats.
        // Together they make the 7000 given as used and put the borders at 4000, 6000 and 7000.
        use.shares = {{QStringLiteral("A01.TXT"), 4000, 0}, {QStringLiteral("A02.TXT"), 2000, 1000}};
        meter.setUse(use);
        const QImage image = meter.grab().toImage();
        // Turns a byte position into a pixel on the middle row. Byte 2000 gives 1 + 2000 * 408 /
        // 8192 = 100, inside the first page's share.
        auto at = [&](int bytes) { return image.pixel(1 + bytes * 408 / 8192, 10); };
        const QColor green = CapacityMeter::colourOf(CapacityUse::Level::Green);
        QCOMPARE(at(2000), green.rgb());
        // The second page takes a darker shade of the same colour, so that neighbouring shares can
        // be told apart.
        QCOMPARE(at(5000), green.darker(125).rgb());
        // Both points lie between 6000 and 7000, at pixels 324 and 329. Neither may have the plain
        // shade of the second page, as this stretch came from repeats.
        QVERIFY(at(6500) != green.darker(125).rgb() && at(6600) != green.darker(125).rgb());
        // Past byte 7000 the bar is empty and shows the background colour.
        QCOMPARE(at(7800), meter.palette().color(QPalette::Base).rgb());

        // More than the chip holds, and without shares: the bar then stands for all 9000 bytes and
        // is drawn in one colour.
        use.used = 9000;
        use.shares = {};
        meter.setUse(use);
        const QImage over = meter.grab().toImage();
        const QColor red = CapacityMeter::colourOf(CapacityUse::Level::Red);
        QCOMPARE(over.pixel(20, 10), red.rgb());
        // Pixel 400 lies beyond the chip's end, which falls at 1 + 8192 * 408 / 9000 = 372, and
        // still has to be red.
        QCOMPARE(over.pixel(400, 10), red.rgb());
        // The chip's end, marked inside the longer bar.
        QCOMPARE(over.pixel(1 + 8192 * 408 / 9000, 10), QColor(Qt::black).rgb());
    }

    void handshakeFailureLeavesStopSend() {
        Window w;
        w.writeCnc(countingBytes(9));
        // The unit answers with X instead of the reply the window waits for, so the send fails
        // before any byte of the theme is confirmed.
        QVERIFY(w.startSim({"--fault", "reply=X"}));
        control<QLabel>(w.toolbox, "Ok2")->show(); // as a compile leaves it
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QCOMPARE(w.dialogs.shown.size(), 1);
        // The unexpected reply is added to the end of the message, which tells this case apart
        // from a unit that gives no answer at all.
        QVERIFY(w.dialogs.shown[0].text.endsWith(QStringLiteral("switched on?X")));
        QVERIFY(!w.shown(control<QLabel>(w.toolbox, "Ok2")));
        QVERIFY(!w.shown(control<QLabel>(w.toolbox, "OK")));
        QVERIFY(w.shown(control<QPushButton>(w.toolbox, "StopSend")));
        QVERIFY(control<QPushButton>(w.toolbox, "SendData")->isEnabled());
        // With no send running, Stop Send has only itself to take away.
        w.click(control<QPushButton>(w.toolbox, "StopSend"));
        QVERIFY(!w.shown(control<QPushButton>(w.toolbox, "StopSend")));
    }

    void missingPortGoesToMessageWindow() {
        Window w;
        w.writeCnc(countingBytes(9));
        // No simulator is started, and the name points to a device that does not exist, so opening
        // the port is the step that fails.
        qputenv("CANTORIX_COM1", w.dir.filePath(QStringLiteral("no-such-tty")).toLocal8Bit());
        w.click(control<QPushButton>(w.toolbox, "SendData"));
        QCOMPARE(w.failures.numbers, QList<int>{68});
        // A port that cannot be opened goes to the failure reporter alone; the dialog asking
        // whether the unit is switched on must not appear as well.
        QVERIFY(w.dialogs.shown.isEmpty());
        QVERIFY(w.shown(control<QPushButton>(w.toolbox, "StopSend")));
        // The list is not brought up when the send ends before its first byte.
        QVERIFY(!w.shown(control<TraceList>(w.toolbox, "List1")));
        QVERIFY(control<QPushButton>(w.toolbox, "SendData")->isEnabled());
    }
};

CANTORIX_TEST(TestToolboxUpload)
#include "test_toolboxupload.moc"
