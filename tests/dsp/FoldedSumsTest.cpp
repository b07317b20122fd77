/*
 * Checks that the AVX and AVX-512 folded half-band sum routines, where this processor has them,
 * give bit-identical output to the baseline routine, both up and down. Each available wide path
 * runs filters with 1, 16, 19 and 36 random taps over every sum count from 1 to 41, on the same
 * inputs the baseline gets. The test skips when neither wide path is present.
 */
#include "dsp/FoldedSums.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

namespace vorn
{
// A render must not depend on the processor it runs on: each wider path this processor has gives
// the baseline's bits, up and down, for every count of sums: whole groups, single registers and
// the samples left over.
TEST (FoldedSums, WidePathsGiveTheBaselineBits)
{
    struct Path
    {
        const char* name;
        const FoldedSumsPath* path;
    };
    // A null entry means this processor lacks that path; such entries are passed over below.
    const Path widePaths[] = { { "AVX", foldedSumsAvx() }, { "AVX-512", foldedSumsAvx512() } };
    const auto& baseline = foldedSumsBaseline();

    // The fixed seed gives the same taps and samples on every run, so any mismatch can be
    // reproduced.
    juce::Random random (2);
    const auto randomValue = [&random] { return 2.0 * random.nextDouble() - 1.0; };
    // Raw bytes are compared, not values, so any difference down to the last bit fails.
    const auto sameBits = [] (const std::vector<StereoLanes>& a, const std::vector<StereoLanes>& b) {
        return std::memcmp (a.data(), b.data(), a.size() * sizeof (StereoLanes)) == 0;
    };

    int pathsRun = 0;
    for (const auto& wide : widePaths)
    {
        if (wide.path == nullptr)
            continue;
        ++pathsRun;

        for (int numTaps : { 1, 16, 19, 36 })
        {
            std::vector<double> taps (static_cast<size_t> (numTaps));
            for (auto& tap : taps)
                tap = randomValue() * 0.1;
            const FoldedHalfBand filter { taps.data(), numTaps, 2 * numTaps - 1, randomValue() };

            constexpr int mostSums = 41;
            // windows holds filter.span entries beyond the largest count, so every count reads
            // inside it; odds gives one value per down sum.
            std::vector<StereoLanes> windows (static_cast<size_t> (filter.span + mostSums)), odds (mostSums);
            for (auto* samples : { &windows, &odds })
                for (auto& sample : *samples)
                    sample = StereoLanes::of (randomValue(), randomValue());

            for (int count = 1; count <= mostSums; ++count)
            {
                const auto n = static_cast<size_t> (count);
                // Up writes two outputs per sum and down writes one, so a count of 5 needs 10 up
                // entries and 5 down entries.
                std::vector<StereoLanes> expectedUp (2 * n), actualUp (2 * n), expectedDown (n), actualDown (n);
                baseline.up (filter, windows.data(), expectedUp.data(), count);
                wide.path->up (filter, windows.data(), actualUp.data(), count);
                baseline.down (filter, windows.data(), odds.data(), expectedDown.data(), count);
                wide.path->down (filter, windows.data(), odds.data(), actualDown.data(), count);
                EXPECT_TRUE (sameBits (expectedUp, actualUp)) << wide.name << " up, " << numTaps << " taps, " << count << " sums";
                EXPECT_TRUE (sameBits (expectedDown, actualDown)) << wide.name << " down, " << numTaps << " taps, " << count << " sums";
            }
        }
    }
    // The skip comes only after the loop, so it fires only when neither wide path ran.
    if (pathsRun == 0)
        GTEST_SKIP() << "this processor runs the baseline only";
}
} // namespace vorn
