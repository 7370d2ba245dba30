/*
 * Converts between spelled notes and key numbers, looks up the key sign in force, places bar lines
 * and estimates a key from the notes. Pitch classes count semitones from C, and key signs are
 * signed fifths, sharps positive and flats negative. Spelling a key number leans on the key-sign
 * lookup, so the same number can get another letter under another sign. The functions keep no
 * state between calls.
 */
#include "interchange/scoremodel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Score {

namespace {

constexpr std::array<int, 7> kNatural{9, 11, 0, 2, 4, 5, 7}; // A..G
// Sharps come in this order, flats in the reverse.
constexpr char kSharpOrder[] = "FCGDAEB";

// The letter must be a capital A to G, as the table is indexed without a check.
int naturalOf(char letter) {
    return kNatural[letter - 'A'];
}

// Unlike plain %, this stays in 0..m-1 for a negative a, so transposed keys can still index the
// weights.
int modulo(int a, int m) {
    return ((a % m) + m) % m;
}

} // namespace

// The last entry that qualifies wins, so the list has to be in time order; before the first entry
// the result is 0.
int fifthsAt(const Model& model, qint64 at) {
    int fifths = 0;
    for (const Key& k : model.keys)
        if (k.at <= at) fifths = k.fifths;
    return fifths;
}

QList<qint64> barsOf(const QList<Time>& times, int division, qint64 end) {
    QList<qint64> bars;
    for (qsizetype i = 0; i < times.size(); ++i) {
        const Time& t = times[i];
        const qint64 until = i + 1 < times.size() ? times[i + 1].at : end;
        // A new time signature starts a bar even in the middle of the old one. Tick 0 gets no
        // line, and two signatures at one tick give only one.
        if (t.at > 0 && (bars.isEmpty() || bars.last() < t.at)) bars.append(t.at);
        // In ticks: 6/8 at division 480 gives 6 * 4 * 480 / 8 = 1440.
        const qint64 length = qint64(t.beats) * 4 * division / std::max(1, t.beatType);
        // A length of zero or less would keep the loop below from ever reaching its end.
        if (length <= 0) continue;
        for (qint64 at = t.at + length; at < until; at += length)
            bars.append(at);
    }
    return bars;
}

int keyAlter(char letter, int fifths) {
    const int index = int(std::find(kSharpOrder, kSharpOrder + 7, letter) - kSharpOrder);
    if (index >= 7) return 0;
    if (fifths > 0) return index < fifths ? 1 : 0;
    // Flats are counted from the end of the order: with -2, B (index 6) and E (index 5) are
    // lowered.
    if (fifths < 0) return 6 - index < -fifths ? -1 : 0;
    return 0;
}

int keyOf(const Spelling& s) {
    return 12 * (s.octave + 1) + naturalOf(s.letter) + s.alter;
}

Spelling spellInKey(int key, int fifths) {
    const int pc = modulo(key, 12);
    Spelling best;
    int bestRank = 99;
    for (char letter = 'A'; letter <= 'G'; ++letter) {
        for (int alter = -1; alter <= 1; ++alter) {
            if (modulo(naturalOf(letter) + alter, 12) != pc) continue;
            int rank;
            // The key's own spelling comes first, then a natural, then an accidental on the key's
            // side. Key 61 without signs becomes C sharp (rank 2), not D flat (rank 3).
            if (alter == keyAlter(letter, fifths))
                rank = 0;
            else if (alter == 0)
                rank = 1;
            else
                rank = (alter > 0) == (fifths >= 0) ? 2 : 3;
            if (rank < bestRank) {
                bestRank = rank;
                best.letter = letter;
                best.alter = alter;
                // Removing the alteration first makes the division exact and keeps the letter's
                // own octave: 59 as C flat is (59 + 1 - 0) / 12 - 1 = 4, but as B it is 3.
                best.octave = (key - alter - naturalOf(letter)) / 12 - 1;
            }
        }
    }
    return best;
}

Key findKey(const QList<Note>& notes) {
    static constexpr std::array<double, 12> major{6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                  2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
    static constexpr std::array<double, 12> minor{6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                  2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
    std::array<double, 12> weights{};
    for (const Note& n : notes)
        if (n.channel != 10) weights[modulo(n.key, 12)] += double(std::max<qint64>(1, n.length));
    Key best;
    double bestR = -2;
    auto correlation = [&](const std::array<double, 12>& profile, int tonic) {
        double mx = 0, my = 0;
        for (int i = 0; i < 12; ++i) {
            mx += weights[modulo(i + tonic, 12)];
            my += profile[i];
        }
        mx /= 12;
        my /= 12;
        double sxy = 0, sxx = 0, syy = 0;
        for (int i = 0; i < 12; ++i) {
            const double x = weights[modulo(i + tonic, 12)] - mx, y = profile[i] - my;
            sxy += x * y;
            sxx += x * x;
            syy += y * y;
        }
        // Level weights have no spread to correlate, and -1 avoids dividing by zero.
        return sxx > 0 ? sxy / std::sqrt(sxx * syy) : -1;
    };
    auto fifthsOfMajor = [](int tonic) {
        const int f = modulo(tonic * 7, 12);
        return f > 6 ? f - 12 : f;
    };
    // White keys alone need no sign: they stay in C major (or A minor), whatever else fits them.
    bool black = false;
    for (int pc : {1, 3, 6, 8, 10})
        black = black || weights[pc] > 0;
    if (!black) {
        // Without any counted notes both sides are -1, and the strict comparison leaves major.
        best.minor = correlation(minor, 9) > correlation(major, 0);
        return best;
    }

    // A few notes fit several keys nearly as well; of those within a small margin of the best fit,
    // the one with the fewest signs is taken, so that a fragment does not get a key it barely shows.
    constexpr double kMargin = 0.08;
    struct Candidate {
        double r;
        Key key;
    };
    std::vector<Candidate> candidates;
    for (int tonic = 0; tonic < 12; ++tonic) {
        for (bool isMinor : {false, true}) {
            Key k;
            k.minor = isMinor;
            // A minor key has the signs of the major three semitones up: A is 9, 9 + 3 = 12,
            // giving 0 fifths.
            k.fifths = fifthsOfMajor(isMinor ? tonic + 3 : tonic);
            candidates.push_back({correlation(isMinor ? minor : major, tonic), k});
        }
    }
    for (const Candidate& c : candidates)
        bestR = std::max(bestR, c.r);
    double chosenR = -2;
    for (const Candidate& c : candidates) {
        if (c.r < bestR - kMargin) continue;
        const bool simpler = std::abs(c.key.fifths) < std::abs(best.fifths);
        const bool same = std::abs(c.key.fifths) == std::abs(best.fifths);
        // A chosenR of -2 means nothing is taken yet; among keys with equally many signs the
        // better fit wins.
        if (chosenR < -1 || simpler || (same && c.r > chosenR)) {
            best = c.key;
            chosenR = c.r;
        }
    }
    return best;
}

} // namespace Score
