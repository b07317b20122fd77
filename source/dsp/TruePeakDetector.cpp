#include "dsp/TruePeakDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>

namespace vorn
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// Standard meters read 4 points per sample below the first rate, 2 below the second, and the
// samples alone from there.
constexpr double meterFourPointsBelow = 96000.0;
constexpr double meterTwoPointsBelow = 192000.0;

constexpr int quietPointsLimit = 1 << 30;

// The half-sample interpolator's window: a main lobe narrow enough to stay within 0.1 dB up to 0.97
// of the Nyquist frequency and 0.7 dB down at 0.98 (a Hann window of the same length: 1.6 dB).
constexpr double halfBandKaiserBeta = 4.0;

double sinc (double d) noexcept
{
    return d == 0.0 ? 1.0 : std::sin (pi * d) / (pi * d);
}

// A Kaiser window that reaches zero just beyond distance span.
double kaiser (double d, double span)
{
    const double u = d / span;
    return std::cyl_bessel_i (0.0, halfBandKaiserBeta * std::sqrt (std::max (0.0, 1.0 - u * u)))
           / std::cyl_bessel_i (0.0, halfBandKaiserBeta);
}

// A raised cosine that falls to zero at distance span.
double taper (double d, double span) noexcept
{
    return 0.5 + 0.5 * std::cos (pi * d / span);
}

// The detector's four-float vector; lane masks are vectors of ints of the same size. Where the
// processor has AVX, runs of windows go eight to a register instead, with the same sums: the
// helpers below take either width and are always inlined, so that each is compiled for the width
// of the code that calls it.
using Lanes = float __attribute__ ((vector_size (16)));
using LaneMask = int __attribute__ ((vector_size (16)));
using WideLanes = float __attribute__ ((vector_size (32)));
using WideLaneMask = int __attribute__ ((vector_size (32)));

// The eight-float helpers are only ever inlined into code compiled for AVX, so no call ever passes
// one of their vectors by the ABI that GCC and Clang warn about.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

template <typename V>
struct MaskOf
{
    using Type = LaneMask;
};
template <>
struct MaskOf<WideLanes>
{
    using Type = WideLaneMask;
};

template <typename V>
constexpr int widthOf = static_cast<int> (sizeof (V) / sizeof (float));

// Independent partial sums shorten the dependency chains of the dot products.
constexpr int partialSums = 4;

template <typename V = Lanes>
[[gnu::always_inline]] inline V loadLanes (const float* unaligned) noexcept
{
    V v;
    std::memcpy (&v, unaligned, sizeof (v));
    return v;
}

template <typename V = Lanes>
[[gnu::always_inline]] inline void storeLanes (float* unaligned, const V& v) noexcept
{
    std::memcpy (unaligned, &v, sizeof (v));
}

Lanes everyLane (float x) noexcept
{
    return Lanes { x, x, x, x };
}

// A tap held in every lane of a four-float vector, in every lane of V.
template <typename V = Lanes>
[[gnu::always_inline]] inline V tapInEveryLane (const Lanes& tap) noexcept
{
    if constexpr (sizeof (V) == sizeof (Lanes))
    {
        return tap;
    }
    else
    {
        const float t = tap[0];
        return WideLanes { t, t, t, t, t, t, t, t };
    }
}

template <typename V = Lanes>
[[gnu::always_inline]] inline V magnitudes (const V& v) noexcept
{
    using Mask = typename MaskOf<V>::Type;
    return reinterpret_cast<V> (reinterpret_cast<Mask> (v) & std::numeric_limits<int>::max());
}

float sumOfLanes (Lanes v) noexcept
{
    return (v[0] + v[2]) + (v[1] + v[3]);
}

// The dot products of the taps, each given in every lane, with the windows from firstWindow on,
// one per lane: partial sums of the taps i mod 4, then (p0 + p1) + (p2 + p3).
template <int numTaps, typename V = Lanes>
[[gnu::always_inline]] inline V dotProducts (const Lanes* taps, const float* firstWindow) noexcept
{
    // Unrolled, so that the partial sums stay in registers.
    V partial[partialSums];
#pragma GCC unroll 4
    for (int i = 0; i < partialSums; ++i)
        partial[i] = tapInEveryLane<V> (taps[i]) * loadLanes<V> (firstWindow + i);
#pragma GCC unroll 64
    for (int i = partialSums; i < numTaps; ++i)
        partial[i % partialSums] += tapInEveryLane<V> (taps[i]) * loadLanes<V> (firstWindow + i);
    return (partial[0] + partial[1]) + (partial[2] + partial[3]);
}

// The lanes l0 ... l3 of a followed by b (0 to 3 from a, 4 to 7 from b).
template <int l0, int l1, int l2, int l3>
Lanes pickLanes (Lanes a, Lanes b) noexcept
{
#if defined(__clang__)
    return __builtin_shufflevector (a, b, l0, l1, l2, l3);
#else
    return __builtin_shuffle (a, b, LaneMask { l0, l1, l2, l3 });
#endif
}

Lanes reversedLanes (Lanes v) noexcept
{
    return pickLanes<3, 2, 1, 0> (v, v);
}

Lanes evenLanes (Lanes a, Lanes b) noexcept
{
    return pickLanes<0, 2, 4, 6> (a, b);
}

Lanes oddLanes (Lanes a, Lanes b) noexcept
{
    return pickLanes<1, 3, 5, 7> (a, b);
}

// std::max, lane by lane: a NaN in a wins, one in b does not.
template <typename V = Lanes>
[[gnu::always_inline]] inline V larger (const V& a, const V& b) noexcept
{
    return a < b ? b : a;
}

// For each lane, the vertex of the parabola through the three consecutive points before,
// middle and after when the middle one is a local maximum of magnitude; 0 otherwise. A NaN
// among the points rules its lane in, as no comparison with it holds, and its vertex is NaN.
template <typename V = Lanes>
[[gnu::always_inline]] inline V parabolaPeaks (const V& before, const V& middle, const V& after) noexcept
{
    using Mask = typename MaskOf<V>::Type;
    const V magnitude = magnitudes (middle);
    const V curvature = before - 2.0f * middle + after;
    const Mask isPeak = ~(magnitude < magnitudes (before)) & ~(magnitude < magnitudes (after)) & (curvature != 0.0f);

    const V slope = after - before;
    const V vertex = magnitudes<V> (middle - slope * slope / (8.0f * curvature));
    return reinterpret_cast<V> (reinterpret_cast<Mask> (vertex) & isPeak);
}

// The candidate of the point after: its own magnitude or the vertex of its parabola, whichever is
// larger.
template <typename V = Lanes>
[[gnu::always_inline]] inline V candidate (const V& before, const V& middle, const V& after) noexcept
{
    const V points = magnitudes (after);
    const V vertices = parabolaPeaks (before, middle, after);
    return points < vertices ? vertices : points;
}

// The peak of each window from the points before its centre to its last, one window to a lane:
// the largest of the candidates taken in order, as a first NaN must win and a later one must not.
template <typename V = Lanes>
[[gnu::always_inline]] inline V windowPeaks (const V& beforeLast, const V& last, const V& centre, const V* fractional) noexcept
{
    const V peak = larger (candidate (beforeLast, last, centre), candidate (last, centre, fractional[0]));
    return larger (larger (peak, candidate (centre, fractional[0], fractional[1])), candidate (fractional[0], fractional[1], fractional[2]));
}

// A width of vector for the code that works on runs of windows.
template <typename V>
struct LaneWidth
{
    using Vector = V;
};

// Runs work on eight-float vectors, compiled for AVX with everything it calls inlined; only where
// the processor has AVX. No fused multiply-add: every sum rounds as on the baseline.
template <typename Work>
__attribute__ ((target ("avx"), flatten)) void onWideLanes (Work&& work) noexcept
{
    work (LaneWidth<WideLanes> {});
}

// Calls `call` with the meters' points per sample (4, 2 or 1) as a compile-time constant.
template <typename Call>
void withMeterFactor (int factor, Call&& call)
{
    if (factor == 4)
        call (std::integral_constant<int, 4> {});
    else if (factor == 2)
        call (std::integral_constant<int, 2> {});
    else
        call (std::integral_constant<int, 1> {});
}
} // namespace

bool TruePeakDetector::processorHasWideLanes() noexcept
{
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
    // The check includes the operating system's support for saving the wide registers.
    static const bool hasAvx = __builtin_cpu_supports ("avx");
    return hasAvx;
#else
    return false;
#endif
}

void TruePeakDetector::useWideLanes (bool wanted) noexcept
{
    wideLanes = wanted && processorHasWideLanes();
}

int TruePeakDetector::meterFactorForRate (double sampleRate) noexcept
{
    return sampleRate < meterFourPointsBelow ? 4 : sampleRate < meterTwoPointsBelow ? 2
                                                                                    : 1;
}

float TruePeakDetector::meterTap (int factor, int k, int i) noexcept
{
    constexpr int meterFilterCentre = meterFilterTaps / 2;
    const int tap = k + factor * (meterTapsFor (factor) - 1 - i);
    const double hann = 0.5 - 0.5 * std::cos (2.0 * pi * tap / (meterFilterTaps - 1));
    return static_cast<float> (sinc (static_cast<double> (tap - meterFilterCentre) / factor) * hann);
}

void TruePeakDetector::design (double sampleRate) noexcept
{
    meterFactor = meterFactorForRate (sampleRate);

    double halfBandTerms[halfBandTaps];
    double halfBandSum = 0.0;
    for (int j = 0; j < halfBandTaps; ++j)
    {
        const double d = j - (halfBandTaps - 1) * 0.5;
        halfBandTerms[j] = sinc (d) * kaiser (d, halfBandTaps / 2.0);
        halfBandSum += halfBandTerms[j];
    }
    for (int j = 0; j < halfBandTaps / 2; ++j)
    {
        halfBand[j / lanes][j % lanes] = static_cast<float> (halfBandTerms[j] / halfBandSum);
        halfBandEveryLane[j] = everyLane (halfBand[j / lanes][j % lanes]);
    }

    // The meters' interpolator as one 49-tap filter at meterFactor times the rate, centred on tap
    // 24; phase k takes the taps k, k + meterFactor, ... Its phases are used as they are, not
    // normalised.
    static_assert (meterWindowStart (2) >= 0 && meterWindowStart (2) + maxMeterTaps <= halfBandTaps,
                   "the meters' widest window lies within the half-band's");
    const int meterTaps = meterTapsFor (meterFactor);
    std::fill (std::begin (meterPhases), std::end (meterPhases), Lanes {});
    for (auto& taps : meterTapsEveryLane)
        std::fill (std::begin (taps), std::end (taps), Lanes {});
    for (int k = 1; k < meterFactor; ++k)
    {
        for (int i = 0; i < meterTaps; ++i)
        {
            meterPhases[i][k - 1] = meterTap (meterFactor, k, i);
            meterTapsEveryLane[k - 1][i] = everyLane (meterPhases[i][k - 1]);
        }
    }

    constexpr double fractionalTaperSpan = stageTaps / 2.0 + 1.0; // stageTaps is even
    for (int k = 1; k < phases; ++k)
    {
        // Window points sit at distance (centre + fraction) - i from the interpolation point.
        const double fraction = static_cast<double> (k) / phases;
        double terms[stageTaps];
        double sum = 0.0;
        for (int i = 0; i < stageTaps; ++i)
        {
            const double d = centreIndex + fraction - i;
            terms[i] = sinc (d) * taper (d, fractionalTaperSpan);
            sum += terms[i];
        }
        for (int i = 0; i < stageTaps; ++i)
            polyphaseEveryLane[k - 1][i] = everyLane (static_cast<float> (terms[i] / sum));
    }

    clearState();
}

void TruePeakDetector::clearState() noexcept
{
    std::fill (std::begin (halfBandHistory), std::end (halfBandHistory), 0.0f);
    std::fill (std::begin (stagePoints), std::end (stagePoints), 0.0f);
    // Where the meters read the samples alone these stay 0, whatever a rate before left in them.
    std::fill (std::begin (meterPeaksAhead), std::end (meterPeaksAhead), 0.0f);
    writePos = 0;
    takenPos = 0;
    pending = 0;
    aheadNext = 0;
    aheadCount = 0;
    last = 0.0f;
    beforeLast = 0.0f;
    quietPoints = 0;
}

void TruePeakDetector::append (const float* samples, int count) noexcept
{
    // Into both copies of the history, in at most two pieces either side of its end.
    const int first = std::min (count, halfBandRing - writePos);
    for (const int copy : { 0, halfBandRing })
    {
        std::memcpy (halfBandHistory + copy + writePos, samples, static_cast<size_t> (first) * sizeof (float));
        std::memcpy (halfBandHistory + copy, samples + first, static_cast<size_t> (count - first) * sizeof (float));
    }
    writePos = (writePos + count) % halfBandRing;
    pending += count;
}

float TruePeakDetector::measureNext() noexcept
{
    float peak = 0.0f;
    measureRun (&peak, 1);
    return peak;
}

void TruePeakDetector::measureRun (float* peaks, int count) noexcept
{
    float* const newPoints = stagePoints + stageTaps;
    // Each sample puts the delayed input and the half-sample point after it into the stage.
    if (aheadCount - aheadNext < count)
        computePointsAhead();
    const int firstAhead = aheadNext;
    const int contiguous = contiguousWindows (count);
    for (int s = 0; s < contiguous; ++s)
        newPoints[2 * s] = firstWaitingWindow()[s + halfBandCentre];
    for (int s = contiguous; s < count; ++s)
        newPoints[2 * s] = wrappedWindow()[s - contiguous + halfBandCentre];
    for (int s = 0; s < count; ++s)
        newPoints[2 * s + 1] = halfwaysAhead[firstAhead + s];
    takenPos = (takenPos + count) % halfBandRing;
    pending -= count;
    aheadNext += count;
    runStage (2 * count);

    // Four samples at a time: their points' peaks, delayed input and half-sample point in turn,
    // and their meters' peaks.
    for (int s = 0; s < count; s += lanes)
    {
        const Lanes first = loadLanes (pointPeaks + 2 * s);
        const Lanes second = loadLanes (pointPeaks + 2 * s + lanes);
        const Lanes stagePeaks = larger (evenLanes (first, second), oddLanes (first, second));
        const Lanes peak = larger (stagePeaks, loadLanes (meterPeaksAhead + firstAhead + s));
        std::memcpy (peaks + s, &peak, static_cast<size_t> (std::min (lanes, count - s)) * sizeof (float));
    }
}

void TruePeakDetector::skipNext() noexcept
{
    takeNext();
}

float TruePeakDetector::measure (float x) noexcept
{
    append (&x, 1);
    return measureNext();
}

float TruePeakDetector::measureAsMeters (float x) noexcept
{
    append (&x, 1);
    const float* window = takeNext();
    return std::max (std::abs (window[meterSampleIndex]), meterPeak (window));
}

void TruePeakDetector::measureCheap (float x) noexcept
{
    append (&x, 1);
    skipNext();
}

void TruePeakDetector::rebuildStage() noexcept
{
    for (int i = 0; i < inputsPerStageWindow; ++i)
    {
        const float* window = halfBandWindow (inputsPerStageWindow - 1 - i);
        stagePoints[2 * i] = window[halfBandCentre];
        stagePoints[2 * i + 1] = halfBandPoint (window);
    }

    quietPoints = 0;
    for (int i = stageTaps - 1; i >= 0 && std::abs (stagePoints[i]) < gate; --i)
        ++quietPoints;

    // The parabolas of the next point reach back to the last two points of the newest window.
    handOver (fourStageWindows (stagePoints), 0);
}

// Runs the stage over the count points after the newest stageTaps: the peak of each point's
// window into pointPeaks, then those points become the newest. The gate looks at the new points
// alone, so its decisions for the whole run come first, as bits; the stage then goes through the
// run in stretches that it interpolates whole and stretches that it skips whole.
void TruePeakDetector::runStage (int count) noexcept
{
    SkipBits skipped {};
    for (int n = 0; n < count; n += pointsPerWord)
        skipped[static_cast<size_t> (n / pointsPerWord)] = gateDecisions (stagePoints + stageTaps + n, std::min (pointsPerWord, count - n));

    for (int n = 0; n < count;)
    {
        const int interpolatedEnd = nextPointWith (skipped, true, n, count);
        if (interpolatedEnd > n)
            stretchPeaks (n, interpolatedEnd);
        n = nextPointWith (skipped, false, interpolatedEnd, count);
        if (n > interpolatedEnd)
            skippedPeaks (interpolatedEnd, n);
    }
    std::memmove (stagePoints, stagePoints + count, stageTaps * sizeof (float));
}

// The first point from `from` on, before end, whose skip bit is `skip`; end if there is none.
int TruePeakDetector::nextPointWith (const SkipBits& skipped, bool skip, int from, int end) noexcept
{
    for (int p = from; p < end;)
    {
        const int word = p / pointsPerWord;
        const int bit = p % pointsPerWord;
        constexpr std::uint64_t wordPoints = (std::uint64_t { 1 } << pointsPerWord) - 1;
        const std::uint64_t bits = skipped[static_cast<size_t> (word)];
        const std::uint64_t wanted = ((skip ? bits : ~bits) & wordPoints) >> bit;
        if (wanted != 0)
            return std::min (end, p + __builtin_ctzll (wanted));
        p += pointsPerWord - bit;
    }
    return end;
}

// The peaks of the points first … end - 1, all of which the gate skips: each the magnitude of
// its window's centre, which also becomes a point the next parabolas start from.
void TruePeakDetector::skippedPeaks (int first, int end) noexcept
{
    for (int p = first; p < end; ++p)
        pointPeaks[p] = std::abs (stageWindow (p)[centreIndex]);
    beforeLast = end - first >= 2 ? stageWindow (end - 2)[centreIndex] : last;
    last = stageWindow (end - 1)[centreIndex];
}

// The peaks of the windows of new points first … end - 1, none of them skipped, all together:
// the points before each window's centre are the previous window's last two, which fractionalAhead
// holds just before the window's own.
void TruePeakDetector::stretchPeaks (int first, int end) noexcept
{
    int p = first;
    if (wideLanes)
        onWideLanes ([&] (auto width) { p = fractionalPointsInGroups<typename decltype (width)::Vector> (first, end); });
    p = fractionalPointsInGroups<Lanes> (p, end);
    if (p < end)
        fractionalPointsInGroups<Lanes> (p, p + lanes);

    fractionalAhead[1][first] = beforeLast;
    fractionalAhead[2][first] = last;
    p = first;
    if (wideLanes)
        onWideLanes ([&] (auto width) { p = pointPeaksInGroups<typename decltype (width)::Vector> (first, end); });
    p = pointPeaksInGroups<Lanes> (p, end);
    if (p < end)
        pointPeaksInGroups<Lanes> (p, p + lanes);
    beforeLast = fractionalAhead[1][end];
    last = fractionalAhead[2][end];
}

// stretchPeaks() of the windows of new points first, first + 1, ... in groups as wide as V, as far
// as whole groups reach count; returns where they stopped.
template <typename V>
[[gnu::always_inline]] inline int TruePeakDetector::pointPeaksInGroups (int first, int count) noexcept
{
    int p = first;
    for (; p + widthOf<V> <= count; p += widthOf<V>)
    {
        V fractional[phases - 1];
        for (int k = 0; k < phases - 1; ++k)
            fractional[k] = loadLanes<V> (fractionalAhead[k] + p + 1);
        const V centre = loadLanes<V> (stageWindow (p) + centreIndex);
        storeLanes (pointPeaks + p, windowPeaks (loadLanes<V> (fractionalAhead[1] + p), loadLanes<V> (fractionalAhead[2] + p), centre, fractional));
    }
    return p;
}

// Counts the quiet points on through count new points (at most pointsPerWord) and returns, bit j
// for point j, which of them skip the interpolation: those that, with the whole window before
// them, stay below the gate, so the run of gateHoldPoints + 1 quiet points that ends at them.
std::uint64_t TruePeakDetector::gateDecisions (const float* newPoints, int count) noexcept
{
    // Bit j for point j, four points at a time; a NaN counts as quiet.
    std::uint64_t quiet = 0;
    const LaneMask laneBits { 1, 2, 4, 8 };
    for (int j = 0; j < count; j += lanes)
    {
        const LaneMask bits = ~(magnitudes (loadLanes (newPoints + j)) >= everyLane (gate)) & laneBits;
        quiet |= static_cast<std::uint64_t> (static_cast<unsigned> ((bits[0] | bits[1]) | (bits[2] | bits[3]))) << j;
    }
    // The last group may read points past count.
    const std::uint64_t inRun = (std::uint64_t { 1 } << count) - 1;
    quiet &= inRun;

    // The quiet run so far, as the bits of the points before this word, the newest on top, below
    // the bits of the word's own points.
    constexpr int before = gateHoldPoints + 1;
    constexpr int bitsPerWord = 64;
    static_assert (before == 16 && before + pointsPerWord <= bitsPerWord, "the spans 1, 2, 4 and 8 cover the window, in one word");
    constexpr std::uint64_t allBefore = (std::uint64_t { 1 } << before) - 1;
    const std::uint64_t runBefore = quietPoints >= before ? allBefore : (allBefore << (before - quietPoints)) & allBefore;
    // Bit i of `run` ends up set where the bits i - gateHoldPoints … i were all set.
    std::uint64_t run = quiet << before | runBefore;
    for (int span = 1; span < before; span *= 2)
        run &= run << span;

    quietPoints = quiet == inRun ? std::min (quietPoints + count, quietPointsLimit)
                                 : __builtin_clzll (~(quiet << (bitsPerWord - count)));
    return run >> before;
}

// The centres and the points k / phases past them of the four windows from firstWindow on, each
// window in its own lane and each point summed in the same order whatever its lane.
TruePeakDetector::StageGroup TruePeakDetector::fourStageWindows (const float* firstWindow) const noexcept
{
    StageGroup group;
    group.centre = loadLanes (firstWindow + centreIndex);
    for (int k = 0; k < phases - 1; ++k)
        group.fractional[k] = dotProducts<stageTaps> (polyphaseEveryLane[k], firstWindow);
    return group;
}

// The stage window of new point p: it starts just after point p - stageTaps.
const float* TruePeakDetector::stageWindow (int p) const noexcept
{
    return stagePoints + p + 1;
}

// The fractional points of the windows of new points first, first + 1, ... in groups as wide as V,
// as far as whole groups reach count; returns where they stopped.
template <typename V>
[[gnu::always_inline]] inline int TruePeakDetector::fractionalPointsInGroups (int first, int count) noexcept
{
    int p = first;
    for (; p + widthOf<V> <= count; p += widthOf<V>)
        for (int k = 0; k < phases - 1; ++k)
            storeLanes (fractionalAhead[k] + p + 1, dotProducts<stageTaps, V> (polyphaseEveryLane[k], stageWindow (p)));
    return p;
}

// Makes the last two points of the window in this lane the ones the next window's parabolas
// start from.
void TruePeakDetector::handOver (const StageGroup& group, int lane) noexcept
{
    beforeLast = group.fractional[1][lane];
    last = group.fractional[2][lane];
}

// The point half a sample after the window's centre. The folded taps add each pair of
// samples at the same distance from the centre before multiplying.
float TruePeakDetector::halfBandPoint (const float* window) const noexcept
{
    constexpr int foldedBlocks = halfBandTaps / 2 / lanes;
    const auto block = [this, window] (int b) {
        const Lanes older = loadLanes (window + lanes * b);
        const Lanes newer = loadLanes (window + halfBandTaps - lanes * (b + 1));
        return halfBand[b] * (older + reversedLanes (newer));
    };

    Lanes partial[partialSums];
    for (int b = 0; b < partialSums; ++b)
        partial[b] = block (b);
    for (int b = partialSums; b < foldedBlocks; ++b)
        partial[b % partialSums] += block (b);
    return sumOfLanes ((partial[0] + partial[1]) + (partial[2] + partial[3]));
}

// The half-sample points of consecutive windows, one to a lane, each summed in exactly the order
// halfBandPoint() sums its own: the lanes hold windows here, not taps.
template <typename V>
[[gnu::always_inline]] inline V TruePeakDetector::halfBandPoints (const float* firstWindow) const noexcept
{
    const auto term = [this, firstWindow] (int j) {
        return tapInEveryLane<V> (halfBandEveryLane[j]) * (loadLanes<V> (firstWindow + j) + loadLanes<V> (firstWindow + halfBandTaps - 1 - j));
    };

    // halfBandPoint()'s lane l holds the taps l, l + 4, ...; its partial sum q the blocks q, q + 4, ...
    constexpr int foldedTaps = halfBandTaps / 2;
    // Unrolled, so that the sums stay in registers.
    V laneSums[lanes];
#pragma GCC unroll 4
    for (int l = 0; l < lanes; ++l)
    {
        V partial[partialSums];
#pragma GCC unroll 4
        for (int q = 0; q < partialSums; ++q)
        {
            partial[q] = term (lanes * q + l);
#pragma GCC unroll 4
            for (int j = lanes * (q + partialSums) + l; j < foldedTaps; j += lanes * partialSums)
                partial[q] += term (j);
        }
        laneSums[l] = (partial[0] + partial[1]) + (partial[2] + partial[3]);
    }
    return (laneSums[0] + laneSums[2]) + (laneSums[1] + laneSums[3]);
}

// meterPeak() of consecutive windows, one to a lane, each summed in exactly the order meterPeak()
// sums its own.
template <int factor, typename V>
[[gnu::always_inline]] inline V TruePeakDetector::meterPeaks (const float* firstWindow) const noexcept
{
    constexpr int taps = meterTapsFor (factor);
    const float* samples = firstWindow + meterWindowStart (factor);
    V peak = magnitudes (dotProducts<taps, V> (meterTapsEveryLane[0], samples));
    for (int k = 1; k < factor - 1; ++k)
    {
        // std::max, lane by lane.
        const V point = magnitudes (dotProducts<taps, V> (meterTapsEveryLane[k], samples));
        peak = peak < point ? point : peak;
    }
    return peak;
}

// The half-sample points and the meters' peaks of count consecutive windows, the first of them
// starting at firstWindow, into the places from first on. Where the meters read the samples
// alone, the stage's own centre point holds their reading already.
template <int factor>
void TruePeakDetector::pointsAhead (const float* firstWindow, int first, int count) noexcept
{
    int i = 0;
    if (wideLanes)
        onWideLanes ([&] (auto width) { i = pointsAheadInGroups<factor, typename decltype (width)::Vector> (firstWindow, first, 0, count); });
    i = pointsAheadInGroups<factor, Lanes> (firstWindow, first, i, count);
    for (; i < count; ++i)
    {
        halfwaysAhead[first + i] = halfBandPoint (firstWindow + i);
        if constexpr (factor > 1)
            meterPeaksAhead[first + i] = meterPeak<factor> (firstWindow + i);
    }
}

// pointsAhead() from window i on, in groups as wide as V, as far as whole groups reach count;
// returns where they stopped.
template <int factor, typename V>
[[gnu::always_inline]] inline int TruePeakDetector::pointsAheadInGroups (const float* firstWindow, int first, int i, int count) noexcept
{
    for (; i + widthOf<V> <= count; i += widthOf<V>)
    {
        storeLanes (halfwaysAhead + first + i, halfBandPoints<V> (firstWindow + i));
        if constexpr (factor > 1)
            storeLanes (meterPeaksAhead + first + i, meterPeaks<factor, V> (firstWindow + i));
    }
    return i;
}

void TruePeakDetector::pointsAhead (const float* firstWindow, int first, int count) noexcept
{
    withMeterFactor (meterFactor, [&] (auto factor) { pointsAhead<decltype (factor)::value> (firstWindow, first, count); });
}

// Works out the points of every waiting sample. Their windows follow one another in memory up to
// the end of the history's upper copy, and go on from the start of it.
void TruePeakDetector::computePointsAhead() noexcept
{
    const int contiguous = contiguousWindows (pending);
    pointsAhead (firstWaitingWindow(), 0, contiguous);
    pointsAhead (wrappedWindow(), contiguous, pending - contiguous);
    aheadNext = 0;
    aheadCount = pending;
}

// How many of the windows of the next count waiting samples follow the first one in memory.
int TruePeakDetector::contiguousWindows (int count) const noexcept
{
    return std::min (count, halfBandRing - takenPos);
}

// The window of the oldest waiting sample.
const float* TruePeakDetector::firstWaitingWindow() const noexcept
{
    return halfBandHistory + takenPos + 1 + halfBandRing - halfBandTaps;
}

// The window of the first waiting sample past the end of the history's upper copy.
const float* TruePeakDetector::wrappedWindow() const noexcept
{
    return halfBandHistory + 1 + halfBandRing - halfBandTaps;
}

// The largest of the meters' points between the sample just before the middle of their window
// and the one after it.
template <int factor>
float TruePeakDetector::meterPeak (const float* window) const noexcept
{
    constexpr int taps = meterTapsFor (factor);
    const float* samples = window + meterWindowStart (factor);
    Lanes partial[partialSums];
    for (int i = 0; i < partialSums; ++i)
        partial[i] = meterPhases[i] * everyLane (samples[i]);
    for (int i = partialSums; i < taps; ++i)
        partial[i % partialSums] += meterPhases[i] * everyLane (samples[i]);
    const Lanes points = magnitudes ((partial[0] + partial[1]) + (partial[2] + partial[3]));
    float peak = points[0];
    for (int k = 1; k < factor - 1; ++k)
        peak = std::max (peak, points[k]);
    return peak;
}

float TruePeakDetector::meterPeak (const float* window) const noexcept
{
    return meterFactor == 4 ? meterPeak<4> (window) : meterFactor == 2 ? meterPeak<2> (window)
                                                                       : 0.0f;
}

// Moves on to the oldest waiting sample and returns its interpolator window.
const float* TruePeakDetector::takeNext() noexcept
{
    takenPos = takenPos + 1 == halfBandRing ? 0 : takenPos + 1;
    --pending;
    if (aheadNext < aheadCount)
        ++aheadNext;
    return halfBandWindow (0);
}

// The interpolator's window, oldest first, whose newest sample was taken samplesBack samples ago.
const float* TruePeakDetector::halfBandWindow (int samplesBack) const noexcept
{
    return halfBandHistory + takenPos + halfBandRing - halfBandTaps - samplesBack;
}
} // namespace vorn
