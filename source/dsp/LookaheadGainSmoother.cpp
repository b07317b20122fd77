#include "dsp/LookaheadGainSmoother.h"

#include <algorithm>

namespace vorn
{
namespace
{
// The release only approaches 1, and rounding can leave it stuck a few ulps short for good; a
// gain this close counts as unity so that the limiter can pass audio bit-exact again.
constexpr double unitySnap = 1.0e-9;

// index % capacity for index < 2 * capacity, without the integer division.
int wrapped (int index, int capacity) noexcept
{
    return index >= capacity ? index - capacity : index;
}
} // namespace

void LookaheadGainSmoother::prepare (int newWindow, double newReleaseCoefficient)
{
    window = newWindow;
    averageLength = window / 2;
    releaseCoefficient = newReleaseCoefficient;

    queueGains.assign (static_cast<size_t> (window + 1), 1.0);
    queueIndices.assign (static_cast<size_t> (window + 1), 0);
    firstAverageRing.assign (static_cast<size_t> (averageLength), 1.0);
    secondAverageRing.assign (static_cast<size_t> (averageLength), 1.0);
    reset();
}

void LookaheadGainSmoother::reset() noexcept
{
    queueFront = 0;
    queueSize = 0;
    sampleIndex = 0;
    held = 1.0;

    std::fill (firstAverageRing.begin(), firstAverageRing.end(), 1.0);
    std::fill (secondAverageRing.begin(), secondAverageRing.end(), 1.0);
    firstSum = averageLength;
    secondSum = averageLength;
    averagePos = 0;
}

double LookaheadGainSmoother::next (double requestedGain) noexcept
{
    double gain = 1.0;
    process (&requestedGain, &gain, 1);
    return gain;
}

// The running sums chain every sample to the one before, but their divisions do not: in separate
// passes over the block the divisions overlap one another instead of each waiting on its sum.
void LookaheadGainSmoother::process (const double* requestedGains, double* gains, int count) noexcept
{
    double sums[maxBlock];
    double firstAverages[maxBlock];

    int pos = averagePos;
    for (int i = 0; i < count; ++i)
    {
        const double heldGain = hold (requestedGains[i]);
        firstSum += heldGain - firstAverageRing[static_cast<size_t> (pos)];
        firstAverageRing[static_cast<size_t> (pos)] = heldGain;
        sums[i] = firstSum;
        pos = nextAveragePos (pos);
    }
    for (int i = 0; i < count; ++i)
        firstAverages[i] = sums[i] / averageLength;

    pos = averagePos;
    for (int i = 0; i < count; ++i)
    {
        secondSum += firstAverages[i] - secondAverageRing[static_cast<size_t> (pos)];
        secondAverageRing[static_cast<size_t> (pos)] = firstAverages[i];
        sums[i] = secondSum;
        pos = nextAveragePos (pos);
    }
    averagePos = pos;

    for (int i = 0; i < count; ++i)
    {
        const double secondAverage = sums[i] / averageLength;
        gains[i] = secondAverage > 1.0 - unitySnap ? 1.0 : secondAverage;
    }
}

// The lowest request of the last window + 1, released exponentially once the requests rise.
double LookaheadGainSmoother::hold (double requestedGain) noexcept
{
    const int capacity = window + 1;

    // The oldest request leaves once it is window + 1 samples old; at most one per sample.
    if (queueSize > 0 && queueIndices[static_cast<size_t> (queueFront)] < sampleIndex - window)
    {
        queueFront = wrapped (queueFront + 1, capacity);
        --queueSize;
    }

    // Requests no lower than the new one can never be the minimum again.
    while (queueSize > 0 && queueGains[static_cast<size_t> (wrapped (queueFront + queueSize - 1, capacity))] >= requestedGain)
        --queueSize;

    const auto back = static_cast<size_t> (wrapped (queueFront + queueSize, capacity));
    queueGains[back] = requestedGain;
    queueIndices[back] = sampleIndex;
    ++queueSize;
    ++sampleIndex;

    const double windowMinimum = queueGains[static_cast<size_t> (queueFront)];
    held = windowMinimum < held ? windowMinimum : held + (windowMinimum - held) * releaseCoefficient;
    return held;
}
} // namespace vorn
