/*
 * Builds the fixed-size window in which a Com port is chosen. A click on a radio button and a call
 * of selectPort() both end in onPortClicked(), which leaves the change to PortClick() and shows a
 * failure through the module's reporter, if it has one.
 */
#include "compiler/cantorixtoolbox.h"

#include "shell/cantorixmodule.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/settings.h"
#include "shell/shapebox.h"
#include "shell/twips.h"

#include <QGuiApplication>
#include <QScreen>

CantorixToolbox::CantorixToolbox(CantorixModule& module, QWidget* parent)
    : QWidget(parent, Qt::Window), m_module(module) {
    setWindowTitle(QStringLiteral("Cantorix PIC Interface 29NOV06"));
    setFixedSize(Twips::toPixels(WidthTwips), Twips::toPixels(HeightTwips));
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
        // The rows are 240 twips apart, so the second button starts at 480.
        option->setGeometry(Twips::rect(240, 240 + 240 * i, 855, 255));
        option->setToolTip(QString::fromLatin1(tips[i]));
        QFont bold = option->font();
        bold.setPointSizeF(8.25);
        bold.setBold(true);
        option->setFont(bold);
        connect(option, &QRadioButton::clicked, this, [this, i] { onPortClicked(i); });
        Port[i] = option;
    }
}

// setChecked() does not emit clicked, so the handler is called directly. An index other than 0 or
// 1 makes at() throw before anything changes.
void CantorixToolbox::selectPort(int index) {
    Port.at(index)->setChecked(true);
    onPortClicked(index);
}

void CantorixToolbox::onPortClicked(int index) {
    try {
        m_module.ErrorContext = FileAccess::join(FileAccess::workingFolder(), Settings::FileName);
        PortClick(m_module, index);
        // Skipped when PortClick() throws, so the reporter still finds the settings file's path as
        // the context.
        m_module.ErrorContext.clear();
    } catch (const Failure& failure) {
        if (m_module.failures) m_module.failures->showFailure(failure);
    }
}
