// Settings a host sends with the first block after a preparation or a reset: nothing has been
// output yet, so there is nothing for a glide or a fade to hide, and they hold from the first sample.

#include "support/EngineHandoverProbe.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int length = 4800; // 0.1 s: longer than every glide and fade

using Settings = std::vector<std::pair<const char*, float>>;

struct FirstBlockCase
{
    const char* name;
    bool offline;
    Settings settings;
};

void PrintTo (const FirstBlockCase& c, std::ostream* out)
{
    *out << c.name;
}

void apply (VornAudioProcessor& processor, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        setParameter (processor, id, value);
}

// Noise 12 dB over full scale: every one of the settings changes what comes out.
std::vector<std::vector<double>> loudInput()
{
    return { noise (length, 4.0, 1), noise (length, 4.0, 2) };
}

// Empty when both hold the same samples; else where they first differ.
std::string firstDifference (const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
{
    for (size_t ch = 0; ch < a.size(); ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
            if (a[ch][i] != b[ch][i])
                return "channel " + std::to_string (ch) + " sample " + std::to_string (i) + ": " + std::to_string (a[ch][i])
                       + " against " + std::to_string (b[ch][i]);
    return {};
}

class FirstBlockSettings : public ::testing::TestWithParam<FirstBlockCase>
{
protected:
    // What a processor plays that had the settings before it was prepared.
    std::vector<std::vector<double>> settledBeforehand() const
    {
        VornAudioProcessor processor;
        processor.setNonRealtime (GetParam().offline);
        apply (processor, GetParam().settings);
        processor.prepareToPlay (rate, blockSize);
        return run (processor, loudInput(), blockSize);
    }
};
} // namespace

TEST_P (FirstBlockSettings, HoldFromTheFirstSampleAfterAPreparation)
{
    VornAudioProcessor processor;
    processor.setNonRealtime (GetParam().offline);
    processor.prepareToPlay (rate, blockSize);
    apply (processor, GetParam().settings);

    EXPECT_EQ (firstDifference (run (processor, loudInput(), blockSize), settledBeforehand()), "");
}

TEST_P (FirstBlockSettings, HoldFromTheFirstSampleAfterAReset)
{
    VornAudioProcessor processor;
    processor.setNonRealtime (GetParam().offline);
    processor.prepareToPlay (rate, blockSize);
    run (processor, loudInput(), blockSize);
    processor.reset();
    apply (processor, GetParam().settings);

    EXPECT_EQ (firstDifference (run (processor, loudInput(), blockSize), settledBeforehand()), "");
}

// Each case leaves every other parameter at its default. The engine's quality and phase take effect
// at once only offline: in real time the audio thread cannot build an engine.
INSTANTIATE_TEST_SUITE_P (
    Cases, FirstBlockSettings,
    ::testing::Values (FirstBlockCase { "CurveAndGain", false, { { ParameterIds::ceiling, -6.0f }, { ParameterIds::mode, 3.0f }, { ParameterIds::softness, 20.0f }, { ParameterIds::gain, -3.0f } } },
                       FirstBlockCase { "CurveAndGainOffline", true, { { ParameterIds::ceiling, -24.0f }, { ParameterIds::mode, 2.0f }, { ParameterIds::gain, 6.0f } } },
                       FirstBlockCase { "Delta", false, { { ParameterIds::delta, 1.0f }, { ParameterIds::ceiling, -12.0f } } },
                       FirstBlockCase { "Bypass", false, { { ParameterIds::bypass, 1.0f } } },
                       FirstBlockCase { "QualityAndPhaseOffline", true, { { ParameterIds::quality, 4.0f }, { ParameterIds::phase, 1.0f }, { ParameterIds::ceiling, -1.0f } } },
                       FirstBlockCase { "RenderQualityOffline", true, { { ParameterIds::renderQuality, 1.0f }, { ParameterIds::ceiling, -1.0f } } }),
    [] (const auto& instance) { return std::string (instance.param.name); });

// Offline, the processing thread builds a new engine itself: a quality change in the middle of a
// render is switched in at the same sample whether and whenever the message thread runs.
TEST (OfflineEngineSwitch, DoesNotWaitForTheMessageThread)
{
    const auto render = [] (bool messageThreadRuns) {
        VornAudioProcessor processor;
        processor.setNonRealtime (true);
        processor.prepareToPlay (rate, blockSize);
        const auto input = loudInput();
        auto output = run (processor, input, blockSize);
        setParameter (processor, ParameterIds::quality, 5.0f);
        setParameter (processor, ParameterIds::phase, 1.0f);
        for (int block = 0; block < 2 * length / blockSize; ++block)
        {
            const auto played = run (processor, { std::vector<double> (blockSize, 0.5), std::vector<double> (blockSize, -0.5) }, blockSize);
            for (size_t ch = 0; ch < 2; ++ch)
                output[ch].insert (output[ch].end(), played[ch].begin(), played[ch].end());
            if (messageThreadRuns)
                EngineHandoverProbe::runMessageThreadWork (processor);
        }
        EXPECT_TRUE (EngineHandoverProbe::activeEngine (processor).matches (5, true));
        EXPECT_EQ (EngineHandoverProbe::pendingEngine (processor), nullptr);
        return output;
    };
    EXPECT_EQ (firstDifference (render (false), render (true)), "");
}
} // namespace vorn
