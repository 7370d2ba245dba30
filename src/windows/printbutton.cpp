/*
 * Prints the page on screen, a range of its theme's pages or all of them, as paper or as a PDF
 * file. A click reads the theme's sheets, finds the current page among them, sets up the printer
 * and asks the user, then picks the sheets by the range chosen. Failures thrown while reading or
 * printing are caught here and go to the module's failure reporter when it has one. Cancelling
 * ends the click before anything is printed or written.
 */
#include "windows/printbutton.h"

#include "windows/captionbutton.h"

#include "interchange/pagesheets.h"
#include "score/cantorixmodule.h"
#include "score/pagenavigation.h"
#include "shell/errorcontextscope.h"
#include "shell/exportfile.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "windows/formkit.h"

#include <QPrintDialog>
#include <QPrinter>

PrintButton::PrintButton(CantorixModule& module, QWidget* parent)
    : CaptionButton(QStringLiteral("Print"), parent), m_module(module) {
    setObjectName(QStringLiteral("Print"));
    setToolTip(QStringLiteral("Prints the page on screen or its whole theme, one page a sheet"));
    setButtonFace(this, QColor(0x00, 0xff, 0xff));
    // Small: the caption fits one line of the narrow strip the button has beside the labels there.
    setFont(FormKit::narrowFont(7.5));
    // The answers come back in the printer itself: range, output file and page layout are read
    // from it afterwards. False means the user cancelled.
    askPrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, window());
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintCurrentPage | QAbstractPrintDialog::PrintShowPageSize);
        return dialog.exec() == QDialog::Accepted;
    };
    connect(this, &QPushButton::clicked, this, &PrintButton::onPrintClicked);
}

void PrintButton::onPrintClicked() {
    if (PageNavigation::failsNoFileTest(m_module)) return;
    const QString folder = FileAccess::folderOf(m_module.selectedPath());
    const QString page = m_module.selectedName();
    QList<PageSheets::Sheet> sheets;
    int current = -1;
    try {
        sheets = PageSheets::readSheets(folder.isEmpty() ? page : FileAccess::join(folder, page), true,
                                        m_module.ErrorContext);
        // Reached only when reading succeeded; after a failure the context is left as it stands
        // while the failure is shown.
        m_module.ErrorContext.clear();
    } catch (const Failure& failure) {
        if (m_module.failures) m_module.failures->showFailure(failure);
        return;
    }
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets[i].fileName.compare(page, Qt::CaseInsensitive) == 0) current = i;
    // When no sheet bears the page's name, the list becomes that one page, so that current is a
    // valid index below and "all pages" means just this page.
    if (current < 0) {
        sheets = {PageSheets::sheetNamed(page)};
        current = 0;
    }
    // The page on screen takes its grid from the module; the other sheets keep what readSheets
    // gave them.
    sheets[current].grid = m_module.PageGrid;

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(PageSheets::sheetLayout());
    printer.setDocName(sheets[current].theme);
    // Pages are counted as sheets from 1, and the dialog starts on the current page. These have to
    // be set before asking, since the dialog shows them and then overwrites them.
    printer.setFromTo(1, int(sheets.size()));
    printer.setPrintRange(QPrinter::CurrentPage);
    if (!askPrinter(printer)) return;
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    // The print dialog asks about a file of the very name; one whose name differs only in case is
    // asked about here.
    if (toFile && !ExportFile::askToReplace(*m_module.dialogs, printer.outputFileName())) return;

    QList<PageSheets::Sheet> chosen;
    switch (printer.printRange()) {
    case QPrinter::AllPages:
        chosen = sheets;
        break;
    case QPrinter::PageRange:
        // The range is cut to the sheets there are: with five sheets, 4 to 9 takes sheets[3] and
        // sheets[4], and 7 to 9 takes none.
        for (int i = std::max(1, printer.fromPage()); i <= std::min(printer.toPage(), int(sheets.size()));
             ++i)
            chosen << sheets[i - 1];
        break;
    case QPrinter::Selection:
    case QPrinter::CurrentPage:
        chosen = {sheets[current]};
        break;
    }
    // A range wholly outside the theme ends quietly, with no empty file or print job.
    if (chosen.isEmpty()) return;

    try {
        if (toFile) {
            // A file is made whole in memory and written as every file is, so that a failed write
            // leaves nothing of it.
            ErrorContextScope context(m_module, printer.outputFileName());
            // Replacing is settled by now, as a refusal has already returned. The layout is the
            // printer's, so changes made in the dialog count.
            ExportFile::write(printer.outputFileName(),
                              PageSheets::pdf(chosen, sheets[current].theme, printer.pageLayout()),
                              ExportFile::Twins::Replace);
        } else {
            ErrorContextScope context(m_module, printer.printerName());
            // print reports trouble by returning false; throwing here brings both branches to the
            // same catch.
            if (!PageSheets::print(printer, chosen)) throw Failure::of(Failure::DeviceUnavailable);
        }
    } catch (const Failure& failure) {
        if (m_module.failures) m_module.failures->showFailure(failure);
    }
}
