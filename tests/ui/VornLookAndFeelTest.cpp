#include "support/Pixels.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/VornLookAndFeel.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
// A text exactly `wanted` pixels wide or a little more, in the tooltip's font.
juce::String textAtLeast (float wanted)
{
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
    if (accent != nullptr)
        button.getProperties().set (accentProperty, accent);
    button.setToggleState (toggled, juce::dontSendNotification);
    button.setState (highlighted ? juce::Button::buttonOver : juce::Button::buttonNormal);
    auto image = Pixels::paint (button, Palette::background);
    button.setLookAndFeel (nullptr);
    return { image, { 2, 4, 4, 16 }, { 10, 4, 42, 16 } };
}
} // namespace

TEST (VornLookAndFeel, TooltipIsSizedByItsTextAndWraps)
{
    VornLookAndFeel lookAndFeel;
    const juce::Rectangle<int> parent (0, 0, 900, 520);
    const juce::Point<int> mouse (100, 100);

    const auto wide = lookAndFeel.getTooltipBounds (textAtLeast (1000.0f), mouse, parent);
    EXPECT_EQ (wide, juce::Rectangle<int> (112, 118, 360, 61));

    const auto twoLines = lookAndFeel.getTooltipBounds (textAtLeast (500.0f), mouse, parent);
    EXPECT_EQ (twoLines.getHeight(), 44);
    EXPECT_EQ (twoLines.getWidth(), 360);

    juce::GlyphArrangement line;
    line.addCurtailedLineOfText (regularFont (13.0f), "OK", 0.0f, 0.0f, 1.0e10f, false);
    const auto shortTip = lookAndFeel.getTooltipBounds ("OK", mouse, parent);
    EXPECT_EQ (shortTip.getWidth(), static_cast<int> (line.getBoundingBox (0, -1, true).getWidth()) + 18);
    EXPECT_EQ (shortTip.getHeight(), 27);
}

TEST (VornLookAndFeel, TooltipSlidesInsideTheParentAndNeverFlips)
{
    VornLookAndFeel lookAndFeel;
    const auto text = textAtLeast (1000.0f); // 360 x 61
    struct Case
    {
        juce::Point<int> mouse;
        juce::Rectangle<int> parent;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        { { 850, 100 }, { 0, 0, 900, 520 }, { 540, 118, 360, 61 } }, // right edge: slides left
        { { 100, 500 }, { 0, 0, 900, 520 }, { 112, 459, 360, 61 } }, // bottom edge: slides up
        { { 890, 510 }, { 0, 0, 900, 520 }, { 540, 459, 360, 61 } }, // corner
        { { 10, 10 }, { 0, 0, 200, 40 }, { 0, 0, 200, 40 } },        // parent smaller than the tip
        { { 300, 300 }, { 200, 200, 600, 300 }, { 312, 318, 360, 61 } },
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
        EXPECT_FLOAT_EQ (font.getHeight(), height) << text;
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
        EXPECT_EQ (buttonAccent (button), colour) << accent;
    }

    juce::TextButton plain;
    EXPECT_EQ (buttonAccent (plain), Palette::text);

    juce::TextButton written;
    setButtonAccent (written, Palette::red);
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
        EXPECT_EQ (Pixels::countNear (painted.image, painted.face, c.face, c.enabled ? 0 : 2), painted.face.getWidth() * painted.face.getHeight())
            << c.name;
        EXPECT_GT (Pixels::countNear (painted.image, painted.label, c.text, 8), 10) << c.name;
        EXPECT_EQ (painted.image.getPixelAt (0, 12), Palette::background) << c.name << ": no margin";
    }
}

TEST (VornLookAndFeel, ButtonTwoPixelsWideDrawsNoFace)
{
    VornLookAndFeel lookAndFeel;
    const auto painted = paintButton (lookAndFeel, {}, "ff5a8cff", true, false, 2);
    EXPECT_EQ (Pixels::countNear (painted.image, painted.image.getBounds(), Palette::background, 0), 2 * 24);
}
} // namespace vorn
