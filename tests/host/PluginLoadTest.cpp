#include "../support/LimiterLatency.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
// Quality "x1": no oversampler, so the latency is the limiter's look-ahead plus the detector delay.
constexpr int latencyAtX1And48k = limiterlatency::at48000;

class LoadedPlugin : public ::testing::TestWithParam<HostedPlugin::Format>
{
};
} // namespace

TEST_P (LoadedPlugin, ShowsItsNameParametersAndLatency)
{
    juce::String error;
    auto plugin = HostedPlugin::load (GetParam(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    EXPECT_EQ (plugin->getName(), "Vorn");

    juce::StringArray names;
    for (auto* parameter : plugin->getParameters())
        names.add (parameter->getName (100));
    for (const auto* expected : { "Techo", "Modo", "Suavidad", "Ganancia", "Calidad", "Calidad render", "Fase", "Delta", "Bypass" })
        EXPECT_TRUE (names.contains (expected)) << expected << " missing from " << names.joinIntoString (", ").toStdString();

    auto* quality = HostedPlugin::findParameter (*plugin, "Calidad");
    ASSERT_NE (quality, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    // After preparing: JUCE's LV2 host rebuilds the instance there and takes its control ports'
    // values back from the old one, which a change not yet run has not reached.
    quality->setValueNotifyingHost (0.0f); // x1
    // LV2 delivers parameter changes and publishes latency only inside run(), and a quality
    // change is built on the message thread: alternate the two, as a playing host does.
    for (int round = 0; round < 5; ++round)
    {
        HostedPlugin::processSilence (*plugin, 512);
        HostedPlugin::pumpMessages (50);
    }
    EXPECT_EQ (plugin->getLatencySamples(), latencyAtX1And48k);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, LoadedPlugin,
                          ::testing::Values (HostedPlugin::Format::vst3, HostedPlugin::Format::lv2),
                          [] (const auto& instance) { return HostedPlugin::formatName (instance.param).toStdString(); });
} // namespace vorn
