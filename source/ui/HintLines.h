#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{
// The lines a hint is shown in, none wider than `maxWidth` in the font where that can be helped.
// A line break in the text always starts a new line. Otherwise lines break only between phrases:
// after a word that ends in ".", ",", ":", ";" or that is "·", or before "(". A phrase too wide for
// a line of its own breaks between words, but never next to "=", "+" or "·", so that "double-click
// = type the value" or "Shift + drag" never come apart; a single word wider than a line is cut.
juce::StringArray hintLines (const juce::String& text, const juce::Font& font, float maxWidth);
} // namespace vorn
