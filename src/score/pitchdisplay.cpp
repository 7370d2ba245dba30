#include "score/pitchdisplay.h"

#include "score/cantorixmodule.h"
#include "score/pageevents.h"
#include "score/pitch.h"
#include "score/staffgeometry.h"
#include "score/symbolcodes.h"
#include "shell/numbers.h"

#include <cmath>

namespace {

// Octave 0, A up to G#, as the table has always written it: three decimals.
const char* const kOctaveZero[12] = {"220.000", "233.082", "246.941", "261.625", "277.182", "293.664",
                                     "311.126", "329.627", "349.229", "369.994", "391.995", "415.304"};

// A symbol that is no note shows its row's pitch, as a flat for codes 32..63 and as a sharp for codes
// 64..79.
Pitch::Accidental accidentalByRange(int code) {
    if (code >= 32 && code <= 63) return Pitch::Accidental::Flat;
    if (code >= 64 && code <= 79) return Pitch::Accidental::Sharp;
    return Pitch::Accidental::None;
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

    // A note shows what it sounds, with its row's key sign, as the compiler gives it.
    const Pitch pitch = PageEvents::soundingPitch(module.PageGrid, row, column)
                            .value_or(Pitch::fromLabel(name, accidentalByRange(code)));
    if (!pitch.hasLabel()) return std::nullopt;
    // The table's rows run from A to G sharp, its columns from octave -3; an A flat is the G sharp
    // of the octave below.
    const int fromLowestA = pitch.midiKey() - Pitch::natural(u'A', -3).midiKey();
    if (fromLowestA < 0) return std::nullopt;
    const int n = fromLowestA % 12;
    const int octaveColumn = fromLowestA / 12;
    if (octaveColumn > 7) return std::nullopt;
    return module.NoteFreqTable[n][octaveColumn] + QStringLiteral("Hz");
}

HoverView mouseMove(CantorixModule& module, StaffGeometry::Cell cell) {
    const int column = cell.column;
    const int row = cell.row;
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
