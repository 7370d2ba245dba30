#pragma once

#include <QString>

// The symbol codes a page-grid cell can hold, what each one means and how it is drawn, shown and
// chosen. Everything that needs a code's glyph, hover text or family reads it from here.
namespace SymbolCodes {

enum class Family { None, Plain, Flat, Sharp, Natural };

constexpr int Empty = 0;
constexpr int GClef = 20;
constexpr int FClef = 21;
constexpr int Deletion = 22;
constexpr int BarLine = 23;
constexpr int LedgerBlock = 24;
constexpr int SectionStart = 25;
constexpr int SectionEnd = 26;
constexpr int Rest = 27;
constexpr int KeySharp = 28;
constexpr int KeyFlat = 29;
constexpr int FlatOffset = 32;
constexpr int SharpOffset = 64;
constexpr int NaturalOffset = 79;

// True for every code of the table (0 excluded); any other value is no symbol and draws no glyph.
bool isSymbol(int code);
// A note value, plain or with an accidental (1..14, 33..46, 65..78, 80..93).
bool isNote(int code);

// The meaning of a code in words ("dotted crotchet", "sharp minim"); empty for no symbol.
QString meaning(int code);

// The glyph text that draws the code on the staff, without the dot of a dotted note ("q", "bq", "#h",
// "]", "g"); empty for codes drawn without a glyph (0, clefs, deletion tool, bar line, ledger block)
// and for no symbol.
QString glyphText(int code);

// The caption of the hidden or visible note label of that code: what the symbol display shows over a
// cell holding it ("q.", "qb", "#q", "D E L "). 94 gives "nW" and 95 an empty caption; codes without
// a label give an empty text and hasHoverText() false.
QString hoverText(int code);
bool hasHoverText(int code);

// The tool tip of the palette control that selects the code ("Crotchet  select for use",
// "Flat Symbol"); empty where no control selects it.
QString toolTip(int code);

// 1..14 for a note, the code itself for the others.
int baseCode(int code);
Family family(int code);
// A dotted note value: base code 8..14.
bool isDotted(int code);

// The dotted form of a plain value 1..7 and back: 4 (minim) and 5 (crotchet) swap places.
int dottedOf(int plainCode);
int plainOf(int dottedCode);

// The code of a base value 1..14 in a family.
int withFamily(int base, Family family);

} // namespace SymbolCodes
