#pragma once

#include "RenderOptions.h"

namespace vorn
{
class VornAudioProcessor;

// Puts the command line's preset and parameter values into a processor, and reads back what a
// processor will render with.
namespace ProcessorSettings
{
// Every factory preset as "English / Spanish", for the message that lists them.
juce::String factoryPresetNames();

// What is wrong with the preset options (an unknown name, a folder, an unreadable file), or "".
juce::String checkPreset (const RenderOptions& options);

// For a preset file (already checked), each value the plug-in repairs as it loads it, as
// "--preset-file FILE: quality (calidad) 99 is outside x1 to x256; x256 is used".
juce::StringArray presetFileRepairs (const RenderOptions& options);

// The preset (already checked), then the parameter values, each as a host would set it.
void apply (VornAudioProcessor& processor, const RenderOptions& options);

// One line: every parameter as it will be rendered, e.g.
// "HARD, ceiling -1.00 dB, softness 50 %, gain +0.00 dB, x4 linear, delta off, bypass off".
juce::String describe (const VornAudioProcessor& processor);

// The quality the render uses with its filters' phase ("x16 minimum", "x16 mínima"); x1 has no
// filters and so no phase.
juce::String describeQuality (const VornAudioProcessor& processor, bool english);
} // namespace ProcessorSettings
} // namespace vorn
