#include "state/FactoryPresets.h"

#include "dsp/ClipCurve.h"
#include "dsp/ParameterIds.h"
#include "dsp/PluginProcessor.h"
#include "state/PresetScope.h"
#include "state/StateTree.h"

namespace
{
// Choice indexes of "calidad".
constexpr float qualityX1 = 0.0f;
constexpr float qualityX8 = 3.0f;
} // namespace

const std::vector<FactoryPreset>& factoryPresets()
{
    static const std::vector<FactoryPreset> presets {
        { "Pistas", "Tracks", { { ParameterIds::mode, hardMode }, { ParameterIds::quality, qualityX1 } } },
        { "Antes del limitador", "Before the limiter",
          { { ParameterIds::mode, hybridMode }, { ParameterIds::softness, 50.0f }, { ParameterIds::quality, qualityX8 } } },
        { "Despu\xc3\xa9s del limitador", "After the limiter",
          { { ParameterIds::mode, hardMode }, { ParameterIds::ceiling, -0.1f }, { ParameterIds::quality, qualityX8 } } },
    };
    return presets;
}

void resetParametersToDefaults (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    for (auto* parameter : parameters)
        if (auto* ranged = PresetScope::presetParameter (parameter))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
}

void applyInit (VornAudioProcessor& processor)
{
    PresetScope::beginPresetStep (processor);
    resetParametersToDefaults (processor.getParameters());
    StateTree::setPresetName (processor.parameters.state, {});
}

void applyFactoryPreset (VornAudioProcessor& processor, int index)
{
    const auto& presets = factoryPresets();
    const auto& preset = presets[static_cast<size_t> (juce::jlimit (0, static_cast<int> (presets.size()) - 1, index))];

    PresetScope::beginPresetStep (processor);
    resetParametersToDefaults (processor.getParameters());

    for (const auto& [id, value] : preset.values)
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    StateTree::setPresetName (processor.parameters.state, juce::String (juce::CharPointer_UTF8 (preset.spanishName)));
}
