#pragma once

#include "dsp/ClipCurve.h"
#include "dsp/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace vorn
{
// One oversampling configuration with its clipping curve. Engines are built on the message
// thread (or in prepareToPlay) and handed to the audio thread whole, so that a change of
// quality or phase never allocates where the audio runs.
struct ClipEngine
{
    int qualityIndex = 0;                             // oversampling factor 2^qualityIndex
    bool minimumPhase = false;                        // polyphase IIR stages instead of linear-phase FIR stages
    int latency = 0;                                  // the oversampler's latency in host samples
    int curveDelay = 0;                               // host samples from the curve to the engine's output: its down-sampling part
    int generation = 0;                               // the processor's prepare generation this engine was built for
    int leadInRemaining = 0;                          // samples still to come before the first one a host keeps
    std::unique_ptr<HalfBandOversampler> oversampler; // null at x1
    ClipCurve curve;

    bool matches (int wantedQuality, bool wantedMinimumPhase) const noexcept
    {
        return qualityIndex == wantedQuality && minimumPhase == wantedMinimumPhase;
    }

    // Back to the start of a stream. A host that compensates the latency drops the first `latency`
    // samples that come out, so the filters' response ahead of the first input sample never reaches
    // a listener or a file: it is muted here, and what follows is guarded as what is kept, an onset
    // out of silence.
    void reset() noexcept;

    // The curve's ceiling glide between two blocks, counted in host samples.
    CeilingGlide ceilingGlide() const noexcept;

    // Runs the curve over the block at the oversampled rate, in place.
    void process (juce::dsp::AudioBlock<double> block) noexcept;

private:
    void runCurve (juce::dsp::AudioBlock<double> block) noexcept;
    void muteLeadIn (juce::dsp::AudioBlock<double> block) noexcept;
};

// Half-band stage design: the first stage carries the audio band edge, so it gets the narrowest
// transition; later stages only have to reject images far above it. In single precision, as the
// oversamplers take them.
namespace HalfBandDesign
{
constexpr float firstStageWidthUp = 0.05f;
constexpr float firstStageWidthDown = 0.06f;
constexpr float laterStageWidthUp = 0.10f;
constexpr float laterStageWidthDown = 0.12f;
constexpr float stopbandDb = -110.0f;
} // namespace HalfBandDesign

// Adds one stage per doubling to the engine's oversampler, or to a juce::dsp::Oversampling<double>
// cleared of its default stage, which then has exactly the same filters.
template <typename Oversampler>
void addHalfBandStages (Oversampler& oversampler, int qualityIndex, bool minimumPhase)
{
    using namespace HalfBandDesign;
    using FilterType = juce::dsp::Oversampling<double>::FilterType;
    const auto filter = minimumPhase ? FilterType::filterHalfBandPolyphaseIIR : FilterType::filterHalfBandFIREquiripple;

    for (int stage = 0; stage < qualityIndex; ++stage)
    {
        const bool first = stage == 0;
        oversampler.addOversamplingStage (filter, first ? firstStageWidthUp : laterStageWidthUp, stopbandDb,
                                          first ? firstStageWidthDown : laterStageWidthDown, stopbandDb);
    }
}

// Allocates: call from the message thread or prepareToPlay only.
std::unique_ptr<ClipEngine> buildEngine (int qualityIndex, bool minimumPhase, int maximumBlock, double sampleRate);
} // namespace vorn
