#pragma once

#include "state/PresetScope.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace vorn
{
// A preset compiled into the plug-in: a few values on top of the defaults.
struct FactoryPreset
{
    const char* spanishName; // UTF-8; also the name stored as the preset name
    const char* englishName;
    std::vector<std::pair<juce::String, float>> values; // parameter ID, value in its own units
};

// In menu order; built once and never changed.
const std::vector<FactoryPreset>& factoryPresets();

// The values the preset gives the parameters: the defaults, then its own.
PresetScope::Values factoryPresetValues (const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                         const FactoryPreset& preset);

// Defaults everywhere and no preset name; one undo step.
void applyInit (SettingHistory& history);

// The preset at the index (clamped to the table); one undo step. The preset name is stored in
// Spanish whatever the interface language, so a saved setting reads the same in both.
void applyFactoryPreset (SettingHistory& history, int index);

// The factory preset stored under this name, or null.
const FactoryPreset* findFactoryPreset (const juce::String& storedName);
} // namespace vorn
