/*
 * Writes the selected theme to a WAV or a PDF file. Both exports first get a target from askPath,
 * where an empty path means stop, and both use the page on screen as it stands in the module's
 * grid. The sound goes from compiled records to a timeline, then through the synthesiser into the
 * file; the PDF is made from a list of page sheets. ErrorContext holds the target path during the
 * write and is cleared after success.
 */
#include "windows/themeexports.h"

#include "compiler/compiledriver.h"
#include "interchange/pagesheets.h"
#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "score/pagenavigation.h"
#include "shell/dialogs.h"
#include "shell/exportfile.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "sound/playermodel.h"
#include "sound/playersettingsfile.h"
#include "sound/playtimeline.h"
#include "sound/synthesiser.h"
#include "sound/wavfile.h"

#include <QDir>
#include <QFileDialog>

ThemeExports::ThemeExports(CantorixModule& module, QWidget* window)
    : QObject(window), m_module(module), m_window(window) {
    // Kept as a replaceable function; it must return an empty string on cancel, which askPath
    // takes as the end of the export.
    askFile = [this](const QString& title, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(m_window, title, suggested, filter);
    };
}

// Returns an empty path when the file test fails, the theme name cannot be derived or the user
// cancels. The theme is an output, filled in before the dialog opens.
QString ThemeExports::askPath(const QString& title, const QString& extension, const QString& filter,
                              QString& theme) {
    if (PageNavigation::failsNoFileTest(m_module)) return {};
    try {
        theme = CompileDriver::themeName(m_module.selectedName());
    } catch (const Failure& failure) {
        reportFailure(m_module, failure);
        return {};
    }
    QString path =
        askFile(title, QDir::toNativeSeparators(CompileDriver::inThemeFolder(m_module, theme + extension)), filter);
    // A file whose name differs only in case is asked about as the dialog asks about one of the very
    // name; after a No the dialog comes back.
    while (!path.isEmpty() && !ExportFile::askToReplace(*m_module.dialogs, path))
        path = askFile(title, path, filter);
    return path;
}

void ThemeExports::exportWav() {
    QString theme;
    const QString path =
        askPath(QStringLiteral("Export WAV"), QStringLiteral(".wav"), QStringLiteral("WAV files (*.wav)"), theme);
    if (path.isEmpty()) return;

    // The range and the compile read the theme's pages as Comp Data does; the page the editor works
    // on stays its own.
    const QString workFile = m_module.WorkFilePath;
    // The path is put back before the result is checked, so the early return below leaves the
    // editor's page in place too.
    const auto quantity = CompileDriver::GetFileQty(m_module);
    m_module.WorkFilePath = workFile;
    if (!quantity) return;
    // The grid is turned into page file text under its page number, so the compile is given edits
    // that have not been saved.
    const QHash<int, QString> onScreen{
        {int(PageNavigation::pageNumber(m_module.selectedName())),
         FileAccess::fromFileBytes(PageFile::format(m_module.PageGrid, m_module.StaffClef))}};
    const CompileDriver::CompiledTheme compiled =
        CompileDriver::compileThemeInMemory(m_module, quantity->fromText, quantity->toText, onScreen);
    m_module.WorkFilePath = workFile;
    if (!compiled.compiled) return;

    PlayerSettingsFile settingsFile(m_module);
    const PlayTimeline timeline = PlayerModel::timeline(compiled.records, settingsFile.settings());
    // Asked before anything is written. No is the default, and any answer but Yes ends the export.
    if (timeline.duration > LongestSeconds &&
        m_module.dialogs->ask(QStringLiteral("%1 would hold %2 of sound, more than a day.\r\nWrite it all the "
                                             "same?")
                                  .arg(QDir::toNativeSeparators(path), clockText(timeline.duration)),
                              Dialogs::Icon::Exclamation, Dialogs::Buttons::YesNo,
                              Dialogs::Answer::No) != Dialogs::Answer::Yes)
        return;
    Synthesiser synth(timeline.notes);
    try {
        // Cleared only on success, so the context is still set when reportFailure runs.
        m_module.ErrorContext = path;
        WavFile::write(path, synth, ExportFile::Twins::Replace);
        m_module.ErrorContext.clear();
    } catch (const Failure& failure) {
        reportFailure(m_module, failure);
        return;
    }
    m_module.dialogs->message(QStringLiteral("%1 written: %2, %3 notes")
                                  .arg(QDir::toNativeSeparators(path), clockText(timeline.duration))
                                  .arg(timeline.notes.size()),
                              Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

void ThemeExports::exportPdf() {
    QString theme;
    const QString path =
        askPath(QStringLiteral("Export PDF"), QStringLiteral(".pdf"), QStringLiteral("PDF files (*.pdf)"), theme);
    if (path.isEmpty()) return;
    const QString folder = FileAccess::folderOf(m_module.selectedPath());
    const QString pagePath =
        folder.isEmpty() ? m_module.selectedName() : FileAccess::join(folder, m_module.selectedName());
    try {
        QList<PageSheets::Sheet> sheets;
        // If the selected page has no file, nothing is read and the PDF holds just the page on
        // screen.
        if (FileAccess::exists(pagePath)) sheets = PageSheets::readSheets(pagePath, true, m_module.ErrorContext);
        // The page on screen as it stands, in its place among the others.
        PageSheets::Sheet shown = PageSheets::sheetNamed(m_module.selectedName());
        shown.grid = m_module.PageGrid;
        bool placed = false;
        // The page on screen takes the place of the sheet with its number. If there is none it is
        // appended and the sort moves it into place: with 1, 2 and 4 read and 3 on screen, the
        // list 1, 2, 4, 3 becomes 1, 2, 3, 4.
        for (PageSheets::Sheet& sheet : sheets) {
            if (sheet.page == shown.page) {
                sheet = shown;
                placed = true;
            }
        }
        if (!placed) sheets.append(shown);
        std::sort(sheets.begin(), sheets.end(), [](const auto& a, const auto& b) { return a.page < b.page; });
        // From here a failure concerns the target file, no longer the pages being read.
        m_module.ErrorContext = path;
        ExportFile::write(path, PageSheets::pdf(sheets, theme), ExportFile::Twins::Replace);
        m_module.ErrorContext.clear();
        m_module.dialogs->message(
            QStringLiteral("%1 written: %2 pages").arg(QDir::toNativeSeparators(path)).arg(sheets.size()),
            Dialogs::Icon::Information, Dialogs::Buttons::Ok);
    } catch (const Failure& failure) {
        reportFailure(m_module, failure);
    }
}
