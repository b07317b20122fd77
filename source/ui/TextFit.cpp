/*
 * Shortens a text to a pixel width by dropping characters from its end and adding an ellipsis,
 * trying each shorter prefix until one fits.
 */
#include "ui/TextFit.h"

namespace vorn
{
juce::String fitWithEllipsis (const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (text) <= width)
        return text;

    const auto end = juce::String::charToString (ellipsis);
    // Length 0 tries the ellipsis alone; trimEnd keeps a space from sitting before it. When
    // nothing fits, the result is empty.
    for (int length = text.length() - 1; length >= 0; --length)
        if (const auto shortened = text.substring (0, length).trimEnd() + end; font.getStringWidthFloat (shortened) <= width)
            return shortened;
    return {};
}
} // namespace vorn
