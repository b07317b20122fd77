#include "ui/ParameterGesture.h"

void setParameterAsGesture (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                            float value)
{
    if (auto* parameter = parameters.getParameter (parameterId))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }
}

int parameterIndex (const juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId)
{
    if (const auto* value = parameters.getRawParameterValue (parameterId))
        return static_cast<int> (value->load());
    return 0;
}
