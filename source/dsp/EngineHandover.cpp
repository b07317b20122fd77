// Preparing the processor, and handing a new oversampling engine from the message thread to the
// audio thread without allocating, freeing or locking on the audio thread.

#include "dsp/PluginProcessor.h"

#include "dsp/ParameterIds.h"

namespace
{
constexpr double fallbackSampleRate = 48000.0;
constexpr int dryRingMargin = 16384;
constexpr double bypassFadeSeconds = 0.01;
constexpr double gainRampSeconds = 0.02;
constexpr double historyPeriodSeconds = 0.0025;

int truncatedIndex (float value, int highest) noexcept
{
    return juce::jlimit (0, highest, static_cast<int> (value));
}
} // namespace

void VornAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    const double rate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : fallbackSampleRate;
    sampleRate = rate;
    maxBlock = juce::jmax (1, maximumExpectedSamplesPerBlock);

    preparedSampleRate.store (rate);
    preparedBlockSize.store (maxBlock);
    ++prepareGeneration;

    numProcessedChannels = getTotalNumOutputChannels() >= 2 ? 2 : 1;

    limiter.prepare (rate);
    for (auto& detector : meterDetectors)
        detector.design (rate);

    conversionBuffer.setSize (2, maxBlock);
    dryRingLength = maxBlock + limiter.getLookahead() + TruePeakDetector::delayForRate (rate) + dryRingMargin;
    dryRing.setSize (2, dryRingLength);
    dryRing.clear();

    bypassStep = 1.0 / (bypassFadeSeconds * rate);
    samplesPerEntry = juce::jmax (1, static_cast<int> (std::lround (historyPeriodSeconds * rate)));
    outputGain.reset (static_cast<int> (std::floor (gainRampSeconds * rate)));

    delete pendingEngine.exchange (nullptr);
    delete retiredEngine.exchange (nullptr);
    requestedConfig.store (-1);

    const auto wanted = wantedEngine();
    engine = buildEngine (wanted.qualityIndex, wanted.minimumPhase, maxBlock, rate);
    engine->generation = prepareGeneration.load();

    deltaActive = deltaParam->load() > 0.5f;
    prepared = true;
    reset();

    latencySamples.store (totalLatency());
    setLatencySamples (latencySamples.load());
}

VornAudioProcessor::WantedEngine VornAudioProcessor::wantedEngine() const noexcept
{
    const int render = static_cast<int> (renderQualityParam->load());
    const int quality = (isNonRealtime() && render > 0) ? truncatedIndex (static_cast<float> (render - 1), maxQualityIndex)
                                                        : truncatedIndex (qualityParam->load(), maxQualityIndex);
    return { quality, phaseParam->load() > 0.5f };
}

int VornAudioProcessor::totalLatency() const noexcept
{
    return engine->latency + limiter.getDelay();
}

bool VornAudioProcessor::checkEngine() noexcept
{
    const bool deltaWanted = deltaParam->load() > 0.5f;
    const auto wanted = wantedEngine();

    if (engine->matches (wanted.qualityIndex, wanted.minimumPhase))
        return deltaWanted != deltaActive;

    if (auto* pending = pendingEngine.load())
    {
        const bool usable = pending->matches (wanted.qualityIndex, wanted.minimumPhase)
                         && pending->generation == prepareGeneration.load();
        if (! usable)
        {
            if (retiredEngine.load() != nullptr)
                return deltaWanted != deltaActive; // the message thread has not caught up yet

            // The setting moved on while this engine was built: send it back to be freed.
            retiredEngine.store (pendingEngine.exchange (nullptr));
            triggerAsyncUpdate();
        }
    }

    if (pendingEngine.load() == nullptr)
    {
        const int code = wanted.qualityIndex * 2 + (wanted.minimumPhase ? 1 : 0);
        if (requestedConfig.load() != code)
        {
            requestedConfig.store (code);
            triggerAsyncUpdate();
        }
    }

    if (pendingEngine.load() != nullptr && retiredEngine.load() == nullptr)
        return true;
    return deltaWanted != deltaActive;
}

void VornAudioProcessor::performSwitch() noexcept
{
    const auto wanted = wantedEngine();
    auto* pending = pendingEngine.load();

    if (pending != nullptr && pending->matches (wanted.qualityIndex, wanted.minimumPhase)
        && pending->generation == prepareGeneration.load() && retiredEngine.load() == nullptr)
    {
        pendingEngine.store (nullptr);
        retiredEngine.store (engine.release());
        engine.reset (pending);
        engine->curve.reset();
    }

    deltaActive = deltaParam->load() > 0.5f;
    limiter.reset();
    limiter.configure (static_cast<double> (ceilingParam->load()));
    latencySamples.store (totalLatency());
    triggerAsyncUpdate();
}

void VornAudioProcessor::handleAsyncUpdate()
{
    delete retiredEngine.exchange (nullptr);

    const int code = requestedConfig.load();
    if (code >= 0 && prepared && pendingEngine.load() == nullptr)
    {
        const int generation = prepareGeneration.load();
        auto built = buildEngine (code / 2, (code & 1) != 0, preparedBlockSize.load(), preparedSampleRate.load());
        built->generation = generation;
        requestedConfig.store (-1);

        if (prepareGeneration.load() == generation)
            pendingEngine.store (built.release());
    }

    if (latencySamples.load() != getLatencySamples())
        setLatencySamples (latencySamples.load());
}
