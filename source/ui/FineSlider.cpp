#include "ui/FineSlider.h"

#include <cmath>

namespace vorn
{
FineSlider::FineSlider()
    : juce::Slider (RotaryHorizontalVerticalDrag, NoTextBox)
{
}

void FineSlider::mouseDown (const juce::MouseEvent& event)
{
    // Chosen once per drag: pressing or releasing Shift mid-drag changes nothing.
    setMouseDragSensitivity (event.mods.isShiftDown() ? fineDragPixels : coarseDragPixels);
    juce::Slider::mouseDown (event);
}

void FineSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void FineSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (wheelStep <= 0.0)
    {
        juce::Slider::mouseWheelMove (event, wheel);
        return;
    }

    const auto amount = (std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY)
                        * (wheel.isReversed ? -1.0f : 1.0f);
    if (amount == 0.0f || ! isEnabled() || event.mods.isAnyMouseButtonDown())
        return;

    // A value between two steps counts as the nearest one, as its text shows it: every notch then
    // moves the shown value by exactly one step.
    const auto steps = std::round (getValue() / wheelStep) + (amount > 0.0f ? 1.0 : -1.0);
    const ScopedDragNotification gesture (*this); // one host gesture and one undo step per notch
    setValue (steps * wheelStep, juce::sendNotificationSync);
}
} // namespace vorn
