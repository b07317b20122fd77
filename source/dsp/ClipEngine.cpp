#include "dsp/ClipEngine.h"

#include <algorithm>
#include <cmath>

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
// Long enough for the up-sampling path's impulse response to have died away, IIR stages included.
constexpr int delayProbeLength = 256;

// The up-sampling path's delay in host samples at low frequencies, where a ceiling's glide lives:
// the centre of mass of its impulse response. Leaves the oversampler reset.
double upsamplingDelay (juce::dsp::Oversampling<double>& oversampler, int maximumBlock)
{
    const auto factor = static_cast<double> (oversampler.getOversamplingFactor());
    const int chunk = std::min (maximumBlock, delayProbeLength);
    juce::AudioBuffer<double> probe (numChannels, chunk);
    double moment = 0.0, sum = 0.0;
    for (int start = 0; start < delayProbeLength; start += chunk)
    {
        probe.clear();
        if (start == 0)
            probe.setSample (0, 0, 1.0);
        juce::dsp::AudioBlock<double> block (probe);
        const auto up = oversampler.processSamplesUp (block);
        for (size_t i = 0; i < up.getNumSamples(); ++i)
        {
            const double value = up.getSample (0, static_cast<int> (i));
            moment += (static_cast<double> (start) * factor + static_cast<double> (i)) * value;
            sum += value;
        }
        oversampler.processSamplesDown (block);
    }
    oversampler.reset();
    return moment / sum / factor;
}
} // namespace

void ClipEngine::reset() noexcept
{
    if (oversampler != nullptr)
        oversampler->reset();
    curve.reset();
}

CeilingGlide ClipEngine::ceilingGlide() const noexcept
{
    auto glide = curve.ceilingGlide();
    // The curve runs 2^qualityIndex samples per host sample; a glide ends within the host sample
    // that holds its last step.
    const int factor = 1 << qualityIndex;
    glide.remainingSamples = (glide.remainingSamples + factor - 1) / factor;
    return glide;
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
        engine->curveDelay = static_cast<int> (std::lround (engine->latency - upsamplingDelay (*engine->oversampler, maximumBlock)));
    }

    engine->curve.setRate (sampleRate * static_cast<double> (1 << qualityIndex));
    return engine;
}
