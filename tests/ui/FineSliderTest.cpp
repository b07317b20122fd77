/*
 * Tests FineSlider's drag sensitivity and its double-click handling with synthetic mouse events.
 * Each case builds a fresh SliderUnderTest, an 80 x 80 slider over 0 to 1 starting at 0, and drags
 * it from its centre. The expected values fix how far one pixel moves the value with and without
 * Shift, and which modifier state decides the rate.
 */
#include "support/SyntheticMouse.h"
#include "ui/FineSlider.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
const juce::Point<float> centre { 40.0f, 40.0f };
const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const auto plain = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

struct SliderUnderTest
{
    SliderUnderTest()
    {
        slider.setRange (0.0, 1.0);
        slider.setValue (0.0);
        slider.setSize (80, 80);
    }

    FineSlider slider;
};
} // namespace

TEST (FineSlider, DragSweepsTheRangeIn250PixelsOr2500WithShiftAtThePress)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys atPress, whileDragging;
        juce::Point<float> movement;
        double expected;
    };
    // 250 px right reaches 1.0, so a pixel is worth 1/250. 125 px up gives 0.5. 50 right plus 50
    // up adds to 100 px, or 0.4. With Shift, 250 px gives 0.1, a rate of 1/2500. The last two
    // cases show that the state at the press governs the whole drag: releasing Shift keeps the
    // fine rate, and pressing it mid-drag keeps the coarse one (25 px = 0.1).
    const Case cases[] = {
        { "right 250", plain, plain, { 250.0f, 0.0f }, 1.0 },
        { "up 125", plain, plain, { 0.0f, -125.0f }, 0.5 },
        { "right 50 and up 50", plain, plain, { 50.0f, -50.0f }, 0.4 },
        { "shift, right 250", shift, shift, { 250.0f, 0.0f }, 0.1 },
        { "shift, up 1250", shift, shift, { 0.0f, -1250.0f }, 0.5 },
        { "shift let go mid-drag", shift, plain, { 250.0f, 0.0f }, 0.1 },
        { "shift pressed mid-drag", plain, shift, { 25.0f, 0.0f }, 0.1 },
    };
    for (const auto& c : cases)
    {
        SliderUnderTest test;
        SyntheticMouse::drag (test.slider, centre, centre + c.movement, c.atPress, c.whileDragging);
        EXPECT_NEAR (test.slider.getValue(), c.expected, 1.0e-9) << c.name;
    }
}

TEST (FineSlider, DoubleClickGoesToTheOwnerAndNeverResetsTheValue)
{
    SliderUnderTest test;
    test.slider.setValue (0.7);
    // The return value is set so that a reset to 0 would show. The value must still stay at 0.7.
    test.slider.setDoubleClickReturnValue (true, 0.0);
    // The synthetic event carries a click count of 2.
    const auto click = SyntheticMouse::at (test.slider, centre, plain, centre, 2);

    test.slider.mouseDoubleClick (click); // nobody listening: nothing happens
    EXPECT_DOUBLE_EQ (test.slider.getValue(), 0.7);

    int calls = 0;
    test.slider.onDoubleClick = [&] { ++calls; };
    test.slider.mouseDoubleClick (click);
    EXPECT_EQ (calls, 1);
    EXPECT_DOUBLE_EQ (test.slider.getValue(), 0.7);
}
} // namespace vorn
