#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sets a parameter to a value in its own units (a choice index, say) as one host gesture: begin,
// set with notification, end, as a click on a bound control would. A parameter the state does not
// know is left alone.
void setParameterAsGesture (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                            float value);

// The parameter's current value in its own units, truncated to a whole number as the audio thread
// reads choices.
int parameterIndex (const juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId);
