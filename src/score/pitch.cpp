#include "score/pitch.h"

#include "shell/numbers.h"

#include <cmath>

namespace {

constexpr char kLetters[] = "ABCDEFG";

// Semitone number of a letter: A 1, B 3, C 4, D 6, E 8, F 9, G 11; 0 for anything else.
int letterSemitone(QChar letter) {
    static constexpr int kSemitones[7] = {1, 3, 4, 6, 8, 9, 11};
    const char16_t u = letter.unicode();
    return u >= u'A' && u <= u'G' ? kSemitones[u - u'A'] : 0;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The octave field of a label: characters 2 and 3. Labels as the clef drawing writes them ("1 ",
// "-1", "+1") are read directly, anything else by the leading-number rule.
double labelOctave(QStringView label) {
    if (label.size() >= 3) {
        const QChar a = label[1], b = label[2];
        if (isDigit(a) && b == u' ') return a.unicode() - u'0';
        if (isDigit(b) && (a == u'-' || a == u'+'))
            return a == u'-' ? u'0' - b.unicode() : b.unicode() - u'0';
    }
    // Reached by labels such as "C10", whose octave has two digits, and by short ones. The number
    // may be fractional, which is why the octave is a double.
    return Numbers::leadingNumber(label.mid(1, 2));
}

// Rounds down where plain division rounds toward zero: -1 by 7 gives -1, not 0. b must be
// positive.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

Pitch Pitch::fromLabel(QStringView label, Accidental own, Accidental keySign) {
    Pitch p;
    p.m_letter = label.isEmpty() ? QChar() : label[0];
    p.m_octave = labelOctave(label);
    const Accidental sounding = own == Accidental::None ? keySign : own;
    p.m_semitone = letterSemitone(p.m_letter) + (sounding == Accidental::Sharp  ? 1
                                                 : sounding == Accidental::Flat ? -1
                                                                                : 0);
    return p;
}

Pitch Pitch::natural(QChar letter, int octave) {
    Pitch p;
    p.m_letter = letter;
    p.m_octave = octave;
    p.m_semitone = letterSemitone(letter);
    return p;
}

// The mask drops the top bit and leaves octaves -3..4. Byte 66 gives semitone 2 and octave 4 - 3 =
// 1, an A sharp; a B flat has the same byte and also comes back as A sharp. Semitones 0 and 13 to
// 15 get no letter.
Pitch Pitch::fromNoteByte(int noteByte) {
    // The letter of each semitone: a sharp is written on the letter below it.
    static constexpr char kOfSemitone[] = " AABCCDDEFFGG";
    Pitch p;
    p.m_semitone = noteByte & 15;
    p.m_octave = ((noteByte >> 4) & 7) - 3;
    if (p.m_semitone >= 1 && p.m_semitone <= 12) p.m_letter = QLatin1Char(kOfSemitone[p.m_semitone]);
    return p;
}

// Natural is not returned: a note whose key sign was cancelled sits on its letter's semitone and
// reads as None.
Pitch::Accidental Pitch::alteration() const {
    const int base = letterSemitone(m_letter);
    if (base == 0 || m_semitone == base) return Accidental::None;
    return m_semitone > base ? Accidental::Sharp : Accidental::Flat;
}

// C in octave 1 gives 16 * 4 + 4 = 68. The result is not limited: octave 5 gives 128 or more,
// which fromNoteByte cannot read back. Rounding matters for fractional octaves alone.
int Pitch::noteByte() const {
    const double octaveNumber = m_octave + 3;
    const double byte = 16 * octaveNumber + m_semitone;
    const int whole = static_cast<int>(byte);
    return whole == byte ? whole : static_cast<int>(Numbers::roundHalfEven(byte));
}

// A in octave 0 gives 36 + 1 + 20 = 57, the MIDI key of the 220 Hz A that frequency starts from.
int Pitch::midiKey() const {
    return static_cast<int>(std::lround(12 * (m_octave + 3) + m_semitone + 20));
}

double Pitch::frequency() const {
    // The octave's power of two apart from the semitones' is the player's own rounding.
    return 220.0 * std::exp2(m_octave) * std::exp2((m_semitone - 1) / 12.0);
}

bool Pitch::hasLabel() const {
    return letterSemitone(m_letter) != 0 && m_octave == std::floor(m_octave);
}

QString Pitch::label(bool plusSign) const {
    if (!hasLabel()) return QString();
    const int octave = static_cast<int>(m_octave);
    QString text =
        m_letter + (plusSign && octave > 0 ? QStringLiteral("+") : QString()) + QString::number(octave);
    while (text.size() < 3)
        text += u' ';
    return text;
}

// Counts letters from A of octave 0, so one step down from A0 is index -1: octave -1, letter G.
// The accidental is dropped, and the letter must be A to G.
Pitch Pitch::stepped(int letters) const {
    const int index = 7 * static_cast<int>(std::floor(m_octave)) + (m_letter.unicode() - u'A') + letters;
    const int octave = floorDiv(index, 7);
    return natural(QLatin1Char(kLetters[index - 7 * octave]), octave);
}
