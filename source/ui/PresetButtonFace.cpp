/*
 * Chooses the preset button's text by comparing the current parameters with the values of the
 * stored preset. learn reads a name's factory values and preset file into a cache, and text calls
 * it only when the name differs from knownName, so most ticks only compare; forgetFiles empties
 * knownName to force a new read.
 */
#include "ui/PresetButtonFace.h"

#include "plugin/SettingHistory.h"
#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
#include "ui/PanelTexts.h"

namespace vorn
{
PresetButtonFace::PresetButtonFace (const SettingHistory& h)
    : history (h),
      initValues (PresetScope::defaultValues (h.hostParameters()))
{
}

void PresetButtonFace::learn (const juce::String& storedName)
{
    knownName = storedName;
    // Cleared before anything else, so an empty or unknown name keeps no values from the previous
    // one.
    factoryValues.reset();
    fileValues.reset();
    if (storedName.isEmpty())
        return;

    const auto& parameters = history.hostParameters();
    if (const auto* factory = findFactoryPreset (storedName))
    {
        spanishName = juce::String::fromUTF8 (factory->spanishName);
        englishName = juce::String::fromUTF8 (factory->englishName);
        factoryValues = factoryPresetValues (parameters, *factory);
    }

    // A user may have saved a preset under a factory preset's name: its file decides when the
    // factory values are not in force.
    fileValues = userPresetValues (parameters,
                                   PresetFiles::presetsFolder().getChildFile (storedName + PresetFiles::extension));
}

juce::String PresetButtonFace::text (const juce::String& storedName, bool english)
{
    // Made once: a tick allocates nothing.
    static const juce::String noPreset (PanelTexts::noPresetFace);
    static const juce::String init (PanelTexts::initFace);

    if (knownName != storedName)
        learn (storedName);

    if (storedName.isEmpty())
        return PresetScope::isInForce (initValues) ? init : noPreset;
    if (factoryValues.has_value() && PresetScope::isInForce (*factoryValues))
        return english ? englishName : spanishName;
    // A readable file decides over the factory values: its name is shown only while its values are
    // in force.
    if (fileValues.has_value())
        return PresetScope::isInForce (*fileValues) ? storedName : noPreset;
    // No file could be read: a factory name whose values are not in force reads as no preset, any
    // other name is shown as stored.
    return factoryValues.has_value() ? noPreset : storedName;
}

void PresetButtonFace::forgetFiles()
{
    // An empty optional never equals a string, so the next text call runs learn even for the same
    // name.
    knownName.reset();
}
} // namespace vorn
