#include "compiler/compiledriver.h"

#include "compiler/compilerun.h"
#include "compiler/noteallocation.h"
#include "compiler/recordformat.h"
#include "score/cantorixmodule.h"
#include "score/newthemefile.h"
#include "score/staffgeometry.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace CompileDriver {

namespace {

const QString kStoreTmp = QStringLiteral("StoreTMP.TXT");
constexpr int kLastPage = 99;

Failure pastEnd() {
    return Failure::of(Failure::InputPastEnd);
}

// Page names lose their ending and page digits; a name too short for them names no theme.
QString dropRight(const QString& text, int count) {
    if (text.size() < count) throw NewThemeFile::nameTooShort(text);
    return text.left(text.size() - count);
}

// Items of a text file: the text of a line up to a comma or the line end, leading blanks skipped.
class ItemReader {
public:
    explicit ItemReader(const QString& text)
        : m_at(reinterpret_cast<const char16_t*>(text.constData())), m_end(m_at + text.size()) {}
    bool atEnd() const { return m_at >= m_end; }
    QStringView next() {
        if (atEnd()) throw pastEnd();
        while (m_at < m_end && *m_at == u' ')
            ++m_at;
        const QStringView rest(m_at, m_end - m_at);
        qsizetype length = rest.indexOf(u'\n');
        if (length < 0) length = rest.size();
        // A CR ends the line too; a comma ends the item within it.
        QStringView item = rest.first(length);
        const qsizetype cr = item.indexOf(u'\r');
        if (cr >= 0) item = item.first(cr);
        const qsizetype comma = item.indexOf(u',');
        if (comma >= 0) item = item.first(comma);
        m_at += item.size();
        if (m_at < m_end) {
            const char16_t end = *m_at++;
            if (end == u'\r' && m_at < m_end && *m_at == u'\n') ++m_at;
        }
        return item;
    }

private:
    const char16_t* m_at;
    const char16_t* m_end;
};

// Capitals as single-byte text has them: one character for one, so that the fields after a letter
// keep their positions (Unicode turns a sharp s into two letters). Letters without a capital in
// Latin-1 stay as they are.
char16_t capital(char16_t u) {
    return (u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7) ? char16_t(u - 32) : u;
}

QString capitals(QStringView text) {
    QString upper = text.toString();
    for (QChar& c : upper)
        c = QChar(capital(c.unicode()));
    return upper;
}

// The code of a two-character cell field by the leading-number rule, read in capitals; a field that
// reads as no whole number holds no symbol.
int fieldCode(QStringView field) {
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const QChar a = field.size() > 0 ? field[0] : QChar(u' ');
    const QChar b = field.size() > 1 ? field[1] : QChar(u' ');
    // The fields the page writer writes ("0 ", "5 ", "28") are read directly.
    if (digit(a) && digit(b)) return 10 * (a.unicode() - u'0') + (b.unicode() - u'0');
    if (digit(a) && b == u' ') return a.unicode() - u'0';
    if (a == u' ' && digit(b)) return b.unicode() - u'0';
    if (a == u' ' && b == u' ') return 0;
    const double value = Numbers::leadingNumber(capitals(field));
    return value == std::floor(value) ? static_cast<int>(value) : 0;
}

// From and to of the range: leading numbers, taken as whole page numbers.
int rangeNumber(const QString& text) {
    const double v = Numbers::roundHalfEven(Numbers::leadingNumber(text));
    if (v > 1e9) return 1000000000;
    if (v < -1e9) return -1000000000;
    return static_cast<int>(v);
}

} // namespace

QString themeFileStem(const QString& selectedName) {
    return dropRight(selectedName, 4);
}
QString themeName(const QString& selectedName) {
    if (selectedName.size() < 6) throw NewThemeFile::nameTooShort(selectedName);
    return dropRight(themeFileStem(selectedName), 2);
}

QString themeFolder(const CantorixModule& module) {
    return FileAccess::folderOf(const_cast<CantorixModule&>(module).selectedPath());
}

QString inThemeFolder(const CantorixModule& module, const QString& name) {
    const QString folder = themeFolder(module);
    return folder.isEmpty() ? name : FileAccess::join(folder, name);
}

ThemeFiles ThemeFiles::ofPage(const QString& pagePath) {
    const QString name = FileAccess::nameOf(pagePath);
    themeFileStem(name); // a name too short for a stem names no theme
    return {FileAccess::folderOf(pagePath), themeName(name)};
}

ThemeFiles ThemeFiles::selected(const CantorixModule& module) {
    themeFileStem(module.selectedName());
    return {themeFolder(module), themeName(module.selectedName())};
}

QString ThemeFiles::pageName(int page) const {
    return name + Numbers::twoDigit(page) + QStringLiteral(".TXT");
}

QString ThemeFiles::path(const QString& file) const {
    return folder.isEmpty() ? file : FileAccess::join(folder, file);
}

QString ThemeFiles::cncName() const {
    return name + QStringLiteral(".CNC");
}

PageRange PageRange::ofTexts(const QString& fromText, const QString& toText) {
    return {rangeNumber(fromText), rangeNumber(toText)};
}

QString kbText(double byteCount) {
    const double hundredths = std::floor(100 * byteCount / 1024);
    return Numbers::plainNumber(hundredths / 100);
}

QString sizeText(double byteCount) {
    return Numbers::plainNumber(byteCount) + QStringLiteral(" bytes ( ") + kbText(byteCount) +
           QStringLiteral(" KB)");
}

namespace {

struct Count {
    std::optional<PageQuantity> quantity;
    QString firstMissing; // the name of the first page number that has no file
};

Count countPages(const ThemeFiles& theme, const FailureSink& report) {
    Count count;
    QString context;
    try {
        int page = 1;
        count.firstMissing = theme.pageName(page);
        // Two-digit page numbers wrap after 99, so a theme holding every number would never end.
        while (page <= kLastPage) {
            try {
                // A page that is there but cannot be read is named in the message.
                context = theme.path(count.firstMissing);
                FileAccess::probe(context);
            } catch (const Failure& failure) {
                if (failure.number() != Failure::FileNotFound) throw;
                break;
            }
            ++page;
            count.firstMissing = theme.pageName(page);
        }
        PageQuantity q;
        q.count = page - 1;
        q.pagesText = Numbers::plainNumber(q.count) + QStringLiteral(" Pages");
        q.fromText = QStringLiteral("1");
        q.toText = Numbers::plainNumber(q.count);
        count.quantity = q;
    } catch (const Failure& failure) {
        if (report) report(failure, context);
    }
    return count;
}

} // namespace

std::optional<PageQuantity> pageCount(const ThemeFiles& theme, const FailureSink& report) {
    return countPages(theme, report).quantity;
}

std::optional<PageQuantity> GetFileQty(CantorixModule& module) {
    ThemeFiles theme;
    try {
        theme = ThemeFiles::selected(module);
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return std::nullopt;
    }
    Count count = countPages(theme, reportingTo(module));
    module.WorkFilePath = count.firstMissing;
    if (count.quantity) module.ErrorContext.clear();
    return count.quantity;
}

PageGrid readCompilePage(const QString& text) {
    CompileRun run;
    return readCompilePage(text, run);
}

PageGrid readCompilePage(const QString& text, CompileRun& run) {
    PageGrid page;
    ItemReader items(text);
    items.next(); // the clef line: the clefs are fixed
    for (int i = 0; i < 4; ++i)
        items.next(); // the empty line and rows 0 to 2
    for (int index = 0; index < StaffGeometry::StaffCount; ++index) {
        const StaffGeometry::Rows rows = StaffGeometry::staff(index).compiledRows();
        for (int row = rows.first; row <= rows.last; ++row) {
            if (items.atEnd()) throw pastEnd();
            QStringView item = items.next();
            while (!item.isEmpty() && item.front() == u' ')
                item = item.mid(1);
            item = item.left(77);
            // Pages of a theme share their labels: the last one read for a row is kept.
            std::array<QString, PageGrid::Rows>& lastLabels = run.lastLabels;
            char16_t upper[3];
            const QStringView raw = item.left(3);
            for (qsizetype i = 0; i < raw.size(); ++i)
                upper[i] = capital(raw[i].unicode());
            const QStringView label(upper, raw.size());
            if (lastLabels[row] != label) lastLabels[row] = label.toString();
            page.setLabel(row, lastLabels[row]);
            const QStringView fields = item.mid(3);
            for (int column = StaffGeometry::KeyColumn; column <= StaffGeometry::LastMusicColumn; ++column) {
                const int code = fieldCode(fields.mid(2 * (column - 1), 2));
                if (code != 0) page.set(row, column, code); // the grid starts empty
            }
        }
        items.next(); // the empty line after the staff's separator row
    }
    return page;
}

void ReadPageForCompile(CompileRun& run, CompileOutput& out, const QString& text) {
    NoteAllocation::ConvertPage(run, out, readCompilePage(text, run));
}

namespace {

// How far a compile got before it stopped.
struct Run {
    CompileRun work;
    CompileOutput out;
    enum class Stage { BeforeStore, InLoop, PagesRead } stage = Stage::BeforeStore;
    std::optional<Failure> failure; // a failure of the page loop, not yet reported
    QString failureContext;
    bool pageFailed = false;
    int pagesCompiled = 0;
    int byteCount = 0;     // the .CNC file's bytes, counted by the merge
    QString firstPage;     // the name of the first page asked for
    QString lastPageTried; // the name of the last page looked for
    QMap<int, QString> texts;
};

// The steps of a compile up to the end of the page loop, writing nothing. A failure before the loop
// is reported here; one inside it is handed back, so that the caller can first keep what was done.
Run readPages(const ThemeFiles& theme, const PageRange& range, const FailureSink& report,
              const PageReader& read, const Progress& progress) {
    Run run;
    const auto setProgress = [&](int value) {
        if (progress) progress(value, range.to + 1);
    };
    if (range.to + 1 <= 0) {
        if (report) report(Failure::of(Failure::InvalidValue), QString());
        return run;
    }
    setProgress(0);
    run.firstPage = theme.pageName(range.from);
    run.stage = Run::Stage::InLoop;
    QString context;
    try {
        for (int page = range.from; page <= range.to; ++page) {
            const QString name = theme.pageName(page);
            context = name;
            run.lastPageTried = name;
            const std::optional<PageSource> source = read(page, name);
            if (!source) break; // the end of the theme
            run.texts.insert(page, source->text);
            try {
                run.work.pageName = source->name;
                run.work.pageNumber = page;
                ReadPageForCompile(run.work, run.out, source->text);
                ++run.pagesCompiled;
            } catch (const Failure& failure) {
                // The page is reported under its own name; the later pages still compile, but the
                // theme as a whole has failed.
                run.pageFailed = true;
                if (report) report(failure, source->name);
            }
            setProgress(page + 1);
        }
    } catch (const Failure& failure) {
        run.failure = failure;
        run.failureContext = context;
        return run;
    }
    run.stage = Run::Stage::PagesRead;
    return run;
}

// The merge: the .CNC file's bytes, from the records of StoreTMP.
QByteArray merge(CompileOutput& out, int& byteCount, int lastPage, const Progress& progress) {
    byteCount = 0;
    QByteArray cnc = RecordFormat::mergedLines(out.storeTmp, byteCount);
    if (progress) progress(lastPage + 1, lastPage + 1);
    out.trace.append(Numbers::plainNumber(byteCount));
    cnc += '#' + Numbers::plainNumber(byteCount).toLatin1() + "\r\n";
    return cnc;
}

CompiledTheme themeOf(Run& run) {
    CompiledTheme theme;
    theme.records = std::move(run.out.records);
    theme.shares = std::move(run.out.shares);
    theme.storeTmp = std::move(run.out.storeTmp);
    theme.trace = std::move(run.out.trace);
    theme.pagesCompiled = run.pagesCompiled;
    return theme;
}

} // namespace

PageReader folderReader(const ThemeFiles& theme) {
    return [theme](int, const QString& name) -> std::optional<PageSource> {
        try {
            return PageSource{name, FileAccess::readText(theme.path(name), FileAccess::PageInput)};
        } catch (const Failure& failure) {
            if (failure.number() != Failure::FileNotFound) throw;
            return std::nullopt;
        }
    };
}

CompileResult compileToFiles(const ThemeFiles& theme, const PageRange& pages, const FailureSink& report,
                             const Progress& progress) {
    CompileResult result;
    const auto fail = [&](const Failure& failure, const QString& context) {
        if (report) report(failure, context);
    };
    Run run = readPages(theme, pages, report, folderReader(theme), progress);
    result.pagesCompiled = run.pagesCompiled;
    result.lastPageTried = run.lastPageTried;
    auto done = [&] {
        result.trace = run.out.trace;
        result.shares = run.out.shares;
        return result;
    };
    if (run.stage == Run::Stage::BeforeStore) return done();
    // A compile that found none of the pages asked for would write a .CNC file holding no note over
    // the theme's good one: the old file stays, and the first page asked for is named.
    if (!run.failure && !run.pageFailed && run.pagesCompiled == 0) {
        fail(Failure::of(Failure::FileNotFound)
                 .explained(QStringLiteral("No page was compiled; the .CNC file is as it was")),
             theme.path(run.firstPage));
        return done();
    }
    // StoreTMP.TXT is written once, when the page loop ends or stops, holding what a file created
    // before the loop and written line by line would hold then.
    if (run.failure) {
        try {
            FileAccess::writeScratchBytes(kStoreTmp, run.out.storeTmp);
        } catch (const Failure&) {
            // The failure being reported is the one the user needs to see.
        }
        fail(*run.failure, run.failureContext);
        return done();
    }
    try {
        FileAccess::writeScratchBytes(kStoreTmp, run.out.storeTmp);
    } catch (const Failure& failure) {
        fail(failure, kStoreTmp);
        return done();
    }
    if (run.pageFailed) return done();

    const QString cncPath = theme.path(theme.cncName());
    try {
        const QByteArray cnc = merge(run.out, run.byteCount, pages.to, progress);
        FileAccess::writeBytes(cncPath, cnc);
        result.sizeText = sizeText(run.byteCount);
        result.byteCount = run.byteCount;
    } catch (const Failure& failure) {
        fail(failure, cncPath);
        return done();
    }
    result.compiled = true;
    return done();
}

CompileResult CompileTheme(CantorixModule& module, const QString& fromText, const QString& toText,
                           const Progress& progress) {
    const PageRange range = PageRange::ofTexts(fromText, toText);
    if (range.to + 1 <= 0) {
        reportFailure(module, Failure::of(Failure::InvalidValue));
        return {};
    }
    ThemeFiles theme;
    try {
        theme = ThemeFiles::selected(module);
    } catch (const Failure& failure) {
        if (progress) progress(0, range.to + 1);
        reportFailure(module, failure);
        return {};
    }
    CompileResult result = compileToFiles(theme, range, reportingTo(module), progress);
    if (!result.lastPageTried.isEmpty()) module.WorkFilePath = result.lastPageTried;
    if (result.compiled) module.ErrorContext.clear();
    return result;
}

CompiledTheme compileTheme(const ThemeFiles& theme, const PageRange& pages, const FailureSink& report,
                           const PageReader& read) {
    Run run = readPages(theme, pages, report, read ? read : folderReader(theme), {});
    if (run.failure && report) report(*run.failure, run.failureContext);
    if (run.stage != Run::Stage::PagesRead || run.pageFailed) return themeOf(run);
    const QByteArray cnc = merge(run.out, run.byteCount, pages.to, {});
    CompiledTheme compiled = themeOf(run);
    compiled.pageTexts = std::move(run.texts);
    compiled.cnc = cnc;
    compiled.byteCount = run.byteCount;
    compiled.compiled = true;
    return compiled;
}

CompiledTheme compilePages(const QList<PageSource>& pages, const FailureSink& report) {
    return compileTheme(ThemeFiles{}, {1, int(pages.size())}, report,
                        [&](int page, const QString&) -> std::optional<PageSource> {
                            if (page < 1 || page > pages.size()) return std::nullopt;
                            return pages[page - 1];
                        });
}

CompiledTheme compileThemeInMemory(CantorixModule& module, const QString& fromText, const QString& toText,
                                   const QHash<int, QString>& replacedPages) {
    const PageRange range = PageRange::ofTexts(fromText, toText);
    ThemeFiles theme;
    try {
        if (range.to + 1 <= 0) throw Failure::of(Failure::InvalidValue);
        theme = ThemeFiles::selected(module);
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return {};
    }
    const PageReader fromFolder = folderReader(theme);
    CompiledTheme compiled = compileTheme(theme, range, reportingTo(module),
                                          [&](int page, const QString& name) -> std::optional<PageSource> {
                                              const auto replaced = replacedPages.constFind(page);
                                              if (replaced != replacedPages.constEnd())
                                                  return PageSource{name, *replaced};
                                              return fromFolder(page, name);
                                          });
    if (compiled.compiled) module.ErrorContext.clear();
    return compiled;
}

QString cncPath(const QString& page) {
    return dropRight(page, 6) + QStringLiteral(".CNC");
}

} // namespace CompileDriver
