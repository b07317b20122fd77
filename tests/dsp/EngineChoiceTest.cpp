#include "dsp/EngineChoice.h"

#include <gtest/gtest.h>

#include <set>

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

// Raw values as the parameters hold them: "calidad" 0 … 8, "calidad_render" 0 ("same") … 9.
TEST (EngineChoice, OfflineRendersUseTheRenderQualityUnlessItIsSame)
{
    struct Case
    {
        float quality, renderQuality;
        bool offline;
        int expected;
    };
    for (const auto c : { Case { 8.0f, 1.0f, true, 0 },   // render x1 under live x256
                          Case { 8.0f, 1.0f, false, 8 },  // playing: the render quality does nothing
                          Case { 3.0f, 0.0f, true, 3 },   // "same as live"
                          Case { 2.0f, 9.0f, true, 8 },   // render x256
                          Case { 2.0f, 40.0f, true, 8 },  // out of range values are held in range
                          Case { 20.0f, 0.0f, false, 8 },
                          Case { -3.0f, 0.0f, true, 0 },
                          Case { 2.0f, 0.9f, true, 2 } }) // truncated, as the host's value is
        EXPECT_EQ (chooseEngine (c.quality, c.renderQuality, 0.0f, c.offline).qualityIndex, c.expected)
            << c.quality << " " << c.renderQuality << " " << c.offline;

    EXPECT_TRUE (chooseEngine (2.0f, 0.0f, 1.0f, false).minimumPhase);
    EXPECT_FALSE (chooseEngine (2.0f, 0.0f, 0.0f, true).minimumPhase);
}
} // namespace
