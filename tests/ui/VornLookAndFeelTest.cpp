/*
 * Tests the custom look-and-feel and the text fitting it relies on, by asking it for tooltip
 * bounds and fonts and by painting real buttons into images through Pixels::paint. The tooltip
 * tests build texts of known width with textAtLeast, then check placement, line count and width
 * limits. The button tests compare the painted pixel colours in the face and label areas against
 * Palette colours for each toggle, highlight, enabled and accent state. The accent tests cover
 * reading and writing the accent colour, which is stored as a hexadecimal string property. The
 * TextFit tests fix how fitWithEllipsis shortens a text to a given width.
 */
#include "support/Pixels.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/TextFit.h"
#include "ui/VornLookAndFeel.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
// A text exactly `wanted` pixels wide or a little more, in the tooltip's font.
juce::String textAtLeast (float wanted)
{
    // Adds one n at a time, starting from the empty string, and measures on an effectively
    // unlimited line so nothing is cut. The result therefore overshoots wanted by less than the
    // width of one n.
    juce::String text;
    for (;;)
    {
        juce::GlyphArrangement line;
        line.addCurtailedLineOfText (regularFont (13.0f), text, 0.0f, 0.0f, 1.0e10f, false);
        if (line.getBoundingBox (0, -1, true).getWidth() >= wanted)
            return text;
        text << "n";
    }
}

// One painted button as an image, together with the two areas the checks sample.
struct PaintedButton
{
    juce::Image image;
    juce::Rectangle<int> face; // inside the 1-pixel margin, clear of the rounded corners
    juce::Rectangle<int> label;
};

PaintedButton paintButton (VornLookAndFeel& lookAndFeel, const juce::String& text, const char* accent,
                           bool toggled, bool highlighted, int width = 62, bool enabled = true)
{
    juce::TextButton button (text);
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (width, 24);
    button.setEnabled (enabled);
    // A null accent leaves the property unset, which gives the plain-button case.
    if (accent != nullptr)
        button.getProperties().set (accentProperty, accent);
    button.setToggleState (toggled, juce::dontSendNotification);
    // setState makes the highlight show without a real mouse over the button.
    button.setState (highlighted ? juce::Button::buttonOver : juce::Button::buttonNormal);
    auto image = Pixels::paint (button, Palette::background);
    button.setLookAndFeel (nullptr);
    // The face is a 4 by 16 area from (2, 4) and the label a 42 by 16 area from (10, 4); both fit
    // inside the 24-pixel height.
    return { image, { 2, 4, 4, 16 }, { 10, 4, 42, 16 } };
}
} // namespace

TEST (VornLookAndFeel, TooltipIsSizedByItsTextAndWraps)
{
    VornLookAndFeel lookAndFeel;
    const juce::Rectangle<int> parent (0, 0, 900, 520);
    const juce::Point<int> mouse (100, 100);

    // A text with nowhere to break between phrases or words is cut where each line ends.
    const auto wide = lookAndFeel.getTooltipBounds (textAtLeast (1000.0f), mouse, parent);
    // The tip's corner sits 12 pixels right of and 18 pixels below the mouse, so (100, 100)
    // becomes (112, 118).
    EXPECT_EQ (wide.getPosition(), juce::Point<int> (112, 118));
    // 61 = 27 + 2 * 17 means three lines, with each line after the first adding 17 pixels; the
    // width stays capped near 360.
    EXPECT_EQ (wide.getHeight(), 61);
    EXPECT_GE (wide.getWidth(), 350);
    EXPECT_LE (wide.getWidth(), 360);

    const auto twoLines = lookAndFeel.getTooltipBounds (textAtLeast (500.0f), mouse, parent);
    // A text of about 500 pixels takes two lines: 27 + 17 = 44.
    EXPECT_EQ (twoLines.getHeight(), 44);
    EXPECT_LE (twoLines.getWidth(), 360);

    // Lines break between phrases: the height counts the lines, the width the widest of them.
    const auto phrases = lookAndFeel.getTooltipBounds (
        "Hard cut at the ceiling.\nDrag \xc2\xb7 Shift + drag = fine \xc2\xb7 wheel = one step \xc2\xb7 double-click = type the value",
        mouse, parent);
    EXPECT_EQ (phrases.getHeight(), 27 + 2 * 17);
    EXPECT_LE (phrases.getWidth(), 360);

    juce::GlyphArrangement line;
    line.addCurtailedLineOfText (regularFont (13.0f), "OK", 0.0f, 0.0f, 1.0e10f, false);
    const auto shortTip = lookAndFeel.getTooltipBounds ("OK", mouse, parent);
    // A one-line tip is as wide as its text, truncated to an int, plus 18 pixels, and it is 27
    // pixels high.
    EXPECT_EQ (shortTip.getWidth(), static_cast<int> (line.getBoundingBox (0, -1, true).getWidth()) + 18);
    EXPECT_EQ (shortTip.getHeight(), 27);
}

TEST (VornLookAndFeel, TooltipSlidesInsideTheParentAndNeverFlips)
{
    VornLookAndFeel lookAndFeel;
    const auto text = textAtLeast (1000.0f);
    // Measured in a 2000-pixel parent, so the parent does not limit the width.
    const int w = lookAndFeel.getTooltipBounds (text, {}, { 0, 0, 2000, 2000 }).getWidth(), h = 61;
    struct Case
    {
        juce::Point<int> mouse;
        juce::Rectangle<int> parent;
        juce::Rectangle<int> expected;
    };
    // Near an edge the tip moves just far enough to fit instead of jumping to the other side of
    // the mouse; at the bottom edge it lands at 520 - 61 = 459. A parent smaller than the tip gets
    // the parent's own rectangle.
    const Case cases[] = {
        { { 850, 100 }, { 0, 0, 900, 520 }, { 900 - w, 118, w, h } }, // right edge: slides left
        { { 100, 500 }, { 0, 0, 900, 520 }, { 112, 459, w, h } },     // bottom edge: slides up
        { { 890, 510 }, { 0, 0, 900, 520 }, { 900 - w, 459, w, h } }, // corner
        { { 10, 10 }, { 0, 0, 200, 40 }, { 0, 0, 200, 40 } },         // parent smaller than the tip
        { { 300, 300 }, { 200, 200, 600, 300 }, { 312, 318, w, h } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.getTooltipBounds (text, c.mouse, c.parent), c.expected) << c.mouse.toString();
}

TEST (VornLookAndFeel, SymbolButtonsGetTheLargerFont)
{
    VornLookAndFeel lookAndFeel;
    const std::pair<const char*, float> cases[] = {
        { "A", 11.0f },
        { "?", 16.0f },
        { "\xe2\x86\xb6", 16.0f },
        { "5", 16.0f },
        { "EN", 11.0f },
        { "", 11.0f },
    };
    for (const auto& [text, height] : cases)
    {
        juce::TextButton button (juce::String::fromUTF8 (text));
        const auto font = lookAndFeel.getTextButtonFont (button, 40);
        // Of these texts, the single characters other than the letter get 16, while the letter,
        // the two letters and the empty text keep 11.
        EXPECT_FLOAT_EQ (font.getHeight(), height) << text;
        // Every button font here is bold, whatever its height.
        EXPECT_TRUE (font.isBold()) << text;
    }
}

TEST (VornLookAndFeel, AccentIsReadAsHexadecimalSkippingStrayCharacters)
{
    const std::pair<const char*, juce::Colour> cases[] = {
        { "ff5a8cff", Palette::blue },
        { "#ff5a8cff", Palette::blue },
        { " ff 5a 8c ff ", Palette::blue },
        { "FF5A8CFF", Palette::blue },
        { "ff86979c", Palette::textDim },
    };
    for (const auto& [accent, colour] : cases)
    {
        juce::TextButton button;
        button.getProperties().set (accentProperty, accent);
        // A leading #, spaces between digits and either letter case all read as the same colour.
        EXPECT_EQ (buttonAccent (button), colour) << accent;
    }

    juce::TextButton plain;
    // Without the property, the accent falls back to Palette::text.
    EXPECT_EQ (buttonAccent (plain), Palette::text);

    juce::TextButton written;
    setButtonAccent (written, Palette::red);
    // The colour is written as eight lower-case hexadecimal digits, which read back as the same
    // colour.
    EXPECT_EQ (written.getProperties()[accentProperty].toString(), "ffff4a3d");
    EXPECT_EQ (buttonAccent (written), Palette::red);
}

TEST (VornLookAndFeel, ButtonFaceFollowsToggleAccentAndHighlight)
{
    VornLookAndFeel lookAndFeel;
    const auto hover = Palette::raised.brighter (0.15f);
    struct Case
    {
        const char* name;
        const char* accent;
        bool toggled, highlighted;
        juce::Colour face, text;
        bool enabled = true;
    };
    // The disabled face is the raised colour at 40% over the background, so the expected colours
    // are blended with Pixels::over.
    const auto disabledFace = Pixels::over (Palette::background, Palette::raised.withAlpha (0.4f));
    const Case cases[] = {
        { "unlit", "ff5a8cff", false, false, Palette::raised, Palette::textDim },
        { "disabled: faded", "ff5a8cff", false, false, disabledFace,
          Pixels::over (disabledFace, Palette::textDim.withAlpha (0.35f)), false },
        { "disabled lit: faded in its accent", "ff5a8cff", true, false,
          Pixels::over (Palette::background, Palette::blue.withAlpha (0.4f)),
          Pixels::over (Pixels::over (Palette::background, Palette::blue.withAlpha (0.4f)), Palette::background.withAlpha (0.35f)),
          false },
        { "unlit highlighted", "ff5a8cff", false, true, hover, Palette::text },
        { "lit in its accent", "# ff5a8cff", true, false, Palette::blue, Palette::background },
        { "lit wins over highlight", "ff5a8cff", true, true, Palette::blue, Palette::background },
        { "lit without accent", nullptr, true, false, Palette::text, Palette::background },
    };
    for (const auto& c : cases)
    {
        const auto painted = paintButton (lookAndFeel, "PRO", c.accent, c.toggled, c.highlighted, 62, c.enabled);
        // Every face pixel must match exactly when the button is enabled. Disabled colours come
        // from blending, so a tolerance of 2 allows for rounding.
        EXPECT_EQ (Pixels::countNear (painted.image, painted.face, c.face, c.enabled ? 0 : 2), painted.face.getWidth() * painted.face.getHeight())
            << c.name;
        // More than ten label pixels within 8 of the text colour show that the label was drawn in
        // that colour.
        EXPECT_GT (Pixels::countNear (painted.image, painted.label, c.text, 8), 10) << c.name;
        // Pixel (0, 12) lies in the 1-pixel margin, so it keeps the background.
        EXPECT_EQ (painted.image.getPixelAt (0, 12), Palette::background) << c.name << ": no margin";
    }
}

TEST (VornLookAndFeel, ButtonTwoPixelsWideDrawsNoFace)
{
    VornLookAndFeel lookAndFeel;
    const auto painted = paintButton (lookAndFeel, {}, "ff5a8cff", true, false, 2);
    // All 2 by 24 = 48 pixels stay the background colour: a button this narrow gets no face at
    // all.
    EXPECT_EQ (Pixels::countNear (painted.image, painted.image.getBounds(), Palette::background, 0), 2 * 24);
}

TEST (TextFit, ATextTooWideEndsInAnEllipsisAfterAsMuchAsFits)
{
    const auto font = boldFont (11.0f);
    const juce::String dots = juce::String::charToString (ellipsis);
    const juce::String text ("A very long preset name for the mastering bus");
    struct Case
    {
        float width;
        juce::String expected;
    };
    // Each width is the exact width of the expected output. That is the full text when it fits;
    // otherwise it is the longest prefix plus the ellipsis, with a trailing space dropped before
    // it. A width of 1 fits not even the ellipsis and gives an empty string.
    for (const auto& c : { Case { font.getStringWidthFloat (text), text },
                           Case { font.getStringWidthFloat ("A very long" + dots), "A very long" + dots },
                           Case { font.getStringWidthFloat ("A very long " + dots), "A very long" + dots }, // no space before it
                           Case { font.getStringWidthFloat ("A" + dots), "A" + dots },
                           Case { font.getStringWidthFloat (dots), dots },
                           Case { 1.0f, {} } })
    {
        EXPECT_EQ (fitWithEllipsis (text, font, c.width), c.expected) << c.width;
    }
}

TEST (VornLookAndFeel, AButtonTextTooLongIsShortenedWithAnEllipsisAndKeptOffTheEdges)
{
    VornLookAndFeel lookAndFeel;
    // The preset button's size, with long names in both languages and one that fits.
    for (const char* name : { "A very long preset name for the mastering bus",
                              "Un nombre de preset muy largo para el bus de mezcla", "Antes del limitador" })
    {
        const auto text = juce::String::fromUTF8 (name);
        juce::TextButton button (text);
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (150, 22);
        const auto image = Pixels::paint (button, Palette::background);
        button.setLookAndFeel (nullptr);

        const auto font = boldFont (11.0f);
        // The text area leaves 5 pixels on each side of the 150-pixel button: 5 + 140 + 5.
        const juce::Rectangle<float> inner (5.0f, 0.0f, 140.0f, 22.0f);
        const auto shown = fitWithEllipsis (text, font, inner.getWidth());
        const bool fits = font.getStringWidthFloat (text) <= inner.getWidth();
        // The text is changed only when it does not fit in the 140 pixels.
        EXPECT_EQ (shown == text, fits) << name;
        if (! fits)
        {
            EXPECT_EQ (shown.getLastCharacter(), 0x2026) << name;
        }
        // The possibly shortened text must appear centred in the inner area, drawn in textDim on
        // the raised face.
        EXPECT_TRUE (Pixels::showsText (image, inner, shown, font, Palette::textDim, juce::Justification::centred, Palette::raised,
                                        { 5, 4, 140, 14 }))
            << name;

        // Nothing but the face between the text and either edge.
        for (const juce::Rectangle<int> margin : { juce::Rectangle<int> (2, 4, 3, 14), juce::Rectangle<int> (145, 4, 3, 14) })
            EXPECT_EQ (Pixels::countNear (image, margin, Palette::raised, 0), margin.getWidth() * margin.getHeight()) << name;
    }
}
} // namespace vorn
