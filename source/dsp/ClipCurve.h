#pragma once

#include "dsp/ClipMode.h"
#include "dsp/ClipShape.h"
#include "dsp/SteadyCurve.h"

namespace vorn
{
// The clipper's curve as it runs on the audio: ceiling and softness glides, mode crossfades, the
// anti-aliased hard clip at low oversampling and the DELTA output. Plain C++ with no framework
// dependency.

// What the block loop hands the curve at the start of every block.
struct CurveSettings
{
    double ceilingDb = 0.0;
    double softness = 0.0; // 0 … 1
    ClipMode mode = ClipMode::hard;
    bool lowQuality = false; // x1 or x2: HARD needs its own anti-aliasing there
    bool delta = false;      // output what the curve removes instead of the clipped signal
};

// A ceiling on its way to a new level: where it stands, where it is heading, and in how many
// samples it gets there along a straight line in decibels (0 once it is there).
struct CeilingGlide
{
    double currentDb = 0.0;
    double targetDb = 0.0;
    int remainingSamples = 0;
};

// Applies the current curve in place, with ceiling and softness ramps, mode crossfades,
// the anti-aliased hard clip at low oversampling, and the DELTA output.
class ClipCurve
{
public:
    static constexpr int maxChannels = 2;

    // Sets rampLength and crossfadeLength for the rate the curve runs at.
    void setRate (double oversampledRate) noexcept;

    // Once per block, before process.
    void configure (const CurveSettings& settings) noexcept;

    // In place on the first min(numChannels, 2) channels.
    void process (double* const* channels, int numChannels, int numSamples) noexcept;

    // Stands for process on numSamples of exact silence, which every curve leaves silent: only
    // the glides and the remembered input move on.
    void skipSilence (int numSamples) noexcept;

    void reset() noexcept;

    // Where the ceiling's glide stands between two blocks, in the curve's own samples.
    CeilingGlide ceilingGlide() const noexcept { return { ceilingDb, ceilingTargetDb, rampCountdown }; }

private:
    // Lets tests shorten the glides and read the length setRate chose.
    friend struct ClipCurveProbe;

    bool passesUntouched (double* const* channels, int numChannels, int numSamples) const noexcept;
    void processSteady (double* samples, int numSamples) const noexcept;
    void processSteadyAntiAliased (double* samples, int numSamples, double& last) const noexcept;
    void advanceRamp() noexcept;
    void rebuildShapes() noexcept;
    void updateGainAndLimits() noexcept;
    double curveSample (const ClipShape& shape, double untouchedLimit, double x, double normalised, double lastNormalised) const noexcept;

    ClipShape current = makeClipShape (ClipMode::hard, 0.0);
    ClipShape previous = current;
    ClipMode targetMode = ClipMode::hard;
    ClipMode previousMode = ClipMode::hard;
    bool lowQuality = false;
    bool delta = false;
    bool initialised = false;
    double ceilingDb = 0.0, ceilingTargetDb = 0.0, ceilingStep = 0.0;
    double softness = 0.0, softnessTarget = 0.0, softnessStep = 0.0;
    double ceilingGain = 1.0, inverseCeilingGain = 1.0;
    // Absolute levels below which current and previous shapes pass the input through as is;
    // comparing the raw sample keeps untouched audio bit-exact.
    double currentUntouchedLimit = 1.0, previousUntouchedLimit = 1.0;
    int rampLength = 1;      // samples over which ceiling and softness glide to a new value
    int crossfadeLength = 1; // samples over which a mode change blends the old curve out
    int rampCountdown = 0;
    int crossfadeCountdown = 0;
    double lastInput[maxChannels] = {};
    SteadyCurveFunction steadyLoops = steadyCurve(); // chosen for this processor
};
} // namespace vorn
