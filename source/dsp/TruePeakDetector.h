#pragma once

#include <array>
#include <cstdint>

namespace vorn
{
// Estimates the true (inter-sample) peak of one channel as it streams. A 104-tap half-sample
// interpolator doubles the rate first (Kaiser-windowed: within 0.1 dB up to 0.97 of the Nyquist
// frequency, where clipped harmonics fold back to, at any rate); 16-tap fractional interpolators
// then fill in the points between, so each input sample is judged on 8 points plus the vertex of
// a parabola through every local maximum among consecutive points. It also takes the points that
// standard loudness meters read, which depend on the rate: below 96 kHz theirs is a short 4x
// interpolator (a 49-tap Hann-windowed sinc, 12 taps a phase) that reads the upper middle of the
// band up to 0.08 dB high and clipped transients higher still; from 96 kHz the same sinc at 2x
// (24 taps for the half-sample point); from 192 kHz the samples alone. A ceiling they are to
// confirm must hold for their points too. Single precision; the input history is kept twice in a
// row so that a filter window never wraps, and a run of samples goes through the fractional
// interpolators four points to the lanes, each point summed as if it were alone.
class TruePeakDetector
{
public:
    // The input samples the half-sample interpolator reads for one point.
    static constexpr int halfBandTaps = 104;
    // The points of the doubled rate that the fractional interpolators read for one point.
    static constexpr int stageTaps = 16;
    // How many samples late measure() reports the input, at every rate: the half-band point lags
    // its input by half the interpolator, and the stage centre lags its newest point by half a
    // window, which the half-band fills at two points per input sample.
    static constexpr int delay = halfBandTaps / 2 + stageTaps / 4;

    // How many points per sample standard meters read at this rate: 4, 2 or 1 (the samples alone).
    static int meterFactorForRate (double sampleRate) noexcept;

    // The meters' interpolator: one 49-tap filter at 4 or 2 times the rate, so 12 or 24 input
    // samples a phase.
    static constexpr int meterFilterTaps = 49;
    static constexpr int meterTapsFor (int factor) { return (meterFilterTaps - 1) / factor; }
    // The tap of the meters' interpolator at factor points per sample for the point k / factor
    // after their sample (0 < k < factor), at window point i, oldest first: their sample is the
    // window's point meterTapsFor (factor) / 2 - 1.
    static float meterTap (int factor, int k, int i) noexcept;

    // Computes the coefficients for this rate and clears the state.
    void design (double sampleRate) noexcept;

    // Forgets the signal; keeps the coefficients and the gate.
    void clearState() noexcept;

    // The most samples that may wait in the input history to be measured or skipped.
    static constexpr int maxPending = 64;

    // Stores samples ahead of measuring them, at most maxPending waiting at a time. Reading back
    // a whole run stored beforehand spares the processor the stall of loading a vector over a
    // sample it has only just stored.
    void append (const float* samples, int count) noexcept;

    // Takes the oldest waiting sample as measure() would take it.
    float measureNext() noexcept;

    // Takes the count oldest waiting samples (at most all that wait) as measureNext() would take
    // them one by one, into peaks; the gate holds for the whole run. The stage then runs over
    // four points at a time, in the lanes, instead of waiting on each point's predecessor.
    void measureRun (float* peaks, int count) noexcept;

    // Takes the oldest waiting sample as measureCheap() would take it.
    void skipNext() noexcept;

    // Feeds one sample; returns the largest magnitude among the points it produced, which
    // belong to the input delay samples back.
    float measure (float x) noexcept;

    // Feeds one sample; returns what standard loudness meters read for it: the sample itself and
    // their points after it at this rate, as late as measure() reports. Use one of the two on a
    // detector, not both.
    float measureAsMeters (float x) noexcept;

    // Feeds one sample into the input history only, computing nothing. Call rebuildStage()
    // before the next measure().
    void measureCheap (float x) noexcept;

    // Recomputes the interpolation stage from the input history, as if measure() had run all
    // along instead of measureCheap().
    void rebuildStage() noexcept;

    // Runs of windows go eight to an AVX register where the processor has it (the default), else
    // four to an SSE one: the same sums in the same order, so the same bits either way.
    void useWideLanes (bool wanted) noexcept;

    // Interpolation is skipped while a whole stage window of points stays below this magnitude.
    // 0 interpolates everything; the limiter sets it well below its ceiling to save work.
    float gate = 0.0f;

private:
    // Four floats, one SSE register: the fractional interpolators run side by side in its lanes.
    using Lanes = float __attribute__ ((vector_size (16)));
    static constexpr int lanes = sizeof (Lanes) / sizeof (float);

    // Points the stage judges per point of the doubled rate: the point itself and the fractional
    // points k / phases after it; with two such points per input sample, 8 points per sample.
    static constexpr int phases = 4;
    static_assert (phases - 1 < lanes, "one lane per fractional interpolator");
    // The window position, oldest first, of the input sample 52 back, the one just before the
    // half-sample point.
    static constexpr int halfBandCentre = halfBandTaps / 2 - 1;
    // The window position of the point the fractional interpolators start from: 8 points back.
    static constexpr int centreIndex = stageTaps - 1 - stageTaps / 2;
    // A point skips the interpolation only when it and the 15 before it, the whole window, are
    // below the gate.
    static constexpr int gateHoldPoints = stageTaps - 1;
    // Every input sample puts two points into the stage window.
    static constexpr int inputsPerStageWindow = stageTaps / 2;
    // Longer than the interpolator so that rebuildStage() can still reach the full window of
    // each of the last inputsPerStageWindow samples, with maxPending samples waiting beyond them.
    static constexpr int halfBandRing = halfBandTaps + inputsPerStageWindow + maxPending;
    // The meters' window lies around the same input sample as the stage centre so that both
    // report the same moment: the one just before the middle of the meters' window.
    static constexpr int maxMeterFactor = 4;
    static constexpr int maxMeterTaps = (meterFilterTaps - 1) / 2;
    static constexpr int meterWindowStart (int factor) { return halfBandCentre - stageTaps / 4 - (meterTapsFor (factor) / 2 - 1); }
    static_assert (maxMeterFactor - 1 <= lanes, "one lane per meter phase");
    // Every factor's window has the meters' sample at the same place, the stage centre's sample.
    static constexpr int meterSampleIndex = halfBandCentre - stageTaps / 4;

    // The centre and the fractional points of four consecutive stage windows, lane by lane.
    struct StageGroup
    {
        Lanes centre {};
        Lanes fractional[phases - 1] {};
    };

    // The gate's decisions for a run of points, bit j of word w for point w * pointsPerWord + j.
    // A word takes a whole window of the quiet run before its points as well.
    static constexpr int pointsPerWord = 48;
    using SkipBits = std::array<std::uint64_t, (2 * maxPending + pointsPerWord - 1) / pointsPerWord>;

    static bool processorHasWideLanes() noexcept;
    void runStage (int count) noexcept;
    void stretchPeaks (int first, int end) noexcept;
    template <typename V>
    int pointPeaksInGroups (int first, int count) noexcept;
    static int nextPointWith (const SkipBits& skipped, bool skip, int from, int end) noexcept;
    void skippedPeaks (int first, int end) noexcept;
    std::uint64_t gateDecisions (const float* newPoints, int count) noexcept;
    StageGroup fourStageWindows (const float* firstWindow) const noexcept;
    const float* stageWindow (int p) const noexcept;
    template <typename V>
    int fractionalPointsInGroups (int first, int count) noexcept;
    void handOver (const StageGroup& group, int lane) noexcept;
    float halfBandPoint (const float* window) const noexcept;
    template <typename V>
    V halfBandPoints (const float* firstWindow) const noexcept;
    template <int factor, typename V>
    V meterPeaks (const float* firstWindow) const noexcept;
    template <int factor>
    float meterPeak (const float* window) const noexcept;
    float meterPeak (const float* window) const noexcept;
    template <int factor, typename V>
    int pointsAheadInGroups (const float* firstWindow, int first, int i, int count) noexcept;
    template <int factor>
    void pointsAhead (const float* firstWindow, int first, int count) noexcept;
    void pointsAhead (const float* firstWindow, int first, int count) noexcept;
    void computePointsAhead() noexcept;
    int contiguousWindows (int count) const noexcept;
    const float* firstWaitingWindow() const noexcept;
    const float* wrappedWindow() const noexcept;
    const float* takeNext() noexcept;
    const float* halfBandWindow (int samplesBack) const noexcept;

    int meterFactor = maxMeterFactor;
    bool wideLanes = processorHasWideLanes();
    // Where the next appended sample goes, and just past the newest sample taken.
    int writePos = 0;
    int takenPos = 0;
    int pending = 0;
    // The half-sample points and the meters' peaks of waiting samples, worked out four samples at
    // a time in the lanes as soon as the first of them is measured: those of the next sample
    // taken are at aheadNext.
    float halfwaysAhead[maxPending] {};
    // With room for the lanes a last group of fewer than four reads past them.
    float meterPeaksAhead[maxPending + lanes - 1] {};
    int aheadNext = 0;
    int aheadCount = 0;
    // The interpolator is symmetric, so only its older half is kept: tap j serves both the
    // sample j and the sample 103 - j of the window.
    Lanes halfBand[halfBandTaps / 2 / lanes] {};
    // Tap j of the older half in every lane, for four windows side by side.
    Lanes halfBandEveryLane[halfBandTaps / 2] {};
    // Row k - 1, column i: the tap at window point i of the interpolator for the point k / phases
    // past the centre, in every lane.
    Lanes polyphaseEveryLane[phases - 1][stageTaps] {};
    // Lane k - 1 of row i: the meters' tap at window point i for the point k / meterFactor past
    // their sample.
    Lanes meterPhases[maxMeterTaps] {};
    // Row k - 1, column i: the tap of meterPhases[i] for the point k / meterFactor in every lane.
    Lanes meterTapsEveryLane[maxMeterFactor - 1][maxMeterTaps] {};
    // The input.
    float halfBandHistory[2 * halfBandRing] {};
    // The stage's newest stageTaps points, oldest first, then the points of the run being
    // measured, and room for the lanes a last group of fewer than four reads past them.
    float stagePoints[stageTaps + 2 * maxPending + lanes - 1] {};
    // The fractional points of the windows of the points of the run being measured, row k - 1 for
    // the point k / phases past the centre: first those of the window before the run, then one for
    // each point, and room for the lanes a last group of fewer than four reads past them.
    float fractionalAhead[phases - 1][1 + 2 * maxPending + lanes] {};
    // Each point's peak, for the points of the run being measured, stored four at a time.
    float pointPeaks[2 * maxPending + lanes - 1] {};
    float last = 0.0f;
    float beforeLast = 0.0f;
    int quietPoints = 0;
};
} // namespace vorn
