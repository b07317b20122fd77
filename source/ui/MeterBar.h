#pragma once

#include "dsp/Decibels.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{
// A narrow vertical true-peak meter, -60 to +6 dBFS, with its caption above and the held peak
// printed below, its unit on a line of its own (the meter is too narrow for both on one line). It
// only paints what its owner gives it; rise, fall and hold timing are the owner's.
class MeterBar : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    static constexpr float floorDb = -60.0f;
    static constexpr float topDb = 6.0f;

    explicit MeterBar (const char* caption);

    void paint (juce::Graphics&) override;

    // Where the held peak and its unit are printed, in the meter's coordinates.
    juce::Rectangle<int> readoutArea() const noexcept;

    // Where a level sits on the bar, 0 (bottom) to 1 (top).
    static float fractionOf (float levelDb) noexcept;

    const char* label;
    float levelDb = silenceDb;
    float holdDb = silenceDb;
    float offsetDb = 0.0f; // added to both values for display (the output gain, say)
    int holdTicks = 0;     // owned by whoever makes the hold fall

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterBar)
};
} // namespace vorn
