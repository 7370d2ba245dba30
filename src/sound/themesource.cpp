#include "sound/themesource.h"

#include "compiler/compiledriver.h"
#include "compiler/recordformat.h"
#include "score/cantorixmodule.h"
#include "score/pagenavigation.h"
#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

namespace ThemeSource {

namespace {

void selectPage(CantorixModule& module, const QString& pagePath) {
    module.SelIndex = 1;
    module.selectedPath() = pagePath;
    module.selectedName() = FileAccess::nameOf(pagePath);
}

} // namespace

bool isCompiledFile(const QString& path) {
    return path.endsWith(QStringLiteral(".CNC"), Qt::CaseInsensitive);
}

std::optional<QList<CompiledRecord>> readCompiledFile(CantorixModule& module, const QString& path) {
    try {
        ErrorContextScope context(module, path);
        return RecordFormat::readRecords(FileAccess::readLines(path, FileAccess::CompiledInput));
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return std::nullopt;
    }
}

std::optional<QList<CompiledRecord>> compileTheme(CantorixModule& module, const QString& pagePath,
                                                  const QString& fromText, const QString& toText,
                                                  QMap<int, QString>* pageTexts) {
    selectPage(module, pagePath);
    QString from = fromText;
    QString to = toText;
    try {
        module.ErrorContext = pagePath;
        FileAccess::probe(pagePath);
        if (from.isEmpty()) from = QStringLiteral("1");
        if (to.isEmpty()) {
            const auto quantity = CompileDriver::GetFileQty(module);
            if (!quantity) return std::nullopt;
            to = quantity->toText;
        }
        // A range that begins past the theme's last page would play nothing without a word.
        const QString first = CompileDriver::themeName(module.selectedName()) +
                              Numbers::twoDigit(static_cast<int>(Numbers::leadingNumber(from))) +
                              QStringLiteral(".TXT");
        module.ErrorContext = CompileDriver::inThemeFolder(module, first);
        FileAccess::probe(module.ErrorContext);
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return std::nullopt;
    }
    CompileDriver::CompiledTheme theme = CompileDriver::compileThemeInMemory(module, from, to);
    if (!theme.compiled) return std::nullopt;
    if (pageTexts) *pageTexts = std::move(theme.pageTexts);
    return std::move(theme.records);
}

int shownPageNumber(const QString& pagePath) {
    const double number = PageNavigation::pageNumber(FileAccess::nameOf(pagePath));
    return number >= 0 && number <= 99 ? static_cast<int>(number) : 0;
}

std::optional<QList<CompiledRecord>> compileShownPage(CantorixModule& module, const QString& pagePath,
                                                      const QString& text, bool wholeTheme) {
    selectPage(module, pagePath);
    const int page = shownPageNumber(pagePath);
    int last = page;
    if (wholeTheme) {
        const auto quantity = CompileDriver::GetFileQty(module);
        if (!quantity) return std::nullopt;
        last = std::max(last, quantity->count);
    }
    CompileDriver::CompiledTheme theme = CompileDriver::compileThemeInMemory(
        module, QString::number(wholeTheme ? 1 : page), QString::number(last), {{page, text}});
    if (!theme.compiled) return std::nullopt;
    return std::move(theme.records);
}

std::optional<QList<CompiledRecord>> forPage(CantorixModule& module, const QString& pagePath) {
    selectPage(module, pagePath);
    bool useCompiled = false;
    QString cnc;
    try {
        const QString theme = CompileDriver::themeName(module.selectedName());
        cnc = CompileDriver::inThemeFolder(module, CompileDriver::cncPath(module.selectedName()));
        if (FileAccess::exists(cnc)) {
            const auto quantity = CompileDriver::GetFileQty(module);
            if (!quantity) return std::nullopt;
            const QDateTime compiled = FileAccess::lastModified(cnc);
            useCompiled = quantity->count > 0;
            for (int page = 1; useCompiled && page <= quantity->count; ++page) {
                module.ErrorContext = CompileDriver::inThemeFolder(module, theme + Numbers::twoDigit(page) +
                                                                               QStringLiteral(".TXT"));
                useCompiled = FileAccess::lastModified(module.ErrorContext) < compiled;
            }
            module.ErrorContext.clear();
        }
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return std::nullopt;
    }
    if (useCompiled) return readCompiledFile(module, cnc);
    return compileTheme(module, pagePath);
}

} // namespace ThemeSource
