#include "dsp/TruePeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace vorn
{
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
// have left the stage window and its delay, and the half-band window too.
constexpr int quietRunBeforeIdle = 32 + TruePeakDetector::halfBandTaps;

constexpr int runLimit = 1 << 30;

// Visits count slots of a ring from start on as at most two contiguous pieces:
// piece (ring index, offset from start, length).
template <typename Piece>
void forEachPiece (int start, int count, int capacity, Piece&& piece)
{
    const int first = std::min (count, capacity - start);
    piece (start, 0, first);
    if (first < count)
        piece (0, first, count - first);
}
} // namespace

void TruePeakLimiter::prepare (double sampleRate)
{
    lookahead = 2 * std::max (minimumHalfLookahead, static_cast<int> (std::lround (halfLookaheadSeconds * sampleRate)));
    // Three windows with no reduction: the smoother has certainly settled at unity.
    cleanRunBeforeIdle = 3 * lookahead + 2;

    for (auto& detector : detectors)
        detector.design (sampleRate);

    // The glide's history must reach back past every sample still in the delay line, and past what
    // the meters' detectors behind the limiter are still reporting.
    ceiling.prepare (maxCurveDelay + 2 * detectorDelay + lookahead);
    setCurveDelay (0);

    const double releaseCoefficient = 1.0 - std::exp (-1.0 / (releaseSeconds * sampleRate));
    smoother.prepare (lookahead, releaseCoefficient);

    for (auto& line : delay)
        line.assign (static_cast<size_t> (getDelay() + gainChunk), 0.0);

    reset();
}

void TruePeakLimiter::reset() noexcept
{
    for (auto& line : delay)
        std::fill (line.begin(), line.end(), 0.0);
    writePos = 0;

    for (auto& detector : detectors)
        detector.clearState();

    ceiling.reset();
    ceilingGain = 0.0; // none applied yet: the first sample takes the ceiling it is given
    smoother.reset();
    quietSamples = 0;
    cleanSamples = 0;
    historyStale = false;
    smootherAtUnity = true;
}

void TruePeakLimiter::configure (double ceilingDb) noexcept
{
    configure (CeilingGlide { ceilingDb, ceilingDb, 0 });
}

void TruePeakLimiter::configure (const CeilingGlide& glide) noexcept
{
    ceiling.follow (glide);
}

void TruePeakLimiter::setCurveDelay (int samples) noexcept
{
    // A request is made for the point the detectors report, which is their delay older still.
    ceiling.setDelay (std::clamp (samples, 0, maxCurveDelay) + detectorDelay);
}

void TruePeakLimiter::applyCeiling (double gain) noexcept
{
    ceilingGain = gain;
    quietLevel = quietShare * ceilingGain;
}

// Before measuring: a rebuild counts the quiet points against the gate too.
void TruePeakLimiter::gateDetectors (double ceilingLevel) noexcept
{
    for (auto& detector : detectors)
        detector.gate = static_cast<float> (detectorGateShare * ceilingLevel);
}

void TruePeakLimiter::process (double& left, double& right, bool delta) noexcept
{
    process (&left, &right, 1, delta);
}

void TruePeakLimiter::process (double* left, double* right, int numSamples, bool delta) noexcept
{
    for (int start = 0; start < numSamples; start += gainChunk)
    {
        const int length = std::min (gainChunk, numSamples - start);
        const double* const channels[] = { left + start, right + start };
        for (size_t ch = 0; ch < detectors.size(); ++ch)
        {
            float samples[gainChunk];
            for (int i = 0; i < length; ++i)
                samples[i] = static_cast<float> (channels[ch][i]);
            detectors[ch].append (samples, length);
        }

        double gains[gainChunk];
        // While the smoother has not yet run clean long enough for the limiter to idle, no sample
        // in the chunk can idle, and the whole chunk can be measured before any of it is smoothed.
        if (! delta && cleanSamples + length <= cleanRunBeforeIdle)
            activeChunkGains (left + start, right + start, gains, length);
        else
            for (int i = 0; i < length; ++i)
                gains[i] = nextGain (left[start + i], right[start + i], delta);
        delayAndApply (left + start, right + start, gains, length);
    }
}

double TruePeakLimiter::nextGain (double left, double right, bool delta) noexcept
{
    followCeilingAndLevel (left, right);

    const bool settled = quietSamples > quietRunBeforeIdle && cleanSamples >= cleanRunBeforeIdle;
    if (delta || settled)
    {
        idle();
        return 1.0;
    }

    gateDetectors (ceilingGain);
    rebuildIfStale();
    return smoothedGain (wantedGain (detectors[0].measureNext(), detectors[1].measureNext(), ceilingGain));
}

// The same gains as nextGain() for a chunk in which every sample is limited. The detectors go
// through all of it first, in runs that keep one ceiling and so one gate: the smoother's branches
// then wait on a load, not on the detectors' long chains of arithmetic, which a misprediction
// would otherwise expose sample after sample.
void TruePeakLimiter::activeChunkGains (const double* left, const double* right, double* gains, int numSamples) noexcept
{
    double ceilings[gainChunk];
    for (int i = 0; i < numSamples; ++i)
    {
        followCeilingAndLevel (left[i], right[i]);
        ceilings[i] = ceilingGain;
    }

    float peaks[2][gainChunk];
    for (int start = 0, end = 0; start < numSamples; start = end)
    {
        end = start + 1;
        while (end < numSamples && ceilings[end] == ceilings[start])
            ++end;

        gateDetectors (ceilings[start]);
        rebuildIfStale();
        for (size_t ch = 0; ch < detectors.size(); ++ch)
            detectors[ch].measureRun (peaks[ch] + start, end - start);
    }

    double wanted[gainChunk];
    for (int i = 0; i < numSamples; ++i)
        wanted[i] = wantedGain (peaks[0][i], peaks[1][i], ceilings[i]);

    // No sample here has run clean long enough to set the smoother to unity: every one goes
    // through it.
    smootherAtUnity = false;
    smoother.process (wanted, gains, numSamples);

    // The clean run goes on from the last sample that was limited, without a branch per sample.
    int lastLimited = -1;
    for (int i = 0; i < numSamples; ++i)
    {
        const bool clean = std::min (wanted[i], gains[i]) >= 1.0;
        lastLimited = clean ? lastLimited : i;
    }
    cleanSamples = lastLimited < 0 ? std::min (cleanSamples + numSamples, runLimit) : numSamples - 1 - lastLimited;
}

void TruePeakLimiter::followCeilingAndLevel (double left, double right) noexcept
{
    if (const double gain = ceiling.next(); gain != ceilingGain)
        applyCeiling (gain);

    // Without a branch on the level, which loud material crossing the quiet level would mispredict.
    const double level = std::max (std::abs (left), std::abs (right));
    const bool quiet = ! (level > quietLevel);
    quietSamples = static_cast<int> (quiet) * std::min (quietSamples + 1, runLimit);
}

void TruePeakLimiter::rebuildIfStale() noexcept
{
    if (historyStale)
    {
        for (auto& detector : detectors)
            detector.rebuildStage();
        historyStale = false;
    }
}

// The gain that would bring the louder channel's true peak down to the ceiling, or 1; a peak that
// is not over the ceiling (a NaN included) asks for nothing. One division: a correctly rounded
// quotient never grows with its divisor, so the louder peak's is the smaller of the two.
double TruePeakLimiter::wantedGain (double peakLeft, double peakRight, double ceilingLevel) noexcept
{
    const double overLeft = peakLeft > ceilingLevel ? peakLeft : 0.0;
    const double overRight = peakRight > ceilingLevel ? peakRight : 0.0;
    const double louder = std::max (overLeft, overRight);
    return louder > 0.0 ? ceilingLevel / louder : 1.0;
}

double TruePeakLimiter::smoothedGain (double wanted) noexcept
{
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

    cleanSamples = wanted >= 1.0 && gain >= 1.0 ? std::min (cleanSamples + 1, runLimit) : 0;
    return gain;
}

void TruePeakLimiter::idle() noexcept
{
    setSmootherToUnity();
    historyStale = true;
    for (auto& detector : detectors)
        detector.skipNext();
}

void TruePeakLimiter::setSmootherToUnity() noexcept
{
    if (! smootherAtUnity)
    {
        smoother.reset();
        smootherAtUnity = true;
    }
}

void TruePeakLimiter::delayAndApply (double* left, double* right, const double* gains, int numSamples) noexcept
{
    const auto capacity = static_cast<int> (delay[0].size());
    int readPos = writePos - getDelay();
    if (readPos < 0)
        readPos += capacity;

    double* const channels[] = { left, right };
    for (size_t ch = 0; ch < delay.size(); ++ch)
    {
        double* ring = delay[ch].data();
        double* samples = channels[ch];
        // All of the block goes in first: when the block is longer than the delay, its own
        // first samples come out at its end.
        forEachPiece (writePos, numSamples, capacity, [&] (int at, int offset, int length) { std::copy (samples + offset, samples + offset + length, ring + at); });
        forEachPiece (readPos, numSamples, capacity, [&] (int at, int offset, int length) {
            for (int i = 0; i < length; ++i)
                samples[offset + i] = ring[at + i] * gains[offset + i];
        });
    }

    writePos += numSamples;
    if (writePos >= capacity)
        writePos -= capacity;
}
} // namespace vorn
