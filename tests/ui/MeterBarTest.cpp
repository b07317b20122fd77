/*
 * Renders a MeterBar offscreen at fixed sizes and checks its pixels: the height and colour of the
 * fill against the level, the hold marker and 0 dBFS tick, the held-peak number and its unit, the
 * offset, and a narrow width. paintMeter sets the meter's public level, hold and offset fields,
 * then paints it over the panel colour. topOfFill predicts the fill's top edge from
 * MeterBar::fractionOf, so the expected rows follow the meter's own scale rather than fixed
 * numbers. showsNumber renders the expected strings with the same fonts and compares them with the
 * two text rows under the well.
 */
#include "support/Pixels.h"
#include "ui/Fonts.h"
#include "ui/MeterBar.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn
{
namespace
{
// At the panel's 32 x 250 the well runs from y 16 to 222, 10 pixels wide from x 11; under it the
// held peak at y 224 and its unit at y 239.
constexpr int wellTop = 16, wellBottom = 222, wellHeight = 206, centreX = 16;
// The meter is painted over this colour, so any pixel still equal to it is one the meter left
// untouched.
const auto background = Palette::panel;
// The expected colour of a fill below zero: the grey, made partly transparent, composited over the
// raised well colour.
const auto greyFill = Pixels::over (Palette::raised, Palette::grey.withAlpha (static_cast<juce::uint8> (0xd9)));

// A fresh meter is built for each image, so no level, hold or offset carries over between cases.
// The default width of 32 is what the well coordinates above assume.
juce::Image paintMeter (float levelDb, float holdDb, float offsetDb = 0.0f, int width = 32)
{
    MeterBar meter ("IN");
    meter.setSize (width, 250);
    meter.levelDb = levelDb;
    meter.holdDb = holdDb;
    meter.offsetDb = offsetDb;
    return Pixels::paint (meter, background);
}

float topOfFill (float levelDb)
{
    // Rows grow downward, so a higher level gives a smaller y. For example, a fraction of 0.5
    // gives 222 − 0.5 × 206 = 119, the row the hold test calls halfway.
    return static_cast<float> (wellBottom) - MeterBar::fractionOf (levelDb) * static_cast<float> (wellHeight);
}

bool showsNumber (const juce::Image& image, const juce::String& text, juce::Colour colour)
{
    // Both rows must match: the number in 11-point regular type centred in the 15-pixel band at y
    // 224, and the dimmed "dB" in 9 point below it. A correct number over a missing unit still
    // fails.
    return Pixels::showsText (image, { 0.0f, 224.0f, 32.0f, 15.0f }, text, regularFont (11.0f), colour,
                              juce::Justification::centred, background)
           && Pixels::showsText (image, { 0.0f, 239.0f, 32.0f, 11.0f }, "dB", regularFont (9.0f), Palette::textDim,
                                 juce::Justification::centredTop, background);
}

// The meter writes negatives with the Unicode minus, not a hyphen, so expected strings are built
// with this character.
const juce::String minus = juce::String::charToString (0x2212);
} // namespace

TEST (MeterBar, FillHeightAndColourFollowTheLevel)
{
    struct Case
    {
        float levelDb;
        juce::Colour fill;
    };
    // Three levels at or below 0 dB must fill grey and three above it red; 0.3 dB shows that the
    // change to red comes just above 0 dB, while 0 dB itself stays grey.
    const Case cases[] = {
        { -60.0f, greyFill },
        { -30.0f, greyFill },
        { 0.0f, greyFill },
        { 0.3f, Palette::red },
        { 6.0f, Palette::red },
        { 9.0f, Palette::red },
    };
    for (const auto& c : cases)
    {
        const auto image = paintMeter (c.levelDb, -100.0f);
        const float top = topOfFill (c.levelDb);
        // Two pixels of margin on each side of the computed edge keep both samples off the
        // antialiased boundary row. For a top of 119.4 the test reads row 122 as fill and row 117
        // as empty well.
        const int firstFull = static_cast<int> (std::ceil (top)) + 2, lastEmpty = static_cast<int> (std::floor (top)) - 2;

        // Skipped when the fill is too short to leave a sample row above 220, which keeps the
        // check clear of the bottom edge and the silent hold marker in rows 221 and 222.
        if (firstFull < wellBottom - 2)
        {
            EXPECT_TRUE (Pixels::near (image.getPixelAt (centreX, firstFull), c.fill)) << c.levelDb << " dB at row " << firstFull;
        }
        // Skipped when the fill reaches the top of the well and no empty row is left to check.
        if (lastEmpty >= wellTop)
        {
            EXPECT_EQ (image.getPixelAt (centreX, lastEmpty), Palette::raised) << c.levelDb << " dB at row " << lastEmpty;
        }
    }
    // At -60 dB not one grey pixel appears in the well above its last two rows, the rows where the
    // silent hold marker sits.
    EXPECT_EQ (Pixels::countNear (paintMeter (-60.0f, -100.0f), { 11, wellTop, 10, wellHeight - 2 }, greyFill), 0);
    // At +6 dB the whole 10 × 10 block from y 20 is red, so the fill spans the full well width and
    // not only its centre column.
    EXPECT_EQ (Pixels::countNear (paintMeter (6.0f, -100.0f), { 11, 20, 10, 10 }, Palette::red), 100);
}

TEST (MeterBar, HoldMarkerAndZeroTick)
{
    // A hold of -100 dB is silence, and the marker is two rows tall, resting on the bottom row of
    // the well.
    const auto silent = paintMeter (-100.0f, -100.0f);
    EXPECT_EQ (silent.getPixelAt (centreX, 220), Palette::raised);
    EXPECT_EQ (silent.getPixelAt (centreX, 221), Palette::text); // top edge one pixel above the well's bottom
    EXPECT_EQ (silent.getPixelAt (centreX, 222), Palette::text);

    // At -27 dB the marker's lower row lies on the computed top, 119, with its second row above
    // it. Rows 117 and 120 keep the well colour, so the marker is exactly two pixels tall.
    const auto half = paintMeter (-100.0f, -27.0f); // halfway up the scale: y 119
    EXPECT_EQ (half.getPixelAt (centreX, 117), Palette::raised);
    EXPECT_EQ (half.getPixelAt (centreX, 118), Palette::text);
    EXPECT_EQ (half.getPixelAt (centreX, 119), Palette::text);
    EXPECT_EQ (half.getPixelAt (centreX, 120), Palette::raised);

    // The 0 dBFS tick sticks out 3 pixels either side of the well, at y 34.7.
    const auto isBackground = [] (juce::Colour c) { return c == background; };
    // Columns 8 to 10, left of the well, are background everywhere except at the tick. Every
    // non-background pixel in that strip lies in rows 34 and 35, and the next check shows those
    // two rows are fully painted.
    EXPECT_EQ (Pixels::count (silent, { 8, wellTop, 3, wellHeight }, [&] (juce::Colour c) { return ! isBackground (c); }),
               Pixels::count (silent, { 8, 34, 3, 2 }, [&] (juce::Colour c) { return ! isBackground (c); }));
    EXPECT_EQ (Pixels::count (silent, { 8, 34, 3, 2 }, isBackground), 0);
}

TEST (MeterBar, NumberShowsTheHeldPeakRedAboveZeroOverItsUnit)
{
    struct Case
    {
        float holdDb, offsetDb;
        juce::String text;
        juce::Colour colour;
    };
    // Holds at or below -99 dB show the silent sign, with or without an offset; -98.96 is the
    // first hold that reads as a number, rounded to 99.0. The offset is added before display, so a
    // -6 hold with +12 reads as a red 6.0. A hold of -0.04 rounds to 0.0, showing no minus and no
    // red.
    const Case cases[] = {
        { -100.0f, 0.0f, minus + juce::String::charToString (0x221e), Palette::text },
        { -99.0f, 0.0f, minus + juce::String::charToString (0x221e), Palette::text },
        { -100.0f, 12.0f, minus + juce::String::charToString (0x221e), Palette::text }, // the offset never un-silences
        { -98.96f, 0.0f, minus + "99.0", Palette::text },
        { 0.0f, 0.0f, "0.0", Palette::text },
        { 0.3f, 0.0f, "0.3", Palette::red },
        { -6.0f, 12.0f, "6.0", Palette::red },
        { -0.04f, 0.0f, "0.0", Palette::text },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (showsNumber (paintMeter (-100.0f, c.holdDb, c.offsetDb), c.text, c.colour)) << c.text;

    // A second meter checks that the label passed to the constructor is drawn bold and dimmed in
    // the top 14 pixels.
    MeterBar meter ("OUT");
    meter.setSize (32, 250);
    EXPECT_TRUE (Pixels::showsText (Pixels::paint (meter, background), { 0.0f, 0.0f, 32.0f, 14.0f }, "OUT",
                                    boldFont (10.0f), Palette::textDim, juce::Justification::centred, background));
}

TEST (MeterBar, OffsetMovesBarAndMarkerAlike)
{
    const auto shifted = paintMeter (-18.0f, -100.0f, 12.0f); // shown at -6 dBFS, marker at -88 (bottom)
    const auto direct = paintMeter (-6.0f, -100.0f);
    // Every row from the top of the well to two rows past its bottom must match. So the fill and
    // the hold marker, which sits at the bottom in both meters, agree pixel for pixel with an
    // unshifted -6 dB meter.
    for (int y = wellTop; y < wellBottom + 2; ++y)
        EXPECT_EQ (shifted.getPixelAt (centreX, y), direct.getPixelAt (centreX, y)) << "row " << y;
}

TEST (MeterBar, NarrowMeterFillsItsWholeWidth)
{
    // An 8-pixel meter must colour all 8 columns at row 100. A well kept at 10 pixels wide
    // starting from x 11 would lie outside this meter entirely.
    const auto image = paintMeter (6.0f, -100.0f, 0.0f, 8);
    EXPECT_EQ (Pixels::countNear (image, { 0, 100, 8, 1 }, Palette::red), 8);
}
} // namespace vorn
