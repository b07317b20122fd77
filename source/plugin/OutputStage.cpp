/*
 * Finishes each block's output: it limits the processed channels, fades out for an engine switch,
 * applies the smoothed output gain and blends towards the dry signal for bypass. prepare sets the
 * rate first and reset sets the starting state. Per block, beginBlock comes first. planSwitchFade
 * fills the per-sample fade gains that finish then applies.
 */
#include "plugin/OutputStage.h"

#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>

namespace vorn
{
namespace
{
constexpr double gainRampSeconds = 0.02;
constexpr double switchFadeSeconds = 0.005;
} // namespace

void OutputStage::prepare (double rate)
{
    sampleRate = rate;
    limiter.prepare (rate);
    // The gain glides over whole samples, so at 48000 Hz a change takes 960 samples.
    outputGain.reset (static_cast<int> (std::floor (gainRampSeconds * rate)));
}

void OutputStage::restartLimiter (int curveDelay, double ceilingDb) noexcept
{
    limiter.setCurveDelay (curveDelay);
    limiter.reset();
    limiter.configure (ceilingDb);
}

void OutputStage::reset (float gainDb) noexcept
{
    outputGain.setCurrentAndTargetValue (decibelsToGain (gainDb));
    switchFade = 1.0;
    silenceAfterSwitch = 0;
}

void OutputStage::beginBlock (const CeilingGlide& glide, float gainDb) noexcept
{
    limiter.configure (glide);
    ceilingGainBefore = limiter.getHighestCeilingGain();
    outputGain.setTargetValue (decibelsToGain (gainDb));
}

int OutputStage::planSwitchFade (int n, bool switchPending, double* fadeGains) noexcept
{
    // A fade runs 5 ms, so at 48000 Hz each sample moves it 1/240.
    const double fadeStep = 1.0 / (switchFadeSeconds * sampleRate);

    for (int i = 0; i < n; ++i)
    {
        // Each sample's gain is stored before the fade steps, so the first sample of a fade keeps
        // the value it had.
        fadeGains[i] = switchFade;
        // While this counts down, the fade stays where it is, whether a switch is pending or not.
        if (silenceAfterSwitch > 0)
        {
            --silenceAfterSwitch;
        }
        else if (! switchPending)
        {
            switchFade = juce::jmin (1.0, switchFade + fadeStep);
        }
        else
        {
            switchFade -= fadeStep;
            if (switchFade <= 0.0)
            {
                // The rest of the block stays silent; the fade back in starts with the next one.
                switchFade = 0.0;
                std::fill (fadeGains + i + 1, fadeGains + n, 0.0);
                // Returns the sample where the fade reached silence, or -1 when it did not reach
                // silence in this block.
                return i;
            }
        }
    }
    return -1;
}

void OutputStage::limit (const BlockChannels& channels, int begin, int end, bool delta) noexcept
{
    limiter.process (channels.processed[0] + begin, channels.processed[1] + begin, end - begin, delta);
}

void OutputStage::finish (const BlockChannels& channels, int begin, int end, DryPath& dryPath, bool bypassOn,
                          const double* fadeGains, bool delta) noexcept
{
    // Nothing gliding: one vectorised pass per channel.
    if (fadeGains == nullptr && ! outputGain.isSmoothing() && dryPath.isBypassSettled (bypassOn))
    {
        const double gain = outputGain.getTargetValue();
        for (int ch = 0; ch < channels.count; ++ch)
        {
            double* out = channels.processed[ch];
            // With bypass fully on, the dry input replaces the output. Under DELTA the output is
            // left as it is, without gain.
            if (dryPath.bypassMix() >= 1.0)
                std::copy (channels.dry[ch] + begin, channels.dry[ch] + end, out + begin);
            else if (! delta)
                for (int i = begin; i < end; ++i)
                    out[i] *= gain;
        }
        return;
    }

    for (int i = begin; i < end; ++i)
    {
        const double gain = outputGain.getNextValue();
        const double bypassMix = dryPath.nextBypassMix (bypassOn);

        for (int ch = 0; ch < channels.count; ++ch)
        {
            const double processed = channels.processed[ch][i];
            const double dry = channels.dry[ch][i];
            double v = delta ? processed : processed * gain;
            if (bypassMix >= 1.0)
                v = dry;
            else if (bypassMix > 0.0)
                v += bypassMix * (dry - v);
            // The switch fade is applied after the bypass blend, so it silences the dry part as
            // well.
            if (fadeGains != nullptr && fadeGains[i] < 1.0)
                v *= fadeGains[i];
            channels.processed[ch][i] = v;
        }
    }
}
} // namespace vorn
