#include "compiler/recordformat.h"

#include "score/cantorixmodule.h"
#include "shell/numbers.h"

#include <algorithm>
#include <cmath>
#include <utility>

void CompileOutput::writeLine(const QString& line) {
    storeTmp += line.toLatin1();
    storeTmp += "\r\n";
}

void CompileOutput::writeLine(const char* latin1, qsizetype size) {
    const qsizetype at = storeTmp.size();
    storeTmp.resize(at + size + 2);
    char* to = storeTmp.data() + at;
    std::copy(latin1, latin1 + size, to);
    to[size] = '\r';
    to[size + 1] = '\n';
}

namespace RecordFormat {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";

NoteEvent eventAt(const QList<NoteEvent>& events, int i) {
    return i < events.size() ? events[i] : NoteEvent{};
}
} // namespace

namespace {
int lowByte(double value) {
    // Only the low byte is ever written; two's complement keeps that true for negative values too.
    const long long whole = static_cast<long long>(Numbers::roundHalfEven(value));
    return static_cast<int>(whole & 0xFF);
}

void putHex(char* at, int low) {
    at[0] = kDigits[low >> 4];
    at[1] = kDigits[low & 15];
}
} // namespace

QString hexByte(double value) {
    char text[2];
    putHex(text, lowByte(value));
    return QString::fromLatin1(text, 2);
}

namespace {
// The record line into a buffer of 19 characters.
void putRecordLine(char* line, double byte1, double byte2, double byte3) {
    static const char kTemplate[] = "H'..', H'..', H'..'";
    std::copy(kTemplate, kTemplate + 19, line);
    putHex(line + 2, lowByte(byte1));
    putHex(line + 9, lowByte(byte2));
    putHex(line + 16, lowByte(byte3));
}
} // namespace

QString recordLine(double byte1, double byte2, double byte3) {
    char line[19];
    putRecordLine(line, byte1, byte2, byte3);
    return QString::fromLatin1(line, 19);
}

bool isTuningTheme(const QString& pageFileName) {
    return pageFileName.toUpper().startsWith(QLatin1String("TUNING"));
}

int halfGap(int n) {
    return static_cast<int>(Numbers::roundHalfEven(n / 2.0));
}

void sortEvents(QList<NoteEvent>& events, int n) {
    NoteEvent* e = events.data();
    for (int gap = halfGap(n); gap > 0; gap = halfGap(gap)) {
        for (int i = gap; i < n; ++i) {
            for (int k = i - gap; k >= 0 && e[k].column > e[k + gap].column; k -= gap)
                std::swap(e[k], e[k + gap]);
        }
    }
}

void setChordBits(QList<NoteEvent>& events, int n) {
    for (int i = 0; i < n; ++i)
        if (events[i].column == eventAt(events, i + 1).column) events[i].noteByte += 128;
}

void WritePairRecords(CantorixModule& module, CompileOutput& out) {
    const int n = static_cast<int>(module.EventCount);
    QList<NoteEvent>& events = module.EventTable;
    sortEvents(events, n);
    setChordBits(events, n);
    const bool tuning = isTuningTheme(module.WorkFilePath);
    for (int i = 0; i <= n - 1; i += 2) {
        const NoteEvent first = eventAt(events, i);
        const NoteEvent second = eventAt(events, i + 1);
        const double byte3 = tuning ? 255 : (16 * first.duration + second.duration) & 0xFF;
        // Repeat markers are told by byte 1 as written (its last two hexadecimal digits): 8D or 8E.
        char line[19];
        putRecordLine(line, first.noteByte, second.noteByte, byte3);
        const bool marker = line[2] == '8' && (line[3] == 'D' || line[3] == 'E');
        if (marker && line[3] == 'D') {
            module.SectionRecording = 1;
            module.SectionLineCount = 0;
        } else if (marker) {
            const int count = static_cast<int>(module.SectionLineCount);
            for (int s = 1; s <= count && s < module.SectionLines.size(); ++s)
                out.writeLine(module.SectionLines[s]);
            module.SectionRecording = 0;
        } else {
            out.writeLine(line, 19);
            if (module.SectionRecording == 1) {
                module.SectionLineCount += 1;
                const int at = static_cast<int>(module.SectionLineCount);
                // The section table grows as needed; slot 0 stays unused.
                while (module.SectionLines.size() <= at)
                    module.SectionLines.append(QString());
                module.SectionLines[at] = QString::fromLatin1(line, 19);
            }
        }
    }
}

QByteArray mergedLines(const QByteArray& storeTmp, int& byteCount) {
    QByteArray cnc;
    cnc.reserve(storeTmp.size());
    const char* data = storeTmp.constData();
    const qsizetype size = storeTmp.size();
    qsizetype pos = 0;
    while (pos < size) {
        if (data[pos] == '*') {
            const qsizetype end = storeTmp.indexOf('\n', pos);
            pos = end < 0 ? size : end + 1;
            continue;
        }
        // The record lines up to the next comment line are copied as one run.
        const qsizetype next = storeTmp.indexOf("\n*", pos);
        const qsizetype end = next < 0 ? size : next + 1;
        qsizetype lines = std::count(data + pos, data + end, '\n');
        if (data[end - 1] != '\n') ++lines;
        cnc.append(data + pos, end - pos);
        byteCount += 3 * lines;
        pos = end;
    }
    return cnc;
}

} // namespace RecordFormat
