#pragma once

#include "dsp/DelayedCeiling.h"
#include "dsp/LookaheadGainSmoother.h"
#include "dsp/TruePeakDetector.h"

#include <array>
#include <vector>

namespace vorn
{
// The fixed safety limiter after the clipper: measures the true peak of both channels and pulls
// one linked gain down just enough, ahead of time, that the delayed output's true peak stays at
// the ceiling; 50 ms release. Everything comes out delayed by getDelay() samples, limited or
// not. While the signal stays well below the ceiling only the delay runs.
class TruePeakLimiter
{
public:
    // Sizes every buffer for this rate (nothing allocates afterwards), then resets.
    void prepare (double sampleRate);
    void reset() noexcept;

    // Takes the ceiling in dBFS; cheap enough to call every block. Right after a reset the
    // ceiling holds at once; a later change reaches the samples the detectors judge next.
    void configure (double ceilingDb) noexcept;

    // Takes the curve's ceiling glide at the start of a block, so that the ceiling moves with the
    // curve's as the curve's output arrives here: lowering it then never pulls the output below
    // what the curve lets through.
    void configure (const CeilingGlide& glide) noexcept;

    // How many samples the curve's output takes to reach the limiter (its engine's down-sampling
    // delay); clamped to maxCurveDelay. Set it before reset().
    void setCurveDelay (int samples) noexcept;

    // Far beyond any oversampler's down-sampling path, which takes about 50 samples at most.
    static constexpr int maxCurveDelay = 256;

    // At least the ceiling that any sample now in the limiter, or having left it within the
    // detectors' delay, was limited to: what its output may reach during a glide.
    double getHighestCeilingGain() const noexcept { return ceiling.highest(); }

    // One sample pair in, the delayed and limited pair out. Under delta the delayed input comes
    // out untouched whatever its level.
    void process (double& left, double& right, bool delta) noexcept;

    // The same for a block, in place: exactly what process() gives sample by sample.
    void process (double* left, double* right, int numSamples, bool delta) noexcept;

    // L: how far the gain looks ahead, which is also the length of its smoothing window.
    int getLookahead() const noexcept { return lookahead; }

    // L + K - 1 samples: the look-ahead plus the detectors' own delay, less the sample that the
    // gain and the delayed audio share.
    int getDelay() const noexcept { return lookahead + detectorDelay - 1; }

private:
    // The gains are worked out this many samples at a time, then the audio goes through the delay.
    static constexpr int gainChunk = 64;
    static_assert (gainChunk <= TruePeakDetector::maxPending, "a chunk waits whole in the detectors");
    static_assert (gainChunk <= LookaheadGainSmoother::maxBlock, "a chunk is smoothed in one go");

    double nextGain (double left, double right, bool delta) noexcept;
    void activeChunkGains (const double* left, const double* right, double* gains, int numSamples) noexcept;
    void followCeilingAndLevel (double left, double right) noexcept;
    void applyCeiling (double gain) noexcept;
    void gateDetectors (double ceilingLevel) noexcept;
    void rebuildIfStale() noexcept;
    static double wantedGain (double peakLeft, double peakRight, double ceilingLevel) noexcept;
    double smoothedGain (double wanted) noexcept;
    void idle() noexcept;
    void setSmootherToUnity() noexcept;
    void delayAndApply (double* left, double* right, const double* gains, int numSamples) noexcept;

    // K: the detectors report each sample this much later.
    static constexpr int detectorDelay = TruePeakDetector::delay;

    double ceilingGain = 1.0;
    double quietLevel = 0.0;
    int lookahead = 0;
    int cleanRunBeforeIdle = 0;
    int writePos = 0;
    int quietSamples = 0;
    int cleanSamples = 0;
    bool historyStale = false;
    bool smootherAtUnity = true;
    DelayedCeiling ceiling;
    std::array<TruePeakDetector, 2> detectors;
    LookaheadGainSmoother smoother;
    // Rings long enough to take a whole chunk ahead of the oldest sample still to come out.
    std::array<std::vector<double>, 2> delay;
};
} // namespace vorn
