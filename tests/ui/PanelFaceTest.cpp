/*
 * Checks the MainPanel's fixed layout and painted face: where each child sits, which children may
 * overlap, and what text, colours, emblem and warning appear in the rendered image, in Spanish and
 * in English through ScopedLanguage. Most checks paint the whole panel offscreen with
 * Pixels::paint, then count pixels close to an expected colour or compare against text rendered
 * with the same font. The last test checks latencyText, the millisecond string behind the latency
 * readout.
 */
#include "support/PanelFixture.h"
#include "support/Pixels.h"
#include "support/ProcessorFixture.h"
#include "support/ScopedLanguage.h"
#include "ui/Fonts.h"
#include "ui/Knob.h"
#include "ui/LatencyReadout.h"
#include "ui/Palette.h"
#include "ui/PanelLayout.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
using PanelFace = PanelFixture;

// Text pixels: antialiased glyphs are mostly blends, but their strokes hold the exact colour.
int pixelsOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    return Pixels::countNear (image, area, colour, 3);
}
} // namespace

TEST_F (PanelFace, PlacesEveryChildAtItsFixedPlace)
{
    const auto places = panel->placements();
    for (const auto& place : places)
    {
        // Each placement must be a visible child of this panel at exactly the bounds placements()
        // lists, so the layout table and the real component tree cannot disagree.
        EXPECT_EQ (place.child->getParentComponent(), panel.get());
        EXPECT_TRUE (place.child->isVisible());
        EXPECT_EQ (place.child->getBounds(), place.bounds) << place.child->getBounds().toString();
    }

    // Apart from those only the tooltip window lives on the panel.
    const int tooltipWindows = panel->tooltipWindow != nullptr ? 1 : 0;
    // The tooltip window counts only when the panel has created one, so the child count is the
    // number of placements plus zero or one.
    EXPECT_EQ (panel->getNumChildComponents(), static_cast<int> (places.size()) + tooltipWindows);
}

// However many modes and controls there are, the layout keeps every one on the panel and clear of
// the others; only the curve view sits on the wave view, by design.
TEST_F (PanelFace, EveryChildIsOnThePanelAndClearOfTheOthers)
{
    const auto places = panel->placements();
    const juce::Rectangle<int> face { PanelLayout::width, PanelLayout::height };
    // Each pair is checked once, with j starting past i. The curve and wave view pair is skipped
    // in either order, and the check after the loop requires that overlap to be full containment.
    for (size_t i = 0; i < places.size(); ++i)
    {
        EXPECT_TRUE (face.contains (places[i].bounds)) << places[i].child->getName() << " " << places[i].bounds.toString();
        for (size_t j = i + 1; j < places.size(); ++j)
        {
            const bool curveOnWave = (places[i].child == &panel->curveView && places[j].child == &panel->waveView)
                                     || (places[i].child == &panel->waveView && places[j].child == &panel->curveView);
            if (curveOnWave)
                continue;
            EXPECT_FALSE (places[i].bounds.intersects (places[j].bounds))
                << places[i].bounds.toString() << " and " << places[j].bounds.toString();
        }
    }
    EXPECT_TRUE (PanelLayout::waveView.contains (PanelLayout::curveView));
}

TEST_F (PanelFace, TheCurveViewLiesAboveTheWaveView)
{
    // A higher child index is painted later and hit-tested first, so a point inside both views
    // must resolve to the curve view.
    EXPECT_GT (panel->getIndexOfChildComponent (&panel->curveView), panel->getIndexOfChildComponent (&panel->waveView));
    EXPECT_EQ (panel->getComponentAt (100, 150), &panel->curveView);
}

TEST_F (PanelFace, ShowsTitleCaptionsAndReadoutInTheirPlacesAndColours)
{
    // 72 samples reads as 1.5 ms, at 48 kHz or before any rate is known; that is the readout
    // expected below.
    processor.setLatencySamples (72);
    // Spanish first, then English: the captions change their words, while the places and colours
    // must stay the same.
    for (const bool english : { false, true })
    {
        ScopedLanguage language (english);
        const auto image = Pixels::paint (*panel, Palette::background, false);

        EXPECT_TRUE (Pixels::near (image.getPixelAt (3, 3), Palette::background));
        EXPECT_GT (pixelsOf (image, PanelLayout::title.toNearestInt(), Palette::text), 40) << "the title";
        EXPECT_GT (pixelsOf (image, PanelLayout::subtitle.toNearestInt(), Palette::textDim), 10) << "the subtitle";
        EXPECT_EQ (pixelsOf (image, { 232, 8, 400, 34 }, Palette::textDim), 0) << "nothing until the quality caption";

        // The meter column and the bottom strip are panels on the background.
        EXPECT_TRUE (Pixels::near (image.getPixelAt (800, 340), Palette::panel));
        EXPECT_TRUE (Pixels::near (image.getPixelAt (20, 500), Palette::panel));
        EXPECT_TRUE (Pixels::near (image.getPixelAt (891, 200), Palette::background));

        // Compared inside the panels' rounded corners.
        const auto fontIs = [&] (const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                                 juce::Colour colour, juce::Justification justification, juce::Colour behind) {
            return Pixels::showsText (image, area, text, font, colour, justification, behind,
                                      area.getSmallestIntegerContainer().reduced (3, 0));
        };
        // The quality caption sits directly on the background and the others on the panel colour,
        // so each is rendered against its own backdrop.
        EXPECT_TRUE (fontIs (english ? "QUALITY" : "CALIDAD", PanelLayout::qualityCaption, boldFont (11), Palette::textDim,
                             juce::Justification::centredRight, Palette::background));
        EXPECT_TRUE (fontIs (english ? "MODE" : "MODO", PanelLayout::modeCaption, boldFont (10), Palette::textDim,
                             juce::Justification::centredLeft, Palette::panel));
        EXPECT_TRUE (fontIs (english ? "LATENCY" : "LATENCIA", PanelLayout::latencyCaption, boldFont (9), Palette::textDim,
                             juce::Justification::centred, Palette::panel));
        EXPECT_TRUE (fontIs ("1.5 ms", PanelLayout::latencyReadout, regularFont (10), Palette::textDim,
                             juce::Justification::centred, Palette::panel));
    }
}

TEST_F (PanelFace, TheDialsCaptionsValuesAndButtonsOfTheBottomRowShareOneGrid)
{
    ProcessorFixture::setParameter (processor, ParameterIds::mode, 2.0f); // softness not faded
    panel->refreshParameterControls();
    const auto image = Pixels::paint (*panel, Palette::background);
    const auto inPanel = [this] (const juce::Component& c, juce::Rectangle<int> area) {
        return panel->getLocalArea (&c, area);
    };
    // The first and last rows where a text's strokes show.
    const auto inkRows = [&image] (juce::Rectangle<int> area, juce::Colour colour) {
        juce::Range<int> rows;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (Pixels::countNear (image, area.withY (y).withHeight (1), colour, 3) > 0)
                rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith (y);
        return rows;
    };

    const Knob* knobs[] { &panel->ceilingKnob, &panel->softnessKnob, &panel->gainKnob };
    const auto& ceiling = panel->ceilingKnob;
    // The ceiling knob is the reference: its dial centre, caption rows and value baseline are what
    // the other knobs, the mode caption and the buttons must match.
    const int dialCentre = inPanel (ceiling, ceiling.slider.getBounds()).getCentreY();
    const auto captionInk = inkRows (ceiling.getBounds().withHeight (16), Palette::textDim);
    const auto valueInk = inkRows (inPanel (ceiling, ceiling.valueTextArea()), Palette::text);
    ASSERT_FALSE (captionInk.isEmpty());
    ASSERT_FALSE (valueInk.isEmpty());

    for (const auto* knob : knobs)
    {
        EXPECT_EQ (inPanel (*knob, knob->slider.getBounds()).getCentreY(), dialCentre);
        EXPECT_EQ (inkRows (knob->getBounds().withHeight (16), Palette::textDim), captionInk) << "caption";
        // The values differ in their letters ("%", "dBFS"): they share the baseline.
        EXPECT_EQ (inkRows (inPanel (*knob, knob->valueTextArea()), Palette::text).getEnd(), valueInk.getEnd()) << "value";
    }
    EXPECT_GT (ceiling.slider.getHeight(), panel->softnessKnob.slider.getHeight()) << "the ceiling stands out by size";
    EXPECT_EQ (inkRows (PanelLayout::modeCaption.toNearestInt(), Palette::textDim), captionInk) << "the mode caption";

    for (const auto& button : panel->modeButtons)
        EXPECT_EQ (button.getBounds().getCentreY(), dialCentre);
    EXPECT_EQ (panel->deltaButton.getBounds().getCentreY(), dialCentre);

    // The same distance between neighbouring groups, DELTA included.
    const int gaps[] {
        // Gaps are measured from each group's right edge to the next group's left edge, in order:
        // ceiling to the first mode button, last mode button to softness, softness to gain, gain
        // to delta.
        panel->modeButtons[0].getX() - ceiling.getRight(),
        panel->softnessKnob.getX() - panel->modeButtons.back().getRight(),
        panel->gainKnob.getX() - panel->softnessKnob.getRight(),
        panel->deltaButton.getX() - panel->gainKnob.getRight(),
    };
    for (const int gap : gaps)
        EXPECT_EQ (gap, gaps[0]);
}

TEST_F (PanelFace, TheEmblemIsDrawnInGoldAtTheTopLeft)
{
    const auto image = Pixels::paint (*panel, Palette::background, false);
    // More than 30 pixels of the emblem colour must appear in its place, and none in the 14 × 52
    // strip at the panel's left edge.
    EXPECT_GT (pixelsOf (image, PanelLayout::emblem.toNearestInt(), juce::Colour (0xffd7b579)), 30);
    EXPECT_EQ (pixelsOf (image, { 0, 0, 14, 52 }, juce::Colour (0xffd7b579)), 0);
}

TEST_F (PanelFace, TheWarningShowsOnlyWhileItsTicksLast)
{
    for (const bool english : { false, true })
    {
        ScopedLanguage language (english);
        const auto warning = PanelLayout::overCeilingWarning;

        // overHoldTicks is read at paint time; at zero no warning is drawn.
        panel->overHoldTicks = 0;
        EXPECT_EQ (pixelsOf (Pixels::paint (*panel, Palette::background, false), warning, Palette::red), 0);

        panel->overHoldTicks = 1;
        const auto image = Pixels::paint (*panel, Palette::background, false);
        EXPECT_GT (pixelsOf (image, warning, Palette::red), 20);
        // Red pixels below the warning's bottom and above its top are counted together, and there
        // must be none.
        EXPECT_EQ (pixelsOf (image, image.getBounds().withTrimmedTop (warning.getBottom()), Palette::red)
                       + pixelsOf (image, image.getBounds().withBottom (warning.getY()), Palette::red),
                   0)
            << "red only in the warning's place";

        // Two lines, centred, as fitted text.
        juce::Image expected (juce::Image::ARGB, 900, 520, true);
        {
            // The reference uses the same font, colour, area, two-line limit and centring, drawn
            // on the panel colour, so every pixel inside the warning's area must match the real
            // paint.
            juce::Graphics g (expected);
            g.fillAll (Palette::panel);
            g.setColour (Palette::red);
            g.setFont (boldFont (10));
            g.drawFittedText (english ? "OVER THE\nCEILING" : "PASA DEL\nTECHO", warning, juce::Justification::centred, 2, 0.0f);
        }
        // ASSERT stops the test at the first differing pixel instead of reporting every pixel that
        // follows.
        for (int y = warning.getY(); y < warning.getBottom(); ++y)
            for (int x = warning.getX(); x < warning.getRight(); ++x)
                ASSERT_TRUE (Pixels::near (image.getPixelAt (x, y), expected.getPixelAt (x, y))) << x << ", " << y;
    }
}

TEST (LatencyReadout, ShowsMillisecondsWithOneDecimalAgainst48kHzUntilARateIsKnown)
{
    struct Case
    {
        int samples;
        double rate;
        const char* text;
    };
    // A rate of 0 falls back to 48 kHz, so 72 samples gives 1.5 ms either way. 100 samples at 96
    // kHz is 1.04 ms, shown as 1.0, and 4410 at 44.1 kHz is exactly 100.0.
    for (const auto& c : { Case { 72, 48000.0, "1.5 ms" },
                           Case { 72, 0.0, "1.5 ms" },
                           Case { 0, 44100.0, "0.0 ms" },
                           Case { 100, 96000.0, "1.0 ms" },
                           Case { 4410, 44100.0, "100.0 ms" } })
        EXPECT_EQ (latencyText (c.samples, c.rate), c.text) << c.samples << " at " << c.rate;
}
} // namespace vorn
