#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{
// Every font of the interface is the platform's default sans-serif in one of these two styles;
// nothing outside Fonts.cpp needs to know how the framework version builds them.
juce::Font boldFont (float height);
juce::Font regularFont (float height);

// The bold font with extra space between letters (kerningFactor is a fraction of the height).
juce::Font kernedBoldFont (float height, float kerningFactor);
} // namespace vorn
