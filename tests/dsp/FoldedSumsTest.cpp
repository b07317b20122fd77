#include "dsp/FoldedSums.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

namespace vorn
{
// A render must not depend on the processor it runs on: the wider path, where there is one, gives
// the baseline's bits for every count of sums, whole groups and the ones left over.
TEST (FoldedSums, WidePathGivesTheBaselineBits)
{
    const auto wide = foldedSumsWide();
    if (wide == nullptr)
        GTEST_SKIP() << "this processor runs the baseline only";

    juce::Random random (2);
    const auto randomValue = [&random] { return 2.0 * random.nextDouble() - 1.0; };

    for (int numTaps : { 1, 16, 36 })
    {
        std::vector<double> taps (static_cast<size_t> (numTaps));
        for (auto& tap : taps)
            tap = randomValue() * 0.1;
        const FoldedWindows filter { taps.data(), numTaps, 2 * numTaps - 1 };

        constexpr int mostSums = 37;
        std::vector<StereoLanes> windows (static_cast<size_t> (filter.span + mostSums));
        for (auto& sample : windows)
            sample = StereoLanes::of (randomValue(), randomValue());

        for (int count = 1; count <= mostSums; ++count)
        {
            std::vector<StereoLanes> expected (static_cast<size_t> (count)), actual (static_cast<size_t> (count));
            foldedSumsBaseline (filter, windows.data(), expected.data(), count);
            wide (filter, windows.data(), actual.data(), count);
            EXPECT_EQ (std::memcmp (expected.data(), actual.data(), expected.size() * sizeof (StereoLanes)), 0)
                << numTaps << " taps, " << count << " sums";
        }
    }
}
} // namespace vorn
