// Preparing the processor for a rate and block size, and putting every part back to its start.

#include "plugin/PluginProcessor.h"

#include <cmath>

namespace vorn
{
namespace
{
constexpr double fallbackSampleRate = 48000.0;
constexpr int dryRingMargin = 16384;
} // namespace

void VornAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    const double rate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : fallbackSampleRate;
    maxBlock = juce::jmax (1, maximumExpectedSamplesPerBlock);
    numProcessedChannels = getTotalNumOutputChannels() >= 2 ? 2 : 1;

    output.prepare (rate);
    meters.prepare (rate);

    conversionBuffer.setSize (2, maxBlock);
    workBuffer.setSize (workSlots, maxBlock);
    workBuffer.clear();
    dryPath.prepare (maxBlock + output.limiterLookahead() + TruePeakDetector::delayForRate (rate) + dryRingMargin, rate);

    engines.prepare (wantedEngine(), maxBlock, rate);

    reset();

    engines.setLatency (totalLatency());
    setLatencySamples (engines.latency());
}

EngineChoice VornAudioProcessor::wantedEngine() const noexcept
{
    return chooseEngine (parameterRefs, isNonRealtime());
}

int VornAudioProcessor::totalLatency() const noexcept
{
    return engines.active().latency + output.limiterDelay();
}

void VornAudioProcessor::reset()
{
    if (! engines.isPrepared())
        return;

    meters.clear();
    dryPath.reset (parameterRefs.bypass.get());
    restartAtCurrentSettings();
    firstBlockPending = true;
}

void VornAudioProcessor::restartAtCurrentSettings() noexcept
{
    deltaActive = parameterRefs.delta.get();
    auto& engine = engines.active();
    engine.reset();
    configureCurve (engine);
    output.restartLimiter (engine.curveDelay, static_cast<double> (parameterRefs.ceiling.get()));
    output.reset (parameterRefs.gain.get());
    dryPath.settleBypass (parameterRefs.bypass.get());
}

// Hosts often send their settings with the first block rather than before the preparation. Offline,
// where the processing thread may allocate, that includes the engine for a new quality or phase, so
// that the first sample of a render is processed by it and its latency holds from the start. In
// real time the engine comes the usual way, built on the message thread and faded in.
void VornAudioProcessor::takeFirstBlockSettings()
{
    firstBlockPending = false;
    if (isNonRealtime())
        engines.switchNow (wantedEngine());
    restartAtCurrentSettings();
    engines.setLatency (totalLatency());
}
} // namespace vorn
