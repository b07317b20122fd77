/*
 * Paints a vertical meter from fields its owner sets each tick: a caption strip on top, a rounded
 * well whose fill and marker place levelDb and holdDb linearly between floorDb and topDb, and the
 * held peak's number with its unit below. offsetDb shifts both values for display only, so the
 * stored levels stay as measured while the colours and the printed number follow the shifted ones.
 * readoutArea repeats paint's layout arithmetic for the readout, so the two must change together.
 */
#include "ui/MeterBar.h"

#include "ui/Fonts.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"

namespace vorn
{
namespace
{
constexpr float captionHeight = 14.0f;
constexpr float numberHeight = 15.0f;
constexpr float unitHeight = 11.0f;
constexpr float captionFontHeight = 10.0f;
constexpr float numberFontHeight = 11.0f;
constexpr float unitFontHeight = 9.0f;
const char* const unit = "dB";
constexpr float barWidth = 10.0f;
constexpr float wellGap = 2.0f; // between the caption and the well, and the well and the number
constexpr float barCornerSize = 2.0f;
constexpr float markerHeight = 2.0f;
constexpr float tickOverhang = 3.0f;
constexpr float silentHoldDb = -99.0f; // at or below this the held peak reads minus infinity
constexpr juce::uint8 levelAlpha = 0xd9;
constexpr juce::uint8 tickAlpha = 0x80;
} // namespace

MeterBar::MeterBar (const char* caption)
    : label (caption)
{
}

float MeterBar::fractionOf (float levelDb) noexcept
{
    // Linear in dB and clamped: -27 dB gives (-27 + 60) / 66 = 0.5, and anything below -60 or
    // above +6 sits at the bottom or the top.
    return juce::jlimit (0.0f, 1.0f, (levelDb - floorDb) / (topDb - floorDb));
}

juce::Rectangle<int> MeterBar::readoutArea() const noexcept
{
    const auto height = static_cast<float> (getHeight());
    // The caption takes up to 14 px and the readout up to 26 px of what is left; a meter 10 px
    // tall gives the caption all 10 and the readout 0.
    const float bottom = juce::jmin (height - juce::jmin (height, captionHeight), numberHeight + unitHeight);
    return juce::Rectangle<float> (0.0f, height - bottom, static_cast<float> (getWidth()), bottom).getSmallestIntegerContainer();
}

void MeterBar::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const float top = juce::jmin (height, captionHeight);
    const float bottom = juce::jmin (height - top, numberHeight + unitHeight);
    const float numberTop = height - bottom;

    g.setColour (Palette::textDim);
    g.setFont (boldFont (captionFontHeight));
    g.drawText (juce::String::fromUTF8 (label), juce::Rectangle<float> (0.0f, 0.0f, width, top),
                juce::Justification::centred, true);

    // From here on the offset is applied, so the red tests below compare the displayed values with
    // 0 dB, not the measured ones.
    const float level = levelDb + offsetDb;
    const float hold = holdDb + offsetDb;

    g.setColour (hold > 0.0f ? Palette::red : Palette::text);
    g.setFont (regularFont (numberFontHeight));
    // The minus-infinity test uses holdDb before the offset, so a silent hold reads minus infinity
    // whatever gain is added.
    g.drawText (holdDb <= silentHoldDb ? minusInfinityText() : formatNumber (hold, 1, false),
                juce::Rectangle<float> (0.0f, numberTop, width, juce::jmin (bottom, numberHeight)),
                juce::Justification::centred, true);
    g.setColour (Palette::textDim);
    g.setFont (regularFont (unitFontHeight));
    g.drawText (unit, juce::Rectangle<float> (0.0f, numberTop + numberHeight, width, juce::jmax (bottom - numberHeight, 0.0f)),
                juce::Justification::centredTop, true);

    // Centres a 10 px bar; a meter narrower than 10 px gets x0 = 0 and a well as wide as itself (8
    // px wide gives an 8 px well).
    const float x0 = juce::jmax ((width - barWidth) / 2.0f, 0.0f);
    const float wellWidth = juce::jmax (width - 2.0f * x0, 0.0f);
    const float wellTop = top + wellGap;
    // Clamped at zero so that a meter too short for caption, readout and gaps draws an empty well
    // instead of a negative one.
    const float wellHeight = juce::jmax (height - top - bottom - 2.0f * wellGap, 0.0f);
    const float wellBottom = wellTop + wellHeight;

    g.setColour (Palette::raised);
    g.fillRoundedRectangle (x0, wellTop, wellWidth, wellHeight, barCornerSize);

    const float fill = fractionOf (level) * wellHeight;
    g.setColour (level > 0.0f ? Palette::red : Palette::grey.withAlpha (levelAlpha));
    g.fillRoundedRectangle (x0, wellBottom - fill, wellWidth, fill, barCornerSize);

    g.setColour (Palette::text);
    // The marker is centred on the held level, so at the floor or the top half of it lies outside
    // the well.
    g.fillRect (x0, wellBottom - fractionOf (hold) * wellHeight - markerHeight / 2.0f, wellWidth, markerHeight);

    g.setColour (Palette::textDim.withAlpha (tickAlpha));
    // A 1 px line at 0 dBFS, which with the -60 to +6 range sits 60/66 of the way up, about 91%,
    // wider than the well by 3 px on each side.
    g.fillRect (x0 - tickOverhang, wellBottom - wellHeight * fractionOf (0.0f), wellWidth + 2.0f * tickOverhang, 1.0f);
}
} // namespace vorn
