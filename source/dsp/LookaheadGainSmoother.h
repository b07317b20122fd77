#pragma once

#include <vector>

namespace vorn
{
// Turns per-sample gain requests into a smooth gain for a look-ahead limiter whose audio is
// delayed by `window` samples more than its requests. A request is held as the minimum of the
// last window + 1 requests, released exponentially, then passed through two running averages of
// window / 2 samples each: the gain ramps down over about `window` samples and is fully down
// from window - 2 to window samples after the request, when the sample that asked for it leaves
// the delay line.
class LookaheadGainSmoother
{
public:
    // window: even, at least 2. releaseCoefficient: the share of the way back to the requested
    // gain covered per sample once the requests rise again.
    void prepare (int window, double releaseCoefficient);
    void reset() noexcept;

    // Takes this sample's request (at most 1) and returns the gain to apply to the sample leaving
    // the delay line now.
    double next (double requestedGain) noexcept;

    // The most requests process() takes at a time.
    static constexpr int maxBlock = 64;

    // next() for each of count requests (at most maxBlock), with exactly the gains it gives.
    void process (const double* requestedGains, double* gains, int count) noexcept;

private:
    void hold (const double* requestedGains, double* heldGains, int count) noexcept;
    void runningSums (const double* values, double* ring, double& sum, double* sums, int count) const noexcept;
    int nextAveragePos (int pos) const noexcept { return pos + 1 == averageLength ? 0 : pos + 1; }

    int window = 2;
    int averageLength = 1;
    double releaseCoefficient = 1.0;

    // This block's requests so far and their minimum; for the block before, the minimum of its
    // requests from each position to its end (none past the end).
    std::vector<double> blockRequests;
    std::vector<double> previousBlockTails;
    double blockStartMinimum = 1.0;
    int blockPos = 0;

    double held = 1.0;

    std::vector<double> firstAverageRing;
    std::vector<double> secondAverageRing;
    double firstSum = 0.0;
    double secondSum = 0.0;
    int averagePos = 0;
};
} // namespace vorn
