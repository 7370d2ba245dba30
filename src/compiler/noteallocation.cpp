#include "compiler/noteallocation.h"

#include "compiler/recordformat.h"
#include "score/symbolcodes.h"
#include "shell/cantorixmodule.h"
#include "shell/numbers.h"

#include <cmath>

namespace NoteAllocation {

namespace {
constexpr int kFirstPosition = 3;
constexpr int kLastPosition = 83; // positions past the 37th column always read 0
constexpr int kStaffRows = 24;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
} // namespace

double cellValue(QStringView cells, int position) {
    const qsizetype at = position - 1;
    if (at < 0 || at >= cells.size()) return 0;
    const QChar a = cells[at];
    const QChar b = at + 1 < cells.size() ? cells[at + 1] : QChar(u' ');
    // The fields the page writer produces ("5 ", "28", "0 ") are read directly; anything else takes
    // the general leading-number rule.
    if (isDigit(a)) {
        if (isDigit(b)) return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
        if (b == u' ') return a.unicode() - u'0';
    } else if (a == u' ') {
        if (isDigit(b)) return b.unicode() - u'0';
        if (b == u' ') return 0;
    }
    return Numbers::leadingNumber(cells.mid(at, 2));
}

int semitoneOf(QChar letter) {
    switch (letter.unicode()) {
    case u'A':
        return 1;
    case u'B':
        return 3;
    case u'C':
        return 4;
    case u'D':
        return 6;
    case u'E':
        return 8;
    case u'F':
        return 9;
    case u'G':
        return 11;
    default:
        return 0;
    }
}

bool givesEvents(double code) {
    if (code != std::floor(code) || code < 1 || code > 93) return false;
    const int c = static_cast<int>(code);
    return SymbolCodes::isNote(c) || c == SymbolCodes::SectionStart || c == SymbolCodes::SectionEnd ||
           c == SymbolCodes::Rest;
}

double withKeySignature(double code, double key) {
    if (code < 1 || code > 14) return code;
    if (key == SymbolCodes::KeySharp) return code + SymbolCodes::SharpOffset;
    if (key == SymbolCodes::KeyFlat) return code + SymbolCodes::FlatOffset;
    return code;
}

void AllocateNotes(CantorixModule& module, const QString& label, double code, double column) {
    double semitone = semitoneOf(label.isEmpty() ? QChar() : label[0]);
    double octave = Numbers::leadingNumber(QStringView(label).mid(1, 2)) + 3;
    double duration = code;
    if (code == SymbolCodes::GClef || code == SymbolCodes::FClef) return;
    if (code == SymbolCodes::SectionStart || code == SymbolCodes::SectionEnd || code == SymbolCodes::Rest) {
        duration = 14;
        octave = 0;
        semitone = code == SymbolCodes::SectionStart ? 13 : code == SymbolCodes::SectionEnd ? 14 : 0;
    } else if (code >= 80 && code <= 93) {
        duration = code - SymbolCodes::NaturalOffset;
    }
    if (duration >= 32 && duration <= 63) {
        duration = static_cast<int>(duration) & 31;
        semitone -= 1;
    } else if (duration > 63) {
        duration = static_cast<int>(duration) & 63;
        semitone += 1;
    }
    NoteEvent event;
    event.noteByte = static_cast<int>(Numbers::roundHalfEven(16 * octave + semitone));
    event.duration = static_cast<int>(duration);
    event.column = static_cast<int>(column);
    module.EventTable.append(event);
    module.EventCount += 1;
}

void ConvertPage(CantorixModule& module, CompileOutput& out) {
    out.storeTmp.append(u'*' + module.WorkFilePath);
    out.trace.append(QStringLiteral("**") + module.WorkFilePath);
    int staff = 0;
    for (int pair = 1; pair <= 2; ++pair) {
        module.EventTable.clear();
        module.EventCount = 0;
        for (int half = 0; half < 2; ++half, ++staff) {
            for (int p = kFirstPosition; p <= kLastPosition; p += 2) {
                module.ColumnPos = p;
                for (int row = 1; row <= kStaffRows; ++row) {
                    const QString& cells = module.PageRowCells[row][staff + 1];
                    double code = cellValue(cells, p);
                    if (givesEvents(code)) code = withKeySignature(code, cellValue(cells, 1));
                    module.ColumnCodes[row] = code;
                    if (!givesEvents(code)) continue;
                    module.CurrentRowLabel = module.PageRowLabels[row][staff + 1];
                    AllocateNotes(module, module.CurrentRowLabel, code, p);
                    // A rest or a repeat sign stands for two identical events.
                    if (code == SymbolCodes::SectionStart || code == SymbolCodes::SectionEnd ||
                        code == SymbolCodes::Rest)
                        AllocateNotes(module, module.CurrentRowLabel, code, p);
                }
            }
        }
        RecordFormat::WritePairRecords(module, out);
    }
}

} // namespace NoteAllocation
