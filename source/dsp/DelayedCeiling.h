#pragma once

#include "dsp/ClipCurve.h"

#include <vector>

namespace vorn
{
// The limiter's ceiling, sample by sample: it follows the curve's ceiling glide, and lags it by
// a set delay, so that every sample is judged against the ceiling the curve clipped it to. While
// nothing moves it costs one comparison per sample.
class DelayedCeiling
{
public:
    // Sizes the delay line for delays up to maxDelay (nothing allocates afterwards), then resets.
    void prepare (int maxDelay);

    // Forgets the glide: the next follow() takes its level at once, with no history behind it.
    void reset() noexcept;

    // Clamped to the prepared maximum.
    void setDelay (int samples) noexcept;

    // Once per block, before next(): where the curve's glide stands, in samples at this rate.
    void follow (const CeilingGlide& glide) noexcept;

    // The ceiling gain for the next sample.
    double next() noexcept { return settling == 0 ? steadyGain : nextWhileMoving(); }

    // The highest ceiling gain given out or still in the delay line over the last maxDelay samples.
    double highest() const noexcept;

private:
    double nextWhileMoving() noexcept;

    std::vector<double> line; // the undelayed ceiling gains, only written while something moves
    int writePos = 0;
    int delay = 0;
    bool following = false;
    double undelayedDb = 0.0;
    double targetDb = 0.0;
    double stepDb = 0.0;
    int remaining = 0;
    // Samples until the whole line holds steadyGain again.
    int settling = 0;
    double steadyGain = 1.0;
};
} // namespace vorn
