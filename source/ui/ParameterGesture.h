#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{
// Sets a parameter to a value in its own units (a choice index, say) as one host gesture: begin,
// set with notification, end, as a click on a bound control would.
void setParameterAsGesture (juce::RangedAudioParameter& parameter, float value);
} // namespace vorn
