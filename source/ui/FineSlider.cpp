#include "ui/FineSlider.h"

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
