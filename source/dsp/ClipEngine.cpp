#include "dsp/ClipEngine.h"

#include <algorithm>

namespace
{
constexpr int numChannels = 2;

bool isSilent (const juce::dsp::AudioBlock<double>& block) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const double* samples = block.getChannelPointer (ch);
        if (! std::all_of (samples, samples + block.getNumSamples(), [] (double x) { return x == 0.0; }))
            return false;
    }
    return true;
}
} // namespace

void ClipEngine::reset() noexcept
{
    if (oversampler != nullptr)
        oversampler->reset();
    curve.reset();
}

void ClipEngine::process (juce::dsp::AudioBlock<double> block) noexcept
{
    const auto channels = static_cast<int> (block.getNumChannels());

    if (oversampler == nullptr)
    {
        double* pointers[numChannels] = {};
        for (int ch = 0; ch < channels && ch < numChannels; ++ch)
            pointers[ch] = block.getChannelPointer (static_cast<size_t> (ch));
        curve.process (pointers, channels, static_cast<int> (block.getNumSamples()));
        return;
    }

    // Once the filters hold nothing but zeros, silence passes through all of it as silence: only
    // the curve's glides need to move on, as if it had run.
    if (oversampler->isSilent() && isSilent (block))
    {
        curve.skipSilence (static_cast<int> (block.getNumSamples() * oversampler->getOversamplingFactor()));
        return;
    }

    auto up = oversampler->processSamplesUp (block);
    double* pointers[numChannels] = {};
    for (int ch = 0; ch < channels && ch < numChannels; ++ch)
        pointers[ch] = up.getChannelPointer (static_cast<size_t> (ch));
    curve.process (pointers, channels, static_cast<int> (up.getNumSamples()));
    oversampler->processSamplesDown (block);
}

std::unique_ptr<ClipEngine> buildEngine (int qualityIndex, bool minimumPhase, int maximumBlock, double sampleRate)
{
    auto engine = std::make_unique<ClipEngine>();
    engine->qualityIndex = qualityIndex;
    engine->minimumPhase = minimumPhase;

    if (qualityIndex > 0)
    {
        engine->oversampler = std::make_unique<HalfBandOversampler>();
        addHalfBandStages (*engine->oversampler, qualityIndex, minimumPhase);
        engine->oversampler->initProcessing (static_cast<size_t> (maximumBlock));
        engine->latency = engine->oversampler->getLatencyInSamples();
    }

    engine->curve.setRate (sampleRate * static_cast<double> (1 << qualityIndex));
    return engine;
}
