#pragma once

#include "dsp/ClipCurve.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

// One oversampling configuration with its clipping curve. Engines are built on the message
// thread (or in prepareToPlay) and handed to the audio thread whole, so that a change of
// quality or phase never allocates where the audio runs.
struct ClipEngine
{
    int qualityIndex = 0;      // oversampling factor 2^qualityIndex
    bool minimumPhase = false; // polyphase IIR stages instead of linear-phase FIR stages
    int latency = 0;           // the oversampler's latency in host samples
    int curveDelay = 0;        // host samples from the curve to the engine's output: its down-sampling part
    int generation = 0;        // the processor's prepare generation this engine was built for
    std::unique_ptr<juce::dsp::Oversampling<double>> oversampler; // null at x1
    ClipCurve curve;

    bool matches (int wantedQuality, bool wantedMinimumPhase) const noexcept
    {
        return qualityIndex == wantedQuality && minimumPhase == wantedMinimumPhase;
    }

    void reset() noexcept;

    // The curve's ceiling glide between two blocks, counted in host samples.
    CeilingGlide ceilingGlide() const noexcept;

    // Runs the curve over the block at the oversampled rate, in place.
    void process (juce::dsp::AudioBlock<double> block) noexcept;
};

// Allocates: call from the message thread or prepareToPlay only.
std::unique_ptr<ClipEngine> buildEngine (int qualityIndex, bool minimumPhase, int maximumBlock, double sampleRate);
