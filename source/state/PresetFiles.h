#pragma once

#include "state/PresetScope.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace vorn
{
// User presets: one XML file per preset in the presets folder, named after the preset.
namespace PresetFiles
{
inline constexpr const char* extension = ".vnpreset";
inline constexpr const char* wildcard = "*.vnpreset";
inline constexpr const char* fallbackName = "Preset";

// Documents/Quorvendelle/Vorn/Presets. Nothing here creates it except a save.
juce::File presetsFolder();

// The preset files of the presets folder that would load, ordered by path with letters compared in
// upper case (a path that is the start of another comes first). Hidden files are never presets, and
// a file that does not read whole is left out. A missing folder lists as empty.
juce::Array<juce::File> listUserPresets();

// The file the save dialog proposes: the current preset's name, or "Preset".
juce::File proposedPresetFile (const SettingHistory& history);

// The preset file's tree as it stands, before any repair; invalid for a missing, unreadable or
// unsafe file, one that is not XML or one cut short before its root element closes.
juce::ValueTree readPresetTree (const juce::File& file);

// The file a dialog result is written to: the result itself when it already ends in our
// extension, else the result with its last dot-suffix replaced by it (or the extension added).
juce::File presetFileFor (const juce::File& chosen);
} // namespace PresetFiles

// The live tree's preset name: "" after Init or in a fresh instance.
juce::String currentPresetName (const SettingHistory& history);

// Writes the current setting to the file for the dialog's result and, only when the whole file was
// written, takes its name as the preset name. An empty result (a cancelled dialog) does nothing.
// Returns whether a file was written; a failure leaves any older file of that name as it was.
bool saveUserPreset (SettingHistory& history, const juce::File& chosen);

// The values the preset file gives the parameters: its own, and the defaults for those it lacks.
// Nothing for a missing, unreadable or foreign file.
std::optional<PresetScope::Values> userPresetValues (const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                                     const juce::File& file);

// Loads a preset file as one undo step: parameters the file lacks go to their defaults, "bypass"
// and "delta" are left alone, and the preset takes the file's name. A missing, unreadable or
// foreign file changes nothing.
void loadUserPreset (SettingHistory& history, const juce::File& file);
} // namespace vorn
