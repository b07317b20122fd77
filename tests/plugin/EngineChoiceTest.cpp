#include "plugin/EngineChoice.h"

#include <gtest/gtest.h>

#include <set>

namespace vorn
{
namespace
{
TEST (EngineChoice, EveryChoiceHasItsOwnKeyAndComesBackFromIt)
{
    std::set<int> keys;
    for (int quality = 0; quality <= maxQualityIndex; ++quality)
        for (const bool minimumPhase : { false, true })
        {
            const EngineChoice choice { quality, minimumPhase };
            EXPECT_GE (choice.key(), 0) << "-1 means no request";
            keys.insert (choice.key());
            const auto back = EngineChoice::fromKey (choice.key());
            EXPECT_EQ (back.qualityIndex, quality);
            EXPECT_EQ (back.minimumPhase, minimumPhase);
        }
    EXPECT_EQ (keys.size(), 2u * (maxQualityIndex + 1));
}

// Indices as the parameters hold them: "calidad" 0 … 8, "calidad_render" 0 ("same") … 9.
TEST (EngineChoice, OfflineRendersUseTheRenderQualityUnlessItIsSame)
{
    struct Case
    {
        int quality, renderQuality;
        bool offline;
        int expected;
    };
    for (const auto c : { Case { 8, 1, true, 0 },  // render x1 under live x256
                          Case { 8, 1, false, 8 }, // playing: the render quality does nothing
                          Case { 3, 0, true, 3 },  // "same as live"
                          Case { 2, 9, true, 8 },  // render x256
                          Case { 2, 40, true, 8 }, // out of range values are held in range
                          Case { 20, 0, false, 8 },
                          Case { -3, 0, true, 0 } })
        EXPECT_EQ (chooseEngine (c.quality, c.renderQuality, false, c.offline).qualityIndex, c.expected)
            << c.quality << " " << c.renderQuality << " " << c.offline;

    EXPECT_TRUE (chooseEngine (2, 0, true, false).minimumPhase);
    EXPECT_FALSE (chooseEngine (2, 0, false, true).minimumPhase);
}
} // namespace
} // namespace vorn
