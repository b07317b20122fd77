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
    constexpr int framesPerVector = sizeof (V) / (sizeof (float) * FourChannelMeter::channels);
    int i = first;
    for (; i + framesPerVector <= count; i += framesPerVector)
        peaks = larger (peaks, readings<factor, V> (taps, sample + FourChannelMeter::channels * i));
    return i;
}

// The readings are magnitudes or NaN, and a NaN never wins: their largest is the same in whichever
// order they are taken, so the lanes of a wide register's peaks fold into one frame's in any order.

#if VORN_STEREO_LANES_PAIR
// Two frames to a register from frame `first` on, compiled for AVX with everything it calls
// inlined; only where the processor has it.
template <int factor>
__attribute__ ((target ("avx"), flatten)) int raiseToReadingsInPairs (const float (*taps)[TruePeakDetector::meterTapsFor (2)], const float* sample, int first, int count, QuadLanes& peaks) noexcept
{
    auto pairPeaks = QuadLanesPair::zero();
    const int done = raiseToReadings<factor> (taps, sample, first, count, pairPeaks);
    peaks = larger (peaks, larger (pairPeaks.low(), pairPeaks.high()));
    return done;
}
#endif

#if VORN_STEREO_LANES_QUAD
// Four frames to a register, compiled for AVX-512 with everything it calls inlined; only where the
// processor has it.
template <int factor>
__attribute__ ((target ("avx512f"), flatten)) int raiseToReadingsInQuads (const float (*taps)[TruePeakDetector::meterTapsFor (2)], const float* sample, int count, QuadLanes& peaks) noexcept
{
    auto quadPeaks = QuadLanesQuad::zero();
    const int done = raiseToReadings<factor> (taps, sample, 0, count, quadPeaks);
    const auto pairPeaks = larger (quadPeaks.low(), quadPeaks.high());
    peaks = larger (peaks, larger (pairPeaks.low(), pairPeaks.high()));
    return done;
}
#endif
} // namespace

int FourChannelMeter::widestFramesPerRegister() noexcept
{
    // The checks include the operating system's support for saving the wide registers.
    static const int widest = [] {
#if VORN_STEREO_LANES_QUAD
        if (__builtin_cpu_supports ("avx512f"))
            return 4;
#endif
#if VORN_STEREO_LANES_PAIR
        if (__builtin_cpu_supports ("avx"))
            return 2;
#endif
        return 1;
    }();
    return widest;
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

void FourChannelMeter::limitFramesPerRegister (int most) noexcept
{
    framesPerRegister = std::min (most, widestFramesPerRegister());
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
#if VORN_STEREO_LANES_QUAD
    if (framesPerRegister >= 4)
        done = raiseToReadingsInQuads<factor> (taps, sample, count, peaks);
#endif
#if VORN_STEREO_LANES_PAIR
    if (framesPerRegister >= 2)
        done = raiseToReadingsInPairs<factor> (taps, sample, done, count, peaks);
#endif
    raiseToReadings<factor> (taps, sample, done, count, peaks);
}
} // namespace vorn
