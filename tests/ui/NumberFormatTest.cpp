/*
 * Table-driven checks of formatNumber and parseTypedNumber: how a value is printed with a given
 * number of decimals and an optional plus sign, and which typed strings read back as a number.
 */
#include "ui/NumberFormat.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
// The character formatNumber writes for negatives; expected strings are built from it rather than
// from a hyphen.
const juce::String minus = juce::String::charToString (minusSign);
}

TEST (FormatNumber, SignsDecimalsAndRoundingToZero)
{
    struct Case
    {
        double value;
        int decimals;
        bool showPlus;
        juce::String expected;
    };
    // The sign is chosen after rounding. -0.04 and -0.4 round to zero and get neither a minus nor
    // a plus, while 0.06 at one decimal becomes +0.1 and 0.5 at none becomes +1.
    const Case cases[] = {
        { -3.04, 1, false, minus + "3.0" },
        { 0.02, 1, false, "0.0" },
        { 6.0, 0, true, "+6" },
        { -0.04, 1, true, "0.0" }, // rounds to zero: no sign at all
        { 0.06, 1, true, "+0.1" },
        { -12.0, 0, true, minus + "12" },
        { 0.0, 0, true, "0" },
        { 12.5, 1, false, "12.5" },
        { 50.3, 0, false, "50" }, // whole numbers are rounded, never printed with decimals
        { -0.4, 0, true, "0" },
        { 0.5, 0, true, "+1" },
        { 2.0e6, 0, false, "2000000" }, // never in exponent form
        { -1.25, 2, true, minus + "1.25" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatNumber (c.value, c.decimals, c.showPlus), c.expected)
            << c.value << " with " << c.decimals << " decimals";
}

TEST (ParseTypedNumber, AcceptsCommasUnicodeMinusAndUnits)
{
    struct Case
    {
        const char* typed;
        std::optional<double> expected;
    };
    // Both a comma and a point are read as the decimal mark, and a trailing unit and surrounding
    // spaces are ignored. Input with no digits, including a lone minus, gives no value.
    const Case cases[] = {
        { "12,5 dB", 12.5 },
        { "\xe2\x88\x92"
          "3",
          -3.0 }, // Unicode minus
        { " \xe2\x88\x92"
          "1,5 ",
          -1.5 },
        { "-6.0", -6.0 },
        { "24 %", 24.0 },
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "dB", std::nullopt }, // nothing to read: the value stays
        { "\xe2\x88\x92", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseTypedNumber (juce::String::fromUTF8 (c.typed)), c.expected) << c.typed;
}
} // namespace vorn
