#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VornAudioProcessor;

// What every kind of preset (Init, factory, user file) shares: which parameters it may set, and
// the undo step it forms.
namespace PresetScope
{
// The parameter as a ranged one when presets set it, else null: "bypass" and "delta" always stay
// where the user left them.
juce::RangedAudioParameter* presetParameter (juce::AudioProcessorParameter* parameter);

// Starts the undo step that collects every change of one preset load. Values still waiting to be
// copied into the tree are copied first, so they stay in the step before rather than being merged
// into the preset's.
void beginPresetStep (VornAudioProcessor& processor);
} // namespace PresetScope
