// The picture of a render: its size, and pixels that only a right picture of the whole file has.

#include "RenderRun.h"

#include "RenderPicture.h"
#include "support/Pixels.h"
#include "ui/Palette.h"
#include "ui/WaveGeometry.h"

using namespace RenderRun;

namespace
{
constexpr double rate = 48000.0;
constexpr float ceilingDb = -6.0f;

juce::Colour outputGrey()
{
    return Pixels::over (Palette::panel, Palette::grey.withAlpha (static_cast<juce::uint8> (0x99)));
}

// Whether any pixel of the area is, within a tolerance, the colour.
bool shows (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    return Pixels::countNear (image, area, colour, 6) > 0;
}

// Lines and text are smoothed into the background, so for them the hue is what counts.
bool showsBlue (const juce::Image& image, juce::Rectangle<int> area)
{
    return Pixels::count (image, area, [] (juce::Colour c) { return c.getBlue() > c.getRed() + 60 && c.getBlue() > c.getGreen() + 40; }) > 0;
}

bool showsRed (const juce::Image& image, juce::Rectangle<int> area)
{
    return Pixels::count (image, area, [] (juce::Colour c) { return c.getRed() > c.getGreen() + 80 && c.getRed() > c.getBlue() + 80; }) > 0;
}

// A second of audio: loud (+3 dBFS peaks) for the first half, quiet (-20 dBFS) for the second.
TEST_F (Fixture, PictureShowsTheWholeRender)
{
    auto audio = sine (2, static_cast<int> (rate), rate, 200.0, 3.0);
    audio.applyGain (static_cast<int> (rate / 2), static_cast<int> (rate / 2), std::pow (10.0f, -23.0f / 20.0f));
    writeWav (file ("in.wav"), audio, rate);

    const auto run = render ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--ceiling", "-6",
                               "--quality", "x2", "--png", file ("out.png").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("picture: " + file ("out.png").getFullPathName())) << run.output;

    const auto image = juce::ImageFileFormat::loadFrom (file ("out.png"));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), RenderPicture::width);
    EXPECT_EQ (image.getHeight(), RenderPicture::height);

    const auto wave = RenderPicture::waveArea;
    const WaveGeometry layout (static_cast<float> (wave.getWidth()), static_cast<float> (wave.getHeight()));
    const int left = wave.getX() + static_cast<int> (WaveGeometry::plotLeft);
    const int width = static_cast<int> (layout.plotWidth);
    const int top = wave.getY() + static_cast<int> (WaveGeometry::plotTop);
    const int bottom = wave.getY() + static_cast<int> (layout.plotBottom());
    const int zeroY = wave.getY() + static_cast<int> (layout.yForDb (0.0f));
    const int ceilingY = wave.getY() + static_cast<int> (layout.yForDb (ceilingDb));
    // The red number of the last loud peak reaches a little into the quiet half.
    constexpr int labelReach = 30;
    const juce::Rectangle<int> loudHalf (left, top, width / 2 - 2, bottom - top);
    const juce::Rectangle<int> quietHalf (left + width / 2 + labelReach, top, width / 2 - labelReach, bottom - top);

    // The file spans the plot: output peaks in its first and its last column.
    EXPECT_TRUE (shows (image, { left, bottom - 4, 1, 2 }, outputGrey()));
    EXPECT_TRUE (shows (image, { left + width - 1, bottom - 4, 1, 2 }, outputGrey()));

    // The ceiling line across the quiet half, where nothing else reaches -6 dB.
    EXPECT_TRUE (showsBlue (image, { left + width * 3 / 4, ceilingY - 1, 1, 3 }));

    // What was cut (blue, over the ceiling) and the overs' red numbers, only while it was loud.
    const juce::Rectangle<int> overTheCeiling (0, top, image.getWidth(), ceilingY - 2 - top);
    EXPECT_TRUE (showsBlue (image, loudHalf.getIntersection (overTheCeiling)));
    EXPECT_FALSE (showsBlue (image, quietHalf.getIntersection (overTheCeiling)));
    const juce::Rectangle<int> overZero (0, top, image.getWidth(), zeroY - top);
    EXPECT_TRUE (showsRed (image, loudHalf.withRight (loudHalf.getRight() + labelReach).getIntersection (overZero)));
    EXPECT_FALSE (showsRed (image, quietHalf.getIntersection (overZero)));

    // The curve view is drawn: its curve in the main text colour.
    EXPECT_TRUE (shows (image, RenderPicture::curveArea, Palette::text));
}
} // namespace
