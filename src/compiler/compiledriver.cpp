#include "compiler/compiledriver.h"

#include "compiler/noteallocation.h"
#include "compiler/recordformat.h"
#include "score/cantorixmodule.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
void toCapitals(QString& text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) c = QChar(char16_t(u - 32));
    }
}

// True when the text may hold a small letter: one of a to z, or a character from 0xC0 on, where the
// accented small letters of single-byte text lie. Four characters are looked at a time. A true answer
// only costs the caller a closer look, so characters above 0xFF simply make it true.
bool mayHoldSmallLetters(const QString& text) {
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    constexpr quint64 kLanes = 0x0001000100010001ULL;
    quint64 seen = 0;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 w;
        std::memcpy(&w, chars + i, sizeof w);
        const quint64 atLeastC0 = (w + 0x40 * kLanes) & (0xFF00 * kLanes);
        const quint64 atLeastA = (w + 0x9F * kLanes) & (0x0100 * kLanes); // 0x61 and up
        const quint64 aboveZ = (w + 0x85 * kLanes) & (0x0100 * kLanes);   // 0x7B and up
        // A character above 0xFF shows in its high byte; the sums above cannot then be trusted, but
        // the answer is true already.
        seen |= (w & (0xFF00 * kLanes)) | atLeastC0 | (atLeastA & ~aboveZ);
    }
    for (; i < n; ++i)
        seen |= quint64(char16_t(chars[i] - u'a') < 26) | quint64(chars[i] >= 0xC0);
    return seen != 0;
}

// Stores a text into a table slot, reusing the slot's buffer from the page before.
void store(QString& slot, QStringView text, bool upper) {
    slot.setUnicode(text.data(), text.size());
    if (upper) toCapitals(slot);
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
    ReadPageForCompile(module, out, FileAccess::readText(inThemeFolder(module, module.WorkFilePath)));
}

void ReadPageForCompile(CantorixModule& module, CompileOutput& out, const QString& text) {
    module.EventCount = 0;
    ItemReader items(text);
    // Pages as the page writer leaves them hold no small letters; one pass over the text tells.
    const bool anyLower = mayHoldSmallLetters(text);
    items.next(); // the clef line: the clefs are fixed
    for (int i = 0; i < 4; ++i)
        items.next(); // the empty line and rows 0 to 2
    for (int staff = 0; staff < 4; ++staff) {
        for (int row = 1; row <= 24; ++row) {
            if (items.atEnd()) throw pastEnd();
            QStringView item = items.next();
            while (!item.isEmpty() && item.front() == u' ')
                item = item.mid(1);
            item = item.left(77);
            const bool lower = anyLower && std::any_of(item.begin(), item.end(), [](QChar c) {
                                   return (c >= u'a' && c <= u'z') || c.unicode() >= 0xC0;
                               });
            store(module.PageRowCells[row][staff + 1], item.mid(3), lower);
            store(module.PageRowLabels[row][staff + 1], item.left(3), lower);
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
    // StoreTMP.TXT is written once, when the page loop ends or stops, holding what a file created at
    // step 4 and written line by line would hold then.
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
        storeCreated = true;
        module.CompiledByteCount = 0;

        for (int page = from; page <= to; ++page) {
            module.ErrorContext = module.PageFileName;
            module.WorkFilePath = module.PageFileName;
            // Opening the page for the existence test reads it at once: the text is what the page's
            // step then reads.
            QString text;
            try {
                text = FileAccess::readText(inThemeFolder(module, module.WorkFilePath));
            } catch (const Failure& failure) {
                if (failure.number() != Failure::FileNotFound) throw;
                break; // the end of the theme
            }
            try {
                ReadPageForCompile(module, out, text);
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
        FileAccess::writeScratchBytes(kStoreTmp, out.storeTmp);
    } catch (const Failure& failure) {
        if (storeCreated) {
            try {
                FileAccess::writeScratchBytes(kStoreTmp, out.storeTmp);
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
        // The message names the file where the user will look for it: in the theme's folder.
        const QString cncPath =
            inThemeFolder(module, themeName(module.selectedName()) + QStringLiteral(".CNC"));
        module.ErrorContext = cncPath;
        module.CompiledByteCount = 0;
        QByteArray cnc = RecordFormat::mergedLines(out.storeTmp, module.CompiledByteCount);
        setProgress(to + 1);
        result.FileBytesQty = sizeText(module.CompiledByteCount);
        out.trace.append(Numbers::plainNumber(module.CompiledByteCount));
        cnc += '#' + Numbers::plainNumber(module.CompiledByteCount).toLatin1() + "\r\n";
        FileAccess::writeBytes(cncPath, cnc);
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
