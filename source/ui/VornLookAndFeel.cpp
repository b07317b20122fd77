/*
 * Paints JUCE's stock buttons, popup menus and tooltips in the palette. A button's lit colour
 * travels as a string component property, set by setButtonAccent and read back by buttonAccent in
 * drawButtonBackground. Tooltip text is split by hintLines with the same font and maximum width in
 * both getTooltipBounds and drawTooltip, so the lines painted match the lines the size was
 * computed for.
 */
#include "ui/VornLookAndFeel.h"

#include "ui/Fonts.h"
#include "ui/HintLines.h"
#include "ui/Palette.h"
#include "ui/TextFit.h"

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
constexpr float buttonTextMargin = 5.0f; // kept clear of text on either side of a button's face
// A disabled button (undo with nothing to undo) is drawn faded, as a dimmed knob is.
constexpr float disabledFaceAlpha = 0.4f;
constexpr float disabledTextAlpha = 0.35f;

constexpr float tooltipFontHeight = 13.0f;
// The widest a tooltip line may be before hintLines wraps it.
constexpr int tooltipMaxTextWidth = 342;
constexpr int tooltipHorizontalPadding = 18;
// One line is 27 px high and each further line adds 17: three lines give 27 + 2 × 17 = 61.
constexpr int tooltipSingleLineHeight = 27;
constexpr int tooltipLineHeight = 17;
constexpr juce::Point<int> tooltipOffsetFromMouse { 12, 18 };
constexpr int tooltipTextLeft = 8;

// One non-letter character such as "?"; a single letter like "A" or "B" keeps the word size.
bool isSingleSymbol (const juce::String& text)
{
    return text.length() == 1 && ! juce::CharacterFunctions::isLetter (text[0]);
}

juce::StringArray tooltipLines (const juce::String& text)
{
    return hintLines (text, regularFont (tooltipFontHeight), static_cast<float> (tooltipMaxTextWidth));
}
} // namespace

void setButtonAccent (juce::Button& button, juce::Colour accent)
{
    button.getProperties().set (accentProperty, accent.toString());
}

juce::Colour buttonAccent (const juce::Button& button)
{
    const auto* stored = button.getProperties().getVarPointer (accentProperty);
    // Without the property the button lights in Palette::text, through the same string round trip.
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
    // The toggled state wins over hover and press, so a lit button keeps its accent under the
    // mouse.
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
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    // Precedence, last wins: the off colour set in the constructor, then Palette::text on hover,
    // then Palette::background on a lit face.
    auto colour = button.findColour (juce::TextButton::textColourOffId);
    if (shouldDrawButtonAsHighlighted)
        colour = Palette::text;
    if (button.getToggleState())
        colour = Palette::background;

    g.setColour (button.isEnabled() ? colour : colour.withMultipliedAlpha (disabledTextAlpha));
    // A text too long for the face (a long preset name) is shortened with an ellipsis and kept off
    // the edges; a single symbol is drawn as it is, however narrow the button.
    const auto& text = button.getButtonText();
    const auto area = button.getLocalBounds().toFloat();
    const auto inner = area.reduced (buttonTextMargin, 0.0f);
    // One character is drawn whole across the full face. Longer texts are fitted to a width 10 px
    // narrower, 5 px off each edge: an 80 px button leaves 70 px for text.
    g.drawText (text.length() > 1 ? fitWithEllipsis (text, font, inner.getWidth()) : text,
                text.length() > 1 ? inner : area, juce::Justification::centred, false);
}

juce::Font VornLookAndFeel::getPopupMenuFont()
{
    return boldFont (popupMenuFontHeight);
}

juce::Rectangle<int> VornLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                        juce::Rectangle<int> parentArea)
{
    const auto lines = tooltipLines (tipText);
    int widest = 0;
    for (const auto& line : lines)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (regularFont (tooltipFontHeight), line, 0.0f, 0.0f);
        // Measured with the trailing whitespace included (the last argument true), in the same
        // font that drawTooltip uses.
        widest = juce::jmax (widest, static_cast<int> (glyphs.getBoundingBox (0, -1, true).getWidth()));
    }

    // The widest line, capped at 342, plus 18 of padding: a widest line of 200 gives 218.
    const int width = juce::jmin (widest, tooltipMaxTextWidth) + tooltipHorizontalPadding;
    // jmax keeps an empty line list at the single-line height.
    const int height = tooltipSingleLineHeight + tooltipLineHeight * juce::jmax (lines.size() - 1, 0);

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

    // The lines as getTooltipBounds counted them, centred as a block.
    const auto lines = tooltipLines (text);
    // Text runs 8 px in from each side and never gets a negative width.
    const int textWidth = juce::jmax (width - 2 * tooltipTextLeft, 0);
    // Centres the block vertically with integer division: a height of 61 with three lines gives
    // (61 − 51) / 2 = 5.
    int y = (height - tooltipLineHeight * lines.size()) / 2;
    for (const auto& line : lines)
    {
        g.drawText (line, tooltipTextLeft, y, textWidth, tooltipLineHeight, juce::Justification::centredLeft, true);
        y += tooltipLineHeight;
    }
}
} // namespace vorn
