#include "dsp/FourChannelMeter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace vorn
{
namespace
{
// Independent partial sums shorten the dependency chains of the dot products.
constexpr int partialSums = 4;

// The meters' reading of every frame of V from `sample` on, as TruePeakDetector::measureAsMeters()
// reads one: the magnitude of the sample or the largest of the points after it, each point the
// partial sums of the taps i mod 4, then (p0 + p1) + (p2 + p3); the first NaN among the points wins
// over them, and loses to the sample. Each window point is loaded once for every phase.
template <int factor, typename V>
[[gnu::always_inline]] inline V readings (const float (*taps)[TruePeakDetector::meterTapsFor (2)], const float* sample) noexcept
{
    constexpr int stride = FourChannelMeter::channels;
    V points = V::zero();
    if constexpr (factor > 1)
    {
        constexpr int numTaps = TruePeakDetector::meterTapsFor (factor);
        constexpr int numPoints = factor - 1;
        const float* window = sample - stride * (numTaps / 2 - 1);
        // Unrolled, so that the partial sums stay in registers.
        V partial[static_cast<size_t> (numPoints)][partialSums];
#pragma GCC unroll 24
        for (int i = 0; i < numTaps; ++i)
        {
            const V x = V::load (window + stride * i);
#pragma GCC unroll 3
            for (int k = 0; k < numPoints; ++k)
            {
                const V term = V::both (taps[k][i]) * x;
                partial[k][i % partialSums] = i < partialSums ? term : partial[k][i % partialSums] + term;
            }
        }
#pragma GCC unroll 3
        for (int k = 0; k < numPoints; ++k)
        {
            const V* p = partial[k];
            const V point = ((p[0] + p[1]) + (p[2] + p[3])).magnitudes();
            points = k == 0 ? point : larger (points, point);
        }
    }
    return larger (V::load (sample).magnitudes(), points);
}

// Raises peaks lane by lane to the readings of the frames first, first + 1, ... from `sample` on,
// as many as V holds at a time, as far as whole groups reach count; returns where it stopped.
template <int factor, typename V>
[[gnu::always_inline]] inline int raiseToReadings (const float (*taps)[TruePeakDetector::meterTapsFor (2)], const float* sample, int first, int count, V& peaks) noexcept
{
    constexpr int framesPerVector = sizeof (V) == sizeof (QuadLanes) ? 1 : 2; // QuadLanes or QuadLanesPair
    int i = first;
    for (; i + framesPerVector <= count; i += framesPerVector)
        peaks = larger (peaks, readings<factor, V> (taps, sample + FourChannelMeter::channels * i));
    return i;
}

#if VORN_STEREO_LANES_PAIR
// Two frames to a register, compiled for AVX with everything it calls inlined; only where the
// processor has it.
template <int factor>
__attribute__ ((target ("avx"), flatten)) int raiseToReadingsInPairs (const float (*taps)[TruePeakDetector::meterTapsFor (2)], const float* sample, int count, QuadLanes& peaks) noexcept
{
    auto pairPeaks = QuadLanesPair::zero();
    const int done = raiseToReadings<factor> (taps, sample, 0, count, pairPeaks);
    // The readings are magnitudes or NaN, and a NaN never wins: their largest is the same in
    // whichever order they are taken.
    peaks = larger (peaks, larger (pairPeaks.low(), pairPeaks.high()));
    return done;
}
#endif
} // namespace

bool FourChannelMeter::processorHasWideLanes() noexcept
{
#if VORN_STEREO_LANES_PAIR
    // The check includes the operating system's support for saving the wide registers.
    static const bool hasAvx = __builtin_cpu_supports ("avx");
    return hasAvx;
#else
    return false;
#endif
}

void FourChannelMeter::design (double sampleRate) noexcept
{
    factor = TruePeakDetector::meterFactorForRate (sampleRate);
    for (auto& row : taps)
        std::fill (std::begin (row), std::end (row), 0.0f);
    for (int k = 1; k < factor; ++k)
        for (int i = 0; i < TruePeakDetector::meterTapsFor (factor); ++i)
            taps[k - 1][i] = TruePeakDetector::meterTap (factor, k, i);
    clearState();
}

void FourChannelMeter::clearState() noexcept
{
    std::fill (std::begin (frames), std::end (frames), 0.0f);
}

void FourChannelMeter::useWideLanes (bool wanted) noexcept
{
    wideLanes = wanted && processorHasWideLanes();
}

void FourChannelMeter::read (int count, QuadLanes& peaks) noexcept
{
    if (factor == 4)
        readFrames<4> (count, peaks);
    else if (factor == 2)
        readFrames<2> (count, peaks);
    else
        readFrames<1> (count, peaks);

    // The newest frames become the kept ones.
    std::memmove (frames, frames + channels * count, sizeof (float) * channels * keptFrames);
}

template <int factor>
void FourChannelMeter::readFrames (int count, QuadLanes& peaks) const noexcept
{
    // The sample the first new frame's reading is for.
    const float* sample = frames + channels * (keptFrames - TruePeakDetector::delay);
    int done = 0;
#if VORN_STEREO_LANES_PAIR
    if (wideLanes)
        done = raiseToReadingsInPairs<factor> (taps, sample, count, peaks);
#endif
    raiseToReadings<factor> (taps, sample, done, count, peaks);
}
} // namespace vorn
