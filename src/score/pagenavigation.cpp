/*
 * Takes a page file's name apart by counting from its end, and moves the selection to the page
 * before or after. previousPage() and nextPage() both run changePage(), which applies the no-file
 * test, lets the editor ask about unsaved changes, builds the neighbour's path and probes it. Only
 * when the probe succeeds are the selected name and path changed and the page loaded. A Failure
 * thrown on the way ends as an Outcome instead of reaching the caller.
 */
#include "score/pagenavigation.h"

#include "score/cantorixmodule.h"
#include "score/pagedocument.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

namespace PageNavigation {

const QString NoFileSelectedText = QStringLiteral("No File Selected Yet");
const QString UnsavedChangesText = QStringLiteral(
    "Existing changes not saved -\r\r\n (You will lose those changes if you continue without saving)\r\r\n"
    " Do you wish to save them now?");
const QString NewPageQuestionText = QStringLiteral("Do you wish to created a new page?");

namespace {
// Where the page digits start: six characters from the end, never before the start.
qsizetype digitsStart(const QString& name) {
    // THEME03.TXT has 11 characters, so this gives 5 and extensionStart() gives 7: the digits are
    // the two characters between. For the shorter A.TXT they give 0 and 1, so the stem is empty
    // and A is taken as the digits.
    return std::max<qsizetype>(0, name.size() - 6);
}
qsizetype extensionStart(const QString& name) {
    return std::max<qsizetype>(0, name.size() - 4);
}

enum class Direction { Previous, Next };

Outcome changePage(CantorixModule& module, const EditorSteps& editor, Direction direction) {
    try {
        if (failsNoFileTest(module)) return Outcome::Stopped;
        // Next asks before it looks at whether a page was loaded; Previous after.
        if (direction == Direction::Next) editor.askUnsavedChanges();
        if (module.WorkFilePath.isEmpty()) return Outcome::Stopped;
        if (direction == Direction::Previous) editor.askUnsavedChanges();
        editor.showSelectedName();

        const QString current = module.selectedName();
        QString name;
        if (direction == Direction::Previous) {
            // Page 1 must stop here, since previousName() gives an empty name for it and the path
            // below would then name no page.
            if (pageNumber(current) == 1) return Outcome::Stopped;
            name = previousName(current);
        } else {
            name = nextName(current);
        }
        const QString path = FileAccess::join(themeFolder(module), name);
        module.ErrorContext = path;
        try {
            FileAccess::probe(path);
        } catch (const Failure& f) {
            // Rethrown from this handler, other failures reach the outer catch, as does one thrown
            // by makePage() below.
            if (f.number() != Failure::FileNotFound) throw;
            if (direction == Direction::Previous) return Outcome::Missing;
            // A question about a page, not a fault: no beep before it.
            const auto answer = module.dialogs->message(NewPageQuestionText, Dialogs::Icon::Exclamation,
                                                        Dialogs::Buttons::YesNoCancel);
            if (answer != Dialogs::Answer::Yes) return Outcome::Missing;
            // The digits stay in what is handed over: THEME04.TXT is asked for as THEME04. The
            // selection still names the old page at this point.
            editor.makePage(name.left(extensionStart(name)));
            return Outcome::Made;
        }
        // Name and path are both set before loadPage(), because the page is read from the
        // selection.
        module.selectedName() = name;
        module.selectedPath() = path;
        editor.showSelectedName();
        editor.loadPage();
        return Outcome::Moved;
    } catch (const Failure& f) {
        // Going back, a file not found in any step, loadPage() included, ends without a message;
        // going forward, one that gets this far is reported.
        if (f.number() == Failure::FileNotFound && direction == Direction::Previous) return Outcome::Missing;
        reportFailure(module, f);
        return Outcome::Failed;
    }
}
} // namespace

QString extensionOf(const QString& name) {
    return name.mid(extensionStart(name));
}

QString pageDigitsOf(const QString& name) {
    const qsizetype start = digitsStart(name);
    return name.mid(start, extensionStart(name) - start);
}

QString stemOf(const QString& name) {
    return name.left(digitsStart(name));
}

double pageNumber(const QString& name) {
    return Numbers::leadingNumber(pageDigitsOf(name));
}

QString pageName(const QString& name, double number) {
    return stemOf(name) + Numbers::twoDigit(number) + extensionOf(name);
}

QString previousName(const QString& name) {
    const double number = pageNumber(name);
    return number == 1 ? QString() : pageName(name, number - 1);
}

QString nextName(const QString& name) {
    // THEME09.TXT reads as 9, and 9 + 1 gives THEME10.TXT.
    return pageName(name, pageNumber(name) + 1);
}

QString themeFolder(CantorixModule& module) {
    const QString folder = FileAccess::folderOf(module.selectedPath());
    if (!folder.isEmpty()) return folder;
    return module.StartFolder.isEmpty() ? FileAccess::workingFolder() : module.StartFolder;
}

bool noFileSelected(const QString& selectedPath) {
    return !PageDocument::hasFile(selectedPath);
}

bool failsNoFileTest(CantorixModule& module) {
    if (!noFileSelected(module.selectedPath())) return false;
    if (module.dialogs) {
        module.dialogs->beep();
        module.dialogs->message(NoFileSelectedText + QStringLiteral("\r\nSelect one via DIR button"),
                                Dialogs::Icon::Information, Dialogs::Buttons::Ok);
    }
    // Without dialogs the test still stops the caller, only silently.
    return true;
}

Outcome previousPage(CantorixModule& module, const EditorSteps& editor) {
    return changePage(module, editor, Direction::Previous);
}

Outcome nextPage(CantorixModule& module, const EditorSteps& editor) {
    return changePage(module, editor, Direction::Next);
}

} // namespace PageNavigation
