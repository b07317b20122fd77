#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vorn
{
// The typographic minus that every printed negative number uses, and the text of minus infinity.
inline constexpr juce::juce_wchar minusSign = 0x2212;
juce::String minusInfinityText();

// value with exactly `decimals` decimal places and a Unicode minus; values that would print as
// zero carry no sign, positive ones a "+" only when showPlus is set.
juce::String formatNumber (double value, int decimals, bool showPlus);

// Reads a number the user typed: a decimal comma, a Unicode minus and a unit are all accepted
// ("−12,5 dB" gives -12.5). Returns nothing when the text holds no digit, so that a blank or
// mistyped entry leaves the value alone.
std::optional<double> parseTypedNumber (const juce::String& typed);
} // namespace vorn
