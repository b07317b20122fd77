/*
 * Checks that clipModeAt maps stored numbers 0 to 3 onto hard, classic, pro and hybrid, and that
 * negative, past-the-end or very large numbers all play as hard.
 */
#include "dsp/ClipMode.h"

#include <gtest/gtest.h>

namespace vorn
{
TEST (ClipMode, StoredNumbersNameTheirModeAndUnknownOnesPlayAsHard)
{
    const std::pair<int, ClipMode> cases[] = {
        { 0, ClipMode::hard },
        { 1, ClipMode::classic },
        { 2, ClipMode::pro },
        { 3, ClipMode::hybrid },
        { -1, ClipMode::hard },
        { 4, ClipMode::hard },
        { 1 << 30, ClipMode::hard },
    };
    for (const auto& [number, mode] : cases)
        EXPECT_EQ (clipModeAt (number), mode) << number;
}
} // namespace vorn
