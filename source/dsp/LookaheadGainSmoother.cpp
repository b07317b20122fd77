#include "dsp/LookaheadGainSmoother.h"

#include <algorithm>
#include <limits>

namespace vorn
{
namespace
{
// The release only approaches 1, and rounding can leave it stuck a few ulps short for good; a
// gain this close counts as unity so that the limiter can pass audio bit-exact again.
constexpr double unitySnap = 1.0e-9;

// The minimum of no requests at all.
constexpr double noRequest = std::numeric_limits<double>::infinity();
} // namespace

void LookaheadGainSmoother::prepare (int newWindow, double newReleaseCoefficient)
{
    window = newWindow;
    averageLength = window / 2;
    releaseCoefficient = newReleaseCoefficient;

    blockRequests.assign (static_cast<size_t> (window + 1), 1.0);
    previousBlockTails.assign (static_cast<size_t> (window + 2), noRequest);
    firstAverageRing.assign (static_cast<size_t> (averageLength), 1.0);
    secondAverageRing.assign (static_cast<size_t> (averageLength), 1.0);
    reset();
}

void LookaheadGainSmoother::reset() noexcept
{
    std::fill (previousBlockTails.begin(), previousBlockTails.end(), noRequest);
    blockPos = 0;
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
// The requests go in blocks of window + 1: the window then spans the tail of the block before and
// the start of this one, and the minimum of each is kept up to date without a branch on the
// requests themselves, which loud material would mispredict.
void LookaheadGainSmoother::hold (const double* requestedGains, double* heldGains, int count) noexcept
{
    const int blockLength = window + 1;
    double* const requests = blockRequests.data();
    double* const tails = previousBlockTails.data();
    int pos = blockPos;
    double startMinimum = blockStartMinimum;
    double release = held;

    for (int i = 0; i < count; ++i)
    {
        const double requestedGain = requestedGains[i];
        requests[pos] = requestedGain;
        startMinimum = pos == 0 || requestedGain < startMinimum ? requestedGain : startMinimum;
        const double tailMinimum = tails[pos + 1];
        const double windowMinimum = tailMinimum < startMinimum ? tailMinimum : startMinimum;
        release = windowMinimum < release ? windowMinimum : release + (windowMinimum - release) * releaseCoefficient;
        heldGains[i] = release;

        if (++pos == blockLength)
        {
            for (int j = blockLength - 1; j >= 0; --j)
                tails[j] = requests[j] < tails[j + 1] ? requests[j] : tails[j + 1];
            pos = 0;
        }
    }

    blockPos = pos;
    blockStartMinimum = startMinimum;
    held = release;
}
} // namespace vorn
