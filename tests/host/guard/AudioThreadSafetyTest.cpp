// Inside the loaded binaries, the audio thread allocates, frees and locks nothing. The preloaded
// guard records every such call made while a process call runs; each record is attributed to our
// code, JUCE's plug-in wrapper, JUCE's parameter notification or JUCE's hosting code. Ours and the
// wrapper's must be none; the other two are listed (README, "Known limitations").

#include "../HostAudio.h"
#include "../HostedPlugin.h"
#include "GuardReport.h"

#include <gtest/gtest.h>

#include <map>

namespace vorn
{
namespace
{
using HostedPlugin::Format;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int qualityChoices = 9;

class AudioThreadSafety : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (GuardReport::guardAvailable()) << "the audio-thread guard is not preloaded (LD_PRELOAD)";
        juce::String error;
        plugin = HostedPlugin::load (GetParam(), sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        HostedPlugin::prepare (*plugin, sampleRate, blockSize);
        GuardReport::clear();
    }

    // Processes the buffer with the guard armed around each process call only; before each
    // block, the host's own work (automation, message thread) runs unarmed.
    void processGuarded (juce::AudioBuffer<float>& audio, const std::function<int()>& nextBlockSize,
                         const std::function<void (int)>& beforeBlock = {})
    {
        juce::MidiBuffer midi;
        HostAudio::forEachBlock (audio, nextBlockSize, beforeBlock, [&] (juce::AudioBuffer<float>& block) {
            const GuardReport::ScopedArm armed;
            plugin->processBlock (block, midi);
        });
    }

    // Fails for every call made by our code or the wrapper; counts the others.
    static void expectNothingFromThePlugin()
    {
        ASSERT_LE (GuardReport::recordedCalls(), VORN_GUARD_MAX_RECORDS) << "more calls than the guard can attribute";
        std::map<GuardReport::Source, int> tolerated;
        for (const auto& finding : GuardReport::collect())
        {
            if (finding.source == GuardReport::Source::hosting || finding.source == GuardReport::Source::parameterNotification)
            {
                ++tolerated[finding.source];
                continue;
            }
            ADD_FAILURE() << GuardReport::describe (finding.call) << " on the audio thread from "
                          << GuardReport::describe (finding.source) << ":\n"
                          << finding.stack;
        }
        for (const auto& [source, count] : tolerated)
            std::cout << count << " calls from " << GuardReport::describe (source) << " (known limitation)\n";
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_P (AudioThreadSafety, SteadyProcessingAtEveryBlockSizeTheHostMaySend)
{
    juce::Random random (17);
    auto audio = HostAudio::loudSignal (static_cast<int> (sampleRate), sampleRate, 1);
    // Growing, shrinking, empty and oversized blocks: a wrapper that resizes its buffers shows here.
    processGuarded (audio, [&random] { return random.nextInt (3 * blockSize); });
    expectNothingFromThePlugin();
}

TEST_P (AudioThreadSafety, AutomationAndQualitySwitches)
{
    juce::Random random (23);
    auto audio = HostAudio::loudSignal (static_cast<int> (2 * sampleRate), sampleRate, 2);
    auto* quality = HostedPlugin::findParameter (*plugin, "Calidad");
    auto* ceiling = HostedPlugin::findParameter (*plugin, "Techo");
    auto* mode = HostedPlugin::findParameter (*plugin, "Modo");
    auto* delta = HostedPlugin::findParameter (*plugin, "Delta");
    ASSERT_TRUE (quality && ceiling && mode && delta);
    const auto automate = [&] (int start) {
        ceiling->setValueNotifyingHost (random.nextFloat());
        mode->setValueNotifyingHost (random.nextFloat());
        if (start % (16 * blockSize) == 0)
        {
            quality->setValueNotifyingHost (HostedPlugin::choiceValue (random.nextInt (4), qualityChoices));
            delta->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);
        }
        HostedPlugin::pumpMessages (2); // engines are built on the message thread
    };
    processGuarded (
        audio, [] { return blockSize; }, automate);
    expectNothingFromThePlugin();
}

INSTANTIATE_TEST_SUITE_P (Formats, AudioThreadSafety, ::testing::ValuesIn (HostedPlugin::allFormats),
                          [] (const auto& instance) { return HostedPlugin::formatName (instance.param).toStdString(); });
} // namespace vorn
