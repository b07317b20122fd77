#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{
// The ellipsis that ends a shortened text (one character, not three dots).
inline constexpr juce::juce_wchar ellipsis = 0x2026;

// The text as it fits `width` in the font: whole when it fits, else as many of its first characters
// as fit followed by "…" (no space before it), or nothing when not even "…" fits.
juce::String fitWithEllipsis (const juce::String& text, const juce::Font& font, float width);
} // namespace vorn
