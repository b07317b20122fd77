#pragma once

#include "state/PresetScope.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace vorn
{
class SettingHistory;

// What the preset button shows for the stored preset name: a factory preset under its name in the
// interface language (the state keeps the Spanish one), a user preset under its file's name, and
// either only while the parameters still hold that preset's values, so that an undo or a change
// after loading does not leave the button claiming a preset that is no longer in force. A user
// preset whose file cannot be read is shown by name: there is nothing to compare with. Without a
// stored name, the default setting is "Init", as the menu item that brings it calls it.
class PresetButtonFace
{
public:
    explicit PresetButtonFace (const SettingHistory& history);

    // Called on every refresh tick; it reads the presets folder and allocates only when the
    // stored name differs from the previous call's.
    juce::String text (const juce::String& storedName, bool english);

    // The preset files may have changed (a save or a load): read them again at the next call.
    void forgetFiles();

private:
    void learn (const juce::String& storedName);

    const SettingHistory& history;
    const PresetScope::Values initValues;
    std::optional<juce::String> knownName;
    juce::String spanishName, englishName; // of the factory preset stored under that name
    std::optional<PresetScope::Values> factoryValues;
    std::optional<PresetScope::Values> fileValues;
};
} // namespace vorn
