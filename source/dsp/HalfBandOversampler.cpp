#include "dsp/HalfBandOversampler.h"

#include "dsp/HalfBandFirStage.h"
#include "dsp/HalfBandIirStage.h"

#include <cmath>

namespace
{
// The fractional delay is kept at or above this, where a first-order allpass is most accurate.
constexpr double smallestFraction = 0.618;

// The delay line juce::dsp::Oversampling uses holds at most this many samples.
constexpr double longestFractionalDelay = 8.0;

// The allpass coefficient of a first-order Thiran delay of `fraction` samples, computed the
// way JUCE's delay line does, from the delay split into whole and fractional parts.
double thiranCoefficient (double fraction) noexcept
{
    const double delay = juce::jlimit (0.0, longestFractionalDelay, fraction);
    int whole = static_cast<int> (std::floor (delay));
    double part = delay - static_cast<double> (whole);
    if (part < smallestFraction && whole >= 1)
    {
        ++part;
        --whole;
    }
    return (1.0 - part) / (1.0 + part);
}

void interleave (const juce::dsp::AudioBlock<const double>& block, StereoLanes* lanes) noexcept
{
    const auto n = block.getNumSamples();
    const double* left = block.getChannelPointer (0);
    if (block.getNumChannels() > 1)
    {
        const double* right = block.getChannelPointer (1);
        for (size_t i = 0; i < n; ++i)
            lanes[i] = StereoLanes::of (left[i], right[i]);
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            lanes[i] = StereoLanes::of (left[i], 0.0);
    }
}

void deinterleave (const StereoLanes* lanes, juce::dsp::AudioBlock<double>& block) noexcept
{
    const auto n = block.getNumSamples();
    double* left = block.getChannelPointer (0);
    if (block.getNumChannels() > 1)
    {
        double* right = block.getChannelPointer (1);
        for (size_t i = 0; i < n; ++i)
        {
            left[i] = lanes[i].left();
            right[i] = lanes[i].right();
        }
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            left[i] = lanes[i].left();
    }
}
} // namespace

void HalfBandOversampler::addOversamplingStage (FilterType type, float normalisedTransitionWidthUp, float stopbandAmplitudeDbUp,
                                                float normalisedTransitionWidthDown, float stopbandAmplitudeDbDown)
{
    const auto widthUp = static_cast<double> (normalisedTransitionWidthUp);
    const auto dbUp = static_cast<double> (stopbandAmplitudeDbUp);
    const auto widthDown = static_cast<double> (normalisedTransitionWidthDown);
    const auto dbDown = static_cast<double> (stopbandAmplitudeDbDown);

    if (type == FilterType::filterHalfBandPolyphaseIIR)
        stages.push_back (std::make_unique<HalfBandIirStage> (widthUp, dbUp, widthDown, dbDown));
    else
        stages.push_back (std::make_unique<HalfBandFirStage> (widthUp, dbUp, widthDown, dbDown));
}

void HalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    lanesAtRate.clear();
    for (size_t k = 0; k <= stages.size(); ++k)
        lanesAtRate.emplace_back (maximumNumberOfSamplesBeforeOversampling << k, StereoLanes::zero());
    oversampled.setSize (maxChannels, static_cast<int> (maximumNumberOfSamplesBeforeOversampling * getOversamplingFactor()));

    // Each stage's delay counts at the host rate: halved once for every doubling before it ends.
    double uncompensated = 0.0;
    double factor = 1.0;
    for (const auto& stage : stages)
    {
        factor *= 2.0;
        uncompensated += stage->getLatencyInSamples() / factor;
    }

    double fraction = 1.0 - (uncompensated - std::floor (uncompensated));
    if (fraction == 1.0)
        fraction = 0.0;
    else if (fraction < smallestFraction)
        fraction += 1.0;

    delaysFraction = fraction > 0.0;
    fractionCoefficient = StereoLanes::both (thiranCoefficient (fraction));
    latency = static_cast<int> (uncompensated + fraction);
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage->reset();
    fractionLastInput = fractionLastOutput = StereoLanes::zero();
}

bool HalfBandOversampler::isSilent() const noexcept
{
    for (const auto& stage : stages)
        if (! stage->isSilent())
            return false;
    return fractionLastInput.isZero() && fractionLastOutput.isZero();
}

juce::dsp::AudioBlock<double> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const double>& inputBlock) noexcept
{
    const int n = static_cast<int> (inputBlock.getNumSamples());
    interleave (inputBlock, lanesAtRate[0].data());
    for (size_t k = 0; k < stages.size(); ++k)
        stages[k]->processUp (lanesAtRate[k].data(), lanesAtRate[k + 1].data(), n << k);

    auto block = juce::dsp::AudioBlock<double> (oversampled)
                     .getSubsetChannelBlock (0, juce::jmin (inputBlock.getNumChannels(), static_cast<size_t> (maxChannels)))
                     .getSubBlock (0, static_cast<size_t> (n) * getOversamplingFactor());
    deinterleave (lanesAtRate[stages.size()].data(), block);
    return block;
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& outputBlock) noexcept
{
    const int n = static_cast<int> (outputBlock.getNumSamples());
    const auto top = stages.size();
    const auto channels = juce::jmin (outputBlock.getNumChannels(), static_cast<size_t> (maxChannels));
    interleave (juce::dsp::AudioBlock<const double> (oversampled).getSubsetChannelBlock (0, channels)
                    .getSubBlock (0, static_cast<size_t> (n) * getOversamplingFactor()),
                lanesAtRate[top].data());

    for (auto k = top; k > 0; --k)
        stages[k - 1]->processDown (lanesAtRate[k].data(), lanesAtRate[k - 1].data(), n << (k - 1));

    StereoLanes* out = lanesAtRate[0].data();
    if (delaysFraction)
    {
        // In locals, which the stores into the signal cannot touch, so they stay in registers.
        const auto coefficient = fractionCoefficient;
        auto lastInput = fractionLastInput, lastOutput = fractionLastOutput;
        for (int i = 0; i < n; ++i)
        {
            const auto x = out[i];
            lastOutput = lastInput + coefficient * (x - lastOutput);
            lastInput = x;
            out[i] = lastOutput;
        }
        fractionLastInput = lastInput;
        fractionLastOutput = lastOutput;
    }

    auto target = outputBlock.getSubsetChannelBlock (0, channels);
    deinterleave (out, target);
}
