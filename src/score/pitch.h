#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The pitch of a note as the page names it and as the unit plays it. Octaves begin at A: "A0 " is
// the A of 220 Hz, "A1 " that of 440 Hz, "C0 " middle C. Within an octave the semitones are numbered
// from 1 (A) to 12 (G sharp). An alteration never moves the octave: an A flat is semitone 0 of its
// octave and a B sharp semitone 4, the C of the same octave, which is how the note bytes hold them.
class Pitch {
public:
    enum class Accidental { None, Sharp, Flat, Natural };

    Pitch() = default;

    // The pitch of a row label ("C1 ", "G-1", "B+1") under the note's own accidental and the row's
    // key sign (None, Sharp or Flat). A sharp or flat of the note's own wins over the key sign; a
    // natural cancels it. The octave is the leading number of the label's characters 2 and 3, so a
    // hand-edited label may give a fraction, and a first character that is no letter A to G gives
    // semitone 0.
    static Pitch fromLabel(QStringView label, Accidental own = Accidental::None,
                           Accidental keySign = Accidental::None);
    // The unaltered pitch of a letter A..G in an octave.
    static Pitch natural(QChar letter, int octave);
    // The pitch a note byte holds (the chord bit ignored): octave number in bits 6..4, semitone in
    // bits 3..0. Semitones 2, 5, 7, 10 and 12 are the sharps of A, C, D, F and G; semitones 0, 13, 14
    // and 15 have no letter.
    static Pitch fromNoteByte(int noteByte);

    // The letter as written: the row's letter, or the letter whose sharp a note byte holds.
    QChar letter() const { return m_letter; }
    double octave() const { return m_octave; }
    // The sounding alteration: Sharp, Flat or None.
    Accidental alteration() const;
    int semitone() const { return m_semitone; }

    // 16 x (octave + 3) + semitone; a fractional octave is rounded, a half to the even neighbour.
    int noteByte() const;
    // 12 x (octave + 3) + semitone + 20: A0 (220 Hz) is key 57.
    int midiKey() const;
    // Equal temperament from A0 = 220 Hz.
    double frequency() const;

    // True when the pitch has a row label: a letter and a whole octave.
    bool hasLabel() const;
    // The label text: letter, octave with a minus sign when negative (with a plus sign when positive
    // and plusSign is set), padded with blanks to three characters ("E1 ", "G-1", "B+1").
    QString label(bool plusSign = false) const;

    // The unaltered pitch `letters` letters higher (lower when negative): G0 up one is A1.
    Pitch stepped(int letters) const;

    bool operator==(const Pitch&) const = default;

private:
    QChar m_letter;
    double m_octave = 0;
    int m_semitone = 0;
};
