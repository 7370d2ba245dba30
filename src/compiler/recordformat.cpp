/*
 * Turns a staff pair's events into three-byte records and reads such records back from text.
 * WritePairRecords sorts the events, sets the chord bits and takes them two at a time; each record
 * goes out both as a line in storeTmp and as a CompiledRecord in records, so the two lists must be
 * added to together. The section being recorded lives in run and out rather than in the call, so
 * it carries over from one staff pair to the next. mergedLines, readRecords and recordOf work on
 * the text form alone.
 */
#include "compiler/recordformat.h"

#include "compiler/compilerun.h"
#include "shell/failure.h"
#include "shell/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

void CompileOutput::writeLine(const QString& line) {
    storeTmp += line.toLatin1();
    storeTmp += "\r\n";
}

// Grows the buffer once by the line and its CR LF and fills it in place, with no QString in
// between.
void CompileOutput::writeLine(const char* latin1, qsizetype size) {
    const qsizetype at = storeTmp.size();
    storeTmp.resize(at + size + 2);
    char* to = storeTmp.data() + at;
    std::copy(latin1, latin1 + size, to);
    to[size] = '\r';
    to[size + 1] = '\n';
}

// Before the first share the record is kept but its three bytes are counted nowhere.
void CompileOutput::addRecord(const CompiledRecord& record, bool replayed) {
    records.append(record);
    if (shares.isEmpty()) return;
    (replayed ? shares.last().repeatBytes : shares.last().bytes) += 3;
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
    // Each field with its comma and blank takes 7 characters, so the digits start at 2, 9 and 16.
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
    // For 10 events the gaps are 5, 2, 1: 2.5 rounds to 2, and 0.5 rounds to 0, which ends the
    // loop.
    for (int gap = halfGap(n); gap > 0; gap = halfGap(gap)) {
        for (int i = gap; i < n; ++i) {
            // The strict comparison leaves equal columns where they are when compared directly,
            // yet a swap over a wider gap can still carry an event past its equal.
            for (int k = i - gap; k >= 0 && e[k].column > e[k + gap].column; k -= gap)
                std::swap(e[k], e[k + gap]);
        }
    }
}

// Needs sorted events, since only neighbours are compared. Columns 5, 5, 7 give the bit to the
// first event alone.
void setChordBits(QList<NoteEvent>& events, int n) {
    for (int i = 0; i < n; ++i)
        if (events[i].column == eventAt(events, i + 1).column) events[i].noteByte += 128;
}

void WritePairRecords(CompileRun& run, CompileOutput& out, QList<NoteEvent>& events) {
    const int n = static_cast<int>(events.size());
    sortEvents(events, n);
    setChordBits(events, n);
    const bool tuning = isTuningTheme(run.pageName);
    // With an odd count the last record's second half comes from the empty event that eventAt
    // returns past the end.
    for (int i = 0; i <= n - 1; i += 2) {
        const NoteEvent first = eventAt(events, i);
        const NoteEvent second = eventAt(events, i + 1);
        // The first duration fills the high digit and the second the low one: 3 and 5 give 53,
        // written as 35.
        const double byte3 = tuning ? 255 : (16 * first.duration + second.duration) & 0xFF;
        // Repeat markers are told by byte 1 as written (its last two hexadecimal digits): 8D or 8E.
        char line[19];
        putRecordLine(line, first.noteByte, second.noteByte, byte3);
        const bool marker = line[2] == '8' && (line[3] == 'D' || line[3] == 'E');
        if (marker && line[3] == 'D') {
            run.sectionRecording = true;
            // Resetting the count is enough to start afresh: slots from an earlier section are
            // overwritten from 1 up, and the count keeps the replay from reaching older ones.
            run.sectionLineCount = 0;
        } else if (marker) {
            const int count = run.sectionLineCount;
            // The replay leaves the count and the lines in place, so another end marker writes
            // them out again until a start marker resets the count. Replayed lines are not
            // recorded a second time.
            for (int s = 1; s <= count && s < run.sectionLines.size(); ++s) {
                out.writeLine(run.sectionLines[s]);
                out.addRecord(s < out.sectionRecords.size() ? out.sectionRecords[s]
                                                            : recordOf(run.sectionLines[s]),
                              true);
            }
            run.sectionRecording = false;
        } else {
            out.writeLine(line, 19);
            CompiledRecord record;
            record.bytes = {std::uint8_t(lowByte(first.noteByte)), std::uint8_t(lowByte(second.noteByte)),
                            std::uint8_t(lowByte(byte3))};
            record.at = {first.at, second.at};
            out.addRecord(record, false);
            if (run.sectionRecording) {
                run.sectionLineCount += 1;
                const int at = run.sectionLineCount;
                // The section table grows as needed; slot 0 stays unused.
                while (run.sectionLines.size() <= at)
                    run.sectionLines.append(QString());
                run.sectionLines[at] = QString::fromLatin1(line, 19);
                // Kept slot for slot with sectionLines, so a replayed record has its events'
                // positions; a slot missing here is rebuilt from the text without them.
                while (out.sectionRecords.size() <= at)
                    out.sectionRecords.append(CompiledRecord());
                out.sectionRecords[at] = record;
            }
        }
    }
}

CompiledRecord recordOf(const QString& line) {
    CompiledRecord record;
    for (int i = 0; i < 3; ++i)
        record.bytes[i] = std::uint8_t(Numbers::leadingNumber(QStringLiteral("&H") + line.mid(2 + 7 * i, 2)));
    return record;
}

QList<CompiledRecord> readRecords(const QStringList& cncLines) {
    QList<CompiledRecord> records;
    for (qsizetype i = 0; i < cncLines.size(); ++i) {
        const QString& line = cncLines[i];
        // Reading stops at the count line, so nothing after it is checked. An empty line before it
        // has the wrong shape and throws.
        if (line.startsWith(u'*')) continue;
        if (line.startsWith(u'#')) return records;
        if (!isRecordLine(line))
            throw Failure(Failure::InvalidValue,
                          QStringLiteral("Line %1 is no record line: %2").arg(i + 1).arg(line.left(40)));
        records.append(recordOf(line));
    }
    throw Failure(Failure::InvalidValue, QStringLiteral("The file ends without its # count line"));
}

bool isRecordLine(const QString& line) {
    static const QString kShape = QStringLiteral("H'..', H'..', H'..'");
    if (line.size() != kShape.size()) return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A dot in the shape stands for a digit of either case, though hexByte writes upper case;
        // the other characters must match exactly.
        if (kShape[i] == u'.') {
            if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
                return false;
        } else if (c != kShape[i]) {
            return false;
        }
    }
    return true;
}

QByteArray mergedLines(const QByteArray& storeTmp, int& byteCount) {
    QByteArray cnc;
    cnc.reserve(storeTmp.size());
    const char* const data = storeTmp.constData();
    const char* const end = data + storeTmp.size();
    // One pass over the lines; the record lines between comment lines are copied as one run.
    const char* run = data;
    int lines = 0;
    for (const char* line = data; line < end;) {
        const auto* newline = static_cast<const char*>(std::memchr(line, '\n', end - line));
        const char* next = newline ? newline + 1 : end;
        // A comment line closes the stretch begun at run: what came before is copied and the next
        // stretch starts behind it. One comment line followed by two record lines gives a single
        // copy and adds 6 to byteCount.
        if (*line == '*') {
            cnc.append(run, line - run);
            run = next;
        } else {
            ++lines;
        }
        line = next;
    }
    // Copies the stretch after the last comment line, including a final line that has no line
    // feed.
    cnc.append(run, end - run);
    byteCount += 3 * lines;
    return cnc;
}

} // namespace RecordFormat
