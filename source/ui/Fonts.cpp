/*
 * Builds the interface's bold, regular and letter-spaced bold fonts through FontOptions on JUCE 8
 * and later, and through the older Font constructors otherwise.
 */
#include "ui/Fonts.h"

namespace vorn
{
juce::Font boldFont (float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height).withStyle ("Bold"));
#else
    return juce::Font (height, juce::Font::bold);
#endif
}

juce::Font regularFont (float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height));
#else
    return juce::Font (height, juce::Font::plain);
#endif
}

juce::Font kernedBoldFont (float height, float kerningFactor)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height).withStyle ("Bold").withKerningFactor (kerningFactor));
#else
    // Older JUCE applies the extra kerning to an existing font instead.
    return boldFont (height).withExtraKerningFactor (kerningFactor);
#endif
}
} // namespace vorn
