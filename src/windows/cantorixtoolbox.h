#pragma once

#include "compiler/compiledrecord.h"
#include "link/eepromchip.h"
#include "link/portsettings.h"
#include "link/qtseriallink.h"
#include "link/serialportlist.h"
#include "windows/capacitymeter.h"
#include "windows/shapebox.h"
#include "windows/tracelist.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

struct CantorixModule;
class DecodeHooks;
class PlayerSettingsDialog;
class ProgramPlayer;
class ThemePlayButtons;
class ExportMidiButton;
class ExportMusicXmlButton;
class Upload;

// The PIC interface window: the page range and compile of the selected theme, the compiled file in
// the text viewer, the decoder, the port options and the upload. Beside the original controls it
// lists the serial ports, points Com1 and Com2 at devices, names the chip in the unit and shows how
// much of it the compiled theme fills. It is not modal; the staff editor stays usable beside it.
class CantorixToolbox : public QWidget {
    Q_OBJECT
public:
    // The original face of the window, which the controls of the compile and upload keep.
    static constexpr int WidthTwips = 5850;
    static constexpr int HeightTwips = 2910;
    // The whole window with the ports, the chip and the meter; the trace list still lies below it.
    static constexpr int FullWidthTwips = 11880;
    static constexpr int FullHeightTwips = 4020;

    explicit CantorixToolbox(CantorixModule& module, QWidget* parent = nullptr);
    ~CantorixToolbox() override;

    // What the decoder asks of the staff editor, whose page it replaces.
    void setDecodeHooks(DecodeHooks* hooks) { m_decodeHooks = hooks; }
    // The program's player, which Play plays the compiled file on; without one Play does nothing.
    void setPlayer(ProgramPlayer* player);

    // Selects Port(index) as a click does (a selection by program counts as a click).
    void selectPort(int index);

    // The PIC Link steps after the unsaved-changes question: the theme caption from the editor's
    // LoadedFile caption, the port option of ComPort, the page count, and the window shown.
    void openFromEditor(const QString& loadedFile);
    // Counts the theme's pages into Label8 and the range boxes; a failure keeps the old texts.
    void GetFileQty();
    // Closes the serial port; any failure is ignored.
    void ClosePort();
    // The upload that Send Data runs (to watch its progress).
    Upload* upload() const { return m_upload; }

    // Where the port list comes from (the ports Qt sees unless changed), and the list read again (it
    // is read when the window first shows, and by Refresh).
    void setPortLister(std::function<QList<SerialPortEntry>()> lister);
    void refreshPorts();
    // Points Com1 (port 1) or Com2 (port 2) at a device, selects that port, and keeps the choice.
    void chooseDevice(int port, const QString& device);
    void selectChip(EepromChip chip);
    // The Unit menu's steps: Comp Data, Send Data and De- code pressed as a click presses them (not
    // while they are disabled), and the port list given the focus.
    void pressCompile();
    void pressSend();
    void pressDecode();
    void focusPortList();
    const PortSettings& portSettings() const { return m_ports; }

public slots:
    // ComPort := index + 1 and the settings rewritten; a failed write shows the message window and
    // the program goes on with the new port in use.
    void onPortClicked(int index);
    void onCompPICClicked();
    void onViewCNCClicked();
    void onDecodeClicked();
    void onExitClicked();
    void onSendDataClicked();
    void onStopSendClicked();

signals:
    // The window was closed: the staff editor is to draw its page again.
    void exited();

public:
    // The serial port the upload runs on.
    std::unique_ptr<QtSerialLink> KVOSerial1;

protected:
    // Closing by the close box does what Exit does.
    void closeEvent(QCloseEvent* event) override;
    // The first showing tells of a damaged ports file.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* Frame1 = nullptr;
    ShapeBox* Shape1 = nullptr;
    std::array<QRadioButton*, 2> Port{};
    QPushButton* CompPIC = nullptr;
    QPushButton* SendData = nullptr;
    QPushButton* ViewCNC = nullptr;
    QPushButton* Decode = nullptr;
    QPushButton* Exit = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label6 = nullptr;
    std::array<QLineEdit*, 2> Text1{};
    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* FileBytesQty = nullptr;
    QLabel* LoadedFile = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* StopSend = nullptr;
    QLabel* Ok2 = nullptr;
    QLabel* OK = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    TraceList* List1 = nullptr;
    ExportMidiButton* ExportMidi = nullptr;
    ExportMusicXmlButton* ExportMusicXml = nullptr;

    // Bytes sent of the total, the rate and the time left while sending; how it ended afterwards.
    QLabel* SendProgress = nullptr;
    // The chip in the unit and how much of it the compiled theme fills.
    QWidget* ChipFrame = nullptr;
    std::array<QRadioButton*, 2> Chip{}; // 24LC64, 24LC256
    CapacityMeter* Meter = nullptr;
    QLabel* MeterText = nullptr;
    // The serial ports: name, description, maker, serial number, and the Com port using each.
    QLabel* PortsTitle = nullptr;
    QTreeWidget* PortList = nullptr;
    QPushButton* RefreshPorts = nullptr;
    std::array<QPushButton*, 2> UseForCom{};
    std::array<QLabel*, 2> ComDevice{};
    // The compiled file heard as the unit plays it: Play, Stop, the time played and the total, and
    // the player settings.
    QPushButton* PlayTheme = nullptr;
    QPushButton* StopTheme = nullptr;
    QLabel* PlayedTime = nullptr;
    QPushButton* PlayerSetup = nullptr;

    // Comp Data; true when the .CNC file was written.
    bool compile();
    void buildPortsPanel();
    void buildCapacityPanel();
    void buildPlayPanel();
    void wireUpload();
    void setUploadRunning(bool running);
    void savePorts();
    void updateComDevices();
    void showUse(int used, const QList<PageShare>& shares);
    void showUseOfCnc(const QList<PageShare>& shares = {});
    // Before a send: a .CNC older than a page of its theme may be compiled first; a theme larger
    // than the chip is sent only when the user says so. False when the send is not to go on.
    bool confirmFresh(const QString& cncPath);
    bool confirmFits(const QString& cncPath);
    void applyBarValue();
    // The line under the capacity labels; it grows to show a text of two lines whole.
    void showSendText(const QString& text);
    // Places the rows under the send's line as far down as the texts above them need.
    void layOutLowerRows();
    void clearSendFigures();

    CantorixModule& m_module;
    DecodeHooks* m_decodeHooks = nullptr;
    Upload* m_upload = nullptr;
    std::function<QList<SerialPortEntry>()> m_lister;
    QList<SerialPortEntry> m_listed;
    bool m_portsListed = false;
    PortSettings m_ports;
    QString m_portsProblem;
    QSet<QString> m_latencyTold;
    int m_used = -1;
    QList<PageShare> m_shares;
    int m_barValue = 0;
    int m_sendTextGrowth = 0;
    // The compiled file of the theme on show; its compile's and send's figures go with another.
    QString m_shownCnc;
    int m_meterTextGrowth = 0;
    QElapsedTimer m_barClock;
    ThemePlayButtons* m_play = nullptr;
    PlayerSettingsDialog* m_playerDialog = nullptr;
};
