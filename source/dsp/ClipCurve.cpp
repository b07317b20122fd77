#include "dsp/ClipCurve.h"

#include "dsp/ApproxMath.h"
#include "dsp/Decibels.h"
#include "dsp/FiniteSample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace vorn
{
namespace
{
// CLASSIC orders run from 3 (softest) to 31 (hardest), always odd so the curve stays symmetric.
constexpr int lowestClassicOrder = 3;
constexpr int classicOrderSpan = 28;
constexpr int orderPairs = classicOrderSpan / 2;

constexpr double maxKneeWidthDb = 24.0;
constexpr double hardKneeWidthDb = 0.01;

// During a softness ramp the shapes are rebuilt this often rather than every sample.
constexpr int shapeRefreshInterval = 32;

// Below this gap the anti-aliased clip's divided difference loses precision, so the
// midpoint form takes over.
constexpr double antiAliasMinimumGap = 1e-6;
// Remembered inputs this small are stored as 0 so decaying audio does not go denormal.
constexpr double rememberedInputFloor = 1e-30;

constexpr double rampSeconds = 0.02;
constexpr double crossfadeSeconds = 0.01;

// The block loop shapes this many samples at a time in arrays on the stack, one step of the
// curve over the whole array after another, so that each step is a vectorised loop.
constexpr int shapingChunk = 64;

double integerPower (double base, int exponent) noexcept
{
    double result = 1.0;
    for (;;)
    {
        if ((exponent & 1) != 0)
            result *= base;
        exponent >>= 1;
        if (exponent == 0)
            return result;
        base *= base;
    }
}

bool hasSoftKnee (const ClipShape& shape) noexcept
{
    return shape.family == CurveFamily::decibelKnee && ! shape.hard;
}

// The blend of two saturating polynomials (order t - t^order) / (order - 1), each rising from 0
// with slope order / (order - 1) and reaching 1 with zero slope at t = 1. The orders are two
// apart, so both powers come from one: t^order2 = t^order1 t^2.
double classicPolynomials (const ClipShape& shape, double t, double power1) noexcept
{
    return shape.classicSlope * t - power1 * (shape.classicPowerWeight1 + shape.classicPowerWeight2 * (t * t));
}

double classicOutput (const ClipShape& shape, double t) noexcept
{
    return t >= 1.0 ? 1.0 : classicPolynomials (shape, t, integerPower (t, shape.order1));
}

// integerPower with the exponent known when compiling: the same products in the same order,
// unrolled, so that a loop calling it has no inner loop and vectorises.
template <int exponent>
double unrolledPower (double base, double result = 1.0) noexcept
{
    if constexpr ((exponent & 1) != 0)
        result *= base;
    if constexpr ((exponent >> 1) == 0)
        return result;
    else
        return unrolledPower<(exponent >> 1)> (base * base, result);
}

// classicOutput over a chunk, with the same arithmetic sample by sample. With the order a
// constant the whole curve is one loop on values held in registers.
template <int order>
void classicChunk (const ClipShape& shape, const double* x, double inverseGain, double* shaped, int length) noexcept
{
    const ClipShape local = shape; // a copy, which the stores into shaped cannot alias
    for (int i = 0; i < length; ++i)
    {
        const double t = std::abs (finiteOrZero (x[i])) * inverseGain;
        shaped[i] = t >= 1.0 ? 1.0 : classicPolynomials (local, t, unrolledPower<order> (t));
    }
}

using ChunkShaper = void (*) (const ClipShape&, const double*, double, double*, int);

template <int... pair>
constexpr std::array<ChunkShaper, sizeof...(pair)> classicChunksFor (std::integer_sequence<int, pair...>) noexcept
{
    return { &classicChunk<lowestClassicOrder + 2 * pair>... };
}

// One for every order1 there is, at (order1 - lowestClassicOrder) / 2.
constexpr auto classicChunks = classicChunksFor (std::make_integer_sequence<int, orderPairs + 1>());

// A parabola in decibels: slope 1 where the knee starts, falling linearly with the knee position.
// Computed as the gain it puts on t, 2^(-curvature u^2) at u octaves above the knee start (a gain
// of exactly 1 below it), which is the same curve; branch-free, so that loops over it vectorise.
// It comes in three steps so that a chunk can take each as a pass of its own: one loop holding the
// logarithm, the exponential and the select in turn is a dependency chain too long for the
// processor to overlap enough iterations of, and runs at less than half the speed.

// Octaves above the knee start, 0 below it. Single precision takes every level the knee needs:
// 0 and overflow to infinity still give finite logarithms, far below and far above every knee.
inline float kneeOctaves (const ClipShape& shape, double t) noexcept
{
    return std::max (approx::log2 (static_cast<float> (t)) - shape.kneeStartLog2, 0.0f);
}

// Past the knee's end the output sits at the ceiling: an infinite gain, which kneeApply turns into
// exactly 1 (t is above the knee start there, so never 0). Selecting here, in single precision,
// spares the final step a mask widened from float to double lanes.
inline float kneeGain (const ClipShape& shape, float u) noexcept
{
    const float gain = approx::exp2 (-shape.kneeCurvature * u * u);
    return u >= shape.kneeEndLog2 ? std::numeric_limits<float>::infinity() : gain;
}

inline double kneeApply (double t, float gain) noexcept
{
    return std::min (t * static_cast<double> (gain), 1.0);
}

inline double kneeOutput (const ClipShape& shape, double t) noexcept
{
    return kneeApply (t, kneeGain (shape, kneeOctaves (shape, t)));
}

// The knee's gains over a chunk of the block, a step at a time; kneeApply is left to the pass
// that writes the block.
void kneeGains (const ClipShape& shape, const double* x, double inverseGain, float* gain, int length) noexcept
{
    float u[shapingChunk];
    for (int i = 0; i < length; ++i)
        u[i] = kneeOctaves (shape, std::abs (finiteOrZero (x[i])) * inverseGain);
    for (int i = 0; i < length; ++i)
        gain[i] = kneeGain (shape, u[i]);
}

// Antiderivative of the hard clip's residue clamp(z) − z.
double clipResidueIntegral (double z) noexcept
{
    const double excess = std::abs (z) - 1.0;
    return excess > 0.0 ? -0.5 * excess * excess : 0.0;
}

// std::clamp (v, -1.0, 1.0) by value: the reference it returns keeps loops from vectorising.
inline double clampUnit (double v) noexcept
{
    return v < -1.0 ? -1.0 : (1.0 < v ? 1.0 : v);
}

// First-order antiderivative anti-aliasing applied to the residue only, so the unclipped
// part of the signal is not smeared; normalised input m, previous normalised input u.
double antiAliasedClip (double m, double u) noexcept
{
    if (std::abs (m - u) < antiAliasMinimumGap)
    {
        const double mid = 0.5 * (m + u);
        return std::clamp (m + std::clamp (mid, -1.0, 1.0) - mid, -1.0, 1.0);
    }
    return std::clamp (m + (clipResidueIntegral (m) - clipResidueIntegral (u)) / (m - u), -1.0, 1.0);
}

// The gain the curve gives quiet material; DELTA subtracts against it so that what is
// heard is only what the curve takes away.
double quietGain (const ClipShape& shape) noexcept
{
    return shape.family == CurveFamily::saturator ? shape.classicSlope : 1.0;
}

double rememberedInput (double normalised) noexcept
{
    return std::abs (normalised) < rememberedInputFloor ? 0.0 : normalised;
}

int samplesFor (double seconds, double rate) noexcept
{
    return std::max (1, static_cast<int> (std::lround (seconds * rate)));
}
} // namespace

ClipShape makeClipShape (ClipMode mode, double softness) noexcept
{
    const double s = std::clamp (softness, 0.0, 1.0);
    const double hardness = 1.0 - s;
    const double order = classicOrderSpan * hardness * hardness + lowestClassicOrder;
    const int pairIndex = static_cast<int> (std::floor ((order - lowestClassicOrder) / 2.0));
    const int orderOffset = std::min (2 * pairIndex, classicOrderSpan);

    const auto& info = infoFor (mode);
    ClipShape shape;
    shape.mode = mode;
    shape.family = info.family;
    shape.order1 = orderOffset + lowestClassicOrder;
    shape.order2 = shape.order1 + 2;
    shape.blend = pairIndex < orderPairs ? (order - shape.order1) / 2.0 : 0.0;
    shape.classicSlope = (1.0 - shape.blend) * shape.order1 / (shape.order1 - 1.0)
                         + shape.blend * shape.order2 / (shape.order2 - 1.0);
    shape.classicPowerWeight1 = (1.0 - shape.blend) / (shape.order1 - 1.0);
    shape.classicPowerWeight2 = shape.blend / (shape.order2 - 1.0);
    shape.kneeWidthDb = maxKneeWidthDb * s;
    shape.kneeStartDb = -info.kneeStartFraction * shape.kneeWidthDb;
    shape.kneeEnd = info.kneeEnd;
    shape.kneeStartRatio = decibelsToGain (shape.kneeStartDb);
    shape.hard = shape.kneeWidthDb < hardKneeWidthDb;
    if (! shape.hard)
    {
        shape.kneeStartLog2 = static_cast<float> (shape.kneeStartDb / decibelsPerDoubling);
        shape.kneeEndLog2 = static_cast<float> (shape.kneeEnd * shape.kneeWidthDb / decibelsPerDoubling);
        shape.kneeCurvature = static_cast<float> (decibelsPerDoubling / (2.0 * shape.kneeWidthDb));
    }
    return shape;
}

double shapeOutput (const ClipShape& shape, double t) noexcept
{
    if (shape.family == CurveFamily::saturator)
        return classicOutput (shape, t);
    if (hasSoftKnee (shape))
        return kneeOutput (shape, t);
    return std::min (t, 1.0);
}

double untouchedLevel (const ClipShape& shape) noexcept
{
    if (shape.family == CurveFamily::saturator)
        return 0.0;
    return hasSoftKnee (shape) ? shape.kneeStartRatio : 1.0;
}

void ClipCurve::setRate (double oversampledRate) noexcept
{
    rampLength = samplesFor (rampSeconds, oversampledRate);
    crossfadeLength = samplesFor (crossfadeSeconds, oversampledRate);
}

void ClipCurve::configure (const CurveSettings& settings) noexcept
{
    lowQuality = settings.lowQuality;
    delta = settings.delta;

    if (! initialised)
    {
        ceilingDb = ceilingTargetDb = settings.ceilingDb;
        softness = softnessTarget = settings.softness;
        targetMode = settings.mode;
        rampCountdown = 0;
        crossfadeCountdown = 0;
        rebuildShapes();
        updateGainAndLimits();
        initialised = true;
        return;
    }

    if (settings.mode != targetMode)
    {
        previousMode = targetMode;
        targetMode = settings.mode;
        crossfadeCountdown = crossfadeLength;
        rebuildShapes();
        updateGainAndLimits();
    }

    // Comparing with the targets, not the ramped values, lets a ramp run on undisturbed
    // while the host keeps sending the value it is heading for.
    const bool newTarget = settings.ceilingDb != ceilingTargetDb || settings.softness != softnessTarget;
    if (newTarget || rampCountdown == 0)
    {
        ceilingTargetDb = settings.ceilingDb;
        softnessTarget = settings.softness;
        ceilingStep = (ceilingTargetDb - ceilingDb) / rampLength;
        softnessStep = (softnessTarget - softness) / rampLength;
        const bool moving = ceilingTargetDb != ceilingDb || softnessTarget != softness;
        rampCountdown = moving ? rampLength : 0;
    }
}

void ClipCurve::reset() noexcept
{
    initialised = false;
    rampCountdown = 0;
    crossfadeCountdown = 0;
    std::fill (std::begin (lastInput), std::end (lastInput), 0.0);
}

void ClipCurve::skipSilence (int numSamples) noexcept
{
    for (int i = 0; i < numSamples && (rampCountdown > 0 || crossfadeCountdown > 0); ++i)
    {
        if (rampCountdown > 0)
            advanceRamp();
        if (crossfadeCountdown > 0)
            --crossfadeCountdown;
    }
    std::fill (std::begin (lastInput), std::end (lastInput), 0.0);
}

void ClipCurve::process (double* const* channels, int numChannels, int numSamples) noexcept
{
    const int processed = std::min (numChannels, maxChannels);
    if (processed <= 0 || numSamples <= 0)
        return;

    if (rampCountdown == 0 && crossfadeCountdown == 0 && passesUntouched (channels, processed, numSamples))
    {
        for (int ch = 0; ch < processed; ++ch)
        {
            lastInput[ch] = rememberedInput (channels[ch][numSamples - 1] * inverseCeilingGain);
            // Everything passed untouched, so nothing was removed.
            if (delta)
                std::fill (channels[ch], channels[ch] + numSamples, 0.0);
        }
        return;
    }

    // Steady settings are the common case: the curve then runs as a chain of vectorised loops.
    if (rampCountdown == 0 && crossfadeCountdown == 0)
    {
        for (int ch = 0; ch < processed; ++ch)
        {
            if (current.family == CurveFamily::plainClip && lowQuality)
            {
                processSteadyAntiAliased (channels[ch], numSamples, lastInput[ch]);
                continue;
            }
            const double lastSample = channels[ch][numSamples - 1];
            processSteady (channels[ch], numSamples);
            lastInput[ch] = rememberedInput ((std::isfinite (lastSample) ? lastSample : 0.0) * inverseCeilingGain);
        }
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (rampCountdown > 0)
            advanceRamp();

        const bool fading = crossfadeCountdown > 0;
        const double fade = fading ? static_cast<double> (crossfadeCountdown) / crossfadeLength : 0.0;
        double deltaGain = quietGain (current);
        if (fading)
            deltaGain += (quietGain (previous) - deltaGain) * fade;

        for (int ch = 0; ch < processed; ++ch)
        {
            double x = channels[ch][i];
            if (! std::isfinite (x))
                x = 0.0;
            const double normalised = x * inverseCeilingGain;

            // Blending as a difference keeps the result exact when both curves agree.
            double wet = curveSample (current, currentUntouchedLimit, x, normalised, lastInput[ch]);
            if (fading)
                wet += (curveSample (previous, previousUntouchedLimit, x, normalised, lastInput[ch]) - wet) * fade;

            lastInput[ch] = rememberedInput (normalised);
            channels[ch][i] = delta ? x * deltaGain - wet : wet;
        }

        if (fading)
            --crossfadeCountdown;
    }
}

// The current shape alone, computed exactly as curveSample does, in loops that vectorise.
void ClipCurve::processSteady (double* samples, int numSamples) const noexcept
{
    const double deltaGain = quietGain (current);
    // Locals, so that the stores into the block need no check against the members.
    const double inverseGain = inverseCeilingGain, gain = ceilingGain, untouchedLimit = currentUntouchedLimit;
    const bool deltaOut = delta;
    const auto apply = [&] (double* x, int length, auto&& shape) {
        for (int i = 0; i < length; ++i)
        {
            const double in = finiteOrZero (x[i]);
            const double shaped = std::copysign (shape (std::abs (in) * inverseGain, i), in) * gain;
            const double wet = std::abs (in) <= untouchedLimit ? in : shaped;
            x[i] = deltaOut ? in * deltaGain - wet : wet;
        }
    };

    if (current.family != CurveFamily::saturator && ! hasSoftKnee (current))
    {
        apply (samples, numSamples, [] (double t, int) { return std::min (t, 1.0); });
        return;
    }

    // The curves' powers and logarithms vectorise as loops of their own, over a chunk at a time.
    for (int start = 0; start < numSamples; start += shapingChunk)
    {
        const int length = std::min (shapingChunk, numSamples - start);
        double* x = samples + start;
        if (current.family == CurveFamily::saturator)
        {
            double shaped[shapingChunk];
            classicChunks[static_cast<size_t> ((current.order1 - lowestClassicOrder) / 2)](current, x, inverseGain, shaped, length);
            apply (x, length, [&shaped] (double, int i) { return shaped[i]; });
        }
        else
        {
            float gains[shapingChunk];
            kneeGains (current, x, inverseGain, gains, length);
            apply (x, length, [&gains] (double t, int i) { return kneeApply (t, gains[i]); });
        }
    }
}

// The anti-aliased hard clip, computed exactly as curveSample does. It depends on the previous
// input, not on the previous output, so a chunk's inputs are read first and every sample is then
// worked out independently, both forms of the clip and the choice between them without a branch.
void ClipCurve::processSteadyAntiAliased (double* samples, int numSamples, double& last) const noexcept
{
    const double deltaGain = quietGain (current);
    // Locals, so that the stores into the block need no check against the members.
    const double inverseGain = inverseCeilingGain, gain = ceilingGain, untouchedLimit = currentUntouchedLimit;
    for (int start = 0; start < numSamples; start += shapingChunk)
    {
        const int length = std::min (shapingChunk, numSamples - start);
        double* x = samples + start;
        double in[shapingChunk], previousIn[shapingChunk];
        for (int i = 0; i < length; ++i)
            in[i] = finiteOrZero (x[i]);
        previousIn[0] = last;
        for (int i = 1; i < length; ++i)
            previousIn[i] = rememberedInput (in[i - 1] * inverseGain);
        last = rememberedInput (in[length - 1] * inverseGain);

        for (int i = 0; i < length; ++i)
        {
            const double m = in[i] * inverseGain;
            const double u = previousIn[i];
            const double mid = 0.5 * (m + u);
            const double nearForm = m + clampUnit (mid) - mid;
            const double farForm = m + (clipResidueIntegral (m) - clipResidueIntegral (u)) / (m - u);
            const double clipped = clampUnit (std::abs (m - u) < antiAliasMinimumGap ? nearForm : farForm) * gain;
            const bool untouched = std::abs (in[i]) <= untouchedLimit && std::abs (u) <= 1.0;
            x[i] = untouched ? in[i] : clipped;
        }
        // A pass of its own: folded into the loop above, the select keeps it from vectorising.
        if (delta)
            for (int i = 0; i < length; ++i)
                x[i] = in[i] * deltaGain - x[i];
    }
}

bool ClipCurve::passesUntouched (double* const* channels, int numChannels, int numSamples) const noexcept
{
    const double limit = currentUntouchedLimit;
    if (! (limit > 0.0))
        return false;

    // The anti-aliased clip still spreads the residue of a clipped sample from the previous
    // block into this one.
    if (current.family == CurveFamily::plainClip && lowQuality)
        for (int ch = 0; ch < numChannels; ++ch)
            if (std::abs (lastInput[ch]) > 1.0)
                return false;

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            if (! (std::abs (channels[ch][i]) <= limit))
                return false;
    return true;
}

void ClipCurve::advanceRamp() noexcept
{
    --rampCountdown;
    if (rampCountdown == 0)
    {
        // Land exactly on the targets rather than on the sum of rounded steps.
        ceilingDb = ceilingTargetDb;
        softness = softnessTarget;
    }
    else
    {
        ceilingDb += ceilingStep;
        softness += softnessStep;
    }

    if (rampCountdown % shapeRefreshInterval == 0)
        rebuildShapes();
    updateGainAndLimits();
}

void ClipCurve::rebuildShapes() noexcept
{
    current = makeClipShape (targetMode, softness);
    previous = makeClipShape (previousMode, softness);
}

void ClipCurve::updateGainAndLimits() noexcept
{
    ceilingGain = decibelsToGain (ceilingDb);
    inverseCeilingGain = 1.0 / ceilingGain;
    currentUntouchedLimit = untouchedLevel (current) * ceilingGain;
    previousUntouchedLimit = untouchedLevel (previous) * ceilingGain;
}

double ClipCurve::curveSample (const ClipShape& shape, double untouchedLimit, double x, double normalised,
                               double lastNormalised) const noexcept
{
    // Decided on the raw sample against the same limit as the block shortcut, so untouched
    // audio comes back bit-exact whichever path it takes.
    const bool untouched = std::abs (x) <= untouchedLimit;

    if (shape.family == CurveFamily::plainClip && lowQuality)
    {
        if (untouched && std::abs (lastNormalised) <= 1.0)
            return x;
        return antiAliasedClip (normalised, lastNormalised) * ceilingGain;
    }

    if (untouched)
        return x;
    return std::copysign (shapeOutput (shape, std::abs (normalised)), normalised) * ceilingGain;
}
} // namespace vorn
