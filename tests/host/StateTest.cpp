// Saving and restoring the plug-in's state through the host, as a project does.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
using HostedPlugin::Format;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

class HostedState : public ::testing::TestWithParam<Format>
{
protected:
    // Uses EXPECT rather than ASSERT because gtest's ASSERT needs a void function; a null plug-in
    // is returned for the caller to assert on.
    std::unique_ptr<juce::AudioPluginInstance> loadPrepared()
    {
        juce::String error;
        auto plugin = HostedPlugin::load (GetParam(), sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin != nullptr)
            HostedPlugin::prepare (*plugin, sampleRate, blockSize);
        return plugin;
    }

    // Keeps a parameter only if a lookup by its own name finds it, so each one kept can be matched
    // by name on the restored instance.
    static juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioProcessor& plugin)
    {
        juce::Array<juce::AudioProcessorParameter*> own;
        for (auto* parameter : plugin.getParameters())
            if (HostedPlugin::findParameter (plugin, parameter->getName (100)) == parameter)
                own.add (parameter);
        return own;
    }

    static juce::MemoryBlock save (juce::AudioProcessor& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }
};
} // namespace

TEST_P (HostedState, RestoresEveryParameterAndSavesTheSameBytesAgain)
{
    auto original = loadPrepared();
    ASSERT_NE (original, nullptr);

    // A fixed seed makes every run set the same values.
    juce::Random random (0x5eed);
    for (auto* parameter : ownParameters (*original))
    {
        const int steps = parameter->getNumSteps();
        const bool discrete = parameter->isDiscrete();
        // Twelfths of the range lie on every continuous parameter's grid (whole decibels).
        constexpr int twelfths = 12;
        // Choices get a random index; continuous parameters get k/12, which for Ganancia's 36 dB
        // range is a multiple of 3 dB.
        const float value = discrete ? HostedPlugin::choiceValue (random.nextInt (steps), steps)
                                     : static_cast<float> (random.nextInt (twelfths + 1)) / twelfths;
        parameter->setValueNotifyingHost (value);
    }
    // Processing first lets the queued changes reach the plug-in before its state is read.
    HostedPlugin::settle (*original, blockSize);
    const auto saved = save (*original);
    ASSERT_GT (saved.getSize(), 0u);
    EXPECT_EQ (save (*original), saved) << "two saves of the same state differ";

    auto restored = loadPrepared();
    ASSERT_NE (restored, nullptr);
    // The size must be cast because setStateInformation takes an int.
    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    HostedPlugin::settle (*restored, blockSize);

    for (auto* parameter : ownParameters (*original))
    {
        auto* counterpart = HostedPlugin::findParameter (*restored, parameter->getName (100));
        ASSERT_NE (counterpart, nullptr);
        // The restored instance must hold every value the original was given, within float
        // rounding.
        EXPECT_NEAR (counterpart->getValue(), parameter->getValue(), 1e-6) << parameter->getName (100);
    }
    // The restored plug-in must save exactly the same bytes, not just equal values.
    EXPECT_EQ (save (*restored), saved) << "the restored plug-in saves different bytes";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedState, ::testing::ValuesIn (HostedPlugin::allFormats),
                          [] (const auto& instance) { return HostedPlugin::formatName (instance.param).toStdString(); });
} // namespace vorn
