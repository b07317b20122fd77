/*
 * Paints a CurveView for a processor's parameters and checks its pixels against the clip shapes
 * and texts expected. The fixture sets mode, softness and ceiling through the processor's
 * parameters and the input peak directly on the view, then paints headless over the panel colour.
 * Curve positions are read back as brightness-weighted stroke centres and compared with the
 * shape's output mapped through the same plot geometry. The dot's colour is read at the point the
 * input peak maps to, and text is compared pixel by pixel with a reference drawing.
 */
#include "dsp/ClipShape.h"
#include "support/Pixels.h"
#include "support/ProcessorFixture.h"
#include "support/ScopedLanguage.h"
#include "ui/CurveView.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
// At the panel's 150 x 120 the plot spans x 8 to 142 and y 22 to 108.
constexpr float plotLeft = 8.0f, plotWidth = 134.0f, plotBottom = 108.0f, plotHeight = 86.0f;
// What the view's own backdrop looks like once painted: the raised colour at this alpha laid over
// the panel colour.
const auto viewBackground = Pixels::over (Palette::panel, Palette::raised.withAlpha (static_cast<juce::uint8> (0xe6)));
// The title row, where both the title and the CLASSIC gain label are drawn.
const juce::Rectangle<float> titleStrip { 6.0f, 2.0f, 138.0f, 14.0f };
// The right part of the title row, where only the gain label may appear.
const juce::Rectangle<int> rightOfTitle { 76, 2, 68, 14 };

struct CurveViewTest : ::testing::Test
{
    // The peak is set on the view itself, not through a parameter, and each call repaints from
    // scratch over the panel colour.
    juce::Image paintWith (ClipMode mode, float softness, float ceilingDb = 0.0f, float inputPeak = 0.0f)
    {
        setParameter (processor, ParameterIds::mode, static_cast<float> (indexOf (mode)));
        setParameter (processor, ParameterIds::softness, softness);
        setParameter (processor, ParameterIds::ceiling, ceilingDb);
        view.inputPeak = inputPeak;
        return Pixels::paint (view, Palette::panel);
    }

    // English unless a test nests another ScopedLanguage, so drawn titles are known.
    ScopedLanguage english { true };
    VornAudioProcessor processor;
    CurveView view { processor.params() };

    void SetUp() override { view.setSize (150, 120); }
};

// Maps an output level to the plot's y, with 0 at the bottom and 1.25 at the top; levels beyond
// are held at the edges. Example: 1.0 gives 108 - 0.8 × 86 = 39.2.
float yOnPlot (double output)
{
    return plotBottom - static_cast<float> (juce::jlimit (0.0, 1.25, output) / 1.25) * plotHeight;
}

// The centre of the bright curve stroke in one pixel column; dim grid lines carry no weight.
float strokeCentre (const juce::Image& image, int x)
{
    // A brightness-weighted mean of pixel centres over rows 18 to 111; only pixels brighter than
    // one half count, and a column with none returns -1.
    float weighted = 0.0f, total = 0.0f;
    for (int y = 18; y < 112; ++y)
    {
        const float weight = juce::jmax (0.0f, image.getPixelAt (x, y).getPerceivedBrightness() - 0.5f);
        weighted += weight * (static_cast<float> (y) + 0.5f);
        total += weight;
    }
    return total > 0.0f ? weighted / total : -1.0f;
}
} // namespace

TEST_F (CurveViewTest, DrawsTheStaticCurveOfEveryMode)
{
    for (const auto& info : clipModes)
    {
        const auto mode = info.mode;
        for (const float softness : { 0.0f, 50.0f, 100.0f })
        {
            const auto image = paintWith (mode, softness);
            const auto shape = makeClipShape (mode, softness / 100.0);
            // Every sixth column across the plot; the input at a column's centre runs 0 to 2 over
            // the plot width. Example: column 11 gives (11.5 - 8) / 134 × 2 ≈ 0.052.
            for (int x = 11; x < 140; x += 6)
            {
                const double input = (x + 0.5 - plotLeft) / plotWidth * 2.0;
                // Within one and a half pixels of the shape's own output at that input.
                EXPECT_NEAR (strokeCentre (image, x), yOnPlot (shapeOutput (shape, input)), 1.5)
                    << "mode " << info.englishName << ", softness " << softness << ", column " << x;
            }
        }
    }
}

TEST_F (CurveViewTest, DotIsBlueOnlyWhereTheModeChangesTheSignal)
{
    struct Case
    {
        const char* name;
        ClipMode mode;
        float softness, ceilingDb, inputPeak;
        juce::Colour colour;
    };
    const Case cases[] = {
        { "HARD below the ceiling", ClipMode::hard, 50.0f, 0.0f, 0.8f, Palette::grey },
        { "HARD at the ceiling", ClipMode::hard, 50.0f, 0.0f, 1.0f, Palette::grey },
        { "HARD above the ceiling", ClipMode::hard, 50.0f, 0.0f, 1.5f, Palette::blue },
        { "HARD, ceiling -6 dB, input below", ClipMode::hard, 50.0f, -6.0f, 0.4f, Palette::grey },
        { "HARD, ceiling -6 dB, input above", ClipMode::hard, 50.0f, -6.0f, 0.6f, Palette::blue },
        { "PRO below its knee", ClipMode::pro, 50.0f, 0.0f, 0.4f, Palette::grey },
        { "PRO inside its knee", ClipMode::pro, 50.0f, 0.0f, 0.7f, Palette::blue },
        { "PRO without a knee", ClipMode::pro, 0.0f, 0.0f, 0.9f, Palette::grey },
        { "HYBRID below its knee", ClipMode::hybrid, 100.0f, 0.0f, 0.3f, Palette::grey },
        { "HYBRID inside its knee", ClipMode::hybrid, 100.0f, 0.0f, 0.4f, Palette::blue },
        { "CLASSIC changes every level", ClipMode::classic, 50.0f, 0.0f, 0.05f, Palette::blue },
        { "beyond the axis: at the right edge", ClipMode::hard, 50.0f, 0.0f, 3.0f, Palette::blue },
    };
    for (const auto& c : cases)
    {
        const auto image = paintWith (c.mode, c.softness, c.ceilingDb, c.inputPeak);
        // The dot sits at the peak relative to the ceiling: -6 dB makes the ceiling about 0.501,
        // so a peak of 0.6 lands near 1.2, above it.
        const double input = c.inputPeak / std::pow (10.0, c.ceilingDb / 20.0);
        // Inputs past 2 are held at the right edge, as the last case checks.
        const float x = plotLeft + static_cast<float> (juce::jmin (input, 2.0) / 2.0) * plotWidth;
        const float y = yOnPlot (shapeOutput (makeClipShape (c.mode, c.softness / 100.0), input));
        // The exact colour at the truncated pixel, so the dot must cover that point.
        EXPECT_EQ (image.getPixelAt (static_cast<int> (x), static_cast<int> (y)), c.colour) << c.name;
    }
}

TEST_F (CurveViewTest, NoDotForSilence)
{
    // Neither peak may leave any exactly grey or exactly blue pixel anywhere in the view.
    for (const float peak : { 0.0f, 0.0009f })
    {
        const auto image = paintWith (ClipMode::hard, 50.0f, 0.0f, peak);
        EXPECT_EQ (Pixels::countNear (image, image.getBounds(), Palette::grey, 0), 0) << peak;
        EXPECT_EQ (Pixels::countNear (image, image.getBounds(), Palette::blue, 0), 0) << peak;
    }
    // Relative to a -20 dB ceiling, 0.0009 is just under the 0.001 threshold; 0.00011 is just over.
    EXPECT_EQ (Pixels::countNear (paintWith (ClipMode::classic, 50.0f, -20.0f, 0.00009f), { 0, 0, 150, 120 }, Palette::blue, 0), 0);
    EXPECT_GT (Pixels::countNear (paintWith (ClipMode::classic, 50.0f, -20.0f, 0.00011f), { 0, 0, 150, 120 }, Palette::blue, 0), 0);
}

TEST_F (CurveViewTest, ClassicShowsTheLevelItAddsToQuietSignals)
{
    // The label shown for each softness, right-justified in the title row.
    const std::pair<float, const char*> cases[] = { { 100.0f, "+3.5 dB" }, { 50.0f, "+0.9 dB" }, { 0.0f, "+0.3 dB" } };
    for (const auto& [softness, label] : cases)
        EXPECT_TRUE (Pixels::showsText (paintWith (ClipMode::classic, softness), titleStrip, label, regularFont (10.0f), Palette::text,
                                        juce::Justification::centredRight, viewBackground, rightOfTitle))
            << label;

    // The other modes leave the right of the title row bare: no pixel there differs from the
    // backdrop.
    for (const ClipMode mode : { ClipMode::hard, ClipMode::pro, ClipMode::hybrid })
    {
        const auto image = paintWith (mode, 50.0f);
        EXPECT_EQ (Pixels::count (image, rightOfTitle, [] (juce::Colour c) { return ! Pixels::near (c, viewBackground); }), 0) << infoFor (mode).englishName;
    }
}

TEST_F (CurveViewTest, TitleFollowsTheLanguage)
{
    // Only the left of the title row is compared, so whatever the right side holds cannot affect
    // the check.
    const juce::Rectangle<int> titleArea { 6, 2, 60, 14 };
    EXPECT_TRUE (Pixels::showsText (paintWith (ClipMode::hard, 50.0f), titleStrip, "CURVE", boldFont (10.0f), Palette::textDim,
                                    juce::Justification::centredLeft, viewBackground, titleArea));
    // The Spanish title must appear in the same place, font and colour.
    ScopedLanguage spanish (false);
    EXPECT_TRUE (Pixels::showsText (paintWith (ClipMode::hard, 50.0f), titleStrip, "CURVA", boldFont (10.0f), Palette::textDim,
                                    juce::Justification::centredLeft, viewBackground, titleArea));
}
} // namespace vorn
