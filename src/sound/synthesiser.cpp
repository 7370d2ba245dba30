#include "sound/synthesiser.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kBlock = 1024;
// The band-limited step spans 30 samples around its edge; each edge touches 31 samples of the
// difference buffer, from 14 before the sample under the edge to 16 after.
constexpr int kHalfWidth = 15;
constexpr int kTaps = 2 * kHalfWidth + 1;
// Rows are padded with zeros to a length the compiler adds in whole vector registers: four of AVX.
constexpr int kStride = 32;
constexpr int kBefore = kHalfWidth - 1;
// Edge times are rounded to 1/512 of a sample: the timing error stays below -70 dB at the highest notes.
constexpr int kPhases = 512;
// Cut-off as a fraction of the sample rate: 21.1 kHz; harmonics above it fold back attenuated.
constexpr double kCutoff = 0.44;
constexpr double kKaiserBeta = 8.6;
// A band-limited square overshoots its levels: by up to 4/pi where only the fundamental is left below the
// cut-off. The gain allows for it.
constexpr double kOvershoot = 1.3;
constexpr double kCeiling = 0.95;
constexpr double kRound = 6755399441055744.0;

double besselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

// Differences of the band-limited step over each sample, for every edge phase. Each row sums to 1, so
// the running sum reaches the step's full height exactly.
struct StepTable {
    // kPhases + 1 rows of kStride: the last is the first a sample later, so that rounding an edge's phase
    // up never moves it to another sample.
    std::vector<float> rows;

    StepTable() : rows((kPhases + 1) * kStride, 0.0f) {
        // The windowed sinc, integrated from -15 samples on a grid of kPhases points a sample.
        const int points = 2 * kHalfWidth * kPhases;
        std::vector<double> step(points + 1, 0.0);
        auto kernel = [](double t) {
            const double x = 2 * kCutoff * t;
            const double sinc = x == 0 ? 1 : std::sin(M_PI * x) / (M_PI * x);
            const double r = t / kHalfWidth;
            const double window =
                besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - r * r))) / besselI0(kKaiserBeta);
            return 2 * kCutoff * sinc * window;
        };
        const double dx = 1.0 / kPhases;
        double previous = kernel(-kHalfWidth);
        for (int i = 1; i <= points; ++i) {
            const double x = -kHalfWidth + i * dx;
            const double mid = kernel(x - dx / 2);
            const double current = kernel(x);
            step[i] = step[i - 1] + dx * (previous + 4 * mid + current) / 6;
            previous = current;
        }
        const double total = step[points];
        auto at = [&](int i) { return i <= 0 ? 0.0 : i >= points ? 1.0 : step[i] / total; };
        for (int p = 0; p <= kPhases; ++p) {
            float* row = rows.data() + p * kStride;
            double sum = 0;
            for (int j = 0; j < kStride; ++j) {
                const int i = (j + 1) * kPhases - p;
                row[j] = static_cast<float>(at(i) - at(i - kPhases));
                sum += row[j];
            }
            row[kHalfWidth + (p == kPhases)] += static_cast<float>(1 - sum); // what rounding left over
        }
    }
};

const StepTable& stepTable() {
    static const StepTable table;
    return table;
}

} // namespace

Synthesiser::Synthesiser(const QList<TimedNote>& notes, double from)
    : m_steps(stepTable().rows.data()), m_delta(kBlock + kStride + 1, 0.0f), m_envelopeDelta(kBlock, 0.0),
      m_signals(kBlock), m_bounds(kBlock) {
    const double attack = AttackSeconds * SampleRate;
    const double release = ReleaseSeconds * SampleRate;
    double last = 0;
    for (const TimedNote& n : notes) {
        if (n.length <= 0 || n.end() <= from || n.frequency <= 0) continue;
        Voice v;
        v.onset = (std::max(n.onset, from) - from) * SampleRate;
        v.end = (n.end() - from) * SampleRate;
        v.releaseEnd = v.end + release;
        v.attackEnd = std::min(v.onset + attack, v.end);
        v.peak = VoiceLevel * std::min(1.0, (v.end - v.onset) / attack);
        v.halfPeriod = SampleRate / (2 * n.frequency);
        m_pending.push_back(v);
        last = std::max(last, v.releaseEnd);
    }
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](const Voice& a, const Voice& b) { return a.onset < b.onset; });
    if (!m_pending.empty()) m_total = static_cast<std::int64_t>(std::ceil(last)) + kHalfWidth + 1;
}

int Synthesiser::render(std::int16_t* out, int frames) {
    int done = 0;
    while (done < frames && m_position < m_total) {
        const int n = static_cast<int>(std::min<std::int64_t>({kBlock, frames - done, m_total - m_position}));
        renderBlock(out + done, n);
        done += n;
        m_position += n;
    }
    return done;
}

// The edges of one voice up to `limit` (the first sample not to be touched, less kBefore), each added
// as a band-limited step of its height into the block's differences. This is where the time of a render
// goes; on x86 a second copy uses AVX2 where the processor has it.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void Synthesiser::addEdges(Voice& v, std::int64_t blockStart, int frames) {
    const double limit = static_cast<double>(blockStart + frames + kBefore);
    const float* __restrict table = m_steps;
    float* __restrict delta = m_delta.data();
    for (;; ++v.nextEdge) {
        const double at = v.onset + static_cast<double>(v.nextEdge) * v.halfPeriod;
        if (at >= v.releaseEnd) {
            v.edgesDone = true;
            return;
        }
        const double whole = std::floor(at);
        if (whole >= limit) return;
        // Even edges rise from -1 to +1, odd ones fall.
        const double level = at >= v.attackEnd && at < v.end ? VoiceLevel : v.envelope(at);
        const double height = v.nextEdge & 1 ? -2 * level : 2 * level;
        const float* __restrict row = table + static_cast<int>((at - whole) * kPhases + 0.5) * kStride;
        const std::int64_t first = static_cast<std::int64_t>(whole) - kBefore - blockStart;
        if (first >= 0) {
            float* __restrict d = delta + first;
            const float w = static_cast<float>(height);
            for (int j = 0; j < kStride; ++j)
                d[j] += w * row[j];
        } else {
            // Samples before the block have been summed already: their part goes into the running sum.
            for (int j = 0; j < kStride; ++j) {
                if (first + j < 0)
                    m_signal += height * row[j];
                else
                    delta[first + j] += static_cast<float>(height * row[j]);
            }
        }
    }
}

void Synthesiser::addRamps(const Voice& v, std::int64_t blockStart, int frames) {
    const std::int64_t last = blockStart + frames - 1;
    const double period = 2 * v.halfPeriod;
    // The triangle over one period of the square: its integral from the period's start.
    auto integral = [&](double u) { return u < v.halfPeriod ? u : period - u; };
    // The signal: the envelope's slope times the square, integrated over each sample (n - 1, n]. The
    // place in the period is carried from sample to sample; an interval crosses the period's end at most
    // once, as a period is longer than a sample.
    auto ramp = [&](double from, double to, double slope) {
        if (to <= from) return;
        const std::int64_t first =
            std::max<std::int64_t>(blockStart, static_cast<std::int64_t>(std::floor(from)) + 1);
        const std::int64_t end = std::min<std::int64_t>(last, static_cast<std::int64_t>(std::ceil(to)));
        if (first > end) return;
        double lo = std::max(static_cast<double>(first - 1), from);
        double u = std::fmod(lo - v.onset, period);
        for (std::int64_t n = first; n <= end; ++n) {
            const double hi = std::min(static_cast<double>(n), to);
            double next = u + (hi - lo);
            double area;
            if (next < period) {
                area = integral(next) - integral(u);
            } else {
                next -= period;
                area = integral(next) - integral(u);
            }
            m_delta[n - blockStart] += static_cast<float>(slope * area);
            u = next;
            lo = hi;
        }
    };
    ramp(v.onset, v.attackEnd, VoiceLevel / (AttackSeconds * SampleRate));
    ramp(v.end, v.releaseEnd, -v.peak / (v.releaseEnd - v.end));

    // The envelope itself, sampled, for the gain.
    auto change = [&](std::int64_t first, std::int64_t end) {
        first = std::max(first, blockStart);
        end = std::min(end, last);
        double previous = v.envelope(static_cast<double>(first - 1));
        for (std::int64_t n = first; n <= end; ++n) {
            const double current = v.envelope(static_cast<double>(n));
            m_envelopeDelta[n - blockStart] += current - previous;
            previous = current;
        }
    };
    const auto attackLast = static_cast<std::int64_t>(std::ceil(v.attackEnd));
    change(static_cast<std::int64_t>(std::floor(v.onset)) + 1, attackLast);
    change(std::max(static_cast<std::int64_t>(std::floor(v.end)) + 1, attackLast + 1),
           static_cast<std::int64_t>(std::ceil(v.releaseEnd)));
}

void Synthesiser::renderBlock(std::int16_t* out, int frames) {
    const std::int64_t blockStart = m_position;
    const double reach = static_cast<double>(blockStart + frames + kHalfWidth + 1);
    while (m_nextPending < m_pending.size() && m_pending[m_nextPending].onset < reach)
        m_active.push_back(m_pending[m_nextPending++]);

    if (m_active.empty() &&
        std::all_of(m_delta.begin(), m_delta.begin() + kStride, [](float d) { return d == 0; })) {
        // Nothing sounds and nothing is left over: drop what rounding has gathered.
        m_signal = 0;
        m_envelopeSum = 0;
    }

    for (Voice& v : m_active) {
        addEdges(v, blockStart, frames);
        addRamps(v, blockStart, frames);
    }
    const double blockEnd = static_cast<double>(blockStart + frames);
    std::erase_if(m_active,
                  [&](const Voice& v) { return v.edgesDone && std::ceil(v.releaseEnd) < blockEnd; });

    // The running sums first, then the gain and the samples, which the compiler can do in vectors.
    double signal = m_signal;
    double envelopeSum = m_envelopeSum;
    const float* __restrict delta = m_delta.data();
    const double* __restrict envelopeDelta = m_envelopeDelta.data();
    double* __restrict sums = m_signals.data();
    double* __restrict bounds = m_bounds.data();
    for (int i = 0; i < frames; ++i) {
        signal += delta[i];
        envelopeSum += envelopeDelta[i];
        sums[i] = signal;
        bounds[i] = std::max(kCeiling, envelopeSum * kOvershoot);
    }
    m_signal = signal;
    m_envelopeSum = envelopeSum;
    std::int16_t* __restrict samples = out;
    for (int i = 0; i < frames; ++i) {
        // Adding and taking away 1.5 x 2^52 rounds to the nearest whole number without a branch; the
        // limits are applied to whole numbers, which the compiler can do in vectors.
        int v = static_cast<int>((sums[i] * (kCeiling * 32767 / bounds[i]) + kRound) - kRound);
        v = v < -32767 ? -32767 : v;
        v = v > 32767 ? 32767 : v;
        samples[i] = static_cast<std::int16_t>(v);
    }
    // The steps that reach past the block move to its start.
    std::copy(m_delta.begin() + frames, m_delta.end(), m_delta.begin());
    std::fill(m_delta.end() - frames, m_delta.end(), 0.0f);
    std::fill(m_envelopeDelta.begin(), m_envelopeDelta.begin() + frames, 0.0);
}
