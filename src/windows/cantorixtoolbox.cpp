#include "windows/cantorixtoolbox.h"

#include "compiler/compiledriver.h"
#include "compiler/decoder.h"
#include "windows/captionbutton.h"
#include "link/qtseriallink.h"
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"
#include "shell/settings.h"
#include "windows/shapebox.h"
#include "shell/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kCyan(0x00, 0xFF, 0xFF);

QPushButton* makeButton(QWidget* parent, const QString& caption, const QColor& colour, const QRect& twips,
                        const QString& tip = QString()) {
    auto* b = new CaptionButton(caption, parent);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: black; }").arg(colour.name()));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    b->setFont(f);
    b->setGeometry(Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

// A centred label; colour invalid for the window's own face.
QLabel* makeLabel(QWidget* parent, const QString& caption, const QColor& colour, bool bold,
                  const QRect& twips) {
    auto* l = new QLabel(caption, parent);
    if (colour.isValid()) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, colour);
        l->setPalette(p);
    }
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(bold ? 9.75 : 8.25);
    f.setBold(bold);
    l->setFont(f);
    l->setGeometry(Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    return l;
}

} // namespace

CantorixToolbox::CantorixToolbox(CantorixModule& module, QWidget* parent)
    : QWidget(parent, Qt::Window), m_module(module) {
    setWindowTitle(QStringLiteral("Cantorix PIC Interface 29NOV06"));
    // The window may be enlarged, which is the only way to see the trace list below its lower edge.
    setMinimumSize(Twips::toPixels(WidthTwips), Twips::toPixels(HeightTwips));
    resize(minimumSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    Frame1 = new QWidget(this);
    Frame1->setGeometry(Twips::rect(120, 0, 1335, 855));
    Shape1 = new ShapeBox(ShapeBox::Kind::Rectangle, QColor(0x00, 0x00, 0xFF), 1, Frame1);
    Shape1->setGeometry(Twips::rect(120, 120, 1095, 675));

    const std::array<const char*, 2> captions{"Com1", "Com2"};
    const std::array<const char*, 2> tips{"Selects Com Port 1", "Selects Com Port 2"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), Frame1);
        option->setGeometry(Twips::rect(240, 240 + 240 * i, 855, 255));
        option->setToolTip(QString::fromLatin1(tips[i]));
        QFont bold = option->font();
        bold.setPointSizeF(8.25);
        bold.setBold(true);
        option->setFont(bold);
        connect(option, &QRadioButton::clicked, this, [this, i] { onPortClicked(i); });
        Port[i] = option;
    }

    CompPIC = makeButton(this, QStringLiteral("Comp Data"), kGreen, QRect(1440, 120, 615, 495),
                         QStringLiteral("Compile music data for PIC"));
    connect(CompPIC, &QPushButton::clicked, this, &CantorixToolbox::onCompPICClicked);
    // The upload wires itself to Send Data and Stop Send.
    SendData = makeButton(this, QStringLiteral("Send Data"), kYellow, QRect(2160, 120, 615, 495),
                          QStringLiteral("Sends data for storage to PIC"));
    ViewCNC = makeButton(this, QStringLiteral(" View CNC"), kCyan, QRect(3120, 120, 615, 495),
                         QStringLiteral("View compiled file as PIC-ready data"));
    connect(ViewCNC, &QPushButton::clicked, this, &CantorixToolbox::onViewCNCClicked);
    Decode = makeButton(this, QStringLiteral(" De- code"), kYellow, QRect(4200, 120, 615, 495));
    connect(Decode, &QPushButton::clicked, this, &CantorixToolbox::onDecodeClicked);
    Exit = makeButton(this, QStringLiteral("Exit"), kGreen, QRect(4920, 120, 735, 495),
                      QStringLiteral("Use this button to close window and redraw any display"));
    connect(Exit, &QPushButton::clicked, this, &CantorixToolbox::onExitClicked);

    Label8 = makeLabel(this, QStringLiteral("Pages"), kGreen, true, QRect(1440, 720, 1455, 255));
    Label6 = makeLabel(this, QStringLiteral("From"), kGreen, false, QRect(3000, 720, 495, 255));
    Label7 = makeLabel(this, QStringLiteral("To"), kGreen, false, QRect(4320, 720, 495, 255));
    const int textX[2] = {3480, 4800};
    for (int i = 0; i < 2; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setGeometry(Twips::rect(textX[i], 720, 855, 285));
    }
    Label1 = makeLabel(this, QStringLiteral("Compiling"), kCyan, true, QRect(1560, 1080, 2775, 255));
    Label1->hide();
    FileBytesQty = makeLabel(this, QStringLiteral("0 file bytes"), kCyan, true, QRect(1560, 1080, 2775, 255));
    FileBytesQty->hide();
    LoadedFile =
        makeLabel(this, QStringLiteral("No file selected yet"), kCyan, true, QRect(240, 1320, 5415, 255));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(Twips::rect(240, 1680, 5415, 255));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    StopSend = makeButton(this, QStringLiteral("Stop Send"), kGreen, QRect(240, 2040, 615, 495));
    StopSend->hide();
    Ok2 = makeLabel(this, QStringLiteral("Compiled"), kYellow, false, QRect(1680, 2040, 1095, 255));
    Ok2->hide();
    OK = makeLabel(this, QStringLiteral(" Data Sent "), kYellow, false, QRect(3120, 2040, 1095, 255));
    OK->hide();
    Label3 = makeLabel(this, QStringLiteral("Maximum Chip Capacities"), QColor(), true,
                       QRect(1440, 2280, 3015, 255));
    Label4 =
        makeLabel(this, QStringLiteral("24LC256 = 32K bytes"), QColor(), true, QRect(720, 2520, 2415, 255));
    Label5 =
        makeLabel(this, QStringLiteral("24LC64 = 8K bytes"), QColor(), true, QRect(3120, 2520, 2175, 255));
    // The trace list lies below the window's lower edge.
    List1 = new TraceList(this);
    List1->setGeometry(Twips::rect(240, 4080, 4215, 255));
    List1->hide();
    wireUpload();
}

void CantorixToolbox::selectPort(int index) {
    Port.at(index)->setChecked(true);
    onPortClicked(index);
}

void CantorixToolbox::onPortClicked(int index) {
    try {
        m_module.ErrorContext = FileAccess::join(FileAccess::workingFolder(), Settings::FileName);
        PortClick(m_module, index);
        m_module.ErrorContext.clear();
    } catch (const Failure& failure) {
        if (m_module.failures) m_module.failures->showFailure(failure);
    }
}

void CantorixToolbox::openFromEditor(const QString& loadedFile) {
    QString caption = loadedFile;
    caption.chop(4);
    if (Numbers::leadingNumber(caption.right(2)) > 0) caption.chop(2);
    LoadedFile->setText(caption);
    if (m_module.ComPort == 1 || m_module.ComPort == 2) selectPort(m_module.ComPort - 1);
    GetFileQty();
    show();
    raise();
    activateWindow();
}

void CantorixToolbox::GetFileQty() {
    const auto quantity = CompileDriver::GetFileQty(m_module);
    if (!quantity) return;
    Label8->setText(quantity->Label8);
    Text1[0]->setText(quantity->From);
    Text1[1]->setText(quantity->To);
}

void CantorixToolbox::onCompPICClicked() {
    OK->hide();
    Ok2->hide();
    FileBytesQty->hide();
    Label1->setText(QStringLiteral("Compiling"));
    Label1->show();
    Label1->repaint();
    List1->clear();
    const auto result = CompileDriver::CompileTheme(m_module, Text1[0]->text(), Text1[1]->text(),
                                                    [this](int value, int maximum) {
                                                        if (ProgressBar1->maximum() != maximum)
                                                            ProgressBar1->setRange(0, maximum);
                                                        ProgressBar1->setValue(std::clamp(value, 0, maximum));
                                                        ProgressBar1->repaint();
                                                    });
    List1->addItems(result.List1);
    Label1->hide();
    // A compile that failed shows neither a size nor "Compiled": the message window has told why.
    if (!result.compiled) return;
    FileBytesQty->setText(result.FileBytesQty);
    FileBytesQty->show();
    Ok2->show();
}

void CantorixToolbox::onViewCNCClicked() {
    if (m_module.selectedPath() == QLatin1String("No File Selected Yet")) {
        if (m_module.dialogs) {
            m_module.dialogs->beep();
            m_module.dialogs->message(QStringLiteral("No File Selected Yet\r\nSelect one via DIR button"),
                                      Dialogs::Icon::Information, Dialogs::Buttons::Ok);
        }
        return;
    }
    try {
        m_module.WorkFilePath = CompileDriver::viewCncPath(m_module.selectedPath());
        m_module.ErrorContext = m_module.WorkFilePath;
        // No viewer could be started: the platform reports the program as not found.
        if (!m_module.dialogs || !m_module.dialogs->openInViewer(FileAccess::resolve(m_module.WorkFilePath)))
            throw Failure::of(Failure::FileNotFound);
        m_module.ErrorContext.clear();
    } catch (const Failure& failure) {
        if (m_module.failures) m_module.failures->showFailure(failure);
    }
}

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

void CantorixToolbox::onExitClicked() {
    close();
}

void CantorixToolbox::closeEvent(QCloseEvent* event) {
    // Closing stops a running upload as Stop Send does; the port is closed in any case.
    if (m_upload->isRunning())
        onStopSendClicked();
    else
        ClosePort();
    QWidget::closeEvent(event);
    emit exited();
}

void CantorixToolbox::wireUpload() {
    KVOSerial1 = std::make_unique<QtSerialLink>();
    m_upload = new Upload(m_module, *KVOSerial1, this);
    connect(SendData, &QPushButton::clicked, this, &CantorixToolbox::onSendDataClicked);
    connect(StopSend, &QPushButton::clicked, this, &CantorixToolbox::onStopSendClicked);
    connect(m_upload, &Upload::progressSet, ProgressBar1, &QProgressBar::setValue);
    connect(m_upload, &Upload::progressMaximumSet, ProgressBar1, &QProgressBar::setMaximum);
    connect(m_upload, &Upload::fileSizeShown, this, [this](const QString& caption) {
        FileBytesQty->setText(caption);
        FileBytesQty->show();
    });
    connect(m_upload, &Upload::listShown, List1, &QWidget::show);
    connect(m_upload, &Upload::traced, List1, [this](const QString& line) { List1->addItem(line); });
}

void CantorixToolbox::ClosePort() {
    ::ClosePort(*KVOSerial1);
}

void CantorixToolbox::setUploadRunning(bool running) {
    SendData->setEnabled(!running);
    CompPIC->setEnabled(!running);
    Decode->setEnabled(!running);
}

void CantorixToolbox::onSendDataClicked() {
    if (m_upload->isRunning()) return;
    OK->hide();
    Ok2->hide();
    StopSend->show();
    repaint();
    setUploadRunning(true);
    const Upload::Result result = m_upload->run(Upload::cncPathOf(m_module.selectedPath()));
    setUploadRunning(false);
    // After a failure Stop Send stays up: it closes the port the upload may have left open.
    if (result != Upload::Result::Sent) return;
    StopSend->hide();
    OK->show();
    Ok2->hide();
}

void CantorixToolbox::onStopSendClicked() {
    ClosePort();
    StopSend->hide();
    m_upload->requestStop();
}
