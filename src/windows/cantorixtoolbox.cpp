/*
 * Builds the window that compiles the selected theme, sends the compiled file to the unit over a
 * serial port, shows how full its chip gets, and plays or exports the result. Compile, decode,
 * upload, port access and playing are done by other classes; the methods here check, start them
 * and turn their results and signals into labels, bar and meter. A send first asks about stale
 * pages, then about the chip's size, and locks the controls that could disturb it until the upload
 * returns. m_ports holds the chosen devices and chip and is saved at each change, while m_used and
 * m_shares keep the last figures for redrawing the meter.
 */
#include "windows/cantorixtoolbox.h"

#include "compiler/compiledriver.h"
#include "compiler/decoder.h"
#include "link/adapterlatency.h"
#include "link/capacityuse.h"
#include "link/qtseriallink.h"
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "score/pagenavigation.h"
#include "shell/dialogs.h"
#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"
#include "shell/settings.h"
#include "sound/themesource.h"
#include "windows/exportmidibutton.h"
#include "windows/exportmusicxmlbutton.h"
#include "windows/formkit.h"
#include "windows/playersettingsdialog.h"
#include "windows/shapebox.h"
#include "windows/themeplaybuttons.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>

namespace {

const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kCyan(0x00, 0xFF, 0xFF);

// The labels' face: bold captions are the larger.
QFont labelFont(bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    // Sizes are in points and fractional, so setPointSizeF is needed: setPointSize would take
    // whole numbers only.
    f.setPointSizeF(bold ? 9.75 : 8.25);
    f.setBold(bold);
    return f;
}

// A line that a long device path would run out of the window: shown shortened in its middle, its
// text kept whole (and in its tool tip).
class ElidedLine : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's painting altogether. The text is shortened afresh at each paint to the
    // width the label has then, so a resized label needs no new setText. The label's alignment is
    // handed on as drawText's flags, which use the same values.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
};

} // namespace

// The order of the steps matters. The settings are loaded before buildCapacityPanel, which reads
// the chip from them; the link is made before wireUpload, which takes a reference to it; and
// updateComDevices comes last because it writes to the link lines and the list that
// buildPortsPanel makes.
CantorixToolbox::CantorixToolbox(CantorixModule& module, QWidget* parent)
    : QWidget(parent, Qt::Window), m_module(module), m_lister(SerialPortList::available) {
    setWindowTitle(QStringLiteral("Cantorix PIC Interface 29NOV06"));
    // The window may be enlarged, which is the only way to see the trace list below its lower edge.
    setMinimumSize(FormKit::pixels(FullWidthTwips), FormKit::pixels(FullHeightTwips));
    // Starting exactly at the minimum height matters later: layOutLowerRows lets the window follow
    // its minimum only while the two heights are equal.
    resize(minimumSize());
    // Without a primary screen the window keeps the position it has.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    FormKit::place(Frame1, QRect(120, 0, 1335, 855));
    Shape1 = new ShapeBox(ShapeBox::Kind::Rectangle, QColor(0x00, 0x00, 0xFF), 1, Frame1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    FormKit::place(Shape1, QRect(120, 120, 1095, 675));

    const std::array<const char*, 2> captions{"Com1", "Com2"};
    const std::array<const char*, 2> tips{"Selects Com Port 1", "Selects Com Port 2"};
    for (int i = 0; i < 2; ++i) {
        // Both options are children of Frame1. Radio buttons exclude each other among siblings, so
        // this pair stays independent of the chip pair in ChipFrame.
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), Frame1);
        FormKit::place(option, QRect(240, 240 + 240 * i, 855, 255));
        option->setToolTip(QString::fromLatin1(tips[i]));
        QFont bold = option->font();
        bold.setPointSizeF(8.25);
        bold.setBold(true);
        option->setFont(bold);
        // The index is captured by value, since the loop variable is gone when the click comes.
        // The signal is clicked, which setChecked does not emit, so code that checks a button must
        // call onPortClicked itself, as selectPort does.
        connect(option, &QRadioButton::clicked, this, [this, i] { onPortClicked(i); });
        option->setObjectName(QStringLiteral("Port(%1)").arg(i));
        Port[i] = option;
    }

    CompPIC = FormKit::button(this, QStringLiteral("CompPIC"), QStringLiteral("Comp Data"), kGreen,
                              FormKit::Look::Washed, 8.25);
    FormKit::place(CompPIC, QRect(1440, 120, 615, 495));
    CompPIC->setToolTip(QStringLiteral("Compile music data for PIC"));
    connect(CompPIC, &QPushButton::clicked, this, &CantorixToolbox::onCompPICClicked);
    // The upload wires itself to Send Data and Stop Send.
    SendData = FormKit::button(this, QStringLiteral("SendData"), QStringLiteral("Send Data"), kYellow,
                               FormKit::Look::Washed, 8.25);
    FormKit::place(SendData, QRect(2160, 120, 615, 495));
    SendData->setToolTip(QStringLiteral("Sends data for storage to PIC"));
    ViewCNC = FormKit::button(this, QStringLiteral("ViewCNC"), QStringLiteral(" View CNC"), kCyan,
                              FormKit::Look::Washed, 8.25);
    FormKit::place(ViewCNC, QRect(3120, 120, 615, 495));
    ViewCNC->setToolTip(QStringLiteral("View compiled file as PIC-ready data"));
    connect(ViewCNC, &QPushButton::clicked, this, &CantorixToolbox::onViewCNCClicked);
    Decode = FormKit::button(this, QStringLiteral("Decode"), QStringLiteral(" De- code"), kYellow,
                             FormKit::Look::Washed, 8.25);
    FormKit::place(Decode, QRect(4200, 120, 615, 495));
    connect(Decode, &QPushButton::clicked, this, &CantorixToolbox::onDecodeClicked);
    Exit = FormKit::button(this, QStringLiteral("Exit"), QStringLiteral("Exit"), kGreen,
                           FormKit::Look::Washed, 8.25);
    FormKit::place(Exit, QRect(4920, 120, 735, 495));
    Exit->setToolTip(QStringLiteral("Use this button to close window and redraw any display"));
    connect(Exit, &QPushButton::clicked, this, &CantorixToolbox::onExitClicked);

    Label8 = FormKit::label(this, QStringLiteral("Label8"), QStringLiteral("Pages"), labelFont(true), kGreen);
    FormKit::place(Label8, QRect(1440, 720, 1455, 255));
    Label6 = FormKit::label(this, QStringLiteral("Label6"), QStringLiteral("From"), labelFont(false), kGreen);
    FormKit::place(Label6, QRect(3000, 720, 495, 255));
    Label7 = FormKit::label(this, QStringLiteral("Label7"), QStringLiteral("To"), labelFont(false), kGreen);
    FormKit::place(Label7, QRect(4320, 720, 495, 255));
    // Index 0 is the first page and index 1 the last. The same two texts go to the compile and to
    // both exports.
    const int textX[2] = {3480, 4800};
    for (int i = 0; i < 2; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        FormKit::place(Text1[i], QRect(textX[i], 720, 855, 285));
    }
    Label1 =
        FormKit::label(this, QStringLiteral("Label1"), QStringLiteral("Compiling"), labelFont(true), kCyan);
    // Takes the same rectangle as FileBytesQty below. Both start hidden, and compile() hides the
    // one before it shows the other.
    FormKit::place(Label1, QRect(1560, 1080, 2775, 255));
    Label1->hide();
    FileBytesQty = FormKit::label(this, QStringLiteral("FileBytesQty"), QStringLiteral("0 file bytes"),
                                  labelFont(true), kCyan);
    FormKit::place(FileBytesQty, QRect(1560, 1080, 2775, 255));
    FileBytesQty->hide();
    LoadedFile = FormKit::label(this, QStringLiteral("LoadedFile"), QStringLiteral("No file selected yet"),
                                labelFont(true), kCyan);
    FormKit::place(LoadedFile, QRect(240, 1320, 5415, 255));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    FormKit::place(ProgressBar1, QRect(240, 1680, 5415, 255));
    ProgressBar1->setTextVisible(false);
    // The range holds until a compile or an upload sets its own maximum.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    StopSend = FormKit::button(this, QStringLiteral("StopSend"), QStringLiteral("Stop Send"), kGreen,
                               FormKit::Look::Washed, 8.25);
    FormKit::place(StopSend, QRect(240, 2040, 615, 495));
    StopSend->setToolTip(QStringLiteral("Stops the upload once the unit has answered the byte on the line"));
    StopSend->hide();
    Ok2 = FormKit::label(this, QStringLiteral("Ok2"), QStringLiteral("Compiled"), labelFont(false), kYellow);
    FormKit::place(Ok2, QRect(1680, 2040, 1095, 255));
    Ok2->hide();
    OK = FormKit::label(this, QStringLiteral("OK"), QStringLiteral(" Data Sent "), labelFont(false), kYellow);
    FormKit::place(OK, QRect(3120, 2040, 1095, 255));
    OK->hide();
    Label3 = FormKit::label(this, QStringLiteral("Label3"), QStringLiteral("Maximum Chip Capacities"),
                            labelFont(true), QColor());
    FormKit::place(Label3, QRect(1440, 2280, 3015, 255));
    Label4 = FormKit::label(this, QStringLiteral("Label4"), QStringLiteral("24LC256 = 32K bytes"),
                            labelFont(true), QColor());
    FormKit::place(Label4, QRect(720, 2520, 2415, 255));
    Label5 = FormKit::label(this, QStringLiteral("Label5"), QStringLiteral("24LC64 = 8K bytes"),
                            labelFont(true), QColor());
    FormKit::place(Label5, QRect(3120, 2520, 2175, 255));
    // The trace list lies below the window's lower edge.
    List1 = new TraceList(this);
    List1->setObjectName(QStringLiteral("List1"));
    FormKit::place(List1, QRect(240, 4080, 4215, 255));
    // Hidden until the upload's listShown signal shows it; compile and decode fill or empty it
    // without showing it.
    List1->hide();

    KVOSerial1 = std::make_unique<QtSerialLink>();
    // A problem met while loading is only noted in m_portsProblem here. It is told in showEvent,
    // when there is a window for the message to belong to.
    m_ports = PortSettings::load(PortSettings::path(), &m_portsProblem);
    for (int port = 1; port <= 2; ++port)
        KVOSerial1->setChosenDevice(port, m_ports.chosen[port - 1]);
    buildCapacityPanel();
    buildPortsPanel();
    buildPlayPanel();
    wireUpload();
    ExportMidi = new ExportMidiButton(m_module, this);
    // The boxes are read when the function is called, so an export takes the page range as it
    // stands then and not as it was when the window was built.
    ExportMidi->pageRange = [this] { return std::make_pair(Text1[0]->text(), Text1[1]->text()); };
    FormKit::place(ExportMidi, QRect(4920, 2040, 735, 495));
    ExportMusicXml = new ExportMusicXmlButton(m_module, this);
    // The exporter gets its own copy of the function, which still reads the same two boxes.
    ExportMusicXml->pageRange = ExportMidi->pageRange;
    FormKit::place(ExportMusicXml, QRect(4920, 2790, 735, 420));
    // The port list is read when the window first shows: reading it takes a while.
    updateComDevices();
}

CantorixToolbox::~CantorixToolbox() = default;

// Goes through the button and not straight to compile(), so it does nothing while the button is
// disabled, as during an upload. The same holds for pressSend and pressDecode.
void CantorixToolbox::pressCompile() {
    CompPIC->click();
}

void CantorixToolbox::pressSend() {
    SendData->click();
}

void CantorixToolbox::pressDecode() {
    Decode->click();
}

void CantorixToolbox::focusPortList() {
    PortList->setFocus();
}

// Builds the send's text line, the chip choice and the meter from top to bottom. The positions
// given here are repeated in layOutLowerRows, which works from them when a text needs more room; a
// change in one place needs the same change in the other.
void CantorixToolbox::buildCapacityPanel() {
    SendProgress =
        FormKit::label(this, QStringLiteral("SendProgress"), QString(), labelFont(false), QColor());
    FormKit::place(SendProgress, QRect(240, 2850, 5415, 315));
    SendProgress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SendProgress->setWordWrap(true);

    // A parent of their own makes the chip buttons exclude only each other, and lets
    // layOutLowerRows move the title and both buttons in one step.
    ChipFrame = new QWidget(this);
    ChipFrame->setObjectName(QStringLiteral("ChipFrame"));
    FormKit::place(ChipFrame, QRect(240, 3195, 5415, 285));
    auto* chipTitle =
        FormKit::label(ChipFrame, QString(), QStringLiteral("Chip in the unit:"), labelFont(true), QColor());
    FormKit::place(chipTitle, QRect(0, 0, 1800, 285));
    chipTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const std::array<EepromChip, 2> chips{EepromChip::C24LC64, EepromChip::C24LC256};
    // The order of chips sets the index: 0 is the 24LC64 at x 1860, 1 the 24LC256 at x 3660.
    // selectChip relies on the same order.
    for (int i = 0; i < 2; ++i) {
        Chip[i] = new QRadioButton(Eeprom::label(chips[i]), ChipFrame);
        Chip[i]->setObjectName(QStringLiteral("Chip(%1)").arg(i));
        FormKit::place(Chip[i], QRect(1860 + 1800 * i, 0, 1740, 285));
        // Shows the loaded choice without running selectChip, as setChecked does not emit clicked,
        // so nothing is saved while the window is being built.
        Chip[i]->setChecked(m_ports.chip == chips[i]);
        connect(Chip[i], &QRadioButton::clicked, this, [this, chip = chips[i]] { selectChip(chip); });
    }

    Meter = new CapacityMeter(this);
    Meter->setObjectName(QStringLiteral("Meter"));
    FormKit::place(Meter, QRect(240, 3510, 5415, 255));
    MeterText = FormKit::label(this, QStringLiteral("MeterText"), QStringLiteral("No compile yet"),
                               labelFont(false), QColor());
    FormKit::place(MeterText, QRect(240, 3765, 5415, 240));
    MeterText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MeterText->setWordWrap(true);
}

// Texts for this line go through here, so that the rows below are laid out again after each
// change, also when an empty text gives the room back.
void CantorixToolbox::showSendText(const QString& text) {
    SendProgress->setText(text);
    layOutLowerRows();
}

// Both growths are in pixels and measured from the table's positions, not from where the controls
// are now, so repeated calls do not add up. With a line box of 21 pixels and a text that needs 34,
// grow is 13: chip row and meter move down by 13. If the meter's text also needs 10 more than its
// box, the list and the minimum height move by 23.
void CantorixToolbox::layOutLowerRows() {
    // The chip row, the meter and the window's lower edge move down as far as the send's line needs;
    // the meter's text wraps, and the window grows by what it needs beyond its one line.
    const QRect line = FormKit::pixels(QRect(240, 2850, 5415, 315));
    // A text that fits gives zero or less, which max turns into no growth, so the box does not get
    // smaller than in the table.
    const int grow = std::max(0, SendProgress->heightForWidth(line.width()) - line.height());
    const QRect meterLine = FormKit::pixels(QRect(240, 3765, 5415, 240));
    const int meterGrow = std::max(0, MeterText->heightForWidth(meterLine.width()) - meterLine.height());
    // Progress texts come repeatedly during a send; when neither growth has changed, the controls
    // and the window are left alone.
    if (grow == m_sendTextGrowth && meterGrow == m_meterTextGrowth) return;
    m_sendTextGrowth = grow;
    m_meterTextGrowth = meterGrow;
    SendProgress->setGeometry(line.adjusted(0, 0, 0, grow));
    ChipFrame->move(ChipFrame->x(), FormKit::pixels(3195) + grow);
    Meter->move(Meter->x(), FormKit::pixels(3510) + grow);
    MeterText->setGeometry(meterLine.translated(0, grow).adjusted(0, 0, 0, meterGrow));
    List1->move(List1->x(), FormKit::pixels(4080) + grow + meterGrow);
    // Must be read before the minimum changes. A window at its least height follows the new
    // minimum both up and down; one the user has enlarged keeps its height unless the new minimum
    // is larger.
    const bool least = height() == minimumHeight();
    setMinimumHeight(FormKit::pixels(FullHeightTwips) + grow + meterGrow);
    if (least) resize(width(), minimumHeight());
}

void CantorixToolbox::buildPortsPanel() {
    const int x = 6000;
    // The panel takes what is left to the right of x, less a margin of 120 twips at the window's
    // right edge.
    const int width = FullWidthTwips - x - 120;
    PortsTitle = FormKit::label(this, QStringLiteral("PortsTitle"), QStringLiteral("Serial ports"),
                                labelFont(true), QColor());
    FormKit::place(PortsTitle, QRect(x, 120, 2400, 285));
    PortsTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RefreshPorts = new QPushButton(QStringLiteral("Refresh"), this);
    RefreshPorts->setObjectName(QStringLiteral("RefreshPorts"));
    FormKit::place(RefreshPorts, QRect(x + width - 1080, 75, 1080, 345));
    RefreshPorts->setToolTip(QStringLiteral("Lists the serial ports again, after an adapter was plugged in"));
    connect(RefreshPorts, &QPushButton::clicked, this, &CantorixToolbox::refreshPorts);

    PortList = new QTreeWidget(this);
    PortList->setObjectName(QStringLiteral("PortList"));
    FormKit::place(PortList, QRect(x, 480, width, 1740));
    PortList->setRootIsDecorated(false);
    PortList->setUniformRowHeights(true);
    PortList->setSelectionMode(QAbstractItemView::SingleSelection);
    PortList->setHeaderLabels({QStringLiteral("Port"), QStringLiteral("Description"), QStringLiteral("Maker"),
                               QStringLiteral("Serial number"), QStringLiteral("Used as")});
    QFont small = PortList->font();
    small.setPointSizeF(8.25);
    PortList->setFont(small);
    const std::array<int, 5> columns{840, 1680, 1020, 1260, 660};
    for (int c = 0; c < 5; ++c)
        PortList->setColumnWidth(c, FormKit::pixels(columns[c]));
    // The functions connected here read m_upload when a signal comes, not now: wireUpload sets it
    // after this panel is built. The list is empty until then, so no selection can change earlier.
    connect(PortList, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The current row is not always a selected one: a row can keep the focus after it was
        // deselected, so both are asked.
        const bool any = PortList->currentItem() && PortList->currentItem()->isSelected();
        for (QPushButton* b : UseForCom)
            b->setEnabled(any && !m_upload->isRunning());
    });
    // A double click gives the device to the port in use: Com2 when ComPort is 2, Com1 for every
    // other value. It is ignored during an upload, as the list itself stays enabled then.
    connect(PortList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!m_upload->isRunning())
            chooseDevice(m_module.ComPort == 2 ? 2 : 1, item->data(0, Qt::UserRole).toString());
    });

    for (int i = 0; i < 2; ++i) {
        UseForCom[i] = new QPushButton(QStringLiteral("Use for Com%1").arg(i + 1), this);
        UseForCom[i]->setObjectName(QStringLiteral("UseForCom(%1)").arg(i));
        FormKit::place(UseForCom[i], QRect(x + 1620 * i, 2295, 1560, 345));
        UseForCom[i]->setToolTip(QStringLiteral("Com%1 opens the port chosen in the list").arg(i + 1));
        // Disabled until a row is selected; afterwards the selection handler above and
        // setUploadRunning both set the state from the same two conditions.
        UseForCom[i]->setEnabled(false);
        connect(UseForCom[i], &QPushButton::clicked, this, [this, i] {
            // There may be no current row, for example after the list was filled again, and then
            // the press does nothing.
            if (QTreeWidgetItem* item = PortList->currentItem())
                chooseDevice(i + 1, item->data(0, Qt::UserRole).toString());
        });
        ComDevice[i] = new ElidedLine(this);
        ComDevice[i]->setObjectName(QStringLiteral("ComDevice(%1)").arg(i));
        ComDevice[i]->setFont(labelFont(false));
        FormKit::place(ComDevice[i], QRect(x, 2730 + 270 * i, width, 255));
        ComDevice[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// Reads the ports before telling of a settings problem, so the list is already filled behind the
// message.
void CantorixToolbox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // refreshPorts sets the flag, so showing the window again does not repeat the slow reading.
    if (!m_portsListed) refreshPorts();
    if (m_portsProblem.isEmpty()) return;
    // The text is taken out before the message goes up, so another show event, even while the
    // message is open, finds nothing to tell and it appears once.
    const QString problem = std::exchange(m_portsProblem, QString());
    if (m_module.dialogs) {
        m_module.dialogs->beep();
        m_module.dialogs->message(PortSettings::damagedText(problem), Dialogs::Icon::Exclamation,
                                  Dialogs::Buttons::Ok);
    }
}

// Replaces the source of the list and reads from it at once. This also marks the ports as listed,
// so the first show does not read them again. An empty function gives an empty list.
void CantorixToolbox::setPortLister(std::function<QList<SerialPortEntry>()> lister) {
    m_lister = std::move(lister);
    refreshPorts();
}

// Rebuilds the rows from a fresh reading. Rows stay in the order of m_listed, which
// updateComDevices needs, since it matches the two by index; sorting the tree would break that.
void CantorixToolbox::refreshPorts() {
    m_listed = m_lister ? m_lister() : QList<SerialPortEntry>{};
    m_portsListed = true;
    PortList->clear();
    for (const SerialPortEntry& port : m_listed) {
        auto* item = new QTreeWidgetItem(
            PortList, {port.name, port.description, port.manufacturer, port.serialNumber, QString()});
        // The location is what chooseDevice gets and saves. It is kept in the item's data because
        // the first column shows the name, which may be different.
        item->setData(0, Qt::UserRole, port.location);
        item->setToolTip(0, port.location);
        item->setToolTip(1, port.description);
    }
    updateComDevices();
}

// Asks the link which device each Com port would open and why, and writes the answer to the port's
// line and to the list's last column. It has to run again after each change to the choices or to
// the list; refreshPorts and chooseDevice both end their changes with it.
void CantorixToolbox::updateComDevices() {
    // One text for each listed port, in the same order. When Com1 and Com2 lead to the same
    // device, its entry becomes "Com1, Com2".
    QStringList usedAs(m_listed.size());
    for (int port = 1; port <= 2; ++port) {
        const SerialLink::PortDevice d = KVOSerial1->deviceFor(port);
        QString how;
        switch (d.source) {
        case SerialLink::PortDevice::Source::Environment:
            how = QStringLiteral("set by ") + SerialLink::environmentName(port);
            break;
        case SerialLink::PortDevice::Source::Chosen:
            how = QStringLiteral("chosen here");
            break;
        case SerialLink::PortDevice::Source::Platform:
            how = port == 1 ? QStringLiteral("the platform's first port")
                            : QStringLiteral("the platform's second port");
            break;
        }
        bool listed = false;
        // A device may be given by its full location or by its short name, so either one counts as
        // a match.
        for (qsizetype i = 0; i < m_listed.size(); ++i)
            if (m_listed[i].location == d.device || m_listed[i].name == d.device) {
                listed = true;
                usedAs[i] += (usedAs[i].isEmpty() ? QString() : QStringLiteral(", ")) +
                             QStringLiteral("Com%1").arg(port);
            }
        // A device that is not in the list but exists as a file still counts as present, as a link
        // to a port or a virtual port may.
        if (!listed && !QFileInfo::exists(d.device)) how += QStringLiteral(", not plugged in");
        // Device and reason go into one arg call, which fills both places in a single pass, so a
        // percent sign with a digit in the device's path is not taken for a place to fill. A
        // result could be "Com1: /dev/ttyUSB0 (chosen here, not plugged in)".
        const QString text = QStringLiteral("Com%1: %2 (%3)").arg(port).arg(d.device, how);
        ComDevice[port - 1]->setText(text);
        ComDevice[port - 1]->setToolTip(text);
    }
    // value() gives an empty text for an index outside the list, so a row without a use gets a
    // blank cell.
    for (int i = 0; i < PortList->topLevelItemCount(); ++i)
        PortList->topLevelItem(i)->setText(4, usedAs.value(i));
}

// Gives a device to Com1 or Com2, keeps the choice and makes that port the current one. The link
// is told before updateComDevices and the check below, as both ask the link what it would open
// now.
void CantorixToolbox::chooseDevice(int port, const QString& device) {
    // The port number less one is used as an index below, so other numbers are turned away here.
    if (port != 1 && port != 2) return;
    m_ports.chosen[port - 1] = device;
    KVOSerial1->setChosenDevice(port, device);
    savePorts();
    // Ports count from 1 here and in ComPort, but the buttons count from 0.
    selectPort(port - 1);
    updateComDevices();
    // The link may still name another device than the one just chosen, when an environment
    // variable sets the port. The message says so, as the choice would otherwise seem to have had
    // no effect.
    const SerialLink::PortDevice used = KVOSerial1->deviceFor(port);
    if (used.source == SerialLink::PortDevice::Source::Environment && m_module.dialogs)
        m_module.dialogs->message(
            QStringLiteral("Com%1 is set to %2 by %3, which wins over the choice made here.\r\n"
                           "The choice of %4 is kept: Com%1 opens it once %3 is no longer "
                           "set.")
                .arg(port)
                .arg(used.device, SerialLink::environmentName(port), device),
            Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

// Checks the button first, so the display is right for a caller other than the button itself. An
// unchanged chip ends here, without writing the settings again.
void CantorixToolbox::selectChip(EepromChip chip) {
    Chip[chip == EepromChip::C24LC256 ? 1 : 0]->setChecked(true);
    if (m_ports.chip == chip) return;
    m_ports.chip = chip;
    savePorts();
    // A negative m_used means there is no compiled file to measure. Otherwise the same bytes and
    // shares are measured against the new chip, without reading the file again.
    if (m_used >= 0) showUse(m_used, m_shares);
}

void CantorixToolbox::savePorts() {
    try {
        ErrorContextScope context(m_module, PortSettings::path());
        m_ports.save(context.context());
    } catch (const Failure& failure) {
        // The choice holds for this run all the same.
        reportFailure(m_module, failure);
    }
}

// Keeps the figures for selectChip and then shows them on the meter and in words. Parts that say
// nothing are left out: a file that fits, has no repeats and comes from one page shows the usage
// text alone, while others may add ", 200 too many, 350 from repeats, 3 pages".
void CantorixToolbox::showUse(int used, const QList<PageShare>& shares) {
    m_used = used;
    m_shares = shares;
    CapacityUse use;
    use.used = used;
    use.chip = m_ports.chip;
    use.shares = shares;
    Meter->setUse(use);
    QString text = use.usageText();
    if (use.overflow() > 0) text += QStringLiteral(", %1 too many").arg(use.overflow());
    if (use.repeatBytes() > 0) text += QStringLiteral(", %1 from repeats").arg(use.repeatBytes());
    if (shares.size() > 1) text += QStringLiteral(", %1 pages").arg(shares.size());
    MeterText->setText(text);
    MeterText->setToolTip(Meter->toolTip());
    // The text can wrap to more lines than before, so the layout has to follow the new text.
    layOutLowerRows();
}

// The meter for the theme's compiled file as it lies on disk, with the pages' shares when a compile
// in this window has just written it.
void CantorixToolbox::showUseOfCnc(const QList<PageShare>& shares) {
    try {
        // The file is read from disk, so the figure is right also for a compile made earlier. The
        // shares cannot be had this way and come from the caller.
        const Upload::Contents c = Upload::read(Upload::cncPathOf(m_module.selectedPath()));
        showUse(c.count, shares);
    } catch (const Failure&) {
        // Marks that there is nothing to measure, so that selectChip does not bring old figures
        // back to the meter.
        m_used = -1;
        m_shares.clear();
        Meter->clear();
        MeterText->setText(QStringLiteral("No compile yet"));
        MeterText->setToolTip(QString());
        layOutLowerRows();
    }
}

// Does for the program what a click does for the user. Checking the button does not emit clicked,
// so the handler is called here. The index is 0 for Com1 and 1 for Com2.
void CantorixToolbox::selectPort(int index) {
    Port.at(index)->setChecked(true);
    onPortClicked(index);
}

void CantorixToolbox::onPortClicked(int index) {
    try {
        ErrorContextScope context(m_module,
                                  FileAccess::join(FileAccess::workingFolder(), Settings::FileName));
        PortClick(m_module, index);
    } catch (const Failure& failure) {
        reportFailure(m_module, failure);
    }
}

// Brings the window up for the theme that is selected in the module. The results of the last theme
// are cleared first, then port, page range, port list and meter are filled, and only then is the
// window shown, so it does not come up with old contents.
void CantorixToolbox::openFromEditor(const QString& loadedFile) {
    QString caption = loadedFile;
    // Drops the extension and then a page number of two digits: MASS03.TXT becomes MASS03 and then
    // MASS. A name whose last two characters give no number above zero keeps them.
    caption.chop(4);
    if (Numbers::leadingNumber(caption.right(2)) > 0) caption.chop(2);
    // What the last compile and send said is of the theme they worked on, not of another.
    const QString cnc = Upload::cncPathOf(m_module.selectedPath());
    // During an upload the figures belong to the running send and stay. The paths are compared
    // without regard to case, so another spelling of the same theme does not clear its results.
    if (!m_upload->isRunning() && cnc.compare(m_shownCnc, Qt::CaseInsensitive) != 0) {
        clearSendFigures();
        FileBytesQty->hide();
        Ok2->hide();
        List1->clear();
    }
    m_shownCnc = cnc;
    LoadedFile->setText(caption);
    // Without a valid port number the buttons are left as they are, since the number less one
    // serves as their index.
    if (m_module.ComPort == 1 || m_module.ComPort == 2) selectPort(m_module.ComPort - 1);
    GetFileQty();
    refreshPorts();
    showUseOfCnc();
    show();
    raise();
    activateWindow();
}

// Fills the page range from the module's theme. Without a result the label and both boxes keep
// what they had.
void CantorixToolbox::GetFileQty() {
    const auto quantity = CompileDriver::GetFileQty(m_module);
    if (!quantity) return;
    Label8->setText(quantity->pagesText);
    Text1[0]->setText(quantity->fromText);
    Text1[1]->setText(quantity->toText);
}

void CantorixToolbox::onCompPICClicked() {
    compile();
}

// Compiles the pages between the two boxes and returns whether a new file was made, which
// confirmFresh passes on to decide if the send goes ahead. The display is cleared before the work
// starts and either filled with the new result or put back.
bool CantorixToolbox::compile() {
    // A compile that fails leaves the last compile's result on show: its .CNC file is untouched.
    const bool sizeShown = FileBytesQty->isVisibleTo(this);
    // isVisibleTo tells whether the label would show with the window, so the answer is also right
    // while the window itself is hidden; isVisible would then say no.
    const bool compiledShown = Ok2->isVisibleTo(this);
    // The last send's figures were of the file this compile replaces.
    clearSendFigures();
    Ok2->hide();
    FileBytesQty->hide();
    Label1->setText(QStringLiteral("Compiling"));
    Label1->show();
    // Draws the label at once. An ordinary update would wait for the event loop, and the compile
    // starts before control returns there.
    Label1->repaint();
    List1->clear();
    const auto result = CompileDriver::CompileTheme(m_module, Text1[0]->text(), Text1[1]->text(),
                                                    [this](int value, int maximum) {
                                                        // The maximum is set before the value, since the bar
                                                        // ignores a value outside its range. It is set only
                                                        // when it changes, not at each step.
                                                        if (ProgressBar1->maximum() != maximum)
                                                            ProgressBar1->setRange(0, maximum);
                                                        // Keeps the value in the range: a step of 120 with a
                                                        // maximum of 100 shows a full bar.
                                                        ProgressBar1->setValue(std::clamp(value, 0, maximum));
                                                        ProgressBar1->repaint();
                                                    });
    // The trace is added before the result is checked, so it can also be read after a compile that
    // failed.
    List1->addItems(result.trace);
    Label1->hide();
    if (!result.compiled) {
        // Only the two labels of the last compile come back; the send's figures stay cleared.
        FileBytesQty->setVisible(sizeShown);
        Ok2->setVisible(compiledShown);
        return false;
    }
    FileBytesQty->setText(result.sizeText);
    FileBytesQty->show();
    Ok2->show();
    // The one call that has page shares to give, as they are known only right after a compile.
    showUseOfCnc(result.shares);
    return true;
}

void CantorixToolbox::onViewCNCClicked() {
    // With no theme to work on there is no path to build, so this test comes first.
    if (PageNavigation::failsNoFileTest(m_module)) return;
    try {
        // The path is stored in the module and then read back for the context and the viewer, so
        // all three use the same one.
        m_module.WorkFilePath = CompileDriver::cncPath(m_module.selectedPath());
        ErrorContextScope context(m_module, m_module.WorkFilePath);
        // No viewer could be started: the platform reports the program as not found.
        if (!m_module.dialogs || !m_module.dialogs->openInViewer(FileAccess::resolve(m_module.WorkFilePath)))
            throw Failure::of(Failure::FileNotFound);
    } catch (const Failure& failure) {
        reportFailure(m_module, failure);
    }
}

// Clears the trace and runs the decoder with the hooks that were set, or with default ones that
// live only for this call. When nothing was selected, the file caption keeps its text.
void CantorixToolbox::onDecodeClicked() {
    List1->clear();
    Decoder::DecodeResult result;
    if (m_decodeHooks) {
        result = Decoder::Decode(m_module, *m_decodeHooks);
    } else {
        DecodeHooks hooks;
        result = Decoder::Decode(m_module, hooks);
    }
    if (!result.selected) return;
    LoadedFile->setText(m_module.selectedName());
    if (m_decodeHooks) m_decodeHooks->showLoadedFile(m_module.selectedName());
}

// Uses close() and not hide(), so that closeEvent stops an upload, closes the port and emits
// exited, just as when the window is closed by its frame.
void CantorixToolbox::onExitClicked() {
    close();
}

void CantorixToolbox::closeEvent(QCloseEvent* event) {
    // Closing stops a running upload as Stop Send does; the port is closed in any case.
    if (m_upload->isRunning())
        onStopSendClicked();
    else
        ClosePort();
    // The port is dealt with before the base class handles the event, and exited comes last, when
    // both are done.
    QWidget::closeEvent(event);
    emit exited();
}

// Connects the upload's signals to the controls. It needs the link, the bar and the list to exist,
// so the constructor calls it after they are made.
void CantorixToolbox::wireUpload() {
    m_upload = new Upload(m_module, *KVOSerial1, this);
    connect(SendData, &QPushButton::clicked, this, &CantorixToolbox::onSendDataClicked);
    connect(StopSend, &QPushButton::clicked, this, &CantorixToolbox::onStopSendClicked);
    // The bar follows the record lines, but is drawn only with the progress text: a repaint for every
    // line would hold up the next byte.
    connect(m_upload, &Upload::progressSet, this, [this](int value) {
        // The value is only remembered here and drawn at both ends. With a maximum of 400, the
        // values 1 to 399 wait for the next progress text, while 0 and 400 show at once.
        m_barValue = value;
        if (value == 0 || value == ProgressBar1->maximum()) applyBarValue();
    });
    connect(m_upload, &Upload::progressMaximumSet, ProgressBar1, &QProgressBar::setMaximum);
    connect(m_upload, &Upload::transferProgress, this, [this](const Upload::Progress& p) {
        showSendText(QStringLiteral("Sending: ") + Upload::progressText(p));
        applyBarValue();
    });
    connect(m_upload, &Upload::fileSizeShown, this, [this](const QString& caption) {
        FileBytesQty->setText(caption);
        FileBytesQty->show();
    });
    connect(m_upload, &Upload::listShown, List1, &QWidget::show);
    connect(m_upload, &Upload::traced, List1, [this](const QString& line) { List1->addItem(line); });
    // A slow USB adapter is named once a run, when its port is first opened.
    KVOSerial1->setOpenedHook([this](const AdapterLatency::Report& report) {
        // Adapters are remembered one by one, so a second slow adapter still gets its own notice.
        // The entry is made before the message opens, so opening the port again meanwhile does not
        // repeat it.
        if (!report.slow() || m_latencyTold.contains(report.adapter)) return;
        m_latencyTold.insert(report.adapter);
        if (m_module.dialogs)
            m_module.dialogs->message(AdapterLatency::notice(report), Dialogs::Icon::Information,
                                      Dialogs::Buttons::Ok);
    });
}

// Brings the bar up to the last remembered value; an unchanged value costs no call to the bar.
// onSendDataClicked calls it once more after the run, for a value that no progress text followed.
void CantorixToolbox::applyBarValue() {
    if (ProgressBar1->value() != m_barValue) ProgressBar1->setValue(m_barValue);
}

// The leading colons are needed: without them the name would mean this method, which takes no
// link, and not the free function.
void CantorixToolbox::ClosePort() {
    ::ClosePort(*KVOSerial1);
}

// Takes away what the last send left, both its success label and its text line. The line goes
// through showSendText, so the rows below move back up.
void CantorixToolbox::clearSendFigures() {
    OK->hide();
    showSendText(QString());
}

// Locks and unlocks the controls around a run. Stop Send and Exit are left enabled, because both
// must be able to end the upload. onSendDataClicked calls this in pairs, with true before the run
// and false after it.
void CantorixToolbox::setUploadRunning(bool running) {
    // The port and the chip stay as they were while the data go out.
    for (QRadioButton* b : Port)
        b->setEnabled(!running);
    for (QRadioButton* b : Chip)
        b->setEnabled(!running);
    SendData->setEnabled(!running);
    CompPIC->setEnabled(!running);
    Decode->setEnabled(!running);
    // The selection is asked again instead of restoring an earlier state, since it may have
    // changed during the run: the buttons come back only if a row is selected now.
    const bool picked = PortList->currentItem() && PortList->currentItem()->isSelected();
    for (QPushButton* b : UseForCom)
        b->setEnabled(!running && picked);
}

// Returns true when the send may go on and false when it is to be dropped. The file's time is
// compared with the times of the theme's pages, and the first newer page found is named in the
// question.
bool CantorixToolbox::confirmFresh(const QString& cncPath) {
    QString newerPage;
    try {
        if (!FileAccess::exists(cncPath)) return true; // the upload tells of a missing file
        const QDateTime compiled = FileAccess::lastModified(cncPath);
        const QString theme = CompileDriver::themeName(m_module.selectedName());
        // Pages are looked up from 01 upwards until one is missing: with pages 01, 02 and 04, only
        // the first two are compared. The loop also ends at the first newer page, as one is enough
        // to ask.
        for (int k = 1; k <= 99 && newerPage.isEmpty(); ++k) {
            // The number is filled to two digits, so page 7 gives 07. The call to arg applies to
            // the literal alone, before the theme's name is put in front, so a percent sign in the
            // name does no harm.
            const QString name = theme + QStringLiteral("%1.TXT").arg(k, 2, 10, QLatin1Char('0'));
            const QString page = CompileDriver::inThemeFolder(m_module, name);
            if (!FileAccess::exists(page)) break;
            // Only a later time counts; a page with the same time as the compiled file is taken as
            // included in it.
            if (FileAccess::lastModified(page) > compiled) newerPage = name;
        }
    } catch (const Failure&) {
        return true; // names the upload itself cannot use; it reports them
    }
    // Without dialogs nobody can be asked, and the send goes on as if the answer were No.
    if (newerPage.isEmpty() || !m_module.dialogs) return true;
    m_module.dialogs->beep();
    const auto answer = m_module.dialogs->ask(
        FileAccess::nameOf(cncPath) + QStringLiteral(" is older than ") + newerPage +
            QStringLiteral(": the unit would not get what was changed on that page since the last "
                           "compile.\r\nCompile the theme before sending it?"),
        Dialogs::Icon::Exclamation, Dialogs::Buttons::YesNoCancel, Dialogs::Answer::Yes);
    // Cancel drops the send, No sends the file as it is, and Yes compiles first and sends only if
    // that works.
    if (answer == Dialogs::Answer::Cancel) return false;
    if (answer == Dialogs::Answer::No) return true;
    // A compile that failed has said why; its old file is not sent in its place.
    return compile();
}

// Returns true when the send may go on. The bytes are counted from the file itself and not taken
// from m_used, so the answer fits the file about to be sent.
bool CantorixToolbox::confirmFits(const QString& cncPath) {
    CapacityUse use;
    try {
        use.used = Upload::read(cncPath).count;
    } catch (const Failure&) {
        return true; // the upload reports the file
    }
    use.chip = m_ports.chip;
    // A file that fills the chip exactly has no overflow and raises no question.
    if (use.overflow() == 0 || !m_module.dialogs) return true;
    m_module.dialogs->beep();
    // No is the default, so pressing Enter by habit does not send a file that is too large for the
    // chosen chip.
    return m_module.dialogs->ask(use.questionText(FileAccess::nameOf(cncPath)), Dialogs::Icon::Exclamation,
                                 Dialogs::Buttons::YesNo, Dialogs::Answer::No) == Dialogs::Answer::Yes;
}

// Runs one send from the checks to the final text. run() gives its result when the upload is over,
// so the lines before it prepare the window and those after it show the outcome.
void CantorixToolbox::onSendDataClicked() {
    if (m_upload->isRunning()) return;
    const QString cnc = Upload::cncPathOf(m_module.selectedPath());
    // The age is checked before the size, because the first question can lead to a new compile,
    // and the size must be that of the file it wrote.
    if (!confirmFresh(cnc) || !confirmFits(cnc)) return;
    OK->hide();
    Ok2->hide();
    StopSend->show();
    showSendText(QString());
    // Draws the changed controls at once, before the upload starts its work.
    repaint();
    setUploadRunning(true);
    const Upload::Result result = m_upload->run(cnc);
    setUploadRunning(false);
    applyBarValue();
    // When no data went out, there are no figures to sum up and the line is cleared.
    showSendText(m_upload->dataStarted() ? Upload::endText(result, m_upload->progress()) : QString());
    // After a failure Stop Send stays up: it closes the port the upload may have left open.
    if (result != Upload::Result::Sent) return;
    StopSend->hide();
    OK->show();
    Ok2->hide();
}

// Serves both the button and closeEvent. With no upload running it closes the port directly, which
// is the case when the button stayed up after a failed send.
void CantorixToolbox::onStopSendClicked() {
    StopSend->hide();
    // A running upload closes the port itself once the unit has answered the byte on the line.
    if (m_upload->isRunning()) {
        // This only asks for the stop. The run ends later and onSendDataClicked then unlocks the
        // controls, so nothing more may be done to the port here.
        m_upload->requestStop();
        return;
    }
    ClosePort();
}

// --- hearing the compiled file -----------------------------------------------------------------------

void CantorixToolbox::buildPlayPanel() {
    // The three buttons stand side by side from here, at x 8160, 9000 and 9840. They are not
    // connected in this method: setPlayer gives the first two and the time label to
    // ThemePlayButtons, and the third to the settings dialog.
    const int x = 8160;
    PlayTheme = FormKit::button(this, QStringLiteral("PlayTheme"), QStringLiteral("Play"), kGreen,
                                FormKit::Look::Washed, 8.25);
    FormKit::place(PlayTheme, QRect(x, 3360, 735, 375));
    PlayTheme->setToolTip(QStringLiteral("Plays the compiled file as the unit plays it"));
    StopTheme = FormKit::button(this, QStringLiteral("StopTheme"), QStringLiteral("Stop"), kYellow,
                                FormKit::Look::Washed, 8.25);
    FormKit::place(StopTheme, QRect(x + 840, 3360, 735, 375));
    StopTheme->setToolTip(QStringLiteral("Stops playing"));
    PlayerSetup = FormKit::button(this, QStringLiteral("PlayerSetup"), QStringLiteral("Player..."), kCyan,
                                  FormKit::Look::Washed, 8.25);
    FormKit::place(PlayerSetup, QRect(x + 1680, 3360, 1080, 375));
    PlayerSetup->setToolTip(QStringLiteral("Tempo, rest length, tuning time and voice limit of the player"));
    PlayedTime = FormKit::label(this, QStringLiteral("PlayedTime"), QString(), labelFont(false), QColor());
    FormKit::place(PlayedTime, QRect(x, 3765, FullWidthTwips - 120 - x, 240));
    PlayedTime->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PlayedTime->setToolTip(QStringLiteral("The time played and the whole theme's"));
}

// Ties the play buttons to a player, in place of any earlier one. With no player the old tie is
// removed and none is made.
void CantorixToolbox::setPlayer(ProgramPlayer* player) {
    // The old object goes before the new one is made, so the same buttons are not served by two at
    // a time. The pointer is then cleared, because the method may return before it is set again.
    delete m_play;
    m_play = nullptr;
    if (!player) return;
    // The file that Send Data sends, as it stands.
    m_play = new ThemePlayButtons(
        *player, PlayTheme, StopTheme, PlayedTime,
        [this]() -> std::optional<ThemePlayButtons::Theme> {
            // The path is worked out when the theme is asked for, so it follows the theme selected
            // at that time. A path that cannot be built is reported and gives no theme, as does a
            // file that cannot be read.
            QString cnc;
            try {
                cnc = CompileDriver::cncPath(m_module.selectedPath());
            } catch (const Failure& failure) {
                reportFailure(m_module, failure);
                return std::nullopt;
            }
            auto records = ThemeSource::readCompiledFile(cnc, reportingTo(m_module));
            if (!records) return std::nullopt;
            return ThemePlayButtons::Theme{std::move(*records), QStringLiteral("Playing ") + cnc};
        },
        this);
    // The dialog is bound to one player and has to be made anew. Deleting the old one also drops
    // the button's connection to it, so a press opens only the new dialog.
    delete m_playerDialog;
    m_playerDialog = new PlayerSettingsDialog(*player, this);
    disconnect(PlayerSetup, nullptr, this, nullptr);
    connect(PlayerSetup, &QPushButton::clicked, m_playerDialog, &PlayerSettingsDialog::showSettings);
}
