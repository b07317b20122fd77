#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{
// The parameter tree as it is stored: in the host's project (the state blob) and in preset files.
// Both readers go through the same helpers, so a tree is accepted and repaired the same way.
namespace StateTree
{
inline constexpr const char* type = "VORN";
inline constexpr const char* versionProperty = "stateVersion";
inline constexpr const char* presetNameProperty = "presetName";
inline constexpr int currentVersion = 1;

// One child per parameter, as the parameter state lays it out and looks it up (by ID, any order).
inline constexpr const char* parameterType = "PARAM";
inline constexpr const char* idProperty = "id";
inline constexpr const char* valueProperty = "value";

// The tree held by the element, or an invalid tree when its root is not ours or the element is
// not well-formed (an attribute given twice). The tag is compared ignoring case, and an accepted
// tree always gets our exact type back so that what we write later carries the right root.
juce::ValueTree fromXml (const juce::XmlElement& xml);

// "" when the tree has no preset name.
juce::String presetName (const juce::ValueTree& tree);

// Sets the preset name outside the undo history: it names the setting, it is not a change of it.
void setPresetName (juce::ValueTree tree, const juce::String& name);
} // namespace StateTree

// Stamps the tree with the current format version (outside the undo history). There has only ever
// been one version, so a stored stamp is never read: every tree is read the same way.
juce::ValueTree stampStateVersion (juce::ValueTree state);

// Gives every parameter that the tree lacks a child holding its current value, so that a restore
// leaves it where it is (the parameter state would otherwise send it to its default).
juce::ValueTree keepMissingParameters (juce::ValueTree state,
                                       const juce::Array<juce::AudioProcessorParameter*>& parameters);

// Replaces every infinite or NaN "value" of a known parameter by that parameter's default, so no
// parameter is ever handed a value it cannot hold, and turns the others from text into numbers, so
// that JUCE never parses the text itself. Everything else in the tree is left as found.
juce::ValueTree sanitiseParameterValues (juce::ValueTree state,
                                         const juce::Array<juce::AudioProcessorParameter*>& parameters);
} // namespace vorn
