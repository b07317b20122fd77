// What the host's audio thread runs for every block. Nothing here allocates or locks.

#include "dsp/PluginProcessor.h"

#include "dsp/Decibels.h"
#include "dsp/FiniteSample.h"
#include "dsp/ParameterIds.h"

#include <algorithm>

namespace
{
// Sets the length of each fade around a switch. planSwitchFade steps the gain by 1 / (0.005 ×
// sampleRate), so at 48 kHz a full fade out or in takes 240 samples.
constexpr double switchFadeSeconds = 0.005;
// How far over the ceiling the output must go to count as over it.
constexpr double overCeilingMarginDb = 0.05;
// A gain factor a little above 1. publishMeters multiplies the ceiling gain by it, so output
// sitting exactly at the ceiling does not raise the over-ceiling flag.
const double overCeilingMargin = decibelsToGain (overCeilingMarginDb);

// Runs over the whole block before the dry ring copy, so the dry path, the engine and the meters
// all see the same bounded samples.
void boundSamples (double* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] = boundedSample (samples[i]);
}

// Only ever raises the value, so a peak is never lost between two reads by the editor.
void raiseTo (std::atomic<float>& target, float value) noexcept
{
    float current = target.load();
    // When compare_exchange_weak fails it reloads current. The loop ends once the stored value is
    // already at least value or the store succeeds; a spurious failure just costs another pass.
    while (value > current && ! target.compare_exchange_weak (current, value))
    {
    }
}
} // namespace

// Capped at two because the double path carries only two channel pointers. Any further channels in
// the buffer are left as they came in.
int VornAudioProcessor::channelsToProcess (int bufferChannels) const noexcept
{
    // Before the first prepare there is nothing to process with: the audio passes untouched.
    return prepared.load() ? juce::jmin (bufferChannels, numProcessedChannels, 2) : 0;
}

// Converts at most maxBlock samples at a time into conversionBuffer, runs the double path on them
// and writes them back. If maxBlock were 4096, a 10000-sample buffer would run as 4096, 4096 and
// 1808.
void VornAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int channels = channelsToProcess (buffer.getNumChannels());

    for (int start = 0; channels > 0 && start < buffer.getNumSamples(); start += maxBlock)
    {
        const int length = juce::jmin (maxBlock, buffer.getNumSamples() - start);
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* source = buffer.getReadPointer (ch, start);
            double* target = conversionBuffer.getWritePointer (ch);
            for (int i = 0; i < length; ++i)
                target[i] = static_cast<double> (source[i]);
        }

        // This constructor refers to conversionBuffer's memory rather than copying it, so
        // processDoubleBlock writes its results straight into conversionBuffer.
        juce::AudioBuffer<double> chunk (conversionBuffer.getArrayOfWritePointers(), channels, length);
        processDoubleBlock (chunk);

        for (int ch = 0; ch < channels; ++ch)
        {
            const double* source = conversionBuffer.getReadPointer (ch);
            float* target = buffer.getWritePointer (ch, start);
            for (int i = 0; i < length; ++i)
                target[i] = static_cast<float> (source[i]);
        }
    }
}

// Works in place: each chunk is a view onto the host's buffer at offset start. The second pointer
// is null for a mono buffer, whose view has only one channel.
void VornAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int channels = channelsToProcess (buffer.getNumChannels());

    for (int start = 0; channels > 0 && start < buffer.getNumSamples(); start += maxBlock)
    {
        const int length = juce::jmin (maxBlock, buffer.getNumSamples() - start);
        double* pointers[2] = { buffer.getWritePointer (0, start), channels > 1 ? buffer.getWritePointer (1, start) : nullptr };
        juce::AudioBuffer<double> chunk (pointers, channels, length);
        processDoubleBlock (chunk);
    }
}

// Reads the parameters afresh on each call. Softness arrives in percent and is scaled to 0–1, and
// quality indices 0 and 1 select the low-quality curve.
void VornAudioProcessor::configureCurve (ClipEngine& target) noexcept
{
    CurveSettings settings;
    settings.ceilingDb = static_cast<double> (ceilingParam->load());
    settings.softness = static_cast<double> (softnessParam->load()) / 100.0;
    settings.mode = juce::jlimit (0, static_cast<int> (hybridMode), static_cast<int> (modeParam->load()));
    settings.lowQuality = target.qualityIndex < 2;
    settings.delta = deltaActive;
    target.curve.configure (settings);
}

// The order matters: the dry ring is written before it is read one latency back, and the curve
// runs before the limiter. The limiter's ceiling is also read before and after the block, so a
// glide inside the block reaches the over-ceiling check.
void VornAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>& block)
{
    const int nc = block.getNumChannels();
    const int n = block.getNumSamples();
    if (nc == 0 || n == 0)
        return;

    for (int ch = 0; ch < nc; ++ch)
        boundSamples (block.getWritePointer (ch), n);

    const int p0 = dryWritePos;
    for (int ch = 0; ch < nc; ++ch)
    {
        // Writes wrap around the ring. With a 1000-sample ring, p0 = 900 and n = 256, samples 0–99
        // land at 900–999, the other 156 at 0–155, and the write position becomes 156.
        const int firstPart = juce::jmin (n, dryRingLength - p0);
        dryRing.copyFrom (ch, p0, block, ch, 0, firstPart);
        if (firstPart < n)
            dryRing.copyFrom (ch, 0, block, ch, firstPart, n - firstPart);
    }
    dryWritePos = (p0 + n) % dryRingLength;

    // Its result decides below whether a switch fade is planned in this block.
    const bool changePending = checkEngine();

    configureCurve (*engine);
    // Taken before the curve runs: where its glide starts from in this block.
    const auto ceilingGlide = engine->ceilingGlide();
    engine->process (juce::dsp::AudioBlock<double> (block));

    limiter.configure (ceilingGlide);
    // publishMeters later takes the larger of this and the limiter's highest ceiling gain after
    // processing, so during a glide the over check uses the higher ceiling.
    const double ceilingBefore = limiter.getHighestCeilingGain();
    outputGain.setTargetValue (decibelsToGain (gainParam->load()));
    const bool bypassOn = bypassParam->load() > 0.5f;
    // Relaxed is enough, because the flag only chooses whether to meter.
    const bool metering = editorOpen.load (std::memory_order_relaxed);
    // What the detectors and the accumulator held when the editor closed is long gone from the
    // audio: a reopened editor must not show it.
    if (metering && ! meteringBefore)
        clearMetering();
    // Remembering the last block's state makes clearMetering run only on the change from closed to
    // open.
    meteringBefore = metering;

    // The dry input that lines up with this block's output: one whole latency old.
    int readPos = (p0 - totalLatency()) % dryRingLength;
    // C++ % keeps the sign of p0 - totalLatency(), and the remainder stays within one ring length,
    // so a single addition suffices. For example, ring 1000, p0 100 and latency 300 give -200,
    // which becomes 800.
    if (readPos < 0)
        readPos += dryRingLength;
    for (int ch = 0; ch < nc; ++ch)
    {
        const int firstPart = juce::jmin (n, dryRingLength - readPos);
        workBuffer.copyFrom (dryLeftSlot + ch, 0, dryRing, ch, readPos, firstPart);
        if (firstPart < n)
            workBuffer.copyFrom (dryLeftSlot + ch, firstPart, dryRing, ch, 0, n - firstPart);
    }

    // The limiter links two channels: a mono block gives it the same samples on both.
    if (nc == 1)
        workBuffer.copyFrom (monoRightSlot, 0, block, 0, 0, n);
    // The limiter and output stages write in place through the first pair of pointers, while the
    // second pair points at the delayed dry input. In a mono block the right processed pointer is
    // the copy in monoRightSlot, and a count of 1 keeps the later loops on the left channel.
    const Channels channels { { block.getWritePointer (0), nc > 1 ? block.getWritePointer (1) : workBuffer.getWritePointer (monoRightSlot) },
                              { workBuffer.getReadPointer (dryLeftSlot), workBuffer.getReadPointer (dryRightSlot) },
                              nc };

    blockInPeak = 0.0f;
    blockOutPeak = 0.0f;

    // A switch turns the limiter and DELTA over in the middle of the block: the samples up to it
    // are finished with the old ones, the rest (silent by then) with the new ones.
    const double* fadeGains = nullptr;
    int switchAfter = -1;
    // A plan is made while a silence countdown runs, a change waits or an earlier fade has not yet
    // returned to 1. Otherwise fadeGains stays null and finishSamples can take its fast path.
    if (silenceAfterSwitch > 0 || changePending || switchFade < 1.0)
    {
        switchAfter = planSwitchFade (n, changePending);
        fadeGains = workBuffer.getReadPointer (fadeSlot);
    }

    // switchAfter is the last sample finished with the old settings. A value of 99 finishes
    // samples 0–99 before performSwitch and 100 up to n after it; -1 finishes the whole block in
    // one call.
    const int firstPart = switchAfter < 0 ? n : switchAfter + 1;
    finishSamples (channels, 0, firstPart, bypassOn, metering, fadeGains);
    if (switchAfter >= 0)
    {
        performSwitch();
        // Uses the same fade gains, which planSwitchFade set to 0 past the switch point, so the
        // rest of the block comes out silent.
        finishSamples (channels, firstPart, n, bypassOn, metering, fadeGains);
    }

    if (metering)
        publishMeters (blockInPeak, blockOutPeak, juce::jmax (ceilingBefore, limiter.getHighestCeilingGain()));
}

// Records each sample's gain before updating it. While a silence count runs the gain holds; with
// no change pending it climbs toward 1; with a change pending it falls until it reaches 0 and the
// index is returned.
int VornAudioProcessor::planSwitchFade (int n, bool changePending) noexcept
{
    const double fadeStep = 1.0 / (switchFadeSeconds * sampleRate);
    double* fadeGains = workBuffer.getWritePointer (fadeSlot);

    for (int i = 0; i < n; ++i)
    {
        fadeGains[i] = switchFade;
        if (silenceAfterSwitch > 0)
        {
            --silenceAfterSwitch;
        }
        else if (! changePending)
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
                return i;
            }
        }
    }
    return -1;
}

// In delta mode the output gain is applied in neither the fast nor the per-sample pass.
void VornAudioProcessor::finishSamples (const Channels& channels, int begin, int end, bool bypassOn, bool metering,
                                        const double* fadeGains) noexcept
{
    limiter.process (channels.processed[0] + begin, channels.processed[1] + begin, end - begin, deltaActive);

    if (metering)
        feedMeters (channels, begin, end);

    // Nothing gliding: one vectorised pass per channel.
    if (fadeGains == nullptr && ! outputGain.isSmoothing() && bypassMix == (bypassOn ? 1.0 : 0.0))
    {
        // Reached only when no gain ramp, switch fade or bypass crossfade is running. The jlimit
        // below lands bypassMix exactly on 0 or 1, so this path resumes once a crossfade ends.
        const double gain = outputGain.getTargetValue();
        for (int ch = 0; ch < channels.count; ++ch)
        {
            double* out = channels.processed[ch];
            if (bypassMix >= 1.0)
                std::copy (channels.dry[ch] + begin, channels.dry[ch] + end, out + begin);
            else if (! deltaActive)
                for (int i = begin; i < end; ++i)
                    out[i] *= gain;
        }
        return;
    }

    for (int i = begin; i < end; ++i)
    {
        // Taken every sample, even in delta mode where the gain is ignored, so the smoother keeps
        // time with the audio.
        const double gain = outputGain.getNextValue();
        bypassMix = juce::jlimit (0.0, 1.0, bypassMix + (bypassOn ? bypassStep : -bypassStep));

        for (int ch = 0; ch < channels.count; ++ch)
        {
            const double processed = channels.processed[ch][i];
            const double dry = channels.dry[ch][i];
            double v = deltaActive ? processed : processed * gain;
            if (bypassMix >= 1.0)
                v = dry;
            else if (bypassMix > 0.0)
                v += bypassMix * (dry - v);
            // Applied after the bypass mix, so the switch fade silences dry and processed output
            // alike.
            if (fadeGains != nullptr && fadeGains[i] < 1.0)
                v *= fadeGains[i];
            channels.processed[ch][i] = v;
        }
    }
}

// Called when the editor reopens and from reset. It leaves the published peaks and the
// over-ceiling flag as they are.
void VornAudioProcessor::clearMetering() noexcept
{
    for (auto& detector : meterDetectors)
        detector.clearState();
    historyAccumulator = {};
    historyCounter = 0;
}

// The meters read the dry input and the limiter's output, before the output gain and bypass, as
// standard loudness meters do.
void VornAudioProcessor::feedMeters (const Channels& channels, int begin, int end) noexcept
{
    const auto metered = [&] (int ch, int i)
    {
        const double processed = channels.processed[ch][i];
        return static_cast<float> (deltaActive ? channels.dry[ch][i] - processed : processed);
    };

    for (int i = begin; i < end; ++i)
    {
        for (int ch = 0; ch < channels.count; ++ch)
        {
            const auto index = static_cast<size_t> (ch);
            // Detectors 0 and 1 measure the inputs and 2 and 3 the outputs; each block peak keeps
            // the largest value returned.
            blockInPeak = juce::jmax (blockInPeak, meterDetectors[index].measureAsMeters (static_cast<float> (channels.dry[ch][i])));
            blockOutPeak = juce::jmax (blockOutPeak, meterDetectors[2 + index].measureAsMeters (metered (ch, i)));
        }
    }

    // The history's extremes, one period at a time, in locals that stay in registers.
    for (int start = begin; start < end;)
    {
        // Stops at the end of the range or of the current history period. With samplesPerEntry
        // 100, historyCounter 70 and begin 0, the first stop is 30, which completes the entry.
        const int stop = juce::jmin (end, start + samplesPerEntry - historyCounter);
        auto entry = historyAccumulator;
        // Both channels fold into one entry.
        for (int ch = 0; ch < channels.count; ++ch)
        {
            for (int i = start; i < stop; ++i)
            {
                const auto d = static_cast<float> (channels.dry[ch][i]);
                const auto o = metered (ch, i);
                entry.inMax = juce::jmax (entry.inMax, d);
                entry.inMin = juce::jmin (entry.inMin, d);
                entry.outMax = juce::jmax (entry.outMax, o);
                entry.outMin = juce::jmin (entry.outMin, o);
            }
        }
        historyAccumulator = entry;
        historyCounter += stop - start;
        start = stop;

        if (historyCounter >= samplesPerEntry)
        {
            // The write is committed when scope is destroyed. With the FIFO full, blockSize1 is 0
            // and the entry is dropped, but the accumulator is cleared either way.
            const auto scope = historyFifo.write (1);
            if (scope.blockSize1 > 0)
                history[static_cast<size_t> (scope.startIndex1)] = historyAccumulator;
            historyAccumulator = {};
            historyCounter = 0;
        }
    }
}

// The peaks only raise the shared values. This function only sets the over flag, and never in
// delta mode.
void VornAudioProcessor::publishMeters (float inPeak, float outPeak, double ceilingGain) noexcept
{
    raiseTo (inputPeakDb, gainToDecibels (inPeak));
    raiseTo (outputPeakDb, gainToDecibels (outPeak));

    const double overThreshold = ceilingGain * overCeilingMargin;
    if (! deltaActive && static_cast<double> (outPeak) > overThreshold)
        overCeiling.store (true);
}

// The limiter takes its curve delay from the freshly reset engine, and its ceiling comes straight
// from the parameter with no glide.
void VornAudioProcessor::reset()
{
    if (! prepared.load())
        return;

    engine->reset();
    configureCurve (*engine);
    limiter.setCurveDelay (engine->curveDelay);
    limiter.reset();
    limiter.configure (static_cast<double> (ceilingParam->load()));
    clearMetering();

    dryRing.clear();
    dryWritePos = 0;

    // Gain, bypass and switch state jump to settled values, so no ramp or switch fade follows a
    // reset.
    outputGain.setCurrentAndTargetValue (decibelsToGain (gainParam->load()));
    bypassMix = bypassParam->load() > 0.5f ? 1.0 : 0.0;
    switchFade = 1.0;
    silenceAfterSwitch = 0;

    deltaActive = deltaParam->load() > 0.5f;
    // Called again so the curve receives the delta state just read; the first call passed the
    // previous one.
    configureCurve (*engine);
}
