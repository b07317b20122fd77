#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{
// The key of a button's component property that holds the colour it lights in when toggled on,
// as the text of juce::Colour::toString. A button without it lights in Palette::text.
inline constexpr const char* accentProperty = "accent";

void setButtonAccent (juce::Button& button, juce::Colour accent);

// The lit colour of a button, parsed the way juce::Colour::fromString reads hexadecimal: stray
// characters are skipped.
juce::Colour buttonAccent (const juce::Button& button);

// Gives JUCE's stock widgets (text buttons, popup menus, text editors, alert windows, tooltips)
// the palette. The main panel owns one and installs it on itself, so every child inherits it;
// the custom controls paint themselves and ignore it.
class VornLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VornLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;

    // The knob paints its own dial; its inner slider only takes the mouse.
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};
} // namespace vorn
