// What the host's audio thread runs for every block. Nothing here allocates or locks in real time;
// while the host renders offline, a new engine is built here (see EngineSwitcher::buildNow).

#include "plugin/PluginProcessor.h"

#include "dsp/FiniteSample.h"

namespace vorn
{
namespace
{
void boundSamples (double* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] = boundedSample (samples[i]);
}
} // namespace

int VornAudioProcessor::channelsToProcess (int bufferChannels) const noexcept
{
    // Before the first prepare there is nothing to process with: the audio passes untouched.
    return engines.isPrepared() ? juce::jmin (bufferChannels, numProcessedChannels, 2) : 0;
}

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

void VornAudioProcessor::configureCurve (ClipEngine& target) noexcept
{
    CurveSettings settings;
    settings.ceilingDb = static_cast<double> (parameterRefs.ceiling.get());
    settings.softness = static_cast<double> (parameterRefs.softness.get()) / 100.0;
    settings.mode = parameterRefs.clipMode();
    settings.lowQuality = target.qualityIndex < 2;
    settings.delta = deltaActive;
    target.curve.configure (settings);
}

void VornAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>& block)
{
    const int nc = block.getNumChannels();
    const int n = block.getNumSamples();
    if (nc == 0 || n == 0)
        return;

    for (int ch = 0; ch < nc; ++ch)
        boundSamples (block.getWritePointer (ch), n);

    if (firstBlockPending)
        takeFirstBlockSettings();

    dryPath.write (block);

    // Offline, a new engine is built here rather than waited for: the render then comes out the
    // same however fast the host runs.
    const auto wanted = wantedEngine();
    if (isNonRealtime())
        engines.buildNow (wanted);
    const bool deltaChange = parameterRefs.delta.get() != deltaActive;
    const bool switchPending = engines.isSwitchReady (wanted) || deltaChange;

    auto& engine = engines.active();
    configureCurve (engine);
    // Taken before the curve runs: where its glide starts from in this block.
    const auto ceilingGlide = engine.ceilingGlide();
    engine.process (juce::dsp::AudioBlock<double> (block));

    output.beginBlock (ceilingGlide, parameterRefs.gain.get());
    const bool bypassOn = parameterRefs.bypass.get();
    const bool metering = meters.beginBlock();

    // The dry input that lines up with this block's output: one whole latency old.
    dryPath.readAligned (totalLatency(), workBuffer, dryLeftSlot, nc, n);

    // The limiter links two channels: a mono block gives it the same samples on both.
    if (nc == 1)
        workBuffer.copyFrom (monoRightSlot, 0, block, 0, 0, n);
    const BlockChannels channels { { block.getWritePointer (0), nc > 1 ? block.getWritePointer (1) : workBuffer.getWritePointer (monoRightSlot) },
                                   { workBuffer.getReadPointer (dryLeftSlot), workBuffer.getReadPointer (dryRightSlot) },
                                   nc };

    // A switch turns the limiter and DELTA over in the middle of the block: the samples up to it
    // are finished with the old ones, the rest (silent by then) with the new ones.
    const double* fadeGains = nullptr;
    int switchAfter = -1;
    if (output.isFading (switchPending))
    {
        switchAfter = output.planSwitchFade (n, switchPending, workBuffer.getWritePointer (fadeSlot));
        fadeGains = workBuffer.getReadPointer (fadeSlot);
    }

    const int firstPart = switchAfter < 0 ? n : switchAfter + 1;
    finishSamples (channels, 0, firstPart, bypassOn, metering, fadeGains);
    if (switchAfter >= 0)
    {
        performSwitch();
        finishSamples (channels, firstPart, n, bypassOn, metering, fadeGains);
    }

    if (metering)
        meters.publish (output.highestCeilingGain(), deltaActive);
}

void VornAudioProcessor::finishSamples (const BlockChannels& channels, int begin, int end, bool bypassOn, bool metering,
                                        const double* fadeGains) noexcept
{
    output.limit (channels, begin, end, deltaActive);
    if (metering)
        meters.measure (channels, begin, end, deltaActive);
    output.finish (channels, begin, end, dryPath, bypassOn, fadeGains, deltaActive);
}

void VornAudioProcessor::performSwitch() noexcept
{
    engines.switchTo (wantedEngine());

    deltaActive = parameterRefs.delta.get();
    output.restartLimiter (engines.active().curveDelay, static_cast<double> (parameterRefs.ceiling.get()));
    engines.setLatency (totalLatency());

    // The new engine or DELTA state only processes from the next block, and the emptied limiter and
    // a new engine's empty filters put out silence first and then the signal, abruptly: the fade
    // back in waits until the output is the new signal, one whole latency into the next block.
    output.holdSilence (totalLatency());
}
} // namespace vorn
