#include "score/pitchdisplay.h"

#include "score/symbolcodes.h"
#include "score/cantorixmodule.h"
#include "shell/numbers.h"

#include <cmath>

namespace {

// Octave 0, A up to G#, as the table has always written it: three decimals.
const char* const kOctaveZero[12] = {"220.000", "233.082", "246.941", "261.625", "277.182", "293.664",
                                     "311.126", "329.627", "349.229", "369.994", "391.995", "415.304"};

// Row of a note letter in NoteFreqTable; -1 for anything else.
int tableRowOf(QChar letter) {
    switch (letter.unicode()) {
    case 'A':
        return 0;
    case 'B':
        return 2;
    case 'C':
        return 3;
    case 'D':
        return 5;
    case 'E':
        return 7;
    case 'F':
        return 8;
    case 'G':
        return 10;
    default:
        return -1;
    }
}

} // namespace

void CalcFreq(CantorixModule& module) {
    auto& table = module.NoteFreqTable;
    for (int n = 0; n < 12; ++n) {
        table[n][3] = QString::fromLatin1(kOctaveZero[n]);
        const double v = Numbers::leadingNumber(table[n][3]);
        // Doubling and halving are exact in binary, so the products print without rounding noise.
        table[n][4] = Numbers::plainNumber(v * 2);
        table[n][5] = Numbers::plainNumber(v * 4);
        table[n][6] = Numbers::plainNumber(v * 8);
        table[n][7] = Numbers::plainNumber(v * 16);
        table[n][2] = Numbers::plainNumber(v / 2);
        table[n][1] = Numbers::plainNumber(v / 4);
        table[n][0] = Numbers::plainNumber(v / 8);
    }
}

namespace PitchDisplay {

int columnAt(double x) {
    return static_cast<int>(Numbers::roundHalfEven(x)) / 300;
}

int rowAt(const CantorixModule& module, double y) {
    if (module.RowHeight <= 0) return 0;
    return static_cast<int>(std::trunc(y / module.RowHeight));
}

QString rowName(const CantorixModule& module, int row) {
    QString name = module.PageGrid.label(row);
    while (name.endsWith(u' '))
        name.chop(1);
    return name;
}

std::optional<QString> ShowNoteFreq(const CantorixModule& module, int row, int column) {
    const QString name = rowName(module, row);
    if (name.isEmpty()) return std::nullopt;
    const int code = module.PageGrid.code(row, column);
    if (code == 0) return std::nullopt;

    int octave = static_cast<int>(Numbers::leadingNumber(QStringView(name).mid(1)));
    int n = tableRowOf(name[0]);
    if (n < 0) return std::nullopt;
    if (code >= 32 && code <= 63) {
        // A flat is the G# of the octave below: octaves begin at A.
        if (n == 0) {
            n = 11;
            octave -= 1;
        } else {
            n -= 1;
        }
    } else if (code >= 64 && code <= 79) {
        n += 1;
    }
    const int column3 = octave + 3;
    if (column3 < 0 || column3 > 7) return std::nullopt;
    return module.NoteFreqTable[n][column3] + QStringLiteral("Hz");
}

HoverView mouseMove(CantorixModule& module, double x, double y) {
    const int column = columnAt(x);
    const int row = rowAt(module, y);
    module.MouseColumn = column;
    module.MouseRow = row;

    HoverView view;
    view.noteName = rowName(module, row);
    view.noteFreq = ShowNoteFreq(module, row, column);

    const int code = module.PageGrid.code(row, column);
    if (code == SymbolCodes::GClef || code == SymbolCodes::FClef) return view;
    if (code > 0) {
        module.SymbolUnderCursor = code;
        if (SymbolCodes::hasHoverText(code)) {
            view.preview = HoverView::Preview::Show;
            view.previewText = SymbolCodes::hoverText(code);
        } else {
            // No label carries this value: nothing to show.
            view.preview = HoverView::Preview::Hide;
        }
    } else {
        view.preview = HoverView::Preview::Hide;
    }
    return view;
}

} // namespace PitchDisplay
