#pragma once

#include "dsp/ClipMode.h"
#include "plugin/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{
inline constexpr int maxQualityIndex = 8; // x256

// "x1" ... "x256": the choices of the live quality, and of the render quality after "IGUAL".
const juce::StringArray& qualityNames();

// The plug-in's parameters, made from their table. Building this adds each parameter to the layout
// the processor's parameter state is made from, in the order hosts list them, and keeps a typed
// reference to it: the audio thread reads `ceiling.get()` or `mode.getIndex()` (one atomic load,
// no look-up), the interface attaches its controls to them, the renderer reads their ranges.
struct Parameters
{
    explicit Parameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    // The mode the mode parameter stands for.
    ClipMode clipMode() const noexcept { return clipModeAt (mode.getIndex()); }

    juce::AudioParameterFloat& ceiling;        // dB
    juce::AudioParameterChoice& mode;          // in ClipMode order
    juce::AudioParameterFloat& softness;       // %
    juce::AudioParameterFloat& gain;           // dB, after the clipper
    juce::AudioParameterChoice& quality;       // oversampling 2^index
    juce::AudioParameterChoice& renderQuality; // 0: same as quality; else quality index + 1
    juce::AudioParameterChoice& phase;         // 0: linear, 1: minimum
    juce::AudioParameterBool& delta;
    juce::AudioParameterBool& bypass;
};
} // namespace vorn
