/*
 * Turns a score model into text that a test can compare with one expected string. describe writes
 * a line of notes and then, in a fixed order, lines for the keys, times, bars, tempos and other
 * contents that are present; crotchets and spelling give it the words for a time and a note name.
 * describeRepeats lists the repeated sections apart from that. The functions share no state and
 * leave the model unchanged.
 */
#pragma once

// A score model in words, one line for each thing a reader fills, so that a table of fixtures can
// give the expected model as text: times in crotchets ("3/2"), notes as "onset+length key spelling".

#include "interchange/scoremodel.h"

#include <QStringList>

#include <numeric>

namespace ScoreDescription {

// Reduces the fraction by its greatest common divisor: 720 ticks at a division of 480 share 240
// and give "3/2". A time of 0 gives plain "0", since gcd(0, 480) is 480; the tests of g matter
// when both numbers are 0, where they avoid a division by zero.
inline QString crotchets(qint64 ticks, int division) {
    const qint64 g = std::gcd(ticks, qint64(division));
    const qint64 n = ticks / (g ? g : 1), d = division / (g ? g : 1);
    return d == 1 ? QString::number(n) : QStringLiteral("%1/%2").arg(n).arg(d);
}

// A note that came without a spelling, such as a tone of a chord symbol, shows "?" in place of a
// name.
inline QString spelling(const Score::Spelling& s) {
    if (!s.known()) return QStringLiteral("?");
    const QString alter = s.alter == 2    ? "##"
                          : s.alter == 1  ? "#"
                          : s.alter == -1 ? "b"
                          : s.alter == -2 ? "bb"
                                          : "";
    return QStringLiteral("%1%2%3").arg(QChar(s.letter)).arg(alter).arg(s.octave);
}

// "notes: 0+1 60 C4, 1+1/2 62 D4" and the like; only the lines that say something.
inline QString describe(const Score::Model& m) {
    QStringList out;
    QStringList notes;
    // The notes stand in the model's own order, unsorted, so a comparison also checks the order in
    // which the reader left them.
    for (const Score::Note& n : m.notes)
        notes << QStringLiteral("%1+%2 %3 %4%5%6")
                     .arg(crotchets(n.onset, m.division), crotchets(n.length, m.division))
                     .arg(n.key)
                     .arg(spelling(n.spelled))
                     .arg(n.part > 1 ? QStringLiteral(" p%1").arg(n.part) : QString())
                     .arg(n.chordSymbol ? QStringLiteral(" chord") : QString());
    // This line is written even for a model without notes.
    out << QStringLiteral("notes: ") + notes.join(QStringLiteral(", "));
    QStringList keys;
    for (const Score::Key& k : m.keys)
        keys << QStringLiteral("%1@%2%3")
                    .arg(k.fifths)
                    .arg(crotchets(k.at, m.division))
                    .arg(k.minor ? "m" : "");
    // A single key equal to the default one is left out, which keeps tunes in C free of a keys
    // line. An empty key list is not that case and prints "keys: " with nothing after it.
    if (!(m.keys.size() == 1 && m.keys[0] == Score::Key{})) out << QStringLiteral("keys: ") + keys.join(u' ');
    QStringList times;
    for (const Score::Time& t : m.times)
        times << QStringLiteral("%1/%2@%3").arg(t.beats).arg(t.beatType).arg(crotchets(t.at, m.division));
    if (!times.isEmpty()) out << QStringLiteral("times: ") + times.join(u' ');
    QStringList bars;
    // Bars are given by their place in crotchets from the start, not by number.
    for (qint64 b : m.bars)
        bars << crotchets(b, m.division);
    if (!bars.isEmpty()) out << QStringLiteral("bars: ") + bars.join(u' ');
    QStringList tempos;
    for (const Score::Tempo& t : m.tempos)
        tempos << QStringLiteral("%1@%2").arg(t.crotchetsPerMinute).arg(crotchets(t.at, m.division));
    if (!tempos.isEmpty()) out << QStringLiteral("tempos: ") + tempos.join(u' ');
    if (!m.title.isEmpty()) out << QStringLiteral("title: ") + m.title;
    // A score of one part is the usual case and gets no line.
    if (m.parts.size() > 1) {
        QStringList parts;
        for (const Score::Part& p : m.parts)
            parts << QStringLiteral("%1 %2").arg(p.name).arg(p.notes);
        out << QStringLiteral("parts: ") + parts.join(QStringLiteral(", "));
    }
    if (m.repeatsWrittenOut) out << QStringLiteral("repeats: %1").arg(m.repeatsWrittenOut);
    if (m.graceNotes) out << QStringLiteral("grace: %1").arg(m.graceNotes);
    if (m.decorations) out << QStringLiteral("decorations: %1").arg(m.decorations);
    if (m.chordSymbols) out << QStringLiteral("chord symbols: %1").arg(m.chordSymbols);
    return out.join(u'\n');
}

// "0+2, 4+3/2 endings, 6+1 x3": each repeated section's start and length, and what keeps its passes
// apart.
inline QString describeRepeats(const Score::Model& m) {
    QStringList out;
    // Two passes are taken for granted, so a count is added for any other number of them.
    for (const Score::Repeat& r : m.repeats)
        out << QStringLiteral("%1+%2%3%4")
                   .arg(crotchets(r.start, m.division), crotchets(r.length, m.division))
                   .arg(r.endings ? QStringLiteral(" endings") : QString())
                   .arg(r.times != 2 ? QStringLiteral(" x%1").arg(r.times) : QString());
    return out.join(QStringLiteral(", "));
}

} // namespace ScoreDescription
