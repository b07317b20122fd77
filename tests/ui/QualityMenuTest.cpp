/*
 * Tests the quality menu built from the processor's parameters and how the panel handles a choice
 * from it. Items use three identifier ranges: 100 plus the quality index; 200 plus the render
 * quality index, with 200 itself standing for the same setting as playback; and 300 plus the phase
 * index. QualityMenu::build ticks the items the parameters currently hold. QualityMenu::apply
 * turns an identifier back into one parameter change, reported to the host as one gesture, and
 * anything outside the ranges sets nothing.
 */
#include "support/HostRecorder.h"
#include "support/MenuLines.h"
#include "support/PanelFixture.h"
#include "support/ProcessorFixture.h"
#include "support/ScopedLanguage.h"
#include "ui/QualityMenu.h"

#include <gtest/gtest.h>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
using QualityMenuOnPanel = PanelFixture;

// Nine lines for the factors x1 to x256, with identifiers counting up from firstId and the line at
// tickedIndex marked; -1 ticks none. factorLines (100, 2) ticks item 102 x4.
std::vector<std::string> factorLines (int firstId, int tickedIndex)
{
    const char* const factors[] = { "x1", "x2", "x4", "x8", "x16", "x32", "x64", "x128", "x256" };
    std::vector<std::string> lines;
    for (int i = 0; i < 9; ++i)
        lines.push_back ("item " + std::to_string (firstId + i) + " " + factors[i] + (i == tickedIndex ? " ticked" : ""));
    return lines;
}

template <typename... Parts>
std::vector<std::string> joined (Parts... parts)
{
    std::vector<std::string> all;
    (all.insert (all.end(), parts.begin(), parts.end()), ...);
    return all;
}
} // namespace

TEST (QualityMenu, HoldsEveryChoiceWithTheCurrentOnesTickedInEnglish)
{
    ScopedLanguage english (true);
    VornAudioProcessor processor; // x4, same as playback, linear

    const auto menu = QualityMenu::build (processor.params());
    EXPECT_EQ (menuLines (menu),
               joined (factorLines (100, 2), std::vector<std::string> { "separator", "submenu RENDER", "submenu PHASE" }));

    ASSERT_NE (subMenuOf (menu, "RENDER"), nullptr);
    // SAME takes identifier 200, so the factors start at 201.
    EXPECT_EQ (menuLines (*subMenuOf (menu, "RENDER")),
               joined (std::vector<std::string> { "item 200 SAME ticked" }, factorLines (201, -1)));

    ASSERT_NE (subMenuOf (menu, "PHASE"), nullptr);
    EXPECT_EQ (menuLines (*subMenuOf (menu, "PHASE")),
               (std::vector<std::string> { "item 300 LINEAR ticked", "item 301 MINIMUM (less latency)" }));
}

TEST (QualityMenu, InSpanishTicksWhatTheParametersHold)
{
    ScopedLanguage spanish (false);
    VornAudioProcessor processor;
    setParameter (processor, ParameterIds::quality, 6.0f);
    setParameter (processor, ParameterIds::renderQuality, 1.0f); // x1, the first factor after IGUAL
    setParameter (processor, ParameterIds::phase, 1.0f);

    const auto menu = QualityMenu::build (processor.params());
    EXPECT_EQ (menuLines (menu),
               joined (factorLines (100, 6), std::vector<std::string> { "separator", "submenu RENDER", "submenu FASE" }));

    ASSERT_NE (subMenuOf (menu, "RENDER"), nullptr);
    // renderQuality 1 ticks item 201, which is index 0 of the factor list, and leaves IGUAL
    // unticked.
    EXPECT_EQ (menuLines (*subMenuOf (menu, "RENDER")),
               joined (std::vector<std::string> { "item 200 IGUAL" }, factorLines (201, 0)));

    ASSERT_NE (subMenuOf (menu, "FASE"), nullptr);
    EXPECT_EQ (menuLines (*subMenuOf (menu, "FASE")),
               (std::vector<std::string> { "item 300 LINEAL",
                                           juce::String::fromUTF8 ("item 301 MÍNIMA (menos latencia) ticked").toStdString() }));
}

TEST (QualityMenu, EachChoiceSetsItsParameterAsOneGesture)
{
    struct Case
    {
        int itemId;
        const char* parameter;
        float value;
    };
    for (const auto& c : { Case { 100, ParameterIds::quality, 0.0f }, Case { 108, ParameterIds::quality, 8.0f },
                           Case { 200, ParameterIds::renderQuality, 0.0f }, Case { 201, ParameterIds::renderQuality, 1.0f },
                           Case { 209, ParameterIds::renderQuality, 9.0f }, Case { 300, ParameterIds::phase, 0.0f },
                           Case { 301, ParameterIds::phase, 1.0f } })
    {
        VornAudioProcessor processor;
        // Starts the parameter at a different value, 1 or 0, so that applying the choice is a real
        // change the host must see.
        setParameter (processor, c.parameter, c.value == 0.0f ? 1.0f : 0.0f); // so that the choice changes it
        HostRecorder host (processor);

        QualityMenu::apply (processor.params(), c.itemId);

        EXPECT_EQ (parameterValue (processor, c.parameter), c.value) << c.itemId;
        // The host must record exactly one gesture on that parameter's index and nothing else.
        EXPECT_EQ (host.entries, oneGestureOn (parameterIndexOf (processor, c.parameter))) << c.itemId;
    }
}

TEST (QualityMenu, OtherIdentifiersSetNothing)
{
    VornAudioProcessor processor;
    HostRecorder host (processor);
    // Each value sits just outside a valid range (100 to 108, 200 to 209, 300 to 301), or is 0 or
    // negative.
    for (const int itemId : { 0, 99, 109, 199, 210, 299, 302, -1 })
        QualityMenu::apply (processor.params(), itemId);
    EXPECT_TRUE (host.entries.empty());
}

TEST_F (QualityMenuOnPanel, AChoiceShowsOnTheButtonBeforeTheNextTick)
{
    setParameter (processor, ParameterIds::quality, 2.0f);
    panel->refreshParameterControls();
    ASSERT_EQ (panel->qualityButton.getButtonText(), "x4");

    // 106 is quality 6, which the button shows as x64 straight away, without a
    // refreshParameterControls call or a tick.
    panel->handleQualityChoice (106);
    EXPECT_EQ (rawValue (ParameterIds::quality), 6.0f);
    EXPECT_EQ (panel->qualityButton.getButtonText(), "x64");

    // Dismissing changes nothing but still brings the button in line.
    setParameter (processor, ParameterIds::quality, 3.0f);
    HostRecorder host (processor);
    // Identifier 0 records nothing with the host, but the button still reads the parameter's value
    // of 3 and shows it as x8.
    panel->handleQualityChoice (0);
    EXPECT_TRUE (host.entries.empty());
    EXPECT_EQ (panel->qualityButton.getButtonText(), "x8");
}
} // namespace vorn
