#include "dsp/ClipEngine.h"

namespace
{
// Half-band stage design: the first stage carries the audio band edge, so it gets the
// narrowest transition; later stages only have to reject images far above it.
constexpr double firstStageWidthUp = 0.05;
constexpr double firstStageWidthDown = 0.06;
constexpr double laterStageWidthUp = 0.10;
constexpr double laterStageWidthDown = 0.12;
constexpr double stopbandDb = -110.0;
constexpr int numChannels = 2;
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
        using Oversampling = juce::dsp::Oversampling<double>;
        const auto filter = minimumPhase ? Oversampling::filterHalfBandPolyphaseIIR
                                         : Oversampling::filterHalfBandFIREquiripple;

        // The factor-based constructor stops at x16; adding the stages one by one reaches x256.
        engine->oversampler = std::make_unique<Oversampling> (static_cast<size_t> (numChannels));
        engine->oversampler->clearOversamplingStages();
        for (int stage = 0; stage < qualityIndex; ++stage)
        {
            const bool first = stage == 0;
            engine->oversampler->addOversamplingStage (filter,
                                                       first ? firstStageWidthUp : laterStageWidthUp, stopbandDb,
                                                       first ? firstStageWidthDown : laterStageWidthDown, stopbandDb);
        }
        engine->oversampler->setUsingIntegerLatency (true);
        engine->oversampler->initProcessing (static_cast<size_t> (maximumBlock));
        engine->latency = static_cast<int> (engine->oversampler->getLatencyInSamples());
    }

    engine->curve.setRate (sampleRate * static_cast<double> (1 << qualityIndex));
    return engine;
}
