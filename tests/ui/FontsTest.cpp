/*
 * Checks the font helpers. boldFont and regularFont both use the default sans-serif face, and
 * their height is limited, so 0 becomes 0.1 and 1e6 becomes 10000. kernedBoldFont adds extra
 * kerning, which makes text wider than plain bold at the same height.
 */
#include "ui/Fonts.h"

#include <gtest/gtest.h>

namespace vorn
{
TEST (Fonts, DefaultSansSerifInTwoStylesWithTheHeightLimited)
{
    const auto bold = boldFont (11.0f);
    EXPECT_TRUE (bold.isBold());
    EXPECT_FLOAT_EQ (bold.getHeight(), 11.0f);
    EXPECT_EQ (bold.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    const auto regular = regularFont (12.0f);
    EXPECT_FALSE (regular.isBold());
    EXPECT_FALSE (regular.isItalic());
    EXPECT_EQ (regular.getTypefaceStyle(), "Regular");
    EXPECT_EQ (regular.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    EXPECT_FLOAT_EQ (regularFont (0.0f).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (regularFont (1.0e6f).getHeight(), 10000.0f);

    const auto title = kernedBoldFont (26.0f, 0.12f);
    EXPECT_TRUE (title.isBold());
    EXPECT_FLOAT_EQ (title.getExtraKerningFactor(), 0.12f);
    EXPECT_GT (title.getStringWidthFloat ("VORN"), boldFont (26.0f).getStringWidthFloat ("VORN"));
}
} // namespace vorn
