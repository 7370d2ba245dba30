#pragma once

#include "sound/playtimeline.h"

#include <QList>

#include <cstdint>
#include <vector>

// Renders timed notes as the unit sounds them: one band-limited square voice a note, a short attack
// and release so that no note clicks, and a mix whose gain follows the voices' summed envelopes so that
// no chord clips. 48 kHz, 16-bit, mono, in blocks: files and live output pull from the same renderer.
//
// Each voice is a square wave under an envelope. Its edges go into a difference buffer as band-limited
// steps (an integrated windowed sinc, so no edge aliases), its envelope ramps as their exact integral
// over each sample; one running sum over the mixed buffer gives the signal. The cost follows the number
// of edges, not samples times voices.
class Synthesiser {
public:
    static constexpr int SampleRate = 48000;
    static constexpr double AttackSeconds = 0.003;
    static constexpr double ReleaseSeconds = 0.006;
    // The level of one voice, in full scale; up to three sound at full level before the gain comes in.
    static constexpr double VoiceLevel = 0.25;

    // Renders the notes from this time on (seconds from their start); a note already sounding then
    // starts afresh with its attack.
    explicit Synthesiser(const QList<TimedNote>& notes, double from = 0);

    // Renders up to `frames` samples into out; fewer only at the end.
    int render(std::int16_t* out, int frames);
    std::int64_t framesRendered() const { return m_position; }
    std::int64_t totalFrames() const { return m_total; }
    bool atEnd() const { return m_position >= m_total; }

private:
    struct Voice {
        double onset;              // in samples from the first one rendered
        double end;                // where the release begins
        double releaseEnd;         // where the voice is silent
        double attackEnd;          // the end of the attack ramp, never after `end`
        double peak;               // the level reached at `end`
        double halfPeriod;         // samples between edges
        std::int64_t nextEdge = 1; // edge 0 is the onset, where the level is 0
        bool edgesDone = false;

        double envelope(double t) const {
            if (t <= onset || t >= releaseEnd) return 0;
            if (t < end)
                return t < attackEnd ? VoiceLevel * (t - onset) / (AttackSeconds * SampleRate) : VoiceLevel;
            return peak * (releaseEnd - t) / (releaseEnd - end);
        }
    };

    void renderBlock(std::int16_t* out, int frames);
    void addEdges(Voice& v, std::int64_t blockStart, int frames);
    void addRamps(const Voice& v, std::int64_t blockStart, int frames);

    const float* m_steps;         // the band-limited step at each edge phase
    std::vector<Voice> m_pending; // by onset, not yet sounding
    std::size_t m_nextPending = 0;
    std::vector<Voice> m_active;
    std::vector<float> m_delta; // signal differences from the block's first sample on
    std::vector<double> m_envelopeDelta;
    std::vector<double> m_signals; // the block's running sums
    std::vector<double> m_bounds;
    double m_signal = 0; // the running sum up to the block
    double m_envelopeSum = 0;
    std::int64_t m_position = 0;
    std::int64_t m_total = 0;
};
