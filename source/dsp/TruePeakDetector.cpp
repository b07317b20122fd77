#include "dsp/TruePeakDetector.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Above this rate the input is already oversampled enough that the half-band stage is not worth it.
constexpr double highestHalfBandRate = 100000.0;

constexpr int quietPointsLimit = 1 << 30;

double sinc (double d) noexcept
{
    return d == 0.0 ? 1.0 : std::sin (pi * d) / (pi * d);
}

// A raised cosine that falls to zero at distance span.
double taper (double d, double span) noexcept
{
    return 0.5 + 0.5 * std::cos (pi * d / span);
}

// Eight independent partial sums keep the summation order fixed, so the result does not depend
// on optimisation flags, and let the compiler turn each pass of the lane loop into vector
// multiply-adds.
template <int taps>
inline float dotProduct (const float* __restrict coefficients, const float* __restrict samples) noexcept
{
    constexpr int lanes = 8;
    static_assert (taps % lanes == 0, "whole lanes only");

    float partial[lanes] {};
    for (int i = 0; i < taps; i += lanes)
    {
        // Kept rolled for GCC, which at -O3 would otherwise unroll the lanes first and then
        // vectorise the caller's loop with shuffles instead. Clang does better left to itself.
#if defined (__GNUC__) && ! defined (__clang__)
#pragma GCC unroll 1
#endif
        for (int lane = 0; lane < lanes; ++lane)
            partial[lane] += coefficients[i + lane] * samples[i + lane];
    }

    return ((partial[0] + partial[4]) + (partial[1] + partial[5]))
         + ((partial[2] + partial[6]) + (partial[3] + partial[7]));
}

// The vertex of the parabola through three consecutive points when the middle one is a local
// maximum of magnitude; 0 otherwise.
inline float parabolaPeak (float before, float middle, float after) noexcept
{
    const float magnitude = std::abs (middle);
    if (magnitude < std::abs (before) || magnitude < std::abs (after))
        return 0.0f;

    const float curvature = before - 2.0f * middle + after;
    if (curvature == 0.0f)
        return 0.0f;

    const float slope = after - before;
    return std::abs (middle - slope * slope / (8.0f * curvature));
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
        halfBandTerms[j] = sinc (d) * taper (d, halfBandTaps / 2);
        halfBandSum += halfBandTerms[j];
    }
    for (int j = 0; j < halfBandTaps; ++j)
        halfBand[j] = static_cast<float> (halfBandTerms[j] / halfBandSum);

    constexpr double fractionalTaperSpan = stageTaps / 2 + 1;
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
            polyphase[k - 1][i] = static_cast<float> (terms[i] / sum);
    }

    clearState();
}

void TruePeakDetector::clearState() noexcept
{
    std::fill (std::begin (halfBandHistory), std::end (halfBandHistory), 0.0f);
    std::fill (std::begin (stageHistory), std::end (stageHistory), 0.0f);
    halfBandPos = 0;
    stagePos = 0;
    last = 0.0f;
    beforeLast = 0.0f;
    quietPoints = 0;
}

float TruePeakDetector::measure (float x) noexcept
{
    if (! halfBandOn)
        return stagePoint (x);

    pushHalfBand (x);
    const float* window = halfBandWindow (0);
    const float delayed = window[halfBandCentre];
    const float halfway = dotProduct<halfBandTaps> (halfBand, window);

    const float delayedPeak = stagePoint (delayed);
    return std::max (delayedPeak, stagePoint (halfway));
}

void TruePeakDetector::measureCheap (float x) noexcept
{
    if (halfBandOn)
        pushHalfBand (x);
    else
        pushStage (x);
}

void TruePeakDetector::rebuildStage() noexcept
{
    if (halfBandOn)
    {
        for (int i = 0; i < inputsPerStageWindow; ++i)
        {
            const float* window = halfBandWindow (inputsPerStageWindow - 1 - i);
            const float delayed = window[halfBandCentre];
            const float halfway = dotProduct<halfBandTaps> (halfBand, window);
            stageHistory[2 * i] = stageHistory[2 * i + stageTaps] = delayed;
            stageHistory[2 * i + 1] = stageHistory[2 * i + 1 + stageTaps] = halfway;
        }
        stagePos = 0;
    }

    const float* window = stageWindow();

    quietPoints = 0;
    for (int i = stageTaps - 1; i >= 0 && std::abs (window[i]) < gate; --i)
        ++quietPoints;

    // The last two points the interpolation produced for the previous window centre.
    last = dotProduct<stageTaps> (polyphase[phases - 2], window);
    beforeLast = phases > 2 ? dotProduct<stageTaps> (polyphase[phases - 3], window) : window[centreIndex];
}

float TruePeakDetector::stagePoint (float point) noexcept
{
    pushStage (point);
    const float* window = stageWindow();
    const float centre = window[centreIndex];

    if (std::abs (point) >= gate)
    {
        quietPoints = 0;
    }
    else
    {
        const bool windowQuiet = quietPoints >= gateHoldPoints;
        quietPoints = std::min (quietPoints + 1, quietPointsLimit);
        if (windowQuiet)
        {
            // Keep the parabola points in step with the centre, as the interpolating path does.
            beforeLast = last;
            last = centre;
            return std::abs (centre);
        }
    }

    // The point sequence is followed in locals: the members could alias the history and would
    // be stored and reloaded around every dot product.
    float before = beforeLast;
    float middle = last;
    const auto follow = [&before, &middle] (float next)
    {
        const float vertex = parabolaPeak (before, middle, next);
        before = middle;
        middle = next;
        return std::max (std::abs (next), vertex);
    };

    float peak = follow (centre);
    for (int k = 0; k < phases - 1; ++k)
        peak = std::max (peak, follow (dotProduct<stageTaps> (polyphase[k], window)));

    beforeLast = before;
    last = middle;
    return peak;
}

void TruePeakDetector::pushHalfBand (float x) noexcept
{
    halfBandHistory[halfBandPos] = x;
    halfBandHistory[halfBandPos + halfBandRing] = x;
    halfBandPos = halfBandPos + 1 == halfBandRing ? 0 : halfBandPos + 1;
}

void TruePeakDetector::pushStage (float point) noexcept
{
    stageHistory[stagePos] = point;
    stageHistory[stagePos + stageTaps] = point;
    stagePos = stagePos + 1 == stageTaps ? 0 : stagePos + 1;
}

// The interpolator's window, oldest first, whose newest sample arrived samplesBack samples ago.
const float* TruePeakDetector::halfBandWindow (int samplesBack) const noexcept
{
    return halfBandHistory + halfBandPos + halfBandRing - halfBandTaps - samplesBack;
}
