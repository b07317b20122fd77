#include "dsp/ClipEngine.h"

#include <algorithm>
#include <cmath>

namespace vorn
{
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

// Long enough for the up-sampling path's impulse response to have died away, IIR stages included.
constexpr int delayProbeLength = 256;

// The up-sampling path's delay in host samples at low frequencies, where a ceiling's glide lives:
// the centre of mass of its impulse response. Leaves the oversampler reset.
double upsamplingDelay (HalfBandOversampler& oversampler, int maximumBlock)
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
    leadInRemaining = latency;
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
    runCurve (block);
    if (leadInRemaining > 0)
        muteLeadIn (block);
}

void ClipEngine::muteLeadIn (juce::dsp::AudioBlock<double> block) noexcept
{
    const auto count = std::min (static_cast<size_t> (leadInRemaining), block.getNumSamples());
    block.getSubBlock (0, count).clear();
    leadInRemaining -= static_cast<int> (count);
}

void ClipEngine::runCurve (juce::dsp::AudioBlock<double> block) noexcept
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
        oversampler->skipSilence (block.getNumSamples());
        return;
    }

    oversampler->processRoundTrip (block, [this, channels] (juce::dsp::AudioBlock<double> up) {
        double* pointers[numChannels] = {};
        for (int ch = 0; ch < channels && ch < numChannels; ++ch)
            pointers[ch] = up.getChannelPointer (static_cast<size_t> (ch));
        curve.process (pointers, channels, static_cast<int> (up.getNumSamples()));
    });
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
        engine->curveDelay = static_cast<int> (std::lround (engine->latency - upsamplingDelay (*engine->oversampler, maximumBlock)));
    }

    engine->curve.setRate (sampleRate * static_cast<double> (1 << qualityIndex));
    return engine;
}
} // namespace vorn
