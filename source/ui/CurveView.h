#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{
struct Parameters;

// A small graph of the clipper's static transfer curve for the current mode and softness, on
// levels relative to the ceiling, with the recent input peak as a dot on the curve.
class CurveView : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    // Input axis 0 … 2 (+6 dB over the ceiling), output axis 0 … 1.25, both relative to the ceiling.
    static constexpr double maxInput = 2.0;
    static constexpr double maxOutput = 1.25;

    explicit CurveView (const Parameters& shown);

    void paint (juce::Graphics&) override;

    // The title row, where the saturator's gain is printed, in the view's coordinates.
    juce::Rectangle<int> valueTextArea() const noexcept;

    // Recent input peak as a linear amplitude (1 = 0 dBFS); written by the owner before a repaint.
    float inputPeak = 0.0f;

private:
    const Parameters& parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveView)
};
} // namespace vorn
