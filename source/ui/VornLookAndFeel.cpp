#include "ui/VornLookAndFeel.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"

namespace vorn
{
namespace
{
constexpr float buttonMargin = 1.0f;
constexpr float buttonCornerSize = 3.0f;
constexpr float hoverBrightening = 0.15f;
constexpr float symbolButtonFontHeight = 16.0f;
constexpr float textButtonFontHeight = 11.0f;
constexpr float popupMenuFontHeight = 13.0f;
// A disabled button (undo with nothing to undo) is drawn faded, as a dimmed knob is.
constexpr float disabledFaceAlpha = 0.4f;
constexpr float disabledTextAlpha = 0.35f;

constexpr float tooltipFontHeight = 13.0f;
constexpr int tooltipMaxTextWidth = 342;
constexpr int tooltipHorizontalPadding = 18;
constexpr int tooltipSingleLineHeight = 27;
constexpr int tooltipLineHeight = 17;
constexpr int tooltipWrapWidth = 340;
constexpr juce::Point<int> tooltipOffsetFromMouse { 12, 18 };
constexpr int tooltipTextLeft = 8;
constexpr int tooltipTextTop = 4;
constexpr int tooltipMaxLines = 4;

bool isSingleSymbol (const juce::String& text)
{
    return text.length() == 1 && ! juce::CharacterFunctions::isLetter (text[0]);
}
} // namespace

void setButtonAccent (juce::Button& button, juce::Colour accent)
{
    button.getProperties().set (accentProperty, accent.toString());
}

juce::Colour buttonAccent (const juce::Button& button)
{
    const auto* stored = button.getProperties().getVarPointer (accentProperty);
    return juce::Colour::fromString (stored != nullptr ? stored->toString() : Palette::text.toString());
}

VornLookAndFeel::VornLookAndFeel()
{
    setColour (juce::TextButton::textColourOffId, Palette::textDim);
    setColour (juce::PopupMenu::backgroundColourId, Palette::raised);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::blue);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::background);
    setColour (juce::PopupMenu::headerTextColourId, Palette::textDim);
    setColour (juce::TextEditor::backgroundColourId, Palette::raised);
    setColour (juce::TextEditor::textColourId, Palette::text);
    setColour (juce::TextEditor::outlineColourId, Palette::raised);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::blue);
    setColour (juce::CaretComponent::caretColourId, Palette::text);
    setColour (juce::AlertWindow::backgroundColourId, Palette::panel);
    setColour (juce::AlertWindow::textColourId, Palette::text);
    setColour (juce::AlertWindow::outlineColourId, Palette::raised);
}

void VornLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto fill = Palette::raised;
    if (button.getToggleState())
        fill = buttonAccent (button);
    else if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        fill = Palette::raised.brighter (hoverBrightening);

    g.setColour (button.isEnabled() ? fill : fill.withMultipliedAlpha (disabledFaceAlpha));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat().reduced (buttonMargin), buttonCornerSize);
}

juce::Font VornLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // Arrows and other one-character symbols need a larger size to read as well as words.
    return boldFont (isSingleSymbol (button.getButtonText()) ? symbolButtonFontHeight : textButtonFontHeight);
}

void VornLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                      bool shouldDrawButtonAsHighlighted, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));

    auto colour = button.findColour (juce::TextButton::textColourOffId);
    if (shouldDrawButtonAsHighlighted)
        colour = Palette::text;
    if (button.getToggleState())
        colour = Palette::background;

    g.setColour (button.isEnabled() ? colour : colour.withMultipliedAlpha (disabledTextAlpha));
    g.drawText (button.getButtonText(), button.getLocalBounds().toFloat(), juce::Justification::centred, false);
}

juce::Font VornLookAndFeel::getPopupMenuFont()
{
    return boldFont (popupMenuFontHeight);
}

juce::Rectangle<int> VornLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                        juce::Rectangle<int> parentArea)
{
    juce::GlyphArrangement line;
    line.addCurtailedLineOfText (regularFont (tooltipFontHeight), tipText, 0.0f, 0.0f, 1.0e10f, false);
    const auto textWidth = static_cast<int> (line.getBoundingBox (0, -1, true).getWidth());

    // Long tips wrap: one more line for every full wrap width of text.
    const int width = juce::jmin (textWidth, tooltipMaxTextWidth) + tooltipHorizontalPadding;
    const int height = tooltipSingleLineHeight + tooltipLineHeight * (textWidth / tooltipWrapWidth);

    // Always below and to the right of the pointer; near an edge it slides back inside, never flips.
    return juce::Rectangle<int> (screenPos.x + tooltipOffsetFromMouse.x, screenPos.y + tooltipOffsetFromMouse.y,
                                 width, height)
        .constrainedWithin (parentArea);
}

void VornLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (Palette::raised);
    g.setColour (Palette::text);
    g.setFont (regularFont (tooltipFontHeight));
    g.drawFittedText (text,
                      tooltipTextLeft, tooltipTextTop,
                      juce::jmax (width - 2 * tooltipTextLeft, 0), juce::jmax (height - 2 * tooltipTextTop, 0),
                      juce::Justification::centredLeft, tooltipMaxLines, 0.0f);
}
} // namespace vorn
