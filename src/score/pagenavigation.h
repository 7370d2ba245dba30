#pragma once

#include <QString>

#include <functional>

struct CantorixModule;

// Page names of a theme and the steps that move from page to page. A page file's name is read as
// a stem, two page digits and a four-character extension (THEME03.TXT: THEME, 03, .TXT).
namespace PageNavigation {

QString extensionOf(const QString& name);
QString pageDigitsOf(const QString& name);
QString stemOf(const QString& name);
// The leading number of the page digits; digits that do not start a number give 0.
double pageNumber(const QString& name);
// The name of page `number` of the same theme: stem, two-digit number, extension.
QString pageName(const QString& name, double number);
// Empty for page 01, which has no page before it.
QString previousName(const QString& name);
QString nextName(const QString& name);

// The folder every file built from the selected name lies in: the folder part of the selected
// path, or the working folder (StartFolder) when the path has none.
QString themeFolder(CantorixModule& module);

// True when no page is selected: the page document has no file (PageDocument::hasFile).
bool noFileSelected(const QString& selectedPath);
// The no-file test: when no page is selected, beeps and says how to choose one; returns true then.
bool failsNoFileTest(CantorixModule& module);

extern const QString NoFileSelectedText;
extern const QString UnsavedChangesText;
extern const QString NewPageQuestionText;

// What the page-changing steps need from the staff editor window.
struct EditorSteps {
    std::function<void()> askUnsavedChanges;           // may throw the save's Failure
    std::function<void()> showSelectedName;            // LoadedFile := SelectedName, PIC Link shown
    std::function<void()> loadPage;                    // the page reader; throws Failure
    std::function<void(const QString& stem)> makePage; // MAKE FILE in the chooser, not shown
};

enum class Outcome {
    Stopped, // a test stopped the step (no page, no page loaded, first page)
    Moved,   // the neighbour is selected and loaded
    Missing, // the neighbour does not exist; nothing changed
    Made,    // the next page did not exist and MAKE FILE was asked to make it
    Failed,  // another failure, shown in the message window
};

// Loads the previous or the next page of the theme. Failures are trapped here: a missing
// neighbour ends the step silently (Next offers to make it), anything else goes to the message
// window.
Outcome previousPage(CantorixModule& module, const EditorSteps& editor);
Outcome nextPage(CantorixModule& module, const EditorSteps& editor);

} // namespace PageNavigation
