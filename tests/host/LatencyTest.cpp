// The latency the host is told is the delay the audio really sees, through the processing path and
// through the host's own bypass.

#include "HostAudio.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
using HostedPlugin::Format;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int qualityChoices = 9;
constexpr int bufferLength = 8 * blockSize;

struct QualitySetting
{
    Format format;
    int qualityIndex;
};

std::vector<QualitySetting> everyFormatAndQuality()
{
    std::vector<QualitySetting> settings;
    for (auto format : HostedPlugin::allFormats)
        for (int quality = 0; quality < qualityChoices; ++quality)
            settings.push_back ({ format, quality });
    return settings;
}

std::unique_ptr<juce::AudioPluginInstance> loadWith (Format format, const std::function<void (juce::AudioPluginInstance&)>& configure)
{
    juce::String error;
    auto plugin = HostedPlugin::load (format, sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr)
    {
        configure (*plugin);
        HostedPlugin::prepare (*plugin, sampleRate, blockSize);
    }
    return plugin;
}

class HostedLatency : public ::testing::TestWithParam<QualitySetting>
{
};
} // namespace

TEST_P (HostedLatency, AnImpulseArrivesAtTheReportedLatency)
{
    auto plugin = loadWith (GetParam().format, [] (auto& p) {
        HostedPlugin::setParameter (p, "Calidad", HostedPlugin::choiceValue (GetParam().qualityIndex, qualityChoices));
    });
    ASSERT_NE (plugin, nullptr);
    // Let the engine switch in and its latency reach the host (both take turns of the message
    // thread, so the latency must hold for a few rounds); then the output is silent again.
    constexpr int stableRounds = 3;
    int previous = -1, stable = 0;
    HostedPlugin::settleUntil (*plugin, blockSize, [&] {
        stable = plugin->getLatencySamples() == previous ? stable + 1 : 0;
        previous = plugin->getLatencySamples();
        return stable >= stableRounds;
    });

    juce::AudioBuffer<float> audio (2, bufferLength);
    audio.clear();
    constexpr float impulse = 0.5f; // well below the ceiling: neither clipped nor limited
    audio.setSample (0, 0, impulse);
    audio.setSample (1, 0, impulse);
    HostAudio::processInBlocksOf (*plugin, audio, blockSize);

    EXPECT_EQ (HostAudio::peakIndex (audio, 0), plugin->getLatencySamples());
    EXPECT_EQ (HostAudio::peakIndex (audio, 1), plugin->getLatencySamples());
}

INSTANTIATE_TEST_SUITE_P (Qualities, HostedLatency, ::testing::ValuesIn (everyFormatAndQuality()),
                          [] (const auto& instance) {
                              return (HostedPlugin::formatName (instance.param.format) + "_x" + juce::String (1 << instance.param.qualityIndex)).toStdString();
                          });

namespace
{
enum class BypassSwitch
{
    host,   // the host's own bypass: the VST3 bypass parameter, or the LV2 lv2:enabled port
    plugin, // the plug-in's "Bypass" parameter, automated like any other
};

struct BypassSetting
{
    Format format;
    BypassSwitch bypass;
};

class HostedBypass : public ::testing::TestWithParam<BypassSetting>
{
};
} // namespace

TEST_P (HostedBypass, PassesTheInputDelayedByExactlyTheReportedLatency)
{
    auto plugin = loadWith (GetParam().format, [] (auto&) {});
    ASSERT_NE (plugin, nullptr);
    auto* bypass = GetParam().bypass == BypassSwitch::host ? plugin->getBypassParameter()
                                                           : HostedPlugin::findParameter (*plugin, "Bypass");
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);
    HostedPlugin::settle (*plugin, blockSize); // past the 10 ms crossfade

    const auto input = HostAudio::loudSignal (bufferLength, sampleRate, 11);
    auto output = input;
    HostAudio::processInBlocksOf (*plugin, output, blockSize);

    const int latency = plugin->getLatencySamples();
    ASSERT_GT (latency, 0);
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (output.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;
        for (int i = latency; i < bufferLength; ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency)) << "channel " << ch << " sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Switches, HostedBypass,
                          ::testing::Values (BypassSetting { Format::vst3, BypassSwitch::host },
                                             BypassSetting { Format::lv2, BypassSwitch::host },
                                             BypassSetting { Format::lv2, BypassSwitch::plugin }),
                          [] (const auto& instance) {
                              return (HostedPlugin::formatName (instance.param.format)
                                      + (instance.param.bypass == BypassSwitch::host ? "_host" : "_parameter"))
                                  .toStdString();
                          });
} // namespace vorn
