/*
 * Draws one page or a whole theme into a PDF file and prints the names of the pages it holds. The
 * output name is checked first, then the pages are read into sheets, and the sheets are painted
 * and written in one step. A failure in reading or writing ends at the same handler with status 1.
 */
#include "app/clicommands.h"
#include "app/clioutput.h"

#include "interchange/pagesheets.h"
#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/shellstate.h"

#include <QTextStream>

// A page, or every page of its theme, as a PDF file: one page a sheet, as the editor shows it.
CliCommand exportPdfCommand() {
    CliCommand c;
    c.name = QStringLiteral("export-pdf");
    c.arguments = {QStringLiteral("PAGEFILE"), QStringLiteral("OUT.pdf")};
    c.summary = QStringLiteral("writes a page, or every page of its theme, as a PDF file");
    c.description = QStringLiteral(
        "Writes the page PAGEFILE (with --all every page of its theme, 01 to 99) into OUT.pdf, one page a "
        "sheet of A4 landscape, drawn as the staff editor shows it, with the theme's name and the page "
        "number in the margin; then prints the pages' names.");
    // Neither option takes a value, so both are only tested for being set.
    c.options = {{QStringLiteral("all"), QStringLiteral("Every page of the theme, one a sheet.")},
                 {QStringLiteral("force"),
                  QStringLiteral("Replace a file whose name differs from OUT.pdf only in case.")}};
    // Makes the entry point construct a QGuiApplication; with the plain core application, Qt could
    // not draw text.
    c.paints = true;
    c.run = [](const QCommandLineParser& parser, const QStringList& args) {
        const QString command = QStringLiteral("export-pdf");
        ShellState state;
        CliDialogs dialogs;
        TerminalFailureReporter failures(state, command);
        // Both pointers refer to locals of this call, so the state must not be used beyond it.
        state.dialogs = &dialogs;
        state.failures = &failures;
        const bool force = parser.isSet(QStringLiteral("force"));
        // Checked before any page is read, so a refused output name costs no work and leaves the
        // existing file alone.
        if (refusesCaseTwin(state, failures, args[1], force)) return 1;
        try {
            const QList<PageSheets::Sheet> sheets =
                PageSheets::readSheets(args[0], parser.isSet(QStringLiteral("all")), state.ErrorContext);
            {
                // The inner block limits the output file's context to painting and writing.
                // sheets.first() needs at least one sheet, so readSheets has to throw rather than
                // return an empty list.
                ErrorContextScope context(state, args[1]);
                // Made whole in memory first: a write that fails leaves no part of a file behind.
                ExportFile::write(args[1], PageSheets::pdf(sheets, sheets.first().theme), twinsFor(force));
            }
            // Listed from the sheets themselves, so the line names just the pages that went into
            // the file, in their order.
            QStringList names;
            for (const PageSheets::Sheet& s : sheets)
                names << s.fileName;
            QTextStream(stdout) << QStringLiteral("pages: %1\n").arg(names.join(u' '));
        } catch (const Failure& failure) {
            failures.showFailure(failure);
            return 1;
        }
        return 0;
    };
    return c;
}
