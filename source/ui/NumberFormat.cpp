#include "ui/NumberFormat.h"

#include <cmath>

namespace vorn
{
juce::String minusInfinityText()
{
    return juce::String::charToString (minusSign) + juce::String::charToString (0x221e);
}

juce::String formatNumber (double value, int decimals, bool showPlus)
{
    // Anything that rounds to zero is zero, so a tiny negative value never prints as "−0.0".
    if (std::abs (value) < 0.5 * std::pow (10.0, -decimals))
        value = 0.0;

    // juce::String only fixes the decimal places when there are some; whole numbers are rounded
    // here so that they never come out in the stream's general (and possibly exponent) form.
    const auto magnitude = decimals > 0 ? juce::String (std::abs (value), decimals)
                                        : juce::String (static_cast<juce::int64> (std::llround (std::abs (value))));

    if (value < 0.0)
        return juce::String::charToString (minusSign) + magnitude;
    if (value > 0.0 && showPlus)
        return "+" + magnitude;
    return magnitude;
}

std::optional<double> parseTypedNumber (const juce::String& typed)
{
    const auto cleaned = typed.trim()
                             .replaceCharacter (',', '.')
                             .replaceCharacter (minusSign, '-')
                             .retainCharacters ("0123456789.-");

    if (! cleaned.containsAnyOf ("0123456789"))
        return std::nullopt;

    return cleaned.getDoubleValue();
}
} // namespace vorn
