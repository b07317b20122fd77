// The picture of a render: its size, and pixels that only a right picture of the whole file has.

#include "RenderRun.h"

#include "RenderPicture.h"
#include "WholeFileWave.h"
#include "support/Pixels.h"
#include "ui/Palette.h"
#include "ui/WavePlot.h"

namespace vorn
{
using namespace RenderRun;

namespace
{
constexpr double rate = 48000.0;

juce::Colour outputGrey()
{
    return Pixels::over (Palette::panel, Palette::grey.withAlpha (static_cast<juce::uint8> (0x99)));
}

// Whether any pixel of the area is, within a tolerance, the colour.
bool shows (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    return Pixels::countNear (image, area, colour, 6) > 0;
}

int countBlue (const juce::Image& image, juce::Rectangle<int> area)
{
    return Pixels::count (image, area, [] (juce::Colour c) { return c.getBlue() > c.getRed() + 60 && c.getBlue() > c.getGreen() + 40; });
}

int countRed (const juce::Image& image, juce::Rectangle<int> area)
{
    return Pixels::count (image, area, [] (juce::Colour c) { return c.getRed() > c.getGreen() + 80 && c.getRed() > c.getBlue() + 80; });
}

// The level's row in the plot, on the wave view's scale.
int yForDb (juce::Rectangle<int> plot, float dB)
{
    return plot.getY() + juce::roundToInt (plot.getHeight() * (WavePlot::topDb - dB) / (WavePlot::topDb - WavePlot::bottomDb));
}

class Picture : public Fixture
{
protected:
    // A second of audio: loud (+3 dBFS peaks) for the first half, quiet (-20 dBFS) for the second.
    juce::Image renderPicture (const juce::StringArray& options)
    {
        auto audio = sine (2, static_cast<int> (rate), rate, 200.0, 3.0);
        audio.applyGain (static_cast<int> (rate / 2), static_cast<int> (rate / 2), std::pow (10.0f, -23.0f / 20.0f));
        writeWav (file ("in.wav"), audio, rate);

        juce::StringArray arguments { file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--quality", "x2",
                                      "--png", file ("out.png").getFullPathName() };
        arguments.addArray (options);
        const auto run = render (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("picture: " + file ("out.png").getFullPathName())) << run.output;
        return juce::ImageFileFormat::loadFrom (file ("out.png"));
    }

    const juce::Rectangle<int> plot = WholeFileWave::Layout (RenderPicture::waveArea).plot;
    const juce::Rectangle<int> loudHalf = plot.withWidth (plot.getWidth() / 2 - 2);
    const juce::Rectangle<int> quietHalf = plot.withTrimmedLeft (plot.getWidth() / 2 + 2);
};

TEST_F (Picture, ShowsTheWholeFileAndWhatWasCut)
{
    const auto image = renderPicture ({ "--ceiling", "-6" });
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), RenderPicture::width);
    EXPECT_EQ (image.getHeight(), RenderPicture::height);

    // The file spans the plot: output peaks in its first and its last column.
    EXPECT_TRUE (shows (image, { plot.getX(), plot.getBottom() - 4, 1, 2 }, outputGrey()));
    EXPECT_TRUE (shows (image, { plot.getRight() - 1, plot.getBottom() - 4, 1, 2 }, outputGrey()));

    // What was cut (blue, over the ceiling line) only while it was loud; its strip likewise.
    const int ceilingY = yForDb (plot, -6.0f);
    const auto overTheCeiling = plot.withBottom (ceilingY - 2);
    EXPECT_GT (countBlue (image, loudHalf.getIntersection (overTheCeiling)), 0);
    EXPECT_EQ (countBlue (image, quietHalf.getIntersection (overTheCeiling)), 0);
    const auto strip = WholeFileWave::Layout (RenderPicture::waveArea).strip;
    EXPECT_GT (countBlue (image, strip.withWidth (strip.getWidth() / 2 - 2)), 0);
    EXPECT_EQ (countBlue (image, strip.withTrimmedLeft (strip.getWidth() / 2 + 2)), 0);

    // The output stays under the ceiling: nothing is marked over it.
    EXPECT_EQ (countRed (image, plot), 0);

    // The time axis under the plot.
    EXPECT_TRUE (shows (image, { plot.getX(), plot.getBottom(), 1, 4 }, Palette::textDim));
}

// Bypass writes the input over the ceiling: the output's overs are marked, nothing shows as cut,
// and the title says what the output is.
TEST_F (Picture, MarksTheOutputOverTheCeilingAndNamesBypass)
{
    const auto image = renderPicture ({ "--ceiling", "-6", "--bypass" });
    ASSERT_TRUE (image.isValid());
    const int ceilingY = yForDb (plot, -6.0f);
    EXPECT_GT (countRed (image, loudHalf.withBottom (ceilingY - 1)), 0);
    EXPECT_EQ (countRed (image, quietHalf), 0);
    EXPECT_EQ (countBlue (image, plot.withBottom (ceilingY - 2)), 0);
    EXPECT_EQ (countBlue (image, WholeFileWave::Layout (RenderPicture::waveArea).strip), 0);
    EXPECT_GT (countBlue (image, RenderPicture::titleArea), 0); // the blue BYPASS note
}
} // namespace
} // namespace vorn
