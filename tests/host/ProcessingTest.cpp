// Processing through the hosts at every sample rate and block size a host may choose, with
// automation and with the host preparing and releasing the plug-in. Whatever happens, the output
// stays finite and free of denormals.

#include "../support/LimiterLatency.h"
#include "HostAudio.h"
#include "HostedPlugin.h"
#include "LoadedPluginTest.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
using HostedPlugin::Format;

constexpr double signalSeconds = 0.25;
constexpr int qualityChoices = 9;

struct Setting
{
    Format format;
    double sampleRate;
};

std::string settingName (const ::testing::TestParamInfo<Setting>& info)
{
    return (HostedPlugin::formatName (info.param.format) + "_" + juce::String (juce::roundToInt (info.param.sampleRate))).toStdString();
}

std::vector<Setting> everyFormatAndRate()
{
    std::vector<Setting> settings;
    for (auto format : HostedPlugin::allFormats)
        for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
            settings.push_back ({ format, rate });
    return settings;
}

class HostedProcessing : public ::testing::TestWithParam<Setting>
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = HostedPlugin::load (GetParam().format, GetParam().sampleRate, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    juce::AudioBuffer<float> signal (int seed) const
    {
        const double rate = GetParam().sampleRate;
        return HostAudio::loudSignal (static_cast<int> (signalSeconds * rate), rate, seed);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_P (HostedProcessing, HandlesEveryBlockSize)
{
    const double rate = GetParam().sampleRate;
    for (int blockSize : { 1, 64, 250, 512, 1024, 4096 })
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        HostedPlugin::prepare (*plugin, rate, blockSize);
        auto audio = signal (blockSize);
        HostAudio::processInBlocksOf (*plugin, audio, blockSize);
        EXPECT_EQ (HostAudio::firstBadSample (audio), "");
        EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.0f) << "nothing came out";
    }
}

TEST_P (HostedProcessing, HandlesRandomEmptyAndOversizedBlocks)
{
    constexpr int preparedBlock = 256;
    HostedPlugin::prepare (*plugin, GetParam().sampleRate, preparedBlock);
    juce::Random random (7);
    auto audio = signal (1);
    HostAudio::process (*plugin, audio, [&random] {
        // One block in four is empty; one in four is up to four times the prepared size.
        switch (random.nextInt (4))
        {
            case 0: return 0;
            case 1: return preparedBlock + random.nextInt (3 * preparedBlock);
            default: return 1 + random.nextInt (preparedBlock);
        }
    });
    EXPECT_EQ (HostAudio::firstBadSample (audio), "");
}

INSTANTIATE_TEST_SUITE_P (Rates, HostedProcessing, ::testing::ValuesIn (everyFormatAndRate()), settingName);

namespace
{
class HostedLifecycle : public LoadedPluginTest
{
};

// Latency at quality x1: the limiter's look-ahead and the true-peak detector's delay at each rate.
int latencyAtX1 (double sampleRate)
{
    if (sampleRate == 44100.0)
        return limiterlatency::at44100;
    if (sampleRate == 48000.0)
        return limiterlatency::at48000;
    if (sampleRate == 96000.0)
        return limiterlatency::at96000;
    return limiterlatency::at192000;
}
} // namespace

TEST_P (HostedLifecycle, FollowsAutomationOfEveryParameterEvery32Samples)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512, automationInterval = 32;
    HostedPlugin::prepare (*plugin, rate, blockSize);

    juce::Array<juce::AudioProcessorParameter*> parameters;
    for (auto* parameter : plugin->getParameters())
        parameters.add (parameter);

    juce::Random random (32);
    auto audio = HostAudio::loudSignal (static_cast<int> (2.0 * rate), rate, 3);
    HostAudio::process (
        *plugin, audio, [] { return automationInterval; },
        [&] (int start) {
            auto* parameter = parameters[random.nextInt (parameters.size())];
            parameter->setValueNotifyingHost (random.nextFloat());
            // Quality changes are built on the message thread: let it run now and then.
            if (start % blockSize == 0)
                HostedPlugin::pumpMessages (1);
        });
    EXPECT_EQ (HostAudio::firstBadSample (audio), "");
}

TEST_P (HostedLifecycle, SurvivesReleasePrepareCyclesAndRateChanges)
{
    // Run once, so that the change reaches the plug-in before a host that rebuilds the instance
    // when preparing (JUCE's LV2 host) takes the parameters' values back from it.
    HostedPlugin::prepare (*plugin, 48000.0, 512);
    HostedPlugin::setParameter (*plugin, "Calidad", HostedPlugin::choiceValue (0, qualityChoices));
    HostedPlugin::processSilence (*plugin, 512);

    struct Step
    {
        double rate;
        int blockSize;
        bool releaseFirst;
    };
    const Step steps[] = { { 48000.0, 512, false }, { 48000.0, 512, true }, { 96000.0, 128, false }, { 44100.0, 2048, false }, { 192000.0, 64, true }, { 48000.0, 1, true }, { 44100.0, 333, false } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.rate) + " Hz, block " + juce::String (step.blockSize)
                      + (step.releaseFirst ? ", released first" : ""));
        if (step.releaseFirst)
            plugin->releaseResources();
        HostedPlugin::prepare (*plugin, step.rate, step.blockSize);
        const int expected = latencyAtX1 (step.rate);
        HostedPlugin::settleUntil (*plugin, step.blockSize, [&] { return plugin->getLatencySamples() == expected; });
        EXPECT_EQ (plugin->getLatencySamples(), expected);

        auto audio = HostAudio::loudSignal (static_cast<int> (0.1 * step.rate), step.rate, 5);
        HostAudio::processInBlocksOf (*plugin, audio, step.blockSize);
        EXPECT_EQ (HostAudio::firstBadSample (audio), "");
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedLifecycle, ::testing::ValuesIn (HostedPlugin::allFormats),
                          [] (const auto& instance) { return HostedPlugin::formatName (instance.param).toStdString(); });
} // namespace vorn
