#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorn
{
// The invisible rotary slider inside every Knob: it holds the value and turns the mouse into
// changes. Shift held when the drag starts makes the drag ten times finer; a double-click is
// handed to the owner instead of resetting the value; the wheel moves by whole steps.
class FineSlider : public juce::Slider
{
public:
    static constexpr int coarseDragPixels = 250;
    static constexpr int fineDragPixels = 2500;

    FineSlider();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    std::function<void()> onDoubleClick;

    // With a step above 0, each wheel notch moves the value to the neighbouring multiple of the
    // step, whatever the notch's size; with 0 (the default) the wheel works as juce::Slider's does.
    double wheelStep = 0.0;
};
} // namespace vorn
