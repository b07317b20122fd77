#include "dsp/HalfBandOversampler.h"

#include "dsp/HalfBandFirStage.h"
#include "dsp/HalfBandIirStage.h"

#include <algorithm>
#include <cmath>

namespace vorn
{
namespace
{
// The fractional delay is kept at or above this, where a first-order allpass is most accurate.
constexpr double smallestFraction = 0.618;

// The stages run through a block this many samples at a time at the top rate, so that what passes
// between them stays in the cache, however long the block and high the rate.
constexpr size_t topRateChunk = 2048;

// Stages that settle do so at least this often (in host samples), so that silence after sound is
// found soon after their states have decayed; stages that do not are only cut where chunks end.
constexpr size_t longestSettlingPeriod = 64;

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

// The two lanes of a sample are two doubles in a row, so the channels go in and out through plain
// arrays of doubles: the compiler then moves whole vectors, pairing the samples with shuffles,
// where moving lane by lane takes a scalar store per channel and sample.
static_assert (sizeof (StereoLanes) == 2 * sizeof (double) && alignof (StereoLanes) >= alignof (double),
               "a run of StereoLanes is read and written as its doubles, left then right");
void interleave (const juce::dsp::AudioBlock<const double>& block, StereoLanes* lanes) noexcept
{
    const auto n = block.getNumSamples();
    const double* left = block.getChannelPointer (0);
    auto* samples = reinterpret_cast<double*> (lanes);
    if (block.getNumChannels() > 1)
    {
        const double* right = block.getChannelPointer (1);
        for (size_t i = 0; i < n; ++i)
        {
            samples[2 * i] = left[i];
            samples[2 * i + 1] = right[i];
        }
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
        {
            samples[2 * i] = left[i];
            samples[2 * i + 1] = 0.0;
        }
    }
}

void deinterleave (const StereoLanes* lanes, juce::dsp::AudioBlock<double>& block) noexcept
{
    const auto n = block.getNumSamples();
    double* left = block.getChannelPointer (0);
    const auto* samples = reinterpret_cast<const double*> (lanes);
    if (block.getNumChannels() > 1)
    {
        double* right = block.getChannelPointer (1);
        for (size_t i = 0; i < n; ++i)
        {
            left[i] = samples[2 * i];
            right[i] = samples[2 * i + 1];
        }
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            left[i] = samples[2 * i];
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
    {
        stages.push_back (std::make_unique<HalfBandIirStage> (widthUp, dbUp, widthDown, dbDown));
        settlingStages = true;
    }
    else
        stages.push_back (std::make_unique<HalfBandFirStage> (widthUp, dbUp, widthDown, dbDown));
}

void HalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    const auto topRateChunkLength = std::max (static_cast<size_t> (1), topRateChunk >> stages.size());
    settlingPeriod = settlingStages ? std::min (topRateChunkLength, longestSettlingPeriod) : topRateChunkLength;
    chunkLength = std::min (settlingPeriod, std::max (static_cast<size_t> (1), maximumNumberOfSamplesBeforeOversampling));
    lanesAtRate.clear();
    for (size_t k = 0; k <= stages.size(); ++k)
        lanesAtRate.emplace_back (chunkLength << k, StereoLanes::zero());
    oversampled.setSize (maxChannels, static_cast<int> (maximumNumberOfSamplesBeforeOversampling * getOversamplingFactor()));
    topRateChunkBuffer.setSize (maxChannels, static_cast<int> (chunkLength * getOversamplingFactor()));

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
    upPosition = downPosition = 0;
}

void HalfBandOversampler::skipSilence (size_t numSamples) noexcept
{
    upPosition = (upPosition + numSamples) % settlingPeriod;
    downPosition = (downPosition + numSamples) % settlingPeriod;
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
    const auto n = inputBlock.getNumSamples();
    const auto factor = getOversamplingFactor();
    auto block = juce::dsp::AudioBlock<double> (oversampled)
                     .getSubsetChannelBlock (0, juce::jmin (inputBlock.getNumChannels(), static_cast<size_t> (maxChannels)))
                     .getSubBlock (0, n * factor);

    for (size_t start = 0; start < n;)
    {
        const auto length = std::min ({ chunkLength, n - start, settlingPeriod - upPosition });
        auto part = block.getSubBlock (start * factor, length * factor);
        up (inputBlock.getSubBlock (start, length), part);
        start += length;
    }
    return block;
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& outputBlock) noexcept
{
    const auto n = outputBlock.getNumSamples();
    const auto factor = getOversamplingFactor();
    const auto channels = juce::jmin (outputBlock.getNumChannels(), static_cast<size_t> (maxChannels));
    const auto block = juce::dsp::AudioBlock<const double> (oversampled).getSubsetChannelBlock (0, channels);

    for (size_t start = 0; start < n;)
    {
        const auto length = std::min ({ chunkLength, n - start, settlingPeriod - downPosition });
        auto part = outputBlock.getSubsetChannelBlock (0, channels).getSubBlock (start, length);
        down (block.getSubBlock (start * factor, length * factor), part);
        start += length;
    }
}

juce::dsp::AudioBlock<double> HalfBandOversampler::upChunk (const juce::dsp::AudioBlock<double>& part) noexcept
{
    auto top = juce::dsp::AudioBlock<double> (topRateChunkBuffer)
                   .getSubsetChannelBlock (0, juce::jmin (part.getNumChannels(), static_cast<size_t> (maxChannels)))
                   .getSubBlock (0, part.getNumSamples() * getOversamplingFactor());
    up (part, top);
    return top;
}

void HalfBandOversampler::downChunk (juce::dsp::AudioBlock<double>& part) noexcept
{
    const auto channels = juce::jmin (part.getNumChannels(), static_cast<size_t> (maxChannels));
    auto out = part.getSubsetChannelBlock (0, channels);
    down (juce::dsp::AudioBlock<const double> (topRateChunkBuffer)
              .getSubsetChannelBlock (0, channels)
              .getSubBlock (0, part.getNumSamples() * getOversamplingFactor()),
          out);
}

void HalfBandOversampler::up (const juce::dsp::AudioBlock<const double>& part, juce::dsp::AudioBlock<double>& top) noexcept
{
    const auto length = part.getNumSamples();
    interleave (part, lanesAtRate[0].data());
    for (size_t k = 0; k < stages.size(); ++k)
        stages[k]->processUp (lanesAtRate[k].data(), lanesAtRate[k + 1].data(), static_cast<int> (length << k));
    deinterleave (lanesAtRate.back().data(), top);

    upPosition += length;
    if (upPosition == settlingPeriod)
    {
        upPosition = 0;
        for (auto& stage : stages)
            stage->settleUp();
    }
}

void HalfBandOversampler::down (const juce::dsp::AudioBlock<const double>& top, juce::dsp::AudioBlock<double>& part) noexcept
{
    const auto length = part.getNumSamples();
    interleave (top, lanesAtRate.back().data());
    for (auto k = stages.size(); k > 0; --k)
        stages[k - 1]->processDown (lanesAtRate[k].data(), lanesAtRate[k - 1].data(), static_cast<int> (length << (k - 1)));

    StereoLanes* out = lanesAtRate[0].data();
    if (delaysFraction)
        delayByFraction (out, static_cast<int> (length));
    deinterleave (out, part);

    downPosition += length;
    if (downPosition == settlingPeriod)
    {
        downPosition = 0;
        for (auto& stage : stages)
            stage->settleDown();
    }
}

void HalfBandOversampler::delayByFraction (StereoLanes* signal, int n) noexcept
{
    // In locals, which the stores into the signal cannot touch, so they stay in registers.
    const auto coefficient = fractionCoefficient;
    auto lastInput = fractionLastInput, lastOutput = fractionLastOutput;
    for (int i = 0; i < n; ++i)
    {
        const auto x = signal[i];
        lastOutput = lastInput + coefficient * (x - lastOutput);
        lastInput = x;
        signal[i] = lastOutput;
    }
    fractionLastInput = lastInput;
    fractionLastOutput = lastOutput;
}
} // namespace vorn
