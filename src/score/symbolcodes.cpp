/*
 * Describes the symbol codes through two constant tables: note values indexed by base code 1 to
 * 14, and the remaining symbols searched by code. A flat, sharp or natural note is its base code
 * plus a family offset, so baseCode and family split a code and withFamily joins it again. The
 * text functions look among the other symbols first, then combine the base entry with a mark for
 * the family. Codes that fit neither table give empty text, apart from the special captions in the
 * hover functions.
 */
#include "score/symbolcodes.h"

namespace SymbolCodes {
namespace {

// Base values 1..14: the glyph, the hover caption and the palette tool tip.
struct BaseValue {
    // Drawn text without the dot, so a dotted value has the same glyph as its plain one; only the
    // hover caption shows the dot.
    const char* glyph;
    const char* hover;
    const char* meaning;
    const char* toolTip;
};
// The index is the base code. Entry 0 is an empty filler, which meaning() also reads for codes
// that are no note. The dotted entries do not follow the plain order: 4 is the minim and 5 the
// crotchet, but 11 is the dotted crotchet and 12 the dotted minim.
const BaseValue kBase[15] = {
    {"", "", "", ""},
    {"r", "r", "demisemiquaver", "DemiSemiQuaver select for use"},
    {"y", "y", "semiquaver", "SemiQuaver select for use"},
    {"e", "e", "quaver", "Quaver  select for use"},
    {"h", "h", "minim", "Minim select for use"},
    {"q", "q", "crotchet", "Crotchet  select for use"},
    {"w", "w", "semibreve", "Semibreve select for use"},
    {"W", "W", "breve", "Breve select for use"},
    {"r", "r.", "dotted demisemiquaver", "Dotted DemiSemiQuaver select for use"},
    {"y", "y.", "dotted semiquaver", "Dotted SemiQuaver select for use"},
    {"e", "e.", "dotted quaver", "Dotted Quaver select for use"},
    {"q", "q.", "dotted crotchet", "Dotted Crotchet select for use"},
    {"h", "h.", "dotted minim", "Dotted Minim select for use"},
    {"w", "w.", "dotted semibreve", "Dotted SemiBreve select for use"},
    {"W", "W.", "dotted breve", "Dotted Breve select for use"},
};

struct Other {
    int code;
    const char* glyph;
    const char* hover; // nullptr: no label of that code
    const char* meaning;
    const char* toolTip;
};
const Other kOthers[] = {
    {GClef, "", "&", "G clef", "Treble G Clef"},
    {FClef, "", "?", "F clef", "Base F Clef"},
    {Deletion, "", "D E L ", "deletion tool", ""},
    {BarLine, "", "l", "bar line", "Vertical Bar Line"},
    {LedgerBlock, "", nullptr, "three ledger lines", ""},
    {SectionStart, "]", "]", "start of a repeated section", "Indicates start of repeated section"},
    {SectionEnd, "}", "}", "end of a repeated section", "Indicates end of repeated section"},
    {Rest, "g", "g", "rest", "Rest symbol"},
    {KeySharp, "#", "#", "key-signature sharp", "General stave sharp symbol select"},
    {KeyFlat, "b", "b", "key-signature flat", "General stave flat symbol select"},
};

// Returns a pointer into the constant table, or null for notes, for 0 and for any unlisted code;
// callers use null to go on to the note handling.
const Other* other(int code) {
    for (const Other& o : kOthers)
        if (o.code == code) return &o;
    return nullptr;
}

} // namespace

// 37, 69 and 84 all give 5, the crotchet. Codes outside the note ranges come back unchanged, so a
// result is a valid index into kBase only after isNote() has been checked.
int baseCode(int code) {
    if (code >= 1 && code <= 14) return code;
    if (code >= 33 && code <= 46) return code - FlatOffset;
    if (code >= 65 && code <= 78) return code - SharpOffset;
    if (code >= 80 && code <= 93) return code - NaturalOffset;
    return code;
}

// The ranges must match those in baseCode. They leave gaps: 0, 15 to 32, 47 to 64, 79 and
// everything from 94 up belong to no family.
Family family(int code) {
    if (code >= 1 && code <= 14) return Family::Plain;
    if (code >= 33 && code <= 46) return Family::Flat;
    if (code >= 65 && code <= 78) return Family::Sharp;
    if (code >= 80 && code <= 93) return Family::Natural;
    return Family::None;
}

bool isNote(int code) {
    return family(code) != Family::None;
}

bool isSymbol(int code) {
    return isNote(code) || other(code) != nullptr;
}

bool isDotted(int code) {
    if (!isNote(code)) return false;
    const int base = baseCode(code);
    return base >= 8 && base <= 14;
}

// Most values move up by 7, so 3 becomes 10. Minim and crotchet are exceptions because the dotted
// entries list them the other way round. Anything outside 1 to 7 gives 0, including codes with an
// accidental, which need baseCode() first.
int dottedOf(int plainCode) {
    switch (plainCode) {
    case 4:
        return 12;
    case 5:
        return 11;
    default:
        return (plainCode >= 1 && plainCode <= 7) ? plainCode + 7 : 0;
    }
}

// The exact inverse of dottedOf: 10 gives 3, 11 gives 5, and a code that is not a plain dotted
// value gives 0.
int plainOf(int dottedCode) {
    switch (dottedCode) {
    case 11:
        return 5;
    case 12:
        return 4;
    default:
        return (dottedCode >= 8 && dottedCode <= 14) ? dottedCode - 7 : 0;
    }
}

// Undoes baseCode: base 5 as a sharp gives 69. A base outside 1 to 14 or Family::None gives 0, the
// code of an empty cell, so a caller must not store the result unchecked if that would matter.
int withFamily(int base, Family f) {
    if (base < 1 || base > 14) return 0;
    switch (f) {
    case Family::Plain:
        return base;
    case Family::Flat:
        return base + FlatOffset;
    case Family::Sharp:
        return base + SharpOffset;
    case Family::Natural:
        return base + NaturalOffset;
    case Family::None:
        break;
    }
    return 0;
}

QString meaning(int code) {
    if (const Other* o = other(code)) return QString::fromLatin1(o->meaning);
    // Looked up before the family is known, so a code that is no note must be sent to entry 0 to
    // stay inside the table.
    const QString base = QString::fromLatin1(kBase[isNote(code) ? baseCode(code) : 0].meaning);
    switch (family(code)) {
    case Family::Plain:
        return base;
    case Family::Flat:
        return QStringLiteral("flat ") + base;
    case Family::Sharp:
        return QStringLiteral("sharp ") + base;
    case Family::Natural:
        return QStringLiteral("natural ") + base;
    case Family::None:
        break;
    }
    return QString();
}

// The accidental goes in front of the glyph for all three families: 76 is base 12 as a sharp and
// gives "#h", with no dot.
QString glyphText(int code) {
    if (const Other* o = other(code)) return QString::fromLatin1(o->glyph);
    if (!isNote(code)) return QString();
    const QString base = QString::fromLatin1(kBase[baseCode(code)].glyph);
    switch (family(code)) {
    case Family::Flat:
        return u'b' + base;
    case Family::Sharp:
        return u'#' + base;
    case Family::Natural:
        return u'n' + base;
    default:
        return base;
    }
}

// Agrees with hoverText: 94 and 95 have labels although isNote() and isSymbol() reject them, and
// the ledger block has none although it is a symbol.
bool hasHoverText(int code) {
    if (const Other* o = other(code)) return o->hover != nullptr;
    return isNote(code) || code == 94 || code == 95;
}

// Unlike in glyphText, the flat sign follows the note: 37 gives "qb" and 43 gives "q.b", while 69
// gives "#q".
QString hoverText(int code) {
    if (const Other* o = other(code)) return QString::fromLatin1(o->hover ? o->hover : "");
    // The two labels after the naturals: 94 repeats the natural breve, 95 has no caption.
    if (code == 94) return QStringLiteral("nW");
    if (!isNote(code)) return QString();
    const QString base = QString::fromLatin1(kBase[baseCode(code)].hover);
    switch (family(code)) {
    case Family::Flat:
        return base + u'b';
    case Family::Sharp:
        return u'#' + base;
    case Family::Natural:
        return u'n' + base;
    default:
        return base;
    }
}

QString toolTip(int code) {
    if (const Other* o = other(code)) return QString::fromLatin1(o->toolTip);
    switch (family(code)) {
    case Family::Plain:
        // A plain code is its own base code, so it indexes the table directly.
        return QString::fromLatin1(kBase[code].toolTip);
    case Family::Flat:
        return QStringLiteral("Flat Symbol");
    case Family::Sharp:
        return QStringLiteral("Sharp Symbol");
    case Family::Natural:
        return QStringLiteral("Natural symbol, replacing general stave symbol for this note only");
    case Family::None:
        break;
    }
    return QString();
}

} // namespace SymbolCodes
