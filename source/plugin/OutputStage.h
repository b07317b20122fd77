#pragma once

#include "dsp/TruePeakLimiter.h"
#include "plugin/BlockChannels.h"
#include "plugin/DryPath.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace vorn
{
// Everything after the curve: the true-peak limiter, the output gain, the bypass crossfade to the
// dry input and the fade that hides an engine or DELTA switch (down to silence, held while the new
// chain fills, back up).
class OutputStage
{
public:
    void prepare (double sampleRate);

    int limiterLookahead() const noexcept { return limiter.getLookahead(); }
    int limiterDelay() const noexcept { return limiter.getDelay(); }

    // The limiter emptied, at this ceiling, behind a curve this many samples late.
    void restartLimiter (int curveDelay, double ceilingDb) noexcept;

    // The gain at once and no switch fade under way.
    void reset (float gainDb) noexcept;

    // Once per block, before the samples: where the curve's ceiling glides, and the gain wanted.
    void beginBlock (const CeilingGlide& glide, float gainDb) noexcept;

    // The highest ceiling the block's output may have been limited to.
    double highestCeilingGain() const noexcept { return juce::jmax (ceilingGainBefore, limiter.getHighestCeilingGain()); }

    // Whether this block needs the switch fade's gains.
    bool isFading (bool switchPending) const noexcept { return silenceAfterSwitch > 0 || switchPending || switchFade < 1.0; }

    // Runs the switch fade over n samples, its gains into fadeGains; returns the sample after which
    // the switch is due, or -1.
    int planSwitchFade (int n, bool switchPending, double* fadeGains) noexcept;

    // After a switch: the fade stays silent this many samples, while the new chain fills.
    void holdSilence (int samples) noexcept { silenceAfterSwitch = samples; }

    // Samples begin … end - 1 through the limiter.
    void limit (const BlockChannels& channels, int begin, int end, bool delta) noexcept;

    // Output gain (none under DELTA), bypass crossfade and switch fade for samples begin … end - 1.
    // fadeGains: null when no switch fade runs in this block.
    void finish (const BlockChannels& channels, int begin, int end, DryPath& dryPath, bool bypassOn,
                 const double* fadeGains, bool delta) noexcept;

private:
    TruePeakLimiter limiter;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> outputGain { 0.0 };
    double ceilingGainBefore = 1.0;
    double sampleRate = 48000.0;
    double switchFade = 1.0;
    int silenceAfterSwitch = 0; // samples to keep muted after a switch while the new chain fills
};
} // namespace vorn
