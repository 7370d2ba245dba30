#include "compiler/compiledriver.h"

#include "compiler/noteallocation.h"
#include "compiler/recordformat.h"
#include "shell/cantorixmodule.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

#include <cmath>

namespace CompileDriver {

namespace {

const QString kStoreTmp = QStringLiteral("StoreTMP.TXT");
constexpr int kInvalidArgument = 5;
constexpr int kInvalidProperty = 380;
constexpr int kPastEnd = 62;
constexpr int kLastPage = 99;

Failure invalidArgument() {
    return Failure(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
}
Failure pastEnd() {
    return Failure(kPastEnd, QStringLiteral("Input past end of file"));
}

QString dropRight(const QString& text, int count) {
    if (text.size() < count) throw invalidArgument();
    return text.left(text.size() - count);
}

void report(CantorixModule& module, const Failure& failure) {
    if (module.failures) module.failures->showFailure(failure);
}

// Items of a text file: the text of a line up to a comma or the line end, leading blanks skipped.
class ItemReader {
public:
    explicit ItemReader(const QString& text) : m_text(text) {}
    bool atEnd() const { return m_pos >= m_text.size(); }
    QStringView next() {
        if (atEnd()) throw pastEnd();
        const qsizetype n = m_text.size();
        while (m_pos < n && m_text[m_pos] == u' ')
            ++m_pos;
        const qsizetype start = m_pos;
        while (m_pos < n && m_text[m_pos] != u',' && m_text[m_pos] != u'\r' && m_text[m_pos] != u'\n')
            ++m_pos;
        const QStringView item = QStringView(m_text).mid(start, m_pos - start);
        if (m_pos < n) {
            const QChar end = m_text[m_pos++];
            if (end == u'\r' && m_pos < n && m_text[m_pos] == u'\n') ++m_pos;
        }
        return item;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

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
        module.ThemeFileStem = themeFileStem(module.selectedName());
        const QString theme = themeName(module.selectedName());
        module.PageNumberText = QStringLiteral("01");
        module.PageFileName = theme + QStringLiteral("01.TXT");
        module.PageCounter = 1;
        module.WorkFilePath = module.PageFileName;
        // Two-digit page numbers wrap after 99, so a theme holding every number would never end.
        while (module.PageCounter <= kLastPage) {
            try {
                FileAccess::probe(inThemeFolder(module, module.WorkFilePath));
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
    } catch (const Failure& failure) {
        report(module, failure);
        return std::nullopt;
    }
    PageQuantity q;
    q.count = static_cast<int>(module.PageCounter) - 1;
    q.Label8 = Numbers::plainNumber(q.count) + QStringLiteral(" Pages");
    q.From = QStringLiteral("1");
    q.To = Numbers::plainNumber(q.count);
    return q;
}

void ReadPageForCompile(CantorixModule& module, CompileOutput& out) {
    module.EventCount = 0;
    const QString text = FileAccess::readText(inThemeFolder(module, module.WorkFilePath));
    ItemReader items(text);
    items.next(); // the clef line: the clefs are fixed
    for (int i = 0; i < 4; ++i)
        items.next(); // the empty line and rows 0 to 2
    for (int staff = 0; staff < 4; ++staff) {
        for (int row = 1; row <= 24; ++row) {
            if (items.atEnd()) throw pastEnd();
            QStringView item = items.next();
            while (!item.isEmpty() && item.front() == u' ')
                item = item.mid(1);
            const QString line = item.left(77).toString().toUpper();
            module.PageRowCells[row][staff + 1] = line.mid(3);
            module.PageRowLabels[row][staff + 1] = line.left(3);
        }
        items.next(); // the empty line after the staff's separator row
    }
    NoteAllocation::ConvertPage(module, out);
}

CompileResult CompileTheme(CantorixModule& module, const QString& fromText, const QString& toText,
                           const Progress& progress) {
    CompileResult result;
    CompileOutput out;
    const int from = rangeNumber(fromText);
    const int to = rangeNumber(toText);
    auto setProgress = [&](int value) {
        if (progress) progress(value, to + 1);
    };
    // StoreTMP.TXT is written whole, holding what a file written line by line would hold when the
    // compile ends or stops.
    bool storeCreated = false;
    bool pageFailed = false;
    try {
        // Steps before the page loop.
        if (to + 1 <= 0) throw Failure(kInvalidProperty, QStringLiteral("Invalid property value"));
        setProgress(0);
        module.EventTable.clear();
        module.EventCount = 0;
        // Every compile starts without an open repeated section, so the same pages give the same bytes.
        module.SectionRecording = 0;
        module.SectionLines.clear();
        module.SectionLineCount = 0;
        module.ThemeFileStem = themeFileStem(module.selectedName());
        const QString theme = themeName(module.selectedName());
        module.PageNumberText = Numbers::twoDigit(from);
        module.PageFileName = theme + module.PageNumberText + QStringLiteral(".TXT");
        module.PageCounter = Numbers::leadingNumber(module.PageNumberText);
        module.ErrorContext = kStoreTmp;
        FileAccess::writeLines(kStoreTmp, QStringList());
        storeCreated = true;
        module.CompiledByteCount = 0;

        for (int page = from; page <= to; ++page) {
            module.ErrorContext = module.PageFileName;
            module.WorkFilePath = module.PageFileName;
            try {
                FileAccess::probe(inThemeFolder(module, module.WorkFilePath));
            } catch (const Failure& failure) {
                if (failure.number() != Failure::FileNotFound) throw;
                break; // the end of the theme
            }
            try {
                ReadPageForCompile(module, out);
                ++result.pagesCompiled;
            } catch (const Failure& failure) {
                // The page is reported under its own name; the later pages still compile, but the
                // theme as a whole has failed.
                pageFailed = true;
                report(module, failure);
            }
            module.PageCounter += 1;
            setProgress(static_cast<int>(module.PageCounter));
            module.NextPageNumberText = Numbers::twoDigit(module.PageCounter);
            module.PageFileName = theme + module.NextPageNumberText + QStringLiteral(".TXT");
            module.PageNumberText = module.NextPageNumberText;
        }
        module.ErrorContext = kStoreTmp;
        storeCreated = false; // a failure of this write has nothing left to write
        FileAccess::writeLines(kStoreTmp, out.storeTmp);
    } catch (const Failure& failure) {
        if (storeCreated && !out.storeTmp.isEmpty()) {
            try {
                FileAccess::writeLines(kStoreTmp, out.storeTmp);
            } catch (const Failure&) {
                // The failure being reported is the one the user needs to see.
            }
        }
        report(module, failure);
        result.List1 = out.trace;
        return result;
    }
    if (pageFailed) {
        result.List1 = out.trace;
        return result;
    }

    // The merge.
    try {
        const QString cncName = themeName(module.selectedName()) + QStringLiteral(".CNC");
        module.ErrorContext = cncName;
        module.CompiledByteCount = 0;
        QStringList cnc = RecordFormat::mergedLines(out.storeTmp, module.CompiledByteCount);
        setProgress(to + 1);
        result.FileBytesQty = sizeText(module.CompiledByteCount);
        out.trace.append(Numbers::plainNumber(module.CompiledByteCount));
        cnc.append(u'#' + Numbers::plainNumber(module.CompiledByteCount));
        FileAccess::writeLines(inThemeFolder(module, cncName), cnc);
        module.ErrorContext.clear();
    } catch (const Failure& failure) {
        report(module, failure);
        result.List1 = out.trace;
        result.FileBytesQty.clear();
        return result;
    }
    result.compiled = true;
    result.List1 = out.trace;
    return result;
}

QString viewCncPath(const QString& selectedPath) {
    return dropRight(selectedPath, 6) + QStringLiteral(".CNC");
}

} // namespace CompileDriver
