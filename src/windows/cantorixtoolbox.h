#pragma once

#include "windows/tracelist.h"
#include "link/seriallink.h"
#include "windows/shapebox.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <array>
#include <memory>

struct CantorixModule;
class DecodeHooks;
class Upload;

// The PIC interface window: the page range and compile of the selected theme, the compiled file in
// the text viewer, the decoder and the port options. It is not modal; the staff editor stays usable
// beside it.
class CantorixToolbox : public QWidget {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 5850;
    static constexpr int HeightTwips = 2910;

    explicit CantorixToolbox(CantorixModule& module, QWidget* parent = nullptr);

    // What the decoder asks of the staff editor, whose page it replaces.
    void setDecodeHooks(DecodeHooks* hooks) { m_decodeHooks = hooks; }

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
    // The serial port the upload runs on.
    std::unique_ptr<SerialLink> KVOSerial1;

protected:
    // Closing by the close box does what Exit does.
    void closeEvent(QCloseEvent* event) override;

private:
    CantorixModule& m_module;
    DecodeHooks* m_decodeHooks = nullptr;
    Upload* m_upload = nullptr;
    void wireUpload();
    void setUploadRunning(bool running);
};
