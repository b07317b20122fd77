/*
 * Wraps one value change in begin and end, so the host records one gesture.
 */
#include "ui/ParameterGesture.h"

namespace vorn
{
void setParameterAsGesture (juce::RangedAudioParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    parameter.endChangeGesture();
}
} // namespace vorn
