#pragma once

#include "dsp/HalfBandStage.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vorn
{
// Oversampling by cascaded half-band stages, with the filters and latency juce::dsp::Oversampling
// gives for the same stages, run faster: both channels share vector lanes, FIR stages skip their
// zero taps and fold their symmetric ones. Its latency is always a whole number of samples, made
// so by the same fractional allpass delay after the last stage down.
// Stages are added and buffers sized on the message thread; nothing allocates after initProcessing.
class HalfBandOversampler
{
public:
    using FilterType = juce::dsp::Oversampling<double>::FilterType;
    static constexpr int maxChannels = 2;

    // Widths and levels as juce::dsp::Oversampling takes them (single precision), so that the
    // design functions see exactly the same numbers.
    void addOversamplingStage (FilterType type, float normalisedTransitionWidthUp, float stopbandAmplitudeDbUp,
                               float normalisedTransitionWidthDown, float stopbandAmplitudeDbDown);

    void initProcessing (size_t maximumNumberOfSamplesBeforeOversampling);

    int getLatencyInSamples() const noexcept { return latency; }
    size_t getOversamplingFactor() const noexcept { return static_cast<size_t> (1) << stages.size(); }

    void reset() noexcept;

    // Nothing left in any filter: silence in now gives exact silence out, so the stages may be
    // skipped until the input is no longer silent.
    bool isSilent() const noexcept;

    // Counts numSamples of silence skipped while isSilent(), so that the stages settle where they
    // would have, had they run.
    void skipSilence (size_t numSamples) noexcept;

    // The stages settle (clear their tiny states) every this many host samples of the stream,
    // counted from the last reset, however the blocks are cut.
    size_t getSettlingPeriod() const noexcept { return settlingPeriod; }

    // The up-sampled block, valid until the next call; the curve works on it in place.
    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& inputBlock) noexcept;

    // Filters the up-sampled block back down into outputBlock, which has the input's length.
    void processSamplesDown (juce::dsp::AudioBlock<double>& outputBlock) noexcept;

    // Up, atTopRate (in place on an AudioBlock<double> at the top rate) and back down into the
    // block, a chunk at a time: the same output as processSamplesUp, the same work on the whole
    // up-sampled block and processSamplesDown, but what passes between them stays in the cache.
    template <typename AtTopRate>
    void processRoundTrip (juce::dsp::AudioBlock<double>& block, AtTopRate&& atTopRate) noexcept
    {
        const auto n = block.getNumSamples();
        for (size_t start = 0; start < n;)
        {
            const auto length = std::min ({ chunkLength, n - start, settlingPeriod - upPosition });
            auto part = block.getSubBlock (start, length);
            atTopRate (upChunk (part));
            downChunk (part);
            start += length;
        }
    }

private:
    // One chunk of the stream up into topRateChunkBuffer, or from there back down.
    juce::dsp::AudioBlock<double> upChunk (const juce::dsp::AudioBlock<double>& part) noexcept;
    void downChunk (juce::dsp::AudioBlock<double>& part) noexcept;

    // One chunk (at most chunkLength host samples, within one settling period) through every stage.
    void up (const juce::dsp::AudioBlock<const double>& part, juce::dsp::AudioBlock<double>& top) noexcept;
    void down (const juce::dsp::AudioBlock<const double>& top, juce::dsp::AudioBlock<double>& part) noexcept;
    void delayByFraction (StereoLanes* signal, int n) noexcept;

    std::vector<std::unique_ptr<HalfBandStage>> stages;
    size_t chunkLength = 1;                            // host samples taken through the stages at a time
    bool settlingStages = false;                       // some stage clears its tiny states now and then
    size_t settlingPeriod = 1;                         // host samples between the stages' settling
    size_t upPosition = 0, downPosition = 0;           // host samples into the current settling period
    std::vector<std::vector<StereoLanes>> lanesAtRate; // [k]: a chunk at 2^k times the host rate
    juce::AudioBuffer<double> oversampled;             // the whole block at the top rate, one channel per lane
    juce::AudioBuffer<double> topRateChunkBuffer;      // one chunk at the top rate, for the round trip
    int latency = 0;

    // First-order allpass fractional delay making the total latency whole.
    bool delaysFraction = false;
    StereoLanes fractionCoefficient = StereoLanes::zero();
    StereoLanes fractionLastInput = StereoLanes::zero(), fractionLastOutput = StereoLanes::zero();
};
} // namespace vorn
