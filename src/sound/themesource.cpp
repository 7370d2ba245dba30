/*
 * Turns a file path, or page text held by the editor, into the compiled records to play. Either a
 * .CNC file is read as it stands or the theme compile runs in memory; forPage picks between the
 * two by file times and hands over to readCompiledFile or compileTheme. compileShownPage runs the
 * same compile with the editor's text standing in for one page. A failure caught here goes to the
 * sink and the caller gets an empty optional. No state is kept between calls.
 */
#include "sound/themesource.h"

#include "compiler/compiledriver.h"
#include "compiler/recordformat.h"
#include "score/pagenavigation.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

#include <QDateTime>

namespace ThemeSource {

namespace {

void send(const FailureSink& report, const Failure& failure, const QString& context) {
    if (report) report(failure, context);
}

// The page texts are moved out only after a successful compile, so a failed one leaves the
// caller's map as it was.
std::optional<QList<CompiledRecord>> recordsOf(CompileDriver::CompiledTheme&& theme,
                                               QMap<int, QString>* pageTexts = nullptr) {
    if (!theme.compiled) return std::nullopt;
    if (pageTexts) *pageTexts = std::move(theme.pageTexts);
    return std::move(theme.records);
}

} // namespace

bool isCompiledFile(const QString& path) {
    return path.endsWith(QStringLiteral(".CNC"), Qt::CaseInsensitive);
}

std::optional<QList<CompiledRecord>> readCompiledFile(const QString& path, const FailureSink& report) {
    try {
        return RecordFormat::readRecords(FileAccess::readLines(path, FileAccess::CompiledInput));
    } catch (const Failure& failure) {
        send(report, failure, path);
        return std::nullopt;
    }
}

std::optional<QList<CompiledRecord>> compileTheme(const QString& pagePath, const FailureSink& report,
                                                  const QString& fromText, const QString& toText,
                                                  QMap<int, QString>* pageTexts) {
    CompileDriver::ThemeFiles theme;
    CompileDriver::PageRange range;
    // Follows the file being worked on, so that a failure is sent with the right name: the page
    // itself at first, the first page of the range later.
    QString context = pagePath;
    try {
        FileAccess::probe(pagePath);
        theme = CompileDriver::ThemeFiles::ofPage(pagePath);
        range =
            CompileDriver::PageRange::ofTexts(fromText.isEmpty() ? QStringLiteral("1") : fromText, toText);
        // No end given means up to the last page counted. pageCount has the sink itself, so a
        // missing count is not reported a second time here.
        if (toText.isEmpty()) {
            const auto quantity = CompileDriver::pageCount(theme, report);
            if (!quantity) return std::nullopt;
            range.to = quantity->count;
        }
        // A range that begins past the theme's last page would play nothing without a word.
        context = theme.path(theme.pageName(range.from));
        FileAccess::probe(context);
    } catch (const Failure& failure) {
        send(report, failure, context);
        return std::nullopt;
    }
    // Refuses an end page of -1 or lower: -1 + 1 is 0 and is caught, while 0 + 1 is 1 and goes on.
    if (range.to + 1 <= 0) {
        send(report, Failure::of(Failure::InvalidValue), context);
        return std::nullopt;
    }
    return recordsOf(CompileDriver::compileTheme(theme, range, report), pageTexts);
}

int shownPageNumber(const QString& pagePath) {
    const double number = PageNavigation::pageNumber(FileAccess::nameOf(pagePath));
    return number >= 0 && number <= 99 ? static_cast<int>(number) : 0;
}

std::optional<QList<CompiledRecord>> compileShownPage(const QString& pagePath, const QString& text,
                                                      bool wholeTheme, const FailureSink& report) {
    CompileDriver::ThemeFiles theme;
    try {
        theme = CompileDriver::ThemeFiles::ofPage(pagePath);
    } catch (const Failure& failure) {
        send(report, failure, QString());
        return std::nullopt;
    }
    const int page = shownPageNumber(pagePath);
    int last = page;
    if (wholeTheme) {
        const auto quantity = CompileDriver::pageCount(theme, report);
        if (!quantity) return std::nullopt;
        // A shown page numbered above the count stays in the range: page 5 of a theme that counts
        // 3 pages compiles 1 to 5.
        last = std::max(last, quantity->count);
    }
    const CompileDriver::PageReader fromFolder = CompileDriver::folderReader(theme);
    return recordsOf(CompileDriver::compileTheme(
        theme, {wholeTheme ? 1 : page, last}, report,
        [&](int number, const QString& name) -> std::optional<CompileDriver::PageSource> {
            if (number == page) return CompileDriver::PageSource{name, text};
            return fromFolder(number, name);
        }));
}

std::optional<QList<CompiledRecord>> forPage(const QString& pagePath, const FailureSink& report) {
    bool useCompiled = false;
    QString cnc;
    QString context;
    try {
        const CompileDriver::ThemeFiles theme = CompileDriver::ThemeFiles::ofPage(pagePath);
        cnc = theme.path(theme.cncName());
        if (FileAccess::exists(cnc)) {
            const auto quantity = CompileDriver::pageCount(theme, report);
            if (!quantity) return std::nullopt;
            const QDateTime compiled = FileAccess::lastModified(cnc);
            useCompiled = quantity->count > 0;
            for (int page = 1; useCompiled && page <= quantity->count; ++page) {
                context = theme.path(theme.pageName(page));
                // The test is strict: a page with the same time as the .CNC file counts as
                // changed, and the first such page ends the loop. A count of 0 also leads to the
                // compile.
                useCompiled = FileAccess::lastModified(context) < compiled;
            }
        }
    } catch (const Failure& failure) {
        send(report, failure, context);
        return std::nullopt;
    }
    if (useCompiled) return readCompiledFile(cnc, report);
    return compileTheme(pagePath, report);
}

} // namespace ThemeSource
