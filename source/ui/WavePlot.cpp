/*
 * Draws the parts of a peaks-over-time plot that stay the same wherever it is shown. Every drawing
 * call turns decibels into y through a Scale, which clamps each level to the range from bottomDb
 * to topDb. paintGrid lays down the reference lines and their labels, paintPeakColumn draws one
 * pixel column, paintCeiling draws the ceiling line with its tag, and paintStrip and paintCutBar
 * draw the cut strip. No state is shared between calls, and each one sets its own colour and font
 * on the Graphics before drawing.
 */
#include "ui/WavePlot.h"

#include "ui/Fonts.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"

namespace vorn
{
namespace
{
// Zero and negative magnitudes are also raised to this floor, so decibelsOf gives a finite number
// for any input and never -inf or NaN.
constexpr float silentMagnitude = 1.0e-9f;

// The grid lines run from topDb down to bottomDb, and only the 0 dB entry gets the stronger line
// and the bright label.
constexpr float gridLevels[] = { 6.0f, 0.0f, -6.0f, -12.0f, -18.0f, -24.0f, -30.0f };
constexpr float gridAlpha = 0.06f;
constexpr float zeroLineAlpha = 0.25f;
constexpr juce::uint8 gridLabelAlpha = 0xb2;
constexpr float gridLabelGap = 2.0f;
constexpr float gridLabelWidth = 30.0f;
constexpr float gridLabelHeight = 14.0f;
constexpr float gridFontHeight = 10.0f;
constexpr float gridDigitHalfHeight = 0.4f * gridFontHeight; // half the height of the digits' ink
constexpr float gridLabelClearance = 1.0f;

// Where a grid label at y goes so that its digits stay out of `keepClear`: where it is, or just
// beyond the end of the range nearer to its line.
float labelCentre (float y, juce::Range<float> keepClear) noexcept
{
    // Example: digits reach 4 px above and below y. With keepClear = [100, 116] and y = 98, the
    // digits span 94 to 102, which overlaps the range. 98 is above the midpoint 108, so the label
    // moves to 100 − 5 = 95. A y of 120 would move it to 116 + 5 = 121 instead.
    if (keepClear.isEmpty() || y + gridDigitHalfHeight <= keepClear.getStart() || y - gridDigitHalfHeight >= keepClear.getEnd())
        return y;
    const float offset = gridDigitHalfHeight + gridLabelClearance;
    return y <= keepClear.getStart() + keepClear.getLength() / 2.0f ? keepClear.getStart() - offset : keepClear.getEnd() + offset;
}

constexpr juce::uint8 keptAlpha = 0x99;
constexpr float cutThreshold = 1.0001f; // input this much above what was kept counts as cut

constexpr float ceilingTagGap = 1.0f;
constexpr float ceilingTagHeight = 16.0f;
constexpr float ceilingTagCorner = 2.0f;

constexpr juce::uint8 stripAlpha = 0x99;
constexpr juce::uint8 cutBarAlpha = 0xd9;
constexpr float fullStripCutDb = 12.0f;
} // namespace

namespace WavePlot
{
float decibelsOf (float magnitude) noexcept
{
    return 20.0f * std::log10 (juce::jmax (magnitude, silentMagnitude));
}

float Scale::yForDb (float levelDb) const noexcept
{
    // Example: top 30, height 180, scale +6 to −30 dB. A level of 0 dB lands at 30 + 180 × 6 / 36
    // = 60. A level of −40 dB is clamped to −30 and lands at 210, which is bottom().
    return top + height * (topDb - juce::jlimit (bottomDb, topDb, levelDb)) / (topDb - bottomDb);
}

void paintGrid (juce::Graphics& g, const Scale& scale, float left, float width, juce::Range<float> keepClear)
{
    g.setFont (regularFont (gridFontHeight));
    for (const float level : gridLevels)
    {
        const bool zero = level == 0.0f;
        const float y = scale.yForDb (level);
        // With no width, the line is skipped, but the label is still drawn beside `left`.
        if (width > 0.0f)
        {
            g.setColour (Palette::text.withAlpha (zero ? zeroLineAlpha : gridAlpha));
            // Flooring y puts the 1-px line on a whole pixel row, so it is not smeared over two
            // rows.
            g.fillRect (left, std::floor (y), width, 1.0f);
        }
        g.setColour (zero ? Palette::text : Palette::textDim.withAlpha (gridLabelAlpha));
        g.drawText (formatNumber (level, 0, true),
                    juce::Rectangle<float> (left + width + gridLabelGap, labelCentre (y, keepClear) - gridLabelHeight / 2.0f,
                                            gridLabelWidth, gridLabelHeight),
                    juce::Justification::centredLeft, true);
    }
}

void paintPeakColumn (juce::Graphics& g, const Scale& scale, float x, float keptPeak, float inputPeak)
{
    // A zero peak is floored to −180 dB, then clamped to the scale's bottom, which leaves a
    // zero-height grey column.
    const float keptY = scale.yForDb (decibelsOf (keptPeak));
    g.setColour (Palette::grey.withAlpha (keptAlpha));
    g.fillRect (x, keptY, 1.0f, juce::jmax (scale.bottom() - keptY, 0.0f));

    // The input must exceed the kept peak by more than a ratio of 1.0001 (about 0.001 dB) before
    // anything blue is drawn. Example: with a kept peak of 0.5, the input has to be above 0.50005.
    if (inputPeak > keptPeak * cutThreshold)
    {
        const float inputY = scale.yForDb (decibelsOf (inputPeak));
        g.setColour (Palette::blue);
        // At least 1 px is drawn, so even a cut too small to cover a pixel still shows.
        g.fillRect (x, inputY, 1.0f, juce::jmax (keptY - inputY, 1.0f));
    }
}

void paintCeiling (juce::Graphics& g, const Scale& scale, float left, float width, float ceilingDb, float thickness,
                   const CeilingTag& tag)
{
    const float y = scale.yForDb (ceilingDb);
    g.setColour (Palette::blue);
    // The line is centred on the ceiling's y, so a thickness of 2 spreads 1 px above it and 1 px
    // below.
    g.fillRect (left, y - thickness / 2.0f, width, thickness);

    // The tag is filled in the line's blue, which is still the current colour, and its text is
    // then drawn in the background colour on top.
    const auto area = tag.areaBeside (left + width, y);
    g.fillRoundedRectangle (area, ceilingTagCorner);
    g.setColour (Palette::background);
    g.setFont (regularFont (tag.fontHeight));
    g.drawText (formatNumber (ceilingDb, tag.decimals, false) + tag.unit, area, juce::Justification::centred, true);
}

juce::Rectangle<float> CeilingTag::areaBeside (float plotRight, float y) const noexcept
{
    // Example: plotRight 400, y 60, width 50 gives the rectangle x 401, y 52, size 50 × 16.
    return { plotRight + ceilingTagGap, y - ceilingTagHeight / 2.0f, width, ceilingTagHeight };
}

void paintStrip (juce::Graphics& g, juce::Rectangle<float> strip)
{
    g.setColour (Palette::raised.withAlpha (stripAlpha));
    g.fillRect (strip);
}

void paintCutBar (juce::Graphics& g, juce::Rectangle<float> strip, float x, float cutDb)
{
    g.setColour (Palette::blue.withAlpha (cutBarAlpha));
    // The bar hangs down from the strip's top, scaled by cut / 12 and capped at full height. A 6
    // dB cut fills half the strip, and anything from 12 dB up fills all of it.
    g.fillRect (x, strip.getY(), 1.0f, juce::jmin (cutDb / fullStripCutDb, 1.0f) * strip.getHeight());
}
} // namespace WavePlot
} // namespace vorn
