#include "dsp/ClipMode.h"
#include "dsp/Decibels.h"
#include "dsp/SteadyCurve.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace vorn
{
namespace
{
SteadyCurve steadyCurveFor (ClipMode mode, double softness, double ceilingDb, bool delta)
{
    SteadyCurve curve;
    curve.shape = makeClipShape (mode, softness);
    curve.gain = decibelsToGain (ceilingDb);
    curve.inverseGain = 1.0 / curve.gain;
    curve.untouchedLimit = untouchedLevel (curve.shape) * curve.gain;
    curve.deltaGain = quietGain (curve.shape);
    curve.delta = delta;
    return curve;
}
} // namespace

// A render must not depend on the processor it runs on: each wider path the processor has gives
// the baseline's bits in every mode and on every kind of sample, in whole vectors and the ones
// left over.
TEST (SteadyCurve, WidePathsGiveTheBaselineBits)
{
    struct Path
    {
        const char* name;
        SteadyCurveFunction function;
    };
    const Path widePaths[] = { { "AVX2", steadyCurveAvx2Path() }, { "AVX-512", steadyCurveAvx512Path() } };
    if (widePaths[0].function == nullptr && widePaths[1].function == nullptr)
        GTEST_SKIP() << "this processor runs the baseline only";

    constexpr double ceilingDb = -3.0;
    const double ceiling = decibelsToGain (ceilingDb);
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::vector<double> input { 0.0, -0.0, 1e-310, -1e-310, std::nan (""), infinity, -infinity, 1e6, -1e6, ceiling, -ceiling };
    // Levels from far under every knee to far over every ceiling, either sign, in random order.
    juce::Random random (5);
    while (input.size() < 333)
        input.push_back ((random.nextBool() ? 1.0 : -1.0) * decibelsToGain (ceilingDb - 60.0 + 80.0 * random.nextDouble()));

    for (const auto& info : clipModes)
        for (const double softness : { 0.0, 0.02, 0.37, 0.5, 0.77, 1.0 })
            for (const bool delta : { false, true })
            {
                const auto curve = steadyCurveFor (info.mode, softness, ceilingDb, delta);
                auto expected = input;
                steadyCurveBaseline (curve, expected.data(), static_cast<int> (expected.size()));
                for (const auto& path : widePaths)
                {
                    if (path.function == nullptr)
                        continue;
                    auto actual = input;
                    path.function (curve, actual.data(), static_cast<int> (actual.size()));
                    EXPECT_EQ (std::memcmp (expected.data(), actual.data(), expected.size() * sizeof (double)), 0)
                        << path.name << ", " << info.englishName << ", softness " << softness << ", delta " << delta;
                }
            }
}
} // namespace vorn
