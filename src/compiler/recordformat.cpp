#include "compiler/recordformat.h"

#include "shell/cantorixmodule.h"
#include "shell/numbers.h"

#include <cmath>
#include <utility>

namespace RecordFormat {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";

NoteEvent eventAt(const QList<NoteEvent>& events, int i) {
    return i < events.size() ? events[i] : NoteEvent{};
}
} // namespace

QString hexByte(double value) {
    // Only the low byte is ever written; two's complement keeps that true for negative values too.
    const long long whole = static_cast<long long>(Numbers::roundHalfEven(value));
    const int low = static_cast<int>(whole & 0xFF);
    const QChar text[2] = {QLatin1Char(kDigits[low >> 4]), QLatin1Char(kDigits[low & 15])};
    return QString(text, 2);
}

QString recordLine(double byte1, double byte2, double byte3) {
    QString line;
    line.reserve(19);
    line += QStringLiteral("H'");
    line += hexByte(byte1);
    line += QStringLiteral("', H'");
    line += hexByte(byte2);
    line += QStringLiteral("', H'");
    line += hexByte(byte3);
    line += u'\'';
    return line;
}

bool isTuningTheme(const QString& pageFileName) {
    return pageFileName.toUpper().startsWith(QLatin1String("TUNING"));
}

int halfGap(int n) {
    return static_cast<int>(Numbers::roundHalfEven(n / 2.0));
}

void sortEvents(QList<NoteEvent>& events, int n) {
    for (int gap = halfGap(n); gap > 0; gap = halfGap(gap)) {
        for (int i = gap; i < n; ++i) {
            for (int k = i - gap; k >= 0 && events[k].column > events[k + gap].column; k -= gap)
                std::swap(events[k], events[k + gap]);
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
        const QString built = QStringLiteral("DE ") + recordLine(first.noteByte, second.noteByte, byte3);
        const QStringView firstByte = QStringView(built).mid(5, 2);
        if (firstByte == u"8D") {
            module.SectionRecording = 1;
            module.SectionLineCount = 0;
        } else if (firstByte == u"8E") {
            const int count = static_cast<int>(module.SectionLineCount);
            for (int s = 1; s <= count && s < module.SectionLines.size(); ++s)
                out.storeTmp.append(module.SectionLines[s]);
            module.SectionRecording = 0;
        } else {
            const QString line = built.mid(3);
            out.storeTmp.append(line);
            if (module.SectionRecording == 1) {
                module.SectionLineCount += 1;
                const int at = static_cast<int>(module.SectionLineCount);
                // The section table grows as needed; slot 0 stays unused.
                while (module.SectionLines.size() <= at)
                    module.SectionLines.append(QString());
                module.SectionLines[at] = line;
            }
        }
    }
}

QStringList mergedLines(const QStringList& storeTmp, double& byteCount) {
    QStringList lines;
    lines.reserve(storeTmp.size());
    for (const QString& line : storeTmp) {
        if (line.startsWith(u'*')) continue;
        lines.append(line);
        byteCount += 3;
    }
    return lines;
}

} // namespace RecordFormat
