#include "dsp/ClipEngine.h"
#include "dsp/HalfBandIirStage.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

namespace vorn
{
// A render must not depend on the processor it runs on: the paired chains, where the processor
// has them, give the baseline's bits, up and down, in pieces of any length, for both of the
// engine's stage designs (their chains have odd and even numbers of sections).
TEST (HalfBandIirStage, WideLanesGiveTheBaselineBits)
{
    if (! HalfBandIirStage::hasWideLanes())
        GTEST_SKIP() << "this processor runs the baseline only";

    using namespace HalfBandDesign;
    constexpr int length = 3000;
    constexpr int silenceFrom = 2000; // the tail decays through tiny values, which are settled
    juce::Random random (31);
    std::vector<StereoLanes> input (length, StereoLanes::zero());
    for (int i = 0; i < silenceFrom; ++i)
        input[static_cast<size_t> (i)] = StereoLanes::of (2.0 * random.nextDouble() - 1.0, 1.5 * random.nextDouble() - 0.5);

    for (bool first : { true, false })
    {
        SCOPED_TRACE (first ? "first stage" : "later stage");
        const auto make = [first] (HalfBandIirStage::Lanes lanes) {
            return HalfBandIirStage (first ? firstStageWidthUp : laterStageWidthUp, stopbandDb, first ? firstStageWidthDown : laterStageWidthDown,
                                     stopbandDb, lanes);
        };
        auto baseline = make (HalfBandIirStage::Lanes::baseline);
        auto wide = make (HalfBandIirStage::Lanes::widest);

        std::vector<StereoLanes> upExpected (2 * length), upActual (2 * length), downExpected (length), downActual (length);
        for (int start = 0; start < length;)
        {
            const int piece = std::min (length - start, 1 + random.nextInt (300));
            const auto at = static_cast<size_t> (start);
            baseline.processUp (input.data() + at, upExpected.data() + 2 * at, piece);
            wide.processUp (input.data() + at, upActual.data() + 2 * at, piece);
            baseline.processDown (upExpected.data() + 2 * at, downExpected.data() + at, piece);
            wide.processDown (upExpected.data() + 2 * at, downActual.data() + at, piece);
            baseline.settleUp();
            wide.settleUp();
            baseline.settleDown();
            wide.settleDown();
            start += piece;
        }
        EXPECT_EQ (std::memcmp (upExpected.data(), upActual.data(), upExpected.size() * sizeof (StereoLanes)), 0);
        EXPECT_EQ (std::memcmp (downExpected.data(), downActual.data(), downExpected.size() * sizeof (StereoLanes)), 0);
        EXPECT_TRUE (wide.isSilent());
    }
}
} // namespace vorn
