/*
 * Paints WaveView at its full panel size and checks single pixels, colour counts and drawn text
 * against a geometry worked out by hand. historyOf builds histories oldest-first from a sparse map
 * of loud entries. cut builds entries whose input and output levels differ by a chosen number of
 * decibels. The fixture makes each view through viewOf, which sizes it and selects a time span by
 * calling that span button's onClick. Mouse tests press and drag the ceiling line and check the
 * ceiling parameter, the gesture count and the entry field. Each case that changes the ceiling
 * sets it again first, because the processor is shared by the whole test.
 */
#include "support/Pixels.h"
#include "support/ProcessorFixture.h"
#include "support/ScopedLanguage.h"
#include "support/SyntheticMouse.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/WaveView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
// At the panel's 774 x 316 the plot spans x 10 to 712 and y 34 to 254 (+6 to -30 dBFS); column c
// (0 the newest) is drawn at x 711 - c; the cut strip spans y 272 to 308; its captions sit at y 257.
// Right of the plot: the scale's labels and the ceiling's tag.
constexpr int plotWidth = 702, newestX = 711;
// Expected colours are the palette colours laid over the panel at fixed alphas, so they only hold
// for images painted on the panel colour.
const auto panel = Palette::panel;
const auto outputGrey = Pixels::over (panel, Palette::grey.withAlpha (static_cast<juce::uint8> (0x99)));
const auto strip = Pixels::over (panel, Palette::raised.withAlpha (static_cast<juce::uint8> (0x99)));
const auto cutBar = Pixels::over (strip, Palette::blue.withAlpha (static_cast<juce::uint8> (0xd9)));
const juce::String minus = juce::String::charToString (0x2212);

// Maps a level to a pixel row in the plot, which spans 36 dB over 220 rows: +6 gives 34, 0 gives
// 70.7, -6 gives 107.3, -20 gives 192.9, -24 gives 217.3 and -30 gives 254.
float yFor (float levelDb)
{
    return 34.0f + 220.0f * (6.0f - levelDb) / 36.0f;
}

// Converts decibels to linear gain, so 0 dB gives 1 and -6 dB gives about 0.501.
float gainOf (float levelDb)
{
    return std::pow (10.0f, levelDb / 20.0f);
}

// Entries are given by their distance back from the newest; all others are quiet (-20 dBFS).
std::unique_ptr<WaveHistory> historyOf (int length, const std::map<int, PeakHistoryEntry>& fromNewest)
{
    // Appends from the farthest back down to 0, so an entry keyed by 0 is appended last and lands
    // in the newest column.
    auto history = std::make_unique<WaveHistory>();
    // 0.1 is -20 dBFS, so the grey of quiet columns starts at y 192.9.
    const PeakHistoryEntry quiet { 0.1f, -0.1f, 0.1f, -0.1f };
    for (int back = length - 1; back >= 0; --back)
    {
        const auto special = fromNewest.find (back);
        history->append (special != fromNewest.end() ? special->second : quiet);
    }
    return history;
}

PeakHistoryEntry cut (float inputDb, float outputDb)
{
    // Holds the input peak at ±gain (inputDb) and the output at +gain (outputDb) and -0.5 × gain
    // (outputDb); the gap between input and output is the cut, for example 6 dB for cut (0, -6).
    return { gainOf (inputDb), -gainOf (inputDb), gainOf (outputDb), -0.5f * gainOf (outputDb) };
}

// Counts the starts and ends of parameter gestures, so tests can check that each gesture begun is
// also ended.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended) += 1; }
    int begun = 0, ended = 0;
};

struct WaveViewTest : ::testing::Test
{
    void SetUp() override { setParameter (processor, ParameterIds::ceiling, -24.0f); } // line out of the way

    std::unique_ptr<WaveView> viewOf (const WaveHistory& history, int seconds = 2)
    {
        // The view only keeps a reference to the history, so the history must outlive the view.
        auto view = std::make_unique<WaveView> (processor.params(), history);
        view->setSize (774, 316);
        // Calls the span button's handler directly instead of clicking it; button throws if no
        // button reads, for example, "2 s".
        button (*view, juce::String (seconds) + " s").onClick();
        return view;
    }

    static juce::TextButton& button (WaveView& view, const juce::String& text)
    {
        for (auto* child : view.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                return *b;
        throw std::logic_error ("no button " + text.toStdString());
    }

    static juce::TextEditor& entry (WaveView& view)
    {
        for (auto* child : view.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                return *editor;
        throw std::logic_error ("no entry field");
    }

    float ceiling() { return parameterValue (processor, ParameterIds::ceiling); }

    // Declared before the processor, so English is already in effect when the processor and every
    // view are built.
    ScopedLanguage english { true };
    VornAudioProcessor processor;
    std::unique_ptr<WaveHistory> empty = std::make_unique<WaveHistory>();
};
} // namespace

TEST_F (WaveViewTest, ColumnsShowTheOutputInGreyAndTheCutInBlue)
{
    const auto history = historyOf (100, { { 10, cut (0.0f, -6.0f) } });
    const auto image = Pixels::paint (*viewOf (*history), panel, false);

    const int cutColumn = newestX - 10; // grey from -6 dBFS (y 107.5) down, blue from 0 dBFS (y 70.7) to -6
    // Row 66 lies above the 0 dB input peak at 70.7, so nothing is drawn there.
    EXPECT_EQ (image.getPixelAt (cutColumn, 66), panel);
    EXPECT_EQ (image.getPixelAt (cutColumn, 72), Palette::blue);
    EXPECT_EQ (image.getPixelAt (cutColumn, 106), Palette::blue);
    EXPECT_TRUE (Pixels::near (image.getPixelAt (cutColumn, 109), outputGrey));
    EXPECT_TRUE (Pixels::near (image.getPixelAt (cutColumn, 250), outputGrey));

    const int quietColumn = newestX - 30; // grey from -20 dBFS (y 192.9), nothing cut
    EXPECT_EQ (image.getPixelAt (quietColumn, 190), panel);
    EXPECT_TRUE (Pixels::near (image.getPixelAt (quietColumn, 195), outputGrey));
    EXPECT_EQ (Pixels::countNear (image, { quietColumn, 34, 1, 180 }, Palette::blue, 30), 0);

    // A hundred entries fill only the hundred newest columns.
    EXPECT_TRUE (Pixels::near (image.getPixelAt (newestX - 99, 200), outputGrey));
    // With a hundred entries, column 100 is one past the oldest entry and must stay bare.
    EXPECT_EQ (image.getPixelAt (newestX - 100, 200), panel);
}

TEST_F (WaveViewTest, TimeSpanSetsEntriesPerColumn)
{
    // Entry 6 is the only loud one; at 0 dB it reaches y 70.7, while quiet columns start at 192.9,
    // so row 100 is grey only in the column that entry 6 lands in.
    const auto history = historyOf (1000, { { 6, cut (0.0f, 0.0f) } });
    struct Case
    {
        int seconds;
        int markerX;   // entry 6 lands in column 6 / step
        int leftmostX; // min(702, 1000 / step) columns are drawn
    };
    // At 2 s one entry fills each column and 1000 entries exceed 702 columns, so the plot fills to
    // x 10. At 5 s there are three entries per column: 6 / 3 = 2, and 1000 / 3 = 333 columns reach
    // column 332. At 10 s there are six: 6 / 6 = 1, and 166 columns reach column 165.
    const Case cases[] = { { 2, newestX - 6, 10 }, { 5, newestX - 2, newestX - 332 }, { 10, newestX - 1, newestX - 165 } };
    for (const auto& c : cases)
    {
        const auto image = Pixels::paint (*viewOf (*history, c.seconds), panel, false);
        // Checks two columns either side of the marker, so the loud entry must land in exactly one
        // column.
        for (int x = c.markerX - 2; x <= c.markerX + 2; ++x)
            EXPECT_EQ (Pixels::near (image.getPixelAt (x, 100), outputGrey), x == c.markerX) << c.seconds << " s, x " << x;
        // Row 200 lies below the quiet level's 192.9, so the oldest drawn column is grey there,
        // and the column left of it must be bare.
        EXPECT_TRUE (Pixels::near (image.getPixelAt (c.leftmostX, 200), outputGrey)) << c.seconds << " s";
        EXPECT_EQ (image.getPixelAt (c.leftmostX - 1, 200), panel) << c.seconds << " s";
    }
}

TEST_F (WaveViewTest, OneRedNumberForTheLoudestPeakWithin40Pixels)
{
    // At 2 s each entry is one column, so these distances are also pixel distances; the outputs
    // stay at -24 dB, so only the input peaks give labels.
    const auto history = historyOf (800, {
                                             { 100, cut (2.0f, -24.0f) }, { 130, cut (1.0f, -24.0f) }, // 30 apart: the louder
                                             { 300, cut (1.0f, -24.0f) },
                                             { 350, cut (3.0f, -24.0f) }, // 50 apart: both
                                             { 500, cut (1.5f, -24.0f) },
                                             { 530, cut (1.5f, -24.0f) }, // equal: the newer
                                         });
    const auto image = Pixels::paint (*viewOf (*history), panel, false);

    // Looks for the label in a 44 × 13 box centred on the column and ending 2 px above the peak's
    // row.
    const auto labelled = [&] (int column, float levelDb, const juce::String& text) {
        const float x = static_cast<float> (newestX - column);
        return Pixels::showsText (image, { x - 22.0f, yFor (levelDb) - 15.0f, 44.0f, 13.0f }, text, regularFont (11.0f),
                                  Palette::red, juce::Justification::centred, panel);
    };
    // Counts red pixels over the left part of where a label would sit; none means no label was
    // drawn.
    const auto redLeftOf = [&] (int column, float levelDb) {
        const int x = newestX - column;
        return Pixels::countNear (image, { x - 22, static_cast<int> (yFor (levelDb)) - 16, 16, 15 }, Palette::red, 60);
    };

    EXPECT_TRUE (labelled (100, 2.0f, "+2.0"));
    // Column 130 is 30 px from the louder +2.0 at column 100, so it gets no label.
    EXPECT_EQ (redLeftOf (130, 1.0f), 0);
    EXPECT_TRUE (labelled (300, 1.0f, "+1.0"));
    EXPECT_TRUE (labelled (350, 3.0f, "+3.0"));
    EXPECT_TRUE (labelled (500, 1.5f, "+1.5"));
    // Columns 500 and 530 peak at the same level, so only the newer one, 500, is labelled.
    EXPECT_EQ (redLeftOf (530, 1.5f), 0);

    // The header readout takes the largest input peak, +3.0 from column 350, and draws it in red.
    EXPECT_TRUE (Pixels::showsText (image, { 72.0f, 6.0f, 690.0f, 20.0f }, "max peak +3.0 dBFS", regularFont (12.0f),
                                    Palette::red, juce::Justification::centredLeft, panel, { 72, 6, 300, 20 }));
}

TEST_F (WaveViewTest, CutStripShowsEachColumnsCutAndTheLargestAndRecentCut)
{
    // Values are drawn right-aligned in 62 px boxes: the one at x 650 follows the MAX caption and
    // the one at x 536 follows NOW.
    const auto captionRow = [] (float x, float width) { return juce::Rectangle<float> (x, 257.0f, width, 14.0f); };
    const auto showsValue = [&] (const juce::Image& image, float x, const juce::String& text, juce::Colour colour) {
        return Pixels::showsText (image, captionRow (x, 62.0f), text, regularFont (12.0f), colour,
                                  juce::Justification::centredRight, panel);
    };

    const auto older = historyOf (100, { { 60, cut (0.0f, -6.0f) } }); // 6 dB cut, older than a tenth of a second
    auto image = Pixels::paint (*viewOf (*older), panel, false);
    const int x = newestX - 60;
    // The strip covers 0 to 12 dB of cut over its 36 rows, so a 6 dB cut fills 18 rows, from 272
    // to 290.
    EXPECT_TRUE (Pixels::near (image.getPixelAt (x, 280), cutBar)); // 6 dB fills half the strip: y 272 to 290
    EXPECT_TRUE (Pixels::near (image.getPixelAt (x, 292), strip));
    // The bar is one column wide; the column to its left shows only the strip.
    EXPECT_TRUE (Pixels::near (image.getPixelAt (x - 1, 280), strip));
    EXPECT_TRUE (showsValue (image, 650.0f, minus + "6.0 dB", Palette::blue));
    // The cut is too old to count as recent, so the NOW value reads 0.0 dB in the dimmed colour.
    EXPECT_TRUE (showsValue (image, 536.0f, "0.0 dB", Palette::textDim));

    const auto recent = historyOf (100, { { 20, cut (0.0f, -15.0f) } }); // more than 12 dB fills the strip
    image = Pixels::paint (*viewOf (*recent), panel, false);
    // Row 306 is near the bottom of the strip, so a 15 dB cut fills the whole height.
    EXPECT_TRUE (Pixels::near (image.getPixelAt (newestX - 20, 306), cutBar));
    EXPECT_TRUE (showsValue (image, 650.0f, minus + "15.0 dB", Palette::blue));
    // A recent cut shows up in the NOW value too, in the main text colour instead of the dimmed
    // one.
    EXPECT_TRUE (showsValue (image, 536.0f, minus + "15.0 dB", Palette::text));
}

TEST_F (WaveViewTest, EmptyHistoryDrawsNoColumnsAndReadsMinusInfinity)
{
    // Runs in both languages, because the captions and the readout change with the language but
    // the layout must not.
    for (const bool inEnglish : { true, false })
    {
        ScopedLanguage language (inEnglish);
        const auto image = Pixels::paint (*viewOf (*empty), panel, false);
        const auto shows = [&] (juce::Rectangle<float> area, const char* text, const juce::Font& font, juce::Colour colour,
                                juce::Justification justification, juce::Rectangle<int> compared) {
            return Pixels::showsText (image, area, juce::String::fromUTF8 (text), font, colour, justification, panel, compared);
        };

        // With no entries the readout reads minus infinity in the plain text colour, not red.
        const auto readout = juce::String::fromUTF8 (inEnglish ? "max peak " : "pico máx ") + minus
                             + juce::String::charToString (0x221e) + " dBFS";
        EXPECT_TRUE (Pixels::showsText (image, { 72.0f, 6.0f, 690.0f, 20.0f }, readout, regularFont (12.0f), Palette::text,
                                        juce::Justification::centredLeft, panel, { 72, 6, 300, 20 }));
        EXPECT_TRUE (shows ({ 12.0f, 6.0f, 750.0f, 20.0f }, inEnglish ? "PEAKS" : "PICOS", boldFont (11.0f), Palette::textDim,
                            juce::Justification::centredLeft, { 12, 6, 58, 20 }));
        EXPECT_TRUE (shows ({ 10.0f, 257.0f, 702.0f, 14.0f }, inEnglish ? "CUT" : "RECORTE", boldFont (10.0f), Palette::textDim,
                            juce::Justification::centredLeft, { 10, 257, 100, 14 }));
        // The right-aligned MAX caption ends at x 646, just before the value box at 650; NOW ends
        // at 532, before the box at 536.
        EXPECT_TRUE (shows ({ 10.0f, 257.0f, 636.0f, 14.0f }, inEnglish ? "MAX" : "MÁX", boldFont (10.0f), Palette::textDim,
                            juce::Justification::centredRight, { 602, 257, 44, 14 }));
        EXPECT_TRUE (shows ({ 10.0f, 257.0f, 522.0f, 14.0f }, inEnglish ? "NOW" : "AHORA", boldFont (10.0f), Palette::textDim,
                            juce::Justification::centredRight, { 472, 257, 60, 14 }));
        for (const float x : { 650.0f, 536.0f })
            EXPECT_TRUE (shows ({ x, 257.0f, 62.0f, 14.0f }, "0.0 dB", regularFont (12.0f), Palette::textDim,
                                juce::Justification::centredRight, {}));

        // No grey anywhere in the upper 170 rows of the plot, even at a loose tolerance.
        EXPECT_EQ (Pixels::countNear (image, { 10, 34, plotWidth, 170 }, outputGrey, 4), 0);
        // Every pixel of the 702 × 36 strip must be the bare strip colour: 25 272 pixels, with no
        // bars.
        EXPECT_EQ (Pixels::countNear (image, { 10, 272, plotWidth, 36 }, strip), plotWidth * 36);
    }
}

TEST_F (WaveViewTest, TheCeilingTagCarriesItsUnitAndLeavesTheZeroLabelReadable)
{
    // The rows where the "0" of the scale shows (the only label drawn in the main text colour).
    const int labelX = 10 + plotWidth + 2;
    // Scans rows 40 to 99 in a 10 px band right of the plot and returns the span from the first to
    // the last row with text-coloured pixels.
    const auto zeroLabelRows = [&] (const juce::Image& image) {
        juce::Range<int> rows;
        for (int y = 40; y < 100; ++y)
            if (Pixels::countNear (image, { labelX, y, 10, 1 }, Palette::text, 40) > 0)
                rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith (y + 1);
        return rows;
    };
    // At -12 dB the tag sits at y 144, far from the 0 label near y 70.7, so this run measures the
    // label's full height.
    setParameter (processor, ParameterIds::ceiling, -12.0f); // the tag far away
    const auto whole = zeroLabelRows (Pixels::paint (*viewOf (*empty), panel, false));
    ASSERT_GE (whole.getLength(), 6);

    for (const float ceilingDb : { -3.0f, -1.0f, -0.5f, 0.0f })
    {
        setParameter (processor, ParameterIds::ceiling, ceilingDb);
        const auto image = Pixels::paint (*viewOf (*empty), panel, false);
        // The tag is 16 px tall, centred on the ceiling's row, and starts one pixel right of the
        // plot.
        const juce::Rectangle<float> tag (10.0f + plotWidth + 1.0f, yFor (ceilingDb) - 8.0f, 50.0f, 16.0f);

        // Expects "−3.0 dB" with a minus sign for negative ceilings and "0.0 dB" for zero.
        const auto text = (ceilingDb < 0.0f ? minus : juce::String()) + juce::String (std::abs (ceilingDb), 1) + " dB";
        // The tag's text is in the background colour on blue; only an inset of the tag is
        // compared, so its edges do not count.
        EXPECT_TRUE (Pixels::showsText (image, tag, text, regularFont (10.0f), Palette::background, juce::Justification::centred,
                                        Palette::blue, tag.getSmallestIntegerContainer().reduced (3, 2)))
            << text;

        const auto rows = zeroLabelRows (image);
        EXPECT_NEAR (rows.getLength(), whole.getLength(), 1) << ceilingDb << " dB: the whole label shows";
        // The tag's rows are fixed by the ceiling, so the whole 0 label must be drawn in rows
        // clear of the tag.
        EXPECT_FALSE (rows.intersects ({ static_cast<int> (tag.getY()), static_cast<int> (tag.getBottom()) })) << ceilingDb;
    }
}

TEST_F (WaveViewTest, CeilingLineIsGrabbedWithinSixPixelsInsideThePlot)
{
    setParameter (processor, ParameterIds::ceiling, -6.0f);
    const float line = yFor (-6.0f); // 107.3
    struct Case
    {
        juce::Point<float> press;
        bool grabs;
    };
    // Grabbing works within ±6 px of the line and only for x from 10 up to but not including 712.
    const Case cases[] = {
        { { 300.0f, line }, true },
        { { 300.0f, line + 6.0f }, true },
        { { 300.0f, line - 6.0f }, true },
        { { 300.0f, line + 7.0f }, false },
        { { 300.0f, line - 7.0f }, false },
        { { 10.0f, line }, true },
        { { 9.5f, line }, false },
        { { 711.9f, line }, true },
        { { 712.0f, line }, false },
    };
    for (const auto& c : cases)
    {
        // Reset every case, because a case that grabs leaves the ceiling at -12.
        setParameter (processor, ParameterIds::ceiling, -6.0f);
        const auto view = viewOf (*empty);
        GestureCounter gestures;
        // The listener is removed before the counter goes out of scope at the end of the loop
        // body, so the parameter keeps no pointer to it.
        processor.parameters.getParameter (ParameterIds::ceiling)->addListener (&gestures);

        // Double-clicks before dragging: a press on the line opens the entry field and a press off
        // it does not, and the drag then moves the ceiling only after a grab.
        view->mouseDoubleClick (SyntheticMouse::at (*view, c.press, {}, c.press, 2));
        SyntheticMouse::drag (*view, c.press, { c.press.x, yFor (-12.0f) });

        processor.parameters.getParameter (ParameterIds::ceiling)->removeListener (&gestures);
        const auto where = c.press.toString();
        EXPECT_NEAR (ceiling(), c.grabs ? -12.0f : -6.0f, 0.005f) << where;
        // A grabbed drag makes exactly one gesture, however many moves it takes.
        EXPECT_EQ (gestures.begun, c.grabs ? 1 : 0) << where;
        EXPECT_EQ (gestures.ended, gestures.begun) << where;
        EXPECT_EQ (entry (*view).isVisible(), c.grabs) << where;
    }
}

TEST_F (WaveViewTest, DraggedCeilingStaysBetweenMinus24AndZero)
{
    // Drags from the -6 line at y 107.3. Above the plot or above 0 dB the ceiling is held at 0; y
    // 60 would be +1.75. At y 144 the level is 6 − 110 × 36 / 220 = -12. At y 254 (-30 dB) and
    // lower it is held at -24.
    const std::pair<float, float> cases[] = {
        { 20.0f, 0.0f },
        { 34.0f, 0.0f },
        { 60.0f, 0.0f },
        { yFor (-3.0f), -3.0f },
        { 144.0f, -12.0f },
        { yFor (-24.0f), -24.0f },
        { 254.0f, -24.0f },
        { 300.0f, -24.0f },
    };
    for (const auto& [y, expected] : cases)
    {
        setParameter (processor, ParameterIds::ceiling, -6.0f);
        const auto view = viewOf (*empty);
        SyntheticMouse::drag (*view, { 300.0f, yFor (-6.0f) }, { 300.0f, y });
        EXPECT_NEAR (ceiling(), expected, 0.005f) << "dragged to y " << y;
    }
}

TEST_F (WaveViewTest, HoverThickensTheLine)
{
    setParameter (processor, ParameterIds::ceiling, -6.0f); // y 107.3: a 1-pixel line misses row 108, a 2-pixel one does not
    const auto view = viewOf (*empty);
    const auto rowBelow = [&] { return Pixels::paint (*view, panel, false).getPixelAt (300, 108); };

    EXPECT_EQ (rowBelow(), panel);
    // y 110 is 2.7 px below the line, inside the six-pixel grab zone, so the pointer counts as
    // hovering.
    view->mouseMove (SyntheticMouse::at (*view, { 300.0f, 110.0f }, {}, { 300.0f, 110.0f }));
    EXPECT_NE (rowBelow(), panel);
    EXPECT_TRUE (view->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    // Leaving the view brings the line back to one pixel.
    view->mouseExit (SyntheticMouse::at (*view, { 300.0f, 400.0f }, {}, { 300.0f, 400.0f }));
    EXPECT_EQ (rowBelow(), panel);
}

TEST_F (WaveViewTest, TypedCeilingIsParsedAndLimited)
{
    // The expected values show the rules: a comma works as a decimal point, values are limited to
    // -24 to 0, a " dB" suffix is ignored, and text with no number leaves -6 unchanged.
    const std::pair<const char*, float> cases[] = {
        { "\xe2\x88\x92"
          "1,5",
          -1.5f },
        { "3", 0.0f },
        { "-30 dB", -24.0f },
        { "-12.25", -12.25f },
        { "", -6.0f },
        { "  ", -6.0f },
        { "dB", -6.0f },
    };
    for (const auto& [typed, expected] : cases)
    {
        setParameter (processor, ParameterIds::ceiling, -6.0f);
        const auto view = viewOf (*empty);
        const juce::Point<float> click { 300.0f, yFor (-6.0f) };
        view->mouseDoubleClick (SyntheticMouse::at (*view, click, {}, click, 2));
        auto& field = entry (*view);
        // The field opens on the current value with one decimal and an ASCII hyphen.
        EXPECT_EQ (field.getText(), "-6.0");
        // The 70 × 20 field is centred on the click: 265 + 35 = 300 and 97 + 10 = 107, the line's
        // row.
        EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (265, 97, 70, 20));

        GestureCounter gestures;
        processor.parameters.getParameter (ParameterIds::ceiling)->addListener (&gestures);
        field.setText (juce::String::fromUTF8 (typed), false);
        field.onReturnKey();
        processor.parameters.getParameter (ParameterIds::ceiling)->removeListener (&gestures);

        EXPECT_NEAR (ceiling(), expected, 0.005f) << typed;
        EXPECT_FALSE (field.isVisible()) << typed;
        // Even a parse that changes nothing must leave every gesture it began ended.
        EXPECT_EQ (gestures.begun, gestures.ended) << typed;
    }
}

TEST_F (WaveViewTest, HeaderButtonsSitRightAlignedAndChooseOneSpan)
{
    const auto view = viewOf (*empty, 5);
    // From the right: a 10 px margin, FREEZE at 76 px, a 6 px gap, then 40 px span buttons 2 px
    // apart.
    EXPECT_EQ (view->freezeButton.getBounds(), juce::Rectangle<int> (688, 6, 76, 20));
    EXPECT_EQ (button (*view, "10 s").getBounds(), juce::Rectangle<int> (642, 6, 40, 20));
    EXPECT_EQ (button (*view, "5 s").getBounds(), juce::Rectangle<int> (600, 6, 40, 20));
    EXPECT_EQ (button (*view, "2 s").getBounds(), juce::Rectangle<int> (558, 6, 40, 20));
    EXPECT_TRUE (button (*view, "5 s").getToggleState());

    button (*view, "10 s").onClick();
    EXPECT_FALSE (button (*view, "2 s").getToggleState());
    EXPECT_FALSE (button (*view, "5 s").getToggleState());
    EXPECT_TRUE (button (*view, "10 s").getToggleState());

    // At 100 px FREEZE still ends 10 px from the right edge, its height shrinks to 30 − 12 = 18,
    // and the span buttons get no width.
    view->setSize (100, 30); // too narrow: the buttons take what room is left, from the right
    EXPECT_EQ (view->freezeButton.getBounds(), juce::Rectangle<int> (14, 6, 76, 18));
    EXPECT_EQ (button (*view, "10 s").getBounds().getWidth(), 0);

    EXPECT_EQ (view->freezeButton.getButtonText(), "FREEZE");
    EXPECT_TRUE (view->freezeButton.getClickingTogglesState());
    ScopedLanguage spanish (false);
    // Builds a new view after switching to Spanish, so the button's text is fixed when the view is
    // made.
    EXPECT_EQ (WaveView (processor.params(), *empty).freezeButton.getButtonText(), "CONGELAR");
}
} // namespace vorn
