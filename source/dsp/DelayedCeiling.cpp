/*
 * Delays the curve's ceiling glide sample by sample through a ring of gains, so that the limiter
 * sees each sample's ceiling when its clipped output arrives. follow() resets the course once per
 * block, and next() walks it. While settling is 0 the whole ring holds steadyGain, so the ring is
 * neither written nor read.
 */
#include "dsp/DelayedCeiling.h"

#include "dsp/Decibels.h"

#include <algorithm>

namespace vorn
{
void DelayedCeiling::prepare (int maxDelay)
{
    // One slot more than the longest delay, so that a delay of maxDelay still reads a slot that
    // has not just been overwritten.
    line.assign (static_cast<size_t> (std::max (0, maxDelay) + 1), 1.0);
    reset();
}

void DelayedCeiling::reset() noexcept
{
    following = false;
    settling = 0;
    remaining = 0;
}

void DelayedCeiling::setDelay (int samples) noexcept
{
    delay = std::clamp (samples, 0, static_cast<int> (line.size()) - 1);
}

void DelayedCeiling::follow (const CeilingGlide& glide) noexcept
{
    // First call after reset: the ring is filled with the present level, so the delay has no false
    // history behind it.
    if (! following)
    {
        steadyGain = decibelsToGain (glide.currentDb);
        std::fill (line.begin(), line.end(), steadyGain);
        undelayedDb = targetDb = glide.currentDb;
        remaining = 0;
        following = true;
    }

    // The curve's countdown also runs while only the softness glides, its ceiling at rest.
    const bool atRest = glide.currentDb == glide.targetDb;
    // A moving ceiling whose countdown has already run out still gets one step, so it lands on its
    // target.
    const int glideRemaining = atRest ? 0 : std::max (1, glide.remainingSamples);
    // Still on the course taken: left alone, so that the glide does not depend on how the host
    // cuts its blocks.
    if (glide.targetDb == targetDb && glideRemaining == remaining)
        return;

    undelayedDb = glide.currentDb;
    targetDb = glide.targetDb;
    remaining = glideRemaining;
    stepDb = atRest ? 0.0 : (targetDb - undelayedDb) / remaining;
    steadyGain = decibelsToGain (targetDb);
    // The glide's own length plus one full pass of the ring, so that the last value reaches every
    // slot before the steady path takes over.
    settling = remaining + static_cast<int> (line.size());
}

double DelayedCeiling::nextWhileMoving() noexcept
{
    --settling;

    if (remaining > 0)
    {
        --remaining;
        // The last step lands on targetDb exactly rather than on a sum of steps. From -6 to 0 dB
        // over 3 samples the values are -4, -2, then 0.
        undelayedDb = remaining == 0 ? targetDb : undelayedDb + stepDb;
    }

    const auto size = static_cast<int> (line.size());
    line[static_cast<size_t> (writePos)] = decibelsToGain (undelayedDb);
    int readPos = writePos - delay;
    if (readPos < 0)
        readPos += size;
    writePos = writePos + 1 == size ? 0 : writePos + 1;
    return line[static_cast<size_t> (readPos)];
}

double DelayedCeiling::highest() const noexcept
{
    // While moving, the maximum over the whole ring covers every gain still waiting to be read.
    return settling == 0 ? steadyGain : *std::max_element (line.begin(), line.end());
}
} // namespace vorn
