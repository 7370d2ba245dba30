#pragma once

#include "windows/captionbutton.h"

#include <functional>

class QPrinter;
struct CantorixModule;

// Print on the staff editor: the print dialog, then the page on screen or its whole theme, one page
// a sheet as the editor shows it. The page on screen is printed as it stands, saved or not; the
// theme's other pages as their files hold them.
class PrintButton : public CaptionButton {
    Q_OBJECT
public:
    PrintButton(CantorixModule& module, QWidget* parent);

    // The print dialog over the printer, its range set to the page on screen; true to print. Tests
    // answer it in place of the dialog.
    std::function<bool(QPrinter& printer)> askPrinter;

public slots:
    void onPrintClicked();

private:
    CantorixModule& m_module;
};
