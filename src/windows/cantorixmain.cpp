#include "windows/cantorixmain.h"

#include <QPalette>

CantorixMain::CantorixMain(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("PIC Cantorix 09NOV06"));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(grey);
    setAutoFillBackground(true);
    // Closing it must never end the program; the staff editor is the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void CantorixMain::showStartWindow() {
    showMaximized();
    repaint();
}

void CantorixMain::hideStartWindow() {
    hide();
}
