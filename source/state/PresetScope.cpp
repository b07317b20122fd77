#include "state/PresetScope.h"

#include "dsp/ParameterIds.h"
#include "dsp/PluginProcessor.h"

namespace PresetScope
{
juce::RangedAudioParameter* presetParameter (juce::AudioProcessorParameter* parameter)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
    if (ranged == nullptr)
        return nullptr;

    const auto& id = ranged->getParameterID();
    return id == ParameterIds::bypass || id == ParameterIds::delta ? nullptr : ranged;
}

void beginPresetStep (VornAudioProcessor& processor)
{
    processor.parameters.copyState();
    processor.undoManager.beginNewTransaction();
}
} // namespace PresetScope
