/*
 * Paints the curve view: a rounded background, the title, guide lines for the ceiling and for
 * unity gain, and the transfer curve of the shape built from the current clip mode and softness.
 * It also draws a dot for inputPeak, taken relative to the ceiling. Levels map to pixels through
 * the local Plot, whose output axis is clamped to 0 … maxOutput. For saturator shapes the title
 * row also prints a gain, in the area valueTextArea reports.
 */
#include "ui/CurveView.h"

#include "dsp/ClipShape.h"
#include "dsp/Decibels.h"
#include "plugin/PluginProcessor.h"
#include "state/Settings.h"
#include "ui/BilingualText.h"
#include "ui/Fonts.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"

#include <cmath>

namespace vorn
{
namespace
{
constexpr juce::uint8 backgroundAlpha = 0xe6;
constexpr float plotLeft = 8.0f;
constexpr float plotTop = 22.0f;
constexpr float plotSideMargins = 16.0f;
constexpr float plotBottomMargin = 16.0f;
constexpr float titleHeight = 18.0f;
constexpr float textLeft = 6.0f;
constexpr float textTop = 2.0f;
constexpr float textHeight = 14.0f;
constexpr float titleFontHeight = 10.0f;
constexpr float slopeFontHeight = 10.0f;
constexpr BilingualText title { "CURVA", "CURVE" };

constexpr juce::uint8 ceilingInputAlpha = 0x14;
constexpr juce::uint8 ceilingLineAlpha = 0x80;
constexpr juce::uint8 unityLineAlpha = 0x59;
constexpr float curveThickness = 2.0f;
constexpr int curveSteps = 200;
constexpr float dotDiameter = 8.0f;
constexpr double smallestDotInput = 0.001; // quieter than this relative to the ceiling: no dot

// Maps normalised (input, output) levels into the plot.
struct Plot
{
    float left, top, width, height;

    float bottom() const noexcept { return top + height; }
    // Not clamped, so inputs above maxInput land right of the plot.
    float xFor (double input) const noexcept { return left + static_cast<float> (input / CurveView::maxInput) * width; }
    float yFor (double output) const noexcept
    {
        return bottom() - static_cast<float> (juce::jlimit (0.0, CurveView::maxOutput, output) / CurveView::maxOutput) * height;
    }
};
} // namespace

CurveView::CurveView (VornAudioProcessor& owner)
    : processor (owner)
{
}

juce::Rectangle<int> CurveView::valueTextArea() const noexcept
{
    return juce::Rectangle<float> (textLeft, textTop, juce::jmax (static_cast<float> (getWidth()) - 2.0f * textLeft, 0.0f), textHeight)
        .getSmallestIntegerContainer();
}

void CurveView::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    // For a 200 × 120 view the plot is 184 wide and 120 - 16 - 18 = 86 high, with its top-left
    // corner at (8, 22).
    const Plot plot { plotLeft, plotTop, juce::jmax (width - plotSideMargins, 0.0f),
                      juce::jmax (juce::jmax (height - plotBottomMargin, 0.0f) - titleHeight, 0.0f) };
    const juce::Rectangle<float> textArea (textLeft, textTop, juce::jmax (width - 2.0f * textLeft, 0.0f), textHeight);

    const auto& parameters = processor.params();
    const auto shape = makeClipShape (parameters.clipMode(), parameters.softness.get() / 100.0);

    g.setColour (Palette::raised.withAlpha (backgroundAlpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), Palette::cornerSize);

    g.setColour (Palette::textDim);
    g.setFont (boldFont (titleFontHeight));
    g.drawText (title.current(), textArea, juce::Justification::centredLeft, true);

    if (plot.height > 0.0f)
    {
        g.setColour (Palette::text.withAlpha (ceilingInputAlpha));
        // Input 1 (the ceiling) sits at the plot's horizontal middle, since maxInput is 2; the
        // position is floored so the 1-pixel bar lands on a whole pixel.
        g.fillRect (std::floor (plot.xFor (1.0)), plot.top, 1.0f, plot.height);
    }

    if (plot.width > 0.0f)
    {
        g.setColour (Palette::blue.withAlpha (ceilingLineAlpha));
        // Output 1 sits 0.8 of the height up from the bottom (1 / 1.25).
        g.fillRect (plot.left, std::floor (plot.yFor (1.0)), plot.width, 1.0f);
    }

    g.setColour (Palette::textDim.withAlpha (unityLineAlpha));
    // The line ends at input 1.25, where output 1.25 meets the top, so its slope is 1: output
    // equals input.
    g.drawLine (plot.left, plot.bottom(), plot.xFor (maxOutput), plot.top, 1.0f);

    juce::Path curve;
    for (int i = 0; i <= curveSteps; ++i)
    {
        // 201 points from 0 to maxInput, in steps of 0.01.
        const double input = maxInput * i / curveSteps;
        const juce::Point<float> point { plot.xFor (input), plot.yFor (shapeOutput (shape, input)) };
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }
    g.setColour (Palette::text);
    g.strokePath (curve, juce::PathStrokeType (curveThickness));

    const double ceilingGain = decibelsToGain (parameters.ceiling.get());
    // Relative to the ceiling: with the ceiling at -6 dB (gain about 0.5), a peak of 0.5 sits at
    // input 1.
    const double input = inputPeak / ceilingGain;
    if (input > smallestDotInput)
    {
        // The dot's x is held at the plot's right edge, while its y uses the unclamped input and
        // is clamped by yFor.
        const juce::Point<float> centre { plot.xFor (juce::jmin (input, maxInput)), plot.yFor (shapeOutput (shape, input)) };
        // Blue when the input exceeds untouchedLevel for this shape, grey otherwise.
        g.setColour (input > untouchedLevel (shape) ? Palette::blue : Palette::grey);
        g.fillEllipse (juce::Rectangle<float> (dotDiameter, dotDiameter).withCentre (centre));
    }

    // A saturator lifts quiet material: its gain there is worth showing.
    if (shape.family == CurveFamily::saturator)
    {
        g.setColour (Palette::text);
        g.setFont (regularFont (slopeFontHeight));
        // classicSlope as a gain in decibels: a slope of 2 prints about 6.0 dB.
        g.drawText (formatNumber (20.0 * std::log10 (shape.classicSlope), 1, true) + " dB", textArea,
                    juce::Justification::centredRight, true);
    }
}
} // namespace vorn
