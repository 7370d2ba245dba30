/*
 * Asks for a target file, compiles the selected page's theme in memory and writes the bytes a
 * subclass makes of it. exportTheme runs the sequence: it finds the theme name, settles the path,
 * calls the static compiledTheme, then hands the result to fileOf and ExportFile. The module is
 * shared state, so compiledTheme puts its WorkFilePath back after the calls that read the theme's
 * pages.
 */
#include "windows/exportthemebutton.h"

#include "compiler/compiledriver.h"
#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "score/pagenavigation.h"
#include "shell/dialogs.h"
#include "shell/errorcontextscope.h"
#include "shell/exportfile.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "sound/playersettingsfile.h"

#include <QDir>
#include <QFileDialog>

ExportThemeButton::ExportThemeButton(CantorixModule& module, const QString& caption, const QString& extension,
                                     const QString& filter, QWidget* parent)
    : CaptionButton(caption, parent), m_module(module), m_extension(extension) {
    // caption and filter are captured by value, since the references end with the constructor
    // while askFile lives as long as the button.
    askFile = [this, caption, filter](const QString& suggested) {
        return QFileDialog::getSaveFileName(window(), caption, suggested, filter);
    };
}

void ExportThemeButton::exportTheme() {
    if (PageNavigation::failsNoFileTest(m_module)) return;
    auto report = [this](const Failure& failure) {
        if (m_module.failures) m_module.failures->showFailure(failure);
    };
    // Only the name is needed at first, for the suggested path; the compiled theme replaces the
    // whole object further down.
    Theme theme;
    try {
        theme.name = CompileDriver::themeName(m_module.selectedName());
    } catch (const Failure& failure) {
        report(failure);
        return;
    }
    QString path =
        askFile(QDir::toNativeSeparators(CompileDriver::inThemeFolder(m_module, theme.name + m_extension)));
    // The file dialog asks about a file of the very name; one whose name differs only in case is asked
    // about here, and after a No the dialog comes back for another name.
    while (!path.isEmpty() && !ExportFile::askToReplace(*m_module.dialogs, path))
        path = askFile(path);
    // An empty path ends the loop above too, so giving up at any round of the dialog ends the
    // export here.
    if (path.isEmpty()) return;

    // Compiled only once the path is settled, so a cancelled dialog costs no compile.
    std::optional<Theme> compiled = compiledTheme(m_module, pageOnScreen, pageRange);
    if (!compiled) return;
    theme = std::move(*compiled);
    QString written;
    try {
        ErrorContextScope context(m_module, path);
        QByteArray bytes;
        // fileOf runs before the write and inside the try: a Failure it throws is reported, and
        // the target is not yet touched.
        std::tie(bytes, written) = fileOf(theme);
        ExportFile::write(path, bytes, ExportFile::Twins::Replace);
    } catch (const Failure& failure) {
        report(failure);
        return;
    }
    // The two-argument arg fills both places in one pass, so a "%2" inside the path is not taken
    // for a placeholder.
    m_module.dialogs->message(QStringLiteral("%1 written: %2").arg(path, written), Dialogs::Icon::Information,
                              Dialogs::Buttons::Ok);
}

std::optional<ExportThemeButton::Theme>
ExportThemeButton::compiledTheme(CantorixModule& module, bool pageOnScreen,
                                 const std::function<std::pair<QString, QString>()>& pageRange) {
    Theme theme;
    try {
        theme.name = CompileDriver::themeName(module.selectedName());
    } catch (const Failure& failure) {
        if (module.failures) module.failures->showFailure(failure);
        return std::nullopt;
    }
    // The page count and the compile read the theme's pages as Comp Data does; the page the editor
    // works on stays its own.
    const QString workFile = module.WorkFilePath;
    QString from, to;
    if (pageRange) {
        std::tie(from, to) = pageRange();
    } else {
        const auto quantity = CompileDriver::GetFileQty(module);
        // Put back before the result is tested, so that the early return leaves the module's path
        // restored as well.
        module.WorkFilePath = workFile;
        if (!quantity) return std::nullopt;
        from = quantity->fromText;
        to = quantity->toText;
    }
    // Keyed by page number: with page 3 on screen, the text under 3 stands in for that page's
    // file. Empty when the files alone count.
    QHash<int, QString> replaced;
    if (pageOnScreen)
        replaced.insert(int(PageNavigation::pageNumber(module.selectedName())),
                        FileAccess::fromFileBytes(PageFile::format(module.PageGrid, module.StaffClef)));
    CompileDriver::CompiledTheme compiled = CompileDriver::compileThemeInMemory(module, from, to, replaced);
    module.WorkFilePath = workFile;
    if (!compiled.compiled) return std::nullopt;

    PlayerSettingsFile settingsFile(module);
    theme.settings = settingsFile.settings();
    theme.records = std::move(compiled.records);
    theme.pageTexts = std::move(compiled.pageTexts);
    return theme;
}
