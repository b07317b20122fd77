#include "dsp/TruePeakDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace vorn
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// Above this rate the input is already oversampled enough that the half-band stage is not worth it.
constexpr double highestHalfBandRate = 100000.0;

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

// The detector's four-float vector; lane masks are vectors of ints of the same size.
using Lanes = float __attribute__ ((vector_size (16)));
using LaneMask = int __attribute__ ((vector_size (16)));

// Independent partial sums shorten the dependency chains of the dot products.
constexpr int partialSums = 4;

Lanes loadLanes (const float* unaligned) noexcept
{
    Lanes v;
    std::memcpy (&v, unaligned, sizeof (v));
    return v;
}

Lanes everyLane (float x) noexcept
{
    return Lanes { x, x, x, x };
}

Lanes magnitudes (Lanes v) noexcept
{
    return reinterpret_cast<Lanes> (reinterpret_cast<LaneMask> (v) & std::numeric_limits<int>::max());
}

float sumOfLanes (Lanes v) noexcept
{
    return (v[0] + v[2]) + (v[1] + v[3]);
}

Lanes reversedLanes (Lanes v) noexcept
{
#if defined(__clang__)
    return __builtin_shufflevector (v, v, 3, 2, 1, 0);
#else
    return __builtin_shuffle (v, LaneMask { 3, 2, 1, 0 });
#endif
}

// For each lane, the vertex of the parabola through the three consecutive points before,
// middle and after when the middle one is a local maximum of magnitude; 0 otherwise. A NaN
// among the points rules its lane in, as no comparison with it holds, and its vertex is NaN.
Lanes parabolaPeaks (Lanes before, Lanes middle, Lanes after) noexcept
{
    const Lanes magnitude = magnitudes (middle);
    const Lanes curvature = before - 2.0f * middle + after;
    const LaneMask isPeak = ~(magnitude < magnitudes (before)) & ~(magnitude < magnitudes (after))
                            & (curvature != 0.0f);

    const Lanes slope = after - before;
    const Lanes vertex = magnitudes (middle - slope * slope / (8.0f * curvature));
    return reinterpret_cast<Lanes> (reinterpret_cast<LaneMask> (vertex) & isPeak);
}

} // namespace

bool TruePeakDetector::usesHalfBand (double sampleRate) noexcept
{
    return sampleRate <= highestHalfBandRate;
}

int TruePeakDetector::delayForRate (double sampleRate) noexcept
{
    // The half-band point lags its input by half the interpolator; the stage centre lags its
    // newest point by half a window, which the half-band fills at two points per input sample.
    return usesHalfBand (sampleRate) ? halfBandTaps / 2 + stageTaps / 4 : stageTaps / 2;
}

void TruePeakDetector::design (double sampleRate) noexcept
{
    halfBandOn = usesHalfBand (sampleRate);
    phases = halfBandOn ? maxPhases : 2;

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

    // The meters' interpolator as one 49-tap filter at four times the rate, centred on tap 24;
    // phase k takes the taps k, k + 4, ... Its phases are used as they are, not normalised.
    constexpr int meterFilterTaps = meterFactor * meterTaps + 1;
    constexpr int meterFilterCentre = meterFilterTaps / 2;
    std::fill (std::begin (meterPhases), std::end (meterPhases), Lanes {});
    for (int k = 1; k < meterFactor && halfBandOn; ++k)
    {
        for (int i = 0; i < meterTaps; ++i)
        {
            const int tap = k + meterFactor * (meterTaps - 1 - i);
            const double hann = 0.5 - 0.5 * std::cos (2.0 * pi * tap / (meterFilterTaps - 1));
            meterPhases[i][k - 1] = static_cast<float> (sinc (static_cast<double> (tap - meterFilterCentre) / meterFactor) * hann);
        }
    }
    for (int k = 1; k < meterFactor; ++k)
        for (int i = 0; i < meterTaps; ++i)
            meterTapsEveryLane[k - 1][i] = everyLane (meterPhases[i][k - 1]);

    constexpr double fractionalTaperSpan = stageTaps / 2.0 + 1.0; // stageTaps is even
    std::fill (std::begin (polyphase), std::end (polyphase), Lanes {});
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
            polyphase[i][k - 1] = static_cast<float> (terms[i] / sum);
    }

    clearState();
}

void TruePeakDetector::clearState() noexcept
{
    std::fill (std::begin (halfBandHistory), std::end (halfBandHistory), 0.0f);
    std::fill (std::begin (stageHistory), std::end (stageHistory), Lanes {});
    writePos = 0;
    takenPos = 0;
    pending = 0;
    aheadNext = 0;
    aheadCount = 0;
    stagePos = 0;
    last = 0.0f;
    beforeLast = 0.0f;
    quietPoints = 0;
}

void TruePeakDetector::append (const float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        halfBandHistory[writePos] = samples[i];
        halfBandHistory[writePos + halfBandRing] = samples[i];
        writePos = writePos + 1 == halfBandRing ? 0 : writePos + 1;
    }
    pending += count;
}

float TruePeakDetector::measureNext() noexcept
{
    if (halfBandOn && aheadNext == aheadCount)
        computePointsAhead();

    const float* window = takeNext();
    if (! halfBandOn)
        return stagePoint (window[halfBandTaps - 1]);

    const float delayed = window[halfBandCentre];
    const float halfway = halfwaysAhead[aheadNext - 1];

    const float delayedPeak = stagePoint (delayed);
    const float stagePeak = std::max (delayedPeak, stagePoint (halfway));
    return std::max (stagePeak, meterPeaksAhead[aheadNext - 1]);
}

void TruePeakDetector::skipNext() noexcept
{
    const float* window = takeNext();
    if (! halfBandOn)
        pushStage (window[halfBandTaps - 1]);
}

float TruePeakDetector::measure (float x) noexcept
{
    append (&x, 1);
    return measureNext();
}

float TruePeakDetector::measureAsMeters (float x) noexcept
{
    if (! halfBandOn)
        return measure (x);

    append (&x, 1);
    const float* window = takeNext();
    return std::max (std::abs (window[meterWindowStart + meterTaps / 2 - 1]), meterPeak (window));
}

void TruePeakDetector::measureCheap (float x) noexcept
{
    append (&x, 1);
    skipNext();
}

void TruePeakDetector::rebuildStage() noexcept
{
    if (halfBandOn)
    {
        for (int i = 0; i < inputsPerStageWindow; ++i)
        {
            const float* window = halfBandWindow (inputsPerStageWindow - 1 - i);
            const Lanes delayed = everyLane (window[halfBandCentre]);
            const Lanes halfway = everyLane (halfBandPoint (window));
            stageHistory[2 * i] = stageHistory[2 * i + stageTaps] = delayed;
            stageHistory[2 * i + 1] = stageHistory[2 * i + 1 + stageTaps] = halfway;
        }
        stagePos = 0;
    }

    const Lanes* window = stageWindow();

    quietPoints = 0;
    for (int i = stageTaps - 1; i >= 0 && std::abs (window[i][0]) < gate; --i)
        ++quietPoints;

    // The last two points the interpolation produced for the previous window centre.
    const Lanes fractional = fractionalPoints (window);
    last = fractional[phases - 2];
    beforeLast = phases > 2 ? fractional[phases - 3] : window[centreIndex][0];
}

float TruePeakDetector::stagePoint (float point) noexcept
{
    pushStage (point);
    const Lanes* window = stageWindow();
    const float centre = window[centreIndex][0];

    // Without a branch on the point itself, which loud material would mispredict half the time.
    const bool windowQuiet = quietPoints >= gateHoldPoints;
    const bool quiet = ! (std::abs (point) >= gate);
    quietPoints = static_cast<int> (quiet) * std::min (quietPoints + 1, quietPointsLimit);
    if (windowQuiet & quiet) // NOLINT(readability-implicit-bool-conversion): no second branch
    {
        // Keep the parabola points in step with the centre, as the interpolating path does.
        beforeLast = last;
        last = centre;
        return std::abs (centre);
    }

    // The points in order are beforeLast, last, the centre and the fractional ones; every
    // lane tests one of them after last as the end of a parabola.
    const Lanes fractional = fractionalPoints (window);
    const Lanes after = { centre, fractional[0], fractional[1], fractional[2] };
    const Lanes middle = { last, centre, fractional[0], fractional[1] };
    const Lanes before = { beforeLast, last, centre, fractional[0] };
    const Lanes vertices = parabolaPeaks (before, middle, after);

    // Each point's candidate is its own magnitude or its parabola's vertex, whichever is
    // larger; they are taken in order, as a first NaN must win and a later one must not.
    const Lanes points = magnitudes (after);
    const Lanes candidates = points < vertices ? vertices : points;
    float peak = std::max (candidates[0], candidates[1]);
    if (phases == maxPhases)
    {
        peak = std::max (std::max (peak, candidates[2]), candidates[3]);
        beforeLast = fractional[1];
        last = fractional[2];
    }
    else
    {
        beforeLast = centre;
        last = fractional[0];
    }
    return peak;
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

// The half-sample points of four consecutive windows, in lanes 0 to 3, each summed in exactly
// the order halfBandPoint() sums its own: the lanes hold samples here, not taps.
TruePeakDetector::Lanes TruePeakDetector::fourHalfBandPoints (const float* firstWindow) const noexcept
{
    const auto term = [this, firstWindow] (int j) { return halfBandEveryLane[j] * (loadLanes (firstWindow + j) + loadLanes (firstWindow + halfBandTaps - 1 - j)); };

    // halfBandPoint()'s lane l holds the taps l, l + 4, ...; its partial sum q the blocks q, q + 4, ...
    constexpr int foldedTaps = halfBandTaps / 2;
    Lanes laneSums[lanes];
    for (int l = 0; l < lanes; ++l)
    {
        Lanes partial[partialSums];
        for (int q = 0; q < partialSums; ++q)
        {
            partial[q] = term (lanes * q + l);
            for (int j = lanes * (q + partialSums) + l; j < foldedTaps; j += lanes * partialSums)
                partial[q] += term (j);
        }
        laneSums[l] = (partial[0] + partial[1]) + (partial[2] + partial[3]);
    }
    return (laneSums[0] + laneSums[2]) + (laneSums[1] + laneSums[3]);
}

// meterPeak() of four consecutive windows, in lanes 0 to 3, each summed in exactly the order
// meterPeak() sums its own.
TruePeakDetector::Lanes TruePeakDetector::fourMeterPeaks (const float* firstWindow) const noexcept
{
    const float* samples = firstWindow + meterWindowStart;
    Lanes points[meterFactor - 1];
    for (int k = 0; k < meterFactor - 1; ++k)
    {
        const Lanes* taps = meterTapsEveryLane[k];
        Lanes partial[partialSums];
        for (int i = 0; i < partialSums; ++i)
            partial[i] = taps[i] * loadLanes (samples + i);
        for (int i = partialSums; i < meterTaps; ++i)
            partial[i % partialSums] += taps[i] * loadLanes (samples + i);
        points[k] = magnitudes ((partial[0] + partial[1]) + (partial[2] + partial[3]));
    }
    // std::max, lane by lane.
    const Lanes firstTwo = points[0] < points[1] ? points[1] : points[0];
    return firstTwo < points[2] ? points[2] : firstTwo;
}

// The half-sample points and the meters' peaks of count consecutive windows, the first of them
// starting at firstWindow, into the places from first on.
void TruePeakDetector::pointsAhead (const float* firstWindow, int first, int count) noexcept
{
    int i = 0;
    for (; i + lanes <= count; i += lanes)
    {
        const Lanes halfways = fourHalfBandPoints (firstWindow + i);
        const Lanes meterPeaks = fourMeterPeaks (firstWindow + i);
        std::memcpy (halfwaysAhead + first + i, &halfways, sizeof (halfways));
        std::memcpy (meterPeaksAhead + first + i, &meterPeaks, sizeof (meterPeaks));
    }
    for (; i < count; ++i)
    {
        halfwaysAhead[first + i] = halfBandPoint (firstWindow + i);
        meterPeaksAhead[first + i] = meterPeak (firstWindow + i);
    }
}

// Works out the points of every waiting sample. Their windows follow one another in memory up to
// the end of the history's upper copy, and go on from the start of it.
void TruePeakDetector::computePointsAhead() noexcept
{
    const int firstEnd = takenPos + 1;
    const int contiguous = std::min (pending, halfBandRing + 1 - firstEnd);
    pointsAhead (halfBandHistory + firstEnd + halfBandRing - halfBandTaps, 0, contiguous);
    pointsAhead (halfBandHistory + 1 + halfBandRing - halfBandTaps, contiguous, pending - contiguous);
    aheadNext = 0;
    aheadCount = pending;
}

// The points k / phases past the window centre, k = 1 ... phases - 1, in lanes 0, 1, ...
TruePeakDetector::Lanes TruePeakDetector::fractionalPoints (const Lanes* window) const noexcept
{
    Lanes partial[partialSums];
    for (int i = 0; i < partialSums; ++i)
        partial[i] = polyphase[i] * window[i];
    for (int i = partialSums; i < stageTaps; ++i)
        partial[i % partialSums] += polyphase[i] * window[i];
    return (partial[0] + partial[1]) + (partial[2] + partial[3]);
}

// The largest of the meters' three points between the window's sixth sample and its seventh.
float TruePeakDetector::meterPeak (const float* window) const noexcept
{
    const float* samples = window + meterWindowStart;
    Lanes partial[partialSums];
    for (int i = 0; i < partialSums; ++i)
        partial[i] = meterPhases[i] * everyLane (samples[i]);
    for (int i = partialSums; i < meterTaps; ++i)
        partial[i % partialSums] += meterPhases[i] * everyLane (samples[i]);
    const Lanes points = magnitudes ((partial[0] + partial[1]) + (partial[2] + partial[3]));
    return std::max (std::max (points[0], points[1]), points[2]);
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

void TruePeakDetector::pushStage (float point) noexcept
{
    stageHistory[stagePos] = stageHistory[stagePos + stageTaps] = everyLane (point);
    stagePos = stagePos + 1 == stageTaps ? 0 : stagePos + 1;
}

// The interpolator's window, oldest first, whose newest sample was taken samplesBack samples ago.
const float* TruePeakDetector::halfBandWindow (int samplesBack) const noexcept
{
    return halfBandHistory + takenPos + halfBandRing - halfBandTaps - samplesBack;
}
} // namespace vorn
