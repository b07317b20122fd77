/*
 * Tests both decibel conversions: decibelsToGain against a directly computed 10^(dB/20) and its
 * exact zero at and below silenceDb, and gainToDecibels falling to silenceDb for tiny, zero,
 * negative and NaN magnitudes.
 */
#include "dsp/Decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn
{
namespace
{
// Within a few units in the last place of 10^(dB/20), computed the textbook way.
TEST (Decibels, GainIsTenToTheLevelOverTwenty)
{
    for (const double decibels : { -99.99, -60.0, -24.0, -6.0, -0.01, 0.0, 0.01, 6.0, 24.0 })
    {
        const double expected = std::pow (10.0, decibels / 20.0);
        // The tolerance scales with the expected gain, so it is relative: for a gain of 0.5 it is
        // 4 × 2.22e-16 × 0.5, about 4.4e-16.
        EXPECT_NEAR (decibelsToGain (decibels), expected, 4.0 * std::numeric_limits<double>::epsilon() * expected) << decibels;
    }
    EXPECT_EQ (decibelsToGain (0.0), 1.0);
}

TEST (Decibels, SilenceMutesAndIsTheFloorOfEveryLevel)
{
    const double silence = silenceDb;
    EXPECT_EQ (decibelsToGain (silence), 0.0);
    EXPECT_EQ (decibelsToGain (silence - 50.0), 0.0);
    EXPECT_EQ (decibelsToGain (-std::numeric_limits<double>::infinity()), 0.0);
    // The next double above silenceDb already gives a nonzero gain, so silenceDb itself is the
    // exact edge of muting.
    EXPECT_GT (decibelsToGain (std::nextafter (silence, 0.0)), 0.0);

    struct Case
    {
        float magnitude, decibels;
    };
    for (const auto c : { Case { 1.0f, 0.0f }, Case { 0.5f, -6.0206f }, Case { 2.0f, 6.0206f }, Case { 1.0e-5f, silenceDb },
                          Case { 1.0e-6f, silenceDb }, Case { 0.0f, silenceDb }, Case { -0.5f, silenceDb },
                          Case { std::numeric_limits<float>::quiet_NaN(), silenceDb } })
        EXPECT_NEAR (gainToDecibels (c.magnitude), c.decibels, 1.0e-4f) << c.magnitude;
}
} // namespace
} // namespace vorn
