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

QString kbText(double byteCount) {
    const double hundredths = std::floor(100 * byteCount / 1024);
    return Numbers::plainNumber(hundredths / 100);
}

QString sizeText(double byteCount) {
    return Numbers::plainNumber(byteCount) + QStringLiteral(" bytes ( ") + kbText(byteCount) +
           QStringLiteral(" KB)");
}

std::optional<PageQuantity> GetFileQty(CantorixModule& module) {
    try {
        themeFileStem(module.selectedName()); // a name too short for a stem names no theme
        const QString theme = themeName(module.selectedName());
        module.PageNumberText = QStringLiteral("01");
        module.PageFileName = theme + QStringLiteral("01.TXT");
        module.PageCounter = 1;
        module.WorkFilePath = module.PageFileName;
        // Two-digit page numbers wrap after 99, so a theme holding every number would never end.
        while (module.PageCounter <= kLastPage) {
            try {
                // A page that is there but cannot be read is named in the message.
                module.ErrorContext = inThemeFolder(module, module.WorkFilePath);
                FileAccess::probe(module.ErrorContext);
            } catch (const Failure& failure) {
                if (failure.number() != Failure::FileNotFound) throw;
                break;
            }
            module.PageCounter += 1;
            module.NextPageNumberText = Numbers::twoDigit(module.PageCounter);
            module.PageFileName = theme + module.NextPageNumberText + QStringLiteral(".TXT");
            module.WorkFilePath = module.PageFileName;
            module.PageNumberText = module.NextPageNumberText;
        }
        module.ErrorContext.clear();
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return std::nullopt;
    }
    PageQuantity q;
    q.count = static_cast<int>(module.PageCounter) - 1;
    q.pagesText = Numbers::plainNumber(q.count) + QStringLiteral(" Pages");
    q.fromText = QStringLiteral("1");
    q.toText = Numbers::plainNumber(q.count);
    return q;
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
    bool pageFailed = false;
    int pagesCompiled = 0;
    int byteCount = 0; // the .CNC file's bytes, counted by the merge
    QString firstPage; // the name of the first page asked for
};

// The steps of a compile up to the end of the page loop, writing nothing. A failure before the loop
// is reported here; one inside it is handed back, so that the caller can first keep what was done.
Run readPages(CantorixModule& module, const QString& fromText, const QString& toText, const PageReader& read,
              const Progress& progress) {
    Run run;
    const int from = rangeNumber(fromText);
    const int to = rangeNumber(toText);
    auto setProgress = [&](int value) {
        if (progress) progress(value, to + 1);
    };
    QString theme;
    try {
        if (to + 1 <= 0) throw Failure::of(Failure::InvalidValue);
        setProgress(0);
        themeFileStem(module.selectedName()); // a name too short for a stem names no theme
        theme = themeName(module.selectedName());
        module.PageNumberText = Numbers::twoDigit(from);
        module.PageCounter = static_cast<int>(Numbers::leadingNumber(module.PageNumberText));
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return run;
    }
    module.PageFileName = theme + module.PageNumberText + QStringLiteral(".TXT");
    run.firstPage = module.PageFileName;
    module.ErrorContext = kStoreTmp;
    run.stage = Run::Stage::InLoop;
    try {
        for (int page = from; page <= to; ++page) {
            module.ErrorContext = module.PageFileName;
            module.WorkFilePath = module.PageFileName;
            const std::optional<QString> text = read(module.WorkFilePath);
            if (!text) break; // the end of the theme
            try {
                run.work.pageName = module.WorkFilePath;
                run.work.pageNumber = module.PageCounter;
                ReadPageForCompile(run.work, run.out, *text);
                ++run.pagesCompiled;
            } catch (const Failure& failure) {
                // The page is reported under its own name; the later pages still compile, but the
                // theme as a whole has failed.
                run.pageFailed = true;
                reportFailure(module, failure);
            }
            module.PageCounter += 1;
            setProgress(module.PageCounter);
            module.NextPageNumberText = Numbers::twoDigit(module.PageCounter);
            module.PageFileName = theme + module.NextPageNumberText + QStringLiteral(".TXT");
            module.PageNumberText = module.NextPageNumberText;
        }
        module.ErrorContext.clear();
    } catch (const Failure& failure) {
        run.failure = failure;
        return run;
    }
    run.stage = Run::Stage::PagesRead;
    return run;
}

// The merge: the .CNC file's bytes and the size text, from the records of StoreTMP.
QByteArray merge(CantorixModule& module, CompileOutput& out, QString& sizeText, int& byteCount, int lastPage,
                 const Progress& progress) {
    const QString cncName = cncPath(module.selectedName());
    module.ErrorContext = inThemeFolder(module, cncName);
    byteCount = 0;
    QByteArray cnc = RecordFormat::mergedLines(out.storeTmp, byteCount);
    if (progress) progress(lastPage + 1, lastPage + 1);
    sizeText = CompileDriver::sizeText(byteCount);
    out.trace.append(Numbers::plainNumber(byteCount));
    cnc += '#' + Numbers::plainNumber(byteCount).toLatin1() + "\r\n";
    return cnc;
}

// A page file of the selected theme read from its folder; nothing when there is no such page.
std::optional<QString> readThemePage(CantorixModule& module, const QString& name) {
    try {
        return FileAccess::readText(inThemeFolder(module, name), FileAccess::PageInput);
    } catch (const Failure& failure) {
        if (failure.number() != Failure::FileNotFound) throw;
        return std::nullopt;
    }
}

CompiledTheme themeOf(Run& run) {
    CompiledTheme theme;
    theme.records = std::move(run.out.records);
    theme.shares = std::move(run.out.shares);
    theme.storeTmp = std::move(run.out.storeTmp);
    theme.trace = std::move(run.out.trace);
    return theme;
}

} // namespace

CompileResult CompileTheme(CantorixModule& module, const QString& fromText, const QString& toText,
                           const Progress& progress) {
    CompileResult result;
    Run run = readPages(
        module, fromText, toText, [&](const QString& name) { return readThemePage(module, name); }, progress);
    result.pagesCompiled = run.pagesCompiled;
    auto done = [&] {
        result.trace = run.out.trace;
        result.shares = run.out.shares;
        return result;
    };
    if (run.stage == Run::Stage::BeforeStore) return done();
    // A compile that found none of the pages asked for would write a .CNC file holding no note over
    // the theme's good one: the old file stays, and the first page asked for is named.
    if (!run.failure && !run.pageFailed && run.pagesCompiled == 0) {
        module.ErrorContext = inThemeFolder(module, run.firstPage);
        reportFailure(module,
                      Failure::of(Failure::FileNotFound)
                          .explained(QStringLiteral("No page was compiled; the .CNC file is as it was")));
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
        reportFailure(module, *run.failure);
        return done();
    }
    try {
        module.ErrorContext = kStoreTmp;
        FileAccess::writeScratchBytes(kStoreTmp, run.out.storeTmp);
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return done();
    }
    if (run.pageFailed) return done();

    try {
        QString size;
        const QByteArray cnc = merge(module, run.out, size, run.byteCount, rangeNumber(toText), progress);
        FileAccess::writeBytes(module.ErrorContext, cnc);
        module.ErrorContext.clear();
        result.sizeText = size;
        result.byteCount = run.byteCount;
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return done();
    }
    result.compiled = true;
    return done();
}

CompiledTheme compileWith(CantorixModule& module, const QString& fromText, const QString& toText,
                          const PageReader& read) {
    QMap<int, QString> texts;
    Run run = readPages(module, fromText, toText,
                        [&](const QString& name) {
                            std::optional<QString> text = read(name);
                            if (text) texts.insert(module.PageCounter, *text);
                            return text;
                        },
                        {});
    if (run.failure) reportFailure(module, *run.failure);
    if (run.stage != Run::Stage::PagesRead || run.pageFailed) return themeOf(run);
    QString size;
    const QByteArray cnc = merge(module, run.out, size, run.byteCount, rangeNumber(toText), {});
    module.ErrorContext.clear();
    CompiledTheme theme = themeOf(run);
    theme.pageTexts = std::move(texts);
    theme.cnc = cnc;
    theme.byteCount = run.byteCount;
    theme.compiled = true;
    return theme;
}

CompiledTheme compilePages(CantorixModule& module, const QList<PageSource>& pages) {
    int at = 0;
    return compileWith(module, QStringLiteral("1"), QString::number(pages.size()),
                       [&](const QString&) -> std::optional<QString> {
                           if (at >= pages.size()) return std::nullopt;
                           module.WorkFilePath = pages[at].name;
                           return pages[at++].text;
                       });
}

CompiledTheme compileThemeInMemory(CantorixModule& module, const QString& fromText, const QString& toText,
                                   const QHash<int, QString>& replacedPages) {
    return compileWith(module, fromText, toText, [&](const QString& name) -> std::optional<QString> {
        const auto replaced = replacedPages.constFind(module.PageCounter);
        if (replaced != replacedPages.constEnd()) return *replaced;
        return readThemePage(module, name);
    });
}

QString cncPath(const QString& page) {
    return dropRight(page, 6) + QStringLiteral(".CNC");
}

} // namespace CompileDriver
