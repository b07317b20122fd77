#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace vorn
{
class VornAudioProcessor;

// What every kind of preset (Init, factory, user file) shares: which parameters it may set, the
// values it gives them, and the undo step it forms.
namespace PresetScope
{
// The parameter as a ranged one when presets set it (as the parameters' table says), else null:
// bypass and DELTA always stay where the user left them.
juce::RangedAudioParameter* presetParameter (juce::AudioProcessorParameter* parameter);

// The normalised value a preset gives each parameter it sets, in the processor's order.
using Values = std::vector<std::pair<juce::RangedAudioParameter*, float>>;

// Every parameter that presets set at its default.
Values defaultValues (const juce::Array<juce::AudioProcessorParameter*>& parameters);

// Sets the values, the host hearing of each change, as one undo step of its own, and names the
// setting.
void apply (VornAudioProcessor& processor, const Values& values, const juce::String& name);

// Whether the parameters still hold the preset's values.
bool isInForce (const Values& values);
} // namespace PresetScope
} // namespace vorn
