#include "dsp/ClipCurve.h"

#include "dsp/Decibels.h"
#include "dsp/FiniteSample.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vorn
{
namespace
{
// During a softness ramp the shapes are rebuilt this often rather than every sample.
constexpr int shapeRefreshInterval = 32;

// Below this gap the anti-aliased clip's divided difference loses precision, so the
// midpoint form takes over.
constexpr double antiAliasMinimumGap = 1e-6;
// Remembered inputs this small are stored as 0 so decaying audio does not go denormal.
constexpr double rememberedInputFloor = 1e-30;

constexpr double rampSeconds = 0.02;
constexpr double crossfadeSeconds = 0.01;

// The anti-aliased clip takes this many samples at a time in arrays on the stack, one step after
// another over the whole array, so that each step is a vectorised loop.
constexpr int antiAliasChunk = 64;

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

double rememberedInput (double normalised) noexcept
{
    return std::abs (normalised) < rememberedInputFloor ? 0.0 : normalised;
}

int samplesFor (double seconds, double rate) noexcept
{
    return std::max (1, static_cast<int> (std::lround (seconds * rate)));
}
} // namespace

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

// The current shape alone, computed exactly as curveSample does.
void ClipCurve::processSteady (double* samples, int numSamples) const noexcept
{
    const SteadyCurve steady { current, ceilingGain, inverseCeilingGain, currentUntouchedLimit, quietGain (current), delta };
    steadyLoops (steady, samples, numSamples);
}

// The anti-aliased hard clip, computed exactly as curveSample does. It depends on the previous
// input, not on the previous output, so a chunk's inputs are read first and every sample is then
// worked out independently, both forms of the clip and the choice between them without a branch.
void ClipCurve::processSteadyAntiAliased (double* samples, int numSamples, double& last) const noexcept
{
    const double deltaGain = quietGain (current);
    // Locals, so that the stores into the block need no check against the members.
    const double inverseGain = inverseCeilingGain, gain = ceilingGain, untouchedLimit = currentUntouchedLimit;
    for (int start = 0; start < numSamples; start += antiAliasChunk)
    {
        const int length = std::min (antiAliasChunk, numSamples - start);
        double* x = samples + start;
        double in[antiAliasChunk], previousIn[antiAliasChunk];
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
