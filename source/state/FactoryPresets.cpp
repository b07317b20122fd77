/*
 * Holds the presets compiled into the plug-in and turns each one into a full list of normalised
 * values: every parameter that presets set starts at its default, and the table's entries override
 * those with matching IDs. Init and factory presets both go through PresetScope::apply, so each
 * forms one undo step and names the setting; Init passes an empty name. The Spanish name is both
 * the stored preset name and the key that findFactoryPreset matches.
 */
#include "state/FactoryPresets.h"

#include "dsp/ClipMode.h"
#include "plugin/Parameters.h"
#include "plugin/SettingHistory.h"
#include "state/PresetScope.h"

namespace vorn
{
namespace
{
// Choice indexes of "modo".
constexpr auto hardMode = static_cast<float> (indexOf (ClipMode::hard));
constexpr auto hybridMode = static_cast<float> (indexOf (ClipMode::hybrid));

// Choice indexes of "calidad".
constexpr float qualityX1 = 0.0f;
constexpr float qualityX8 = 3.0f;
} // namespace

const std::vector<FactoryPreset>& factoryPresets()
{
    static const std::vector<FactoryPreset> presets {
        { "Pistas", "Tracks", { { ParameterIds::mode, hardMode }, { ParameterIds::quality, qualityX1 } } },
        { "Antes del limitador", "Before the limiter", { { ParameterIds::mode, hybridMode }, { ParameterIds::softness, 50.0f }, { ParameterIds::quality, qualityX8 } } },
        { "Despu\xc3\xa9s del limitador", "After the limiter", { { ParameterIds::mode, hardMode }, { ParameterIds::ceiling, -0.1f }, { ParameterIds::quality, qualityX8 } } },
    };
    return presets;
}

PresetScope::Values factoryPresetValues (const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                         const FactoryPreset& preset)
{
    auto values = PresetScope::defaultValues (parameters);
    // Each entry is converted from the parameter's own units to 0..1 by that parameter's range. An
    // ID with no matching preset parameter is ignored, and an ID given twice keeps its last value.
    for (const auto& [id, value] : preset.values)
        for (auto& [parameter, normalised] : values)
            if (parameter->getParameterID() == id)
                normalised = parameter->convertTo0to1 (value);
    return values;
}

void applyInit (SettingHistory& history)
{
    PresetScope::apply (history, PresetScope::defaultValues (history.hostParameters()), {});
}

void applyFactoryPreset (SettingHistory& history, int index)
{
    const auto& presets = factoryPresets();
    // An out-of-range index is clamped: with three presets, -1 gives the first and 7 the last.
    const auto& preset = presets[static_cast<size_t> (juce::jlimit (0, static_cast<int> (presets.size()) - 1, index))];
    PresetScope::apply (history, factoryPresetValues (history.hostParameters(), preset),
                        juce::String::fromUTF8 (preset.spanishName));
}

const FactoryPreset* findFactoryPreset (const juce::String& storedName)
{
    for (const auto& preset : factoryPresets())
        if (storedName == juce::String::fromUTF8 (preset.spanishName))
            return &preset;
    return nullptr;
}
} // namespace vorn
