// What the host's audio thread runs for every block. Nothing here allocates or locks.

#include "dsp/PluginProcessor.h"

#include "dsp/ParameterIds.h"

namespace
{
constexpr double switchFadeSeconds = 0.005;
constexpr float silentGainDb = -100.0f;

double gainFromDb (float db) noexcept
{
    return db > silentGainDb ? std::pow (10.0, static_cast<double> (db) / 20.0) : 0.0;
}

float toDb (float magnitude) noexcept
{
    return magnitude > 0.0f ? juce::jmax (VornAudioProcessor::silenceDb, 20.0f * std::log10 (magnitude))
                            : VornAudioProcessor::silenceDb;
}

// Only ever raises the value, so a peak is never lost between two reads by the editor.
void raiseTo (std::atomic<float>& target, float value) noexcept
{
    float current = target.load();
    while (value > current && ! target.compare_exchange_weak (current, value))
    {
    }
}
} // namespace

int VornAudioProcessor::channelsToProcess (int bufferChannels) const noexcept
{
    // Before the first prepare there is nothing to process with: the audio passes untouched.
    return prepared.load() ? juce::jmin (bufferChannels, numProcessedChannels, 2) : 0;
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
    settings.ceilingDb = static_cast<double> (ceilingParam->load());
    settings.softness = static_cast<double> (softnessParam->load()) / 100.0;
    settings.mode = juce::jlimit (0, static_cast<int> (hybridMode), static_cast<int> (modeParam->load()));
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
    {
        double* samples = block.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0;
    }

    const int p0 = dryWritePos;
    for (int ch = 0; ch < nc; ++ch)
    {
        const int firstPart = juce::jmin (n, dryRingLength - p0);
        dryRing.copyFrom (ch, p0, block, ch, 0, firstPart);
        if (firstPart < n)
            dryRing.copyFrom (ch, 0, block, ch, firstPart, n - firstPart);
    }
    dryWritePos = (p0 + n) % dryRingLength;

    const bool changePending = checkEngine();

    configureCurve (*engine);
    engine->process (juce::dsp::AudioBlock<double> (block));

    const double ceilingDb = static_cast<double> (ceilingParam->load());
    limiter.configure (ceilingDb);
    outputGain.setTargetValue (gainFromDb (gainParam->load()));
    const bool bypassOn = bypassParam->load() > 0.5f;
    const bool metering = editorOpen.load (std::memory_order_relaxed);
    // What the detectors and the accumulator held when the editor closed is long gone from the
    // audio: a reopened editor must not show it.
    if (metering && ! meteringBefore)
        clearMetering();
    meteringBefore = metering;

    int readPos = (p0 - totalLatency()) % dryRingLength;
    if (readPos < 0)
        readPos += dryRingLength;

    const double* dryChannels[2] = { dryRing.getReadPointer (0), dryRing.getReadPointer (1) };
    double* blockChannels[2] = { block.getWritePointer (0), block.getWritePointer (nc > 1 ? 1 : 0) };
    const double fadeStep = 1.0 / (switchFadeSeconds * sampleRate);
    bool switchedThisBlock = false;
    blockInPeak = 0.0f;
    blockOutPeak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        double dry[2] = { dryChannels[0][readPos], nc > 1 ? dryChannels[1][readPos] : 0.0 };
        double processed[2] = { blockChannels[0][i], blockChannels[nc > 1 ? 1 : 0][i] };

        limiter.process (processed[0], processed[1], deltaActive);

        const double gain = outputGain.getNextValue();
        bypassMix = juce::jlimit (0.0, 1.0, bypassMix + (bypassOn ? bypassStep : -bypassStep));

        for (int ch = 0; ch < nc; ++ch)
        {
            double v = deltaActive ? processed[ch] : processed[ch] * gain;
            if (bypassMix >= 1.0)
                v = dry[ch];
            else if (bypassMix > 0.0)
                v += bypassMix * (dry[ch] - v);
            if (switchFade < 1.0)
                v *= switchFade;
            blockChannels[ch][i] = v;
        }

        if (metering)
        {
            if (deltaActive)
                for (int ch = 0; ch < nc; ++ch)
                    processed[ch] = dry[ch] - processed[ch];
            feedMeters (dry, processed, nc);
        }

        if (! switchedThisBlock)
        {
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
                    switchFade = 0.0;
                    switchedThisBlock = true;
                    performSwitch();
                }
            }
        }

        if (++readPos == dryRingLength)
            readPos = 0;
    }

    if (metering)
        publishMeters (blockInPeak, blockOutPeak, ceilingDb);
}

void VornAudioProcessor::clearMetering() noexcept
{
    for (auto& detector : meterDetectors)
        detector.clearState();
    historyAccumulator = {};
    historyCounter = 0;
}

void VornAudioProcessor::feedMeters (const double* dry, const double* processed, int numChannels) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto d = static_cast<float> (dry[ch]);
        const auto o = static_cast<float> (processed[ch]);
        blockInPeak = juce::jmax (blockInPeak, meterDetectors[static_cast<size_t> (ch)].measure (d));
        blockOutPeak = juce::jmax (blockOutPeak, meterDetectors[static_cast<size_t> (2 + ch)].measure (o));

        historyAccumulator.inMax = juce::jmax (historyAccumulator.inMax, d);
        historyAccumulator.inMin = juce::jmin (historyAccumulator.inMin, d);
        historyAccumulator.outMax = juce::jmax (historyAccumulator.outMax, o);
        historyAccumulator.outMin = juce::jmin (historyAccumulator.outMin, o);
    }

    if (++historyCounter >= samplesPerEntry)
    {
        const auto scope = historyFifo.write (1);
        if (scope.blockSize1 > 0)
            history[static_cast<size_t> (scope.startIndex1)] = historyAccumulator;
        historyAccumulator = {};
        historyCounter = 0;
    }
}

void VornAudioProcessor::publishMeters (float inPeak, float outPeak, double ceilingDb) noexcept
{
    raiseTo (inputPeakDb, toDb (inPeak));
    raiseTo (outputPeakDb, toDb (outPeak));

    const double overThreshold = std::pow (10.0, (ceilingDb + 0.05) / 20.0);
    if (! deltaActive && static_cast<double> (outPeak) > overThreshold)
        overCeiling.store (true);
}

void VornAudioProcessor::reset()
{
    if (! prepared.load())
        return;

    engine->reset();
    configureCurve (*engine);
    limiter.reset();
    limiter.configure (static_cast<double> (ceilingParam->load()));
    clearMetering();

    dryRing.clear();
    dryWritePos = 0;

    outputGain.setCurrentAndTargetValue (gainFromDb (gainParam->load()));
    bypassMix = bypassParam->load() > 0.5f ? 1.0 : 0.0;
    switchFade = 1.0;
    silenceAfterSwitch = 0;

    deltaActive = deltaParam->load() > 0.5f;
    configureCurve (*engine);
}
