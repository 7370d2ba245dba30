#include "compiler/noteallocation.h"

#include "compiler/recordformat.h"
#include "score/cantorixmodule.h"
#include "score/symbolcodes.h"
#include "shell/numbers.h"

#include <array>
#include <cmath>
#include <limits>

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
    // Notes 1..14, 33..46, 65..78 and 80..93, the repeat signs 25 and 26, and the rest 27.
    static constexpr auto kGives = [] {
        std::array<bool, 94> t{};
        for (int c = 1; c <= 14; ++c)
            t[c] = t[c + 32] = t[c + 64] = t[c + 79] = true;
        t[25] = t[26] = t[27] = true;
        return t;
    }();
    if (!(code >= 1 && code <= 93)) return false;
    const int c = static_cast<int>(code);
    return c == code && kGives[c];
}

double withKeySignature(double code, double key) {
    if (code < 1 || code > 14) return code;
    if (key == SymbolCodes::KeySharp) return code + SymbolCodes::SharpOffset;
    if (key == SymbolCodes::KeyFlat) return code + SymbolCodes::FlatOffset;
    return code;
}

namespace {
// The octave of a label: the number read from its characters 2 and 3. Labels as the clef drawing
// writes them ("1 ", "-1", "+1") are read directly.
double labelOctave(const QString& label) {
    if (label.size() >= 3) {
        const QChar a = label[1], b = label[2];
        if (isDigit(a) && b == u' ') return a.unicode() - u'0';
        if (isDigit(b) && (a == u'-' || a == u'+'))
            return a == u'-' ? u'0' - b.unicode() : b.unicode() - u'0';
    }
    return Numbers::leadingNumber(QStringView(label).mid(1, 2));
}
} // namespace

void AllocateNotes(CantorixModule& module, const QString& label, double code, double column,
                   const SourcePosition& at) {
    double semitone = semitoneOf(label.isEmpty() ? QChar() : label[0]);
    double octave = labelOctave(label) + 3;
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
    const double noteByte = 16 * octave + semitone;
    event.noteByte =
        static_cast<int>(noteByte == std::floor(noteByte) ? noteByte : Numbers::roundHalfEven(noteByte));
    event.duration = static_cast<int>(duration);
    event.column = static_cast<int>(column);
    event.at = at;
    module.EventTable.append(event);
    module.EventCount += 1;
}

void ConvertPage(CantorixModule& module, CompileOutput& out) {
    out.writeLine(u'*' + module.WorkFilePath);
    out.shares.append({module.WorkFilePath, 0, 0});
    out.trace.append(QStringLiteral("**") + module.WorkFilePath);
    // The cells of one staff at positions 1, 3, .., 83, read once: [row][(position - 1) / 2]. A cell
    // that reads as no whole number of a field's size is kept as kNotWhole, which gives no event.
    constexpr int kCells = (kLastPosition + 1) / 2;
    constexpr qint16 kNotWhole = std::numeric_limits<qint16>::min();
    std::array<std::array<qint16, kCells>, kStaffRows + 1> cells;
    auto general = [&](const QString& text, int k) -> qint16 {
        const double v = cellValue(text, 2 * k + 1);
        return v == std::floor(v) && std::fabs(v) < 30000 ? static_cast<qint16>(v) : kNotWhole;
    };
    int staff = 0;
    for (int pair = 1; pair <= 2; ++pair) {
        module.EventTable.clear();
        module.EventCount = 0;
        for (int half = 0; half < 2; ++half, ++staff) {
            for (int row = 1; row <= kStaffRows; ++row) {
                const QString& text = module.PageRowCells[row][staff + 1];
                const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
                const int n = static_cast<int>(text.size());
                const int whole = std::min(kCells, n / 2); // fields with both characters present
                // The fields the page writer produces ("0 ", "5 ", "28") are read in one plain pass;
                // any other field then takes the general rule.
                unsigned odd = 0;
                for (int k = 0; k < whole; ++k) {
                    const unsigned a = d[2 * k], b = d[2 * k + 1];
                    const unsigned da = a - u'0', db = b - u'0';
                    const bool digitA = da < 10, digitB = db < 10;
                    odd |= unsigned(!((digitA || a == u' ') && (digitB || b == u' ')));
                    const unsigned value = digitA ? (digitB ? da * 10 + db : da) : (digitB ? db : 0);
                    cells[row][k] = static_cast<qint16>(value);
                }
                if (odd) {
                    for (int k = 0; k < whole; ++k) {
                        const char16_t a = d[2 * k], b = d[2 * k + 1];
                        const bool plainA = (a >= u'0' && a <= u'9') || a == u' ';
                        const bool plainB = (b >= u'0' && b <= u'9') || b == u' ';
                        if (!(plainA && plainB)) cells[row][k] = general(text, k);
                    }
                }
                for (int k = whole; k < kCells; ++k)
                    cells[row][k] = general(text, k);
            }
            for (int p = kFirstPosition; p <= kLastPosition; p += 2) {
                module.ColumnPos = p;
                for (int row = 1; row <= kStaffRows; ++row) {
                    const int read = cells[row][(p - 1) / 2];
                    if (read == 0) {
                        module.ColumnCodes[row] = 0;
                        continue;
                    }
                    const bool gives = read != kNotWhole && givesEvents(read);
                    const double code = gives ? withKeySignature(read, cells[row][0]) : read;
                    module.ColumnCodes[row] = code;
                    if (!gives) continue;
                    const QString& label = module.PageRowLabels[row][staff + 1];
                    module.CurrentRowLabel.setUnicode(label.constData(), label.size());
                    // Row r of staff s's block of 24 is page row 2 + 24 s + r; position p is column (p + 1)
                    // / 2.
                    const SourcePosition at{module.PageCounter, pair - 1, staff, (p + 1) / 2,
                                            2 + 24 * staff + row};
                    AllocateNotes(module, module.CurrentRowLabel, code, p, at);
                    // A rest or a repeat sign stands for two identical events.
                    if (code == SymbolCodes::SectionStart || code == SymbolCodes::SectionEnd ||
                        code == SymbolCodes::Rest)
                        AllocateNotes(module, module.CurrentRowLabel, code, p, at);
                }
            }
        }
        RecordFormat::WritePairRecords(module, out);
    }
}

} // namespace NoteAllocation
