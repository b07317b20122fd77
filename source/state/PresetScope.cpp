/*
 * Decides which parameters presets may touch by looking up each ranged parameter's ID in the
 * parameter table. It builds, applies and checks lists of normalised values for those parameters.
 * Applying hands the setter to the setting history, which records it as one undo step, and
 * isInForce compares the live values against a list.
 */
#include "state/PresetScope.h"

#include "plugin/ParameterTable.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace vorn
{
namespace
{
// A value goes through the parameter's own units and back, which may round its last bit.
constexpr float valueTolerance = 1.0e-5f;
} // namespace

namespace PresetScope
{
juce::RangedAudioParameter* presetParameter (juce::AudioProcessorParameter* parameter)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
    if (ranged == nullptr)
        return nullptr;

    const auto* info = findParameterInfo (ranged->getParameterID().toRawUTF8());
    // A parameter that the table does not know is treated like one that presets never set.
    return info != nullptr && info->setByPresets ? ranged : nullptr;
}

Values defaultValues (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    Values values;
    for (auto* parameter : parameters)
        if (auto* ranged = presetParameter (parameter))
            values.emplace_back (ranged, ranged->getDefaultValue());
    return values;
}

void apply (VornAudioProcessor& processor, const Values& values, const juce::String& name)
{
    processor.settingHistory().applyPreset (
        [&values] {
            for (const auto& [parameter, value] : values)
                parameter->setValueNotifyingHost (value);
        },
        name);
}

bool isInForce (const Values& values)
{
    // An empty list counts as in force. A live value of 0.500004 against 0.5 still matches,
    // because the difference of 0.000004 is within the tolerance.
    return std::all_of (values.begin(), values.end(),
                        [] (const auto& entry) { return std::abs (entry.first->getValue() - entry.second) <= valueTolerance; });
}
} // namespace PresetScope
} // namespace vorn
