#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The invisible rotary slider inside every Knob: it holds the value and turns the mouse into
// changes. Shift held when the drag starts makes the drag ten times finer; a double-click is
// handed to the owner instead of resetting the value.
class FineSlider : public juce::Slider
{
public:
    static constexpr int coarseDragPixels = 250;
    static constexpr int fineDragPixels = 2500;

    FineSlider();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    std::function<void()> onDoubleClick;
};
