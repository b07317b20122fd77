#include "dsp/TruePeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace
{
// The look-ahead is twice this, so that it splits into the smoother's two equal averages.
constexpr double halfLookaheadSeconds = 0.00075;
constexpr int minimumHalfLookahead = 4;

constexpr double releaseSeconds = 0.050;

// Detector points below this share of the ceiling cannot plausibly interpolate above it.
constexpr double detectorGateShare = 0.75;

// About -8 dB re ceiling: a signal below it has room for its inter-sample peaks.
constexpr double quietShare = 0.398;

// Quiet samples needed before the detectors may be skipped: enough for the last loud sample to
// have left the stage window and its delay, and the half-band window too where there is one.
constexpr int stageQuietRun = 32;
constexpr int halfBandQuietRun = 64;

constexpr int runLimit = 1 << 30;
} // namespace

void TruePeakLimiter::prepare (double sampleRate)
{
    lookahead = 2 * std::max (minimumHalfLookahead, static_cast<int> (std::lround (halfLookaheadSeconds * sampleRate)));
    detectorDelay = TruePeakDetector::delayForRate (sampleRate);
    quietRunBeforeIdle = stageQuietRun + (TruePeakDetector::usesHalfBand (sampleRate) ? halfBandQuietRun : 0);
    // Three windows with no reduction: the smoother has certainly settled at unity.
    cleanRunBeforeIdle = 3 * lookahead + 2;

    for (auto& detector : detectors)
        detector.design (sampleRate);

    const double releaseCoefficient = 1.0 - std::exp (-1.0 / (releaseSeconds * sampleRate));
    smoother.prepare (lookahead, releaseCoefficient);

    for (auto& line : delay)
        line.assign (static_cast<size_t> (lookahead + detectorDelay), 0.0);

    reset();
}

void TruePeakLimiter::reset() noexcept
{
    for (auto& line : delay)
        std::fill (line.begin(), line.end(), 0.0);
    writePos = 0;

    for (auto& detector : detectors)
        detector.clearState();

    smoother.reset();
    quietSamples = 0;
    cleanSamples = 0;
    historyStale = false;
    smootherAtUnity = true;
}

void TruePeakLimiter::configure (double ceilingDb) noexcept
{
    ceilingGain = std::pow (10.0, ceilingDb / 20.0);
    quietLevel = quietShare * ceilingGain;
    for (auto& detector : detectors)
        detector.gate = static_cast<float> (detectorGateShare * ceilingGain);
}

void TruePeakLimiter::process (double& left, double& right, bool delta) noexcept
{
    const double level = std::max (std::abs (left), std::abs (right));
    quietSamples = level > quietLevel ? 0 : std::min (quietSamples + 1, runLimit);

    const bool settled = quietSamples > quietRunBeforeIdle && cleanSamples >= cleanRunBeforeIdle;
    if (delta || settled)
        processIdle (left, right);
    else
        processActive (left, right);
}

void TruePeakLimiter::processActive (double& left, double& right) noexcept
{
    if (historyStale)
    {
        for (auto& detector : detectors)
            detector.rebuildStage();
        historyStale = false;
    }

    const double peakLeft = detectors[0].measure (static_cast<float> (left));
    const double peakRight = detectors[1].measure (static_cast<float> (right));
    const double wantedLeft = peakLeft > ceilingGain ? ceilingGain / peakLeft : 1.0;
    const double wantedRight = peakRight > ceilingGain ? ceilingGain / peakRight : 1.0;
    const double wanted = std::min (wantedLeft, wantedRight);

    double gain = 1.0;
    if (wanted >= 1.0 && cleanSamples >= cleanRunBeforeIdle)
    {
        setSmootherToUnity();
    }
    else
    {
        smootherAtUnity = false;
        gain = smoother.next (wanted);
    }

    delayAndApply (left, right, gain);

    cleanSamples = wanted >= 1.0 && gain >= 1.0 ? std::min (cleanSamples + 1, runLimit) : 0;
}

void TruePeakLimiter::processIdle (double& left, double& right) noexcept
{
    setSmootherToUnity();
    historyStale = true;
    detectors[0].measureCheap (static_cast<float> (left));
    detectors[1].measureCheap (static_cast<float> (right));
    delayAndApply (left, right, 1.0);
}

void TruePeakLimiter::setSmootherToUnity() noexcept
{
    if (! smootherAtUnity)
    {
        smoother.reset();
        smootherAtUnity = true;
    }
}

void TruePeakLimiter::delayAndApply (double& left, double& right, double gain) noexcept
{
    const auto length = static_cast<int> (delay[0].size());
    delay[0][static_cast<size_t> (writePos)] = left;
    delay[1][static_cast<size_t> (writePos)] = right;
    writePos = writePos + 1 == length ? 0 : writePos + 1;

    // The slot after the newest is the oldest: written length - 1 samples ago.
    left = delay[0][static_cast<size_t> (writePos)] * gain;
    right = delay[1][static_cast<size_t> (writePos)] * gain;
}
