// Preparing the processor, and handing a new oversampling engine from the message thread to the
// audio thread without allocating, freeing or locking on the audio thread.

#include "dsp/PluginProcessor.h"

namespace
{
constexpr double fallbackSampleRate = 48000.0;
constexpr int dryRingMargin = 16384;
constexpr double bypassFadeSeconds = 0.01;
constexpr double gainRampSeconds = 0.02;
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
    workBuffer.setSize (workSlots, maxBlock);
    workBuffer.clear();
    dryRingLength = maxBlock + limiter.getLookahead() + TruePeakDetector::delayForRate (rate) + dryRingMargin;
    dryRing.setSize (2, dryRingLength);
    dryRing.clear();

    bypassStep = 1.0 / (bypassFadeSeconds * rate);
    samplesPerEntry = samplesPerHistoryEntry (rate);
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
    return chooseEngine (qualityParam->load(), renderQualityParam->load(), phaseParam->load(), isNonRealtime());
}

int VornAudioProcessor::totalLatency() const noexcept
{
    return engine->latency + limiter.getDelay();
}

bool VornAudioProcessor::isUsable (const ClipEngine& candidate, WantedEngine wanted) const noexcept
{
    return candidate.matches (wanted.qualityIndex, wanted.minimumPhase)
        && candidate.generation == prepareGeneration.load();
}

// Audio thread, once per block: tells whether the switch fade should run, because an engine for
// the wanted quality and phase is ready or DELTA changed. Only ever moves pointers between slots.
bool VornAudioProcessor::checkEngine() noexcept
{
    const bool deltaChange = (deltaParam->load() > 0.5f) != deltaActive;
    const auto wanted = wantedEngine();

    if (engine->matches (wanted.qualityIndex, wanted.minimumPhase))
    {
        // The setting came back before its engine was switched in: nothing is needed any more.
        retirePendingEngine();
        requestedConfig.store (-1);
        return deltaChange;
    }

    if (const auto* pending = pendingEngine.load(); pending != nullptr)
    {
        if (isUsable (*pending, wanted))
            return retiredEngine.load() == nullptr || deltaChange;

        // Built for a setting or a preparation that has moved on.
        retirePendingEngine();
        if (pendingEngine.load() != nullptr)
            return deltaChange; // the message thread has not freed the last retired engine yet
    }

    requestEngine (wanted);
    return deltaChange;
}

void VornAudioProcessor::retirePendingEngine() noexcept
{
    // One retired slot: while the message thread has not emptied it, the pending engine waits.
    if (pendingEngine.load() != nullptr && retiredEngine.load() == nullptr)
        retiredEngine.store (pendingEngine.exchange (nullptr));
}

void VornAudioProcessor::requestEngine (WantedEngine wanted) noexcept
{
    requestedConfig.store (wanted.key());
}

// Audio thread, at the sample where the switch fade reaches silence.
void VornAudioProcessor::performSwitch() noexcept
{
    const auto* pending = pendingEngine.load();
    const bool swap = pending != nullptr && isUsable (*pending, wantedEngine()) && retiredEngine.load() == nullptr;

    if (swap)
    {
        retiredEngine.store (engine.release());
        engine.reset (pendingEngine.exchange (nullptr));
        engine->curve.reset();
    }

    deltaActive = deltaParam->load() > 0.5f;
    limiter.setCurveDelay (engine->curveDelay);
    limiter.reset();
    limiter.configure (static_cast<double> (ceilingParam->load()));
    latencySamples.store (totalLatency());

    // The new engine or DELTA state only processes from the next block, and the emptied limiter and
    // a new engine's empty filters put out silence first and then the signal, abruptly: the fade
    // back in waits until the output is the new signal, one whole latency into the next block.
    silenceAfterSwitch = totalLatency();
}

// Message thread: frees what the audio thread retired, builds the engine it asked for, and tells
// the host the latency of the engine in force.
void VornAudioProcessor::timerCallback()
{
    delete retiredEngine.exchange (nullptr);

    int code = requestedConfig.load();
    if (code >= 0 && prepared.load() && pendingEngine.load() == nullptr)
    {
        // The generation is read before the sizes: a preparation that overtakes the build is
        // always noticed, here or by the audio thread.
        const int generation = prepareGeneration.load();
        const auto wanted = EngineChoice::fromKey (code);
        auto built = buildEngine (wanted.qualityIndex, wanted.minimumPhase, preparedBlockSize.load(), preparedSampleRate.load());
        built->generation = generation;

        if (prepareGeneration.load() == generation)
            pendingEngine.store (built.release());

        // Published first, so that the audio thread, finding the slot empty, cannot ask for the
        // same engine again; a newer request made during the build is kept for the next round.
        requestedConfig.compare_exchange_strong (code, -1);
    }

    if (latencySamples.load() != getLatencySamples())
        setLatencySamples (latencySamples.load());
}
