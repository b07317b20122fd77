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
// Each pass keeps its running state in locals: a store into a ring might otherwise be the member
// it is adding to, for all the compiler knows, and every sample would wait on memory.
void LookaheadGainSmoother::process (const double* requestedGains, double* gains, int count) noexcept
{
    double heldGains[maxBlock];
    hold (requestedGains, heldGains, count);

    double firstAverages[maxBlock];
    runningSums (heldGains, firstAverageRing.data(), firstSum, firstAverages, count);
    for (int i = 0; i < count; ++i)
        firstAverages[i] /= averageLength;

    double sums[maxBlock];
    runningSums (firstAverages, secondAverageRing.data(), secondSum, sums, count);
    averagePos = (averagePos + count) % averageLength;

    for (int i = 0; i < count; ++i)
    {
        const double secondAverage = sums[i] / averageLength;
        gains[i] = secondAverage > 1.0 - unitySnap ? 1.0 : secondAverage;
    }
}

// The sum of the last averageLength values, after each of count new ones, taking them through the
// ring from averagePos on.
void LookaheadGainSmoother::runningSums (const double* values, double* ring, double& sum, double* sums, int count) const noexcept
{
    double running = sum;
    for (int i = 0, pos = averagePos; i < count; ++i, pos = nextAveragePos (pos))
    {
        running += values[i] - ring[pos];
        ring[pos] = values[i];
        sums[i] = running;
    }
    sum = running;
}

// The lowest request of the last window + 1, released exponentially once the requests rise.
void LookaheadGainSmoother::hold (const double* requestedGains, double* heldGains, int count) noexcept
{
    const int capacity = window + 1;
    double* const gainsQueued = queueGains.data();
    std::int64_t* const indicesQueued = queueIndices.data();
    int front = queueFront;
    int size = queueSize;
    std::int64_t index = sampleIndex;
    double release = held;

    for (int i = 0; i < count; ++i, ++index)
    {
        const double requestedGain = requestedGains[i];

        // The oldest request leaves once it is window + 1 samples old; at most one per sample.
        if (size > 0 && indicesQueued[front] < index - window)
        {
            front = wrapped (front + 1, capacity);
            --size;
        }

        // Requests no lower than the new one can never be the minimum again.
        while (size > 0 && gainsQueued[wrapped (front + size - 1, capacity)] >= requestedGain)
            --size;

        const int back = wrapped (front + size, capacity);
        gainsQueued[back] = requestedGain;
        indicesQueued[back] = index;
        ++size;

        const double windowMinimum = gainsQueued[front];
        release = windowMinimum < release ? windowMinimum : release + (windowMinimum - release) * releaseCoefficient;
        heldGains[i] = release;
    }

    queueFront = front;
    queueSize = size;
    sampleIndex = index;
    held = release;
}
} // namespace vorn
