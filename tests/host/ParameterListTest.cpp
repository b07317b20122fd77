// What a host sees of the nine parameters: identifiers, ranges, defaults and value texts.

#include "HostedPlugin.h"
#include "LoadedPluginTest.h"

#include <gtest/gtest.h>

#include <optional>

namespace vorn
{
namespace
{
using HostedPlugin::Format;

// One row per parameter; tests look each up by its display name, and the id is turned into the
// identifier the host should report.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    // Continuous rows are checked against the host's value texts in real units; choice rows leave
    // minimum and maximum at 0 and store the default as an index, cast to int before use.
    float minimum, maximum, defaultValue; // real units; for choices the default index
    juce::StringArray choices;            // empty for continuous parameters
};

// Decodes the literal's bytes as UTF-8, so the non-ASCII choice texts compare equal to what the
// host reports.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

const std::vector<ExpectedParameter>& expectedParameters()
{
    // Built on the first call and shared by every test afterwards; its nine rows are also the
    // count checked against the host's list.
    static const std::vector<ExpectedParameter> parameters {
        { "techo", "Techo", -24.0f, 0.0f, 0.0f, {} },
        { "modo", "Modo", 0, 0, 0, { "HARD", "CLASSIC", "PRO", utf8 ("H\xc3\x8d"
                                                                     "BRIDO") } },
        { "suavidad", "Suavidad", 0.0f, 100.0f, 50.0f, {} },
        { "ganancia", "Ganancia", -12.0f, 24.0f, 0.0f, {} },
        { "calidad", "Calidad", 0, 0, 2, { "x1", "x2", "x4", "x8", "x16", "x32", "x64", "x128", "x256" } },
        { "calidad_render", "Calidad render", 0, 0, 0, { "IGUAL", "x1", "x2", "x4", "x8", "x16", "x32", "x64", "x128", "x256" } },
        { "fase", "Fase", 0, 0, 0, { "LINEAL", utf8 ("M\xc3\x8dNIMA") } },
        { "delta", "Delta", 0, 0, 0, { "Off", "On" } },
        { "bypass", "Bypass", 0, 0, 0, { "Off", "On" } },
    };
    return parameters;
}

// Hosts store these identifiers in their projects: they must never change.
juce::String expectedHostId (Format format, const juce::String& id)
{
    // JUCE's LV2 host names a control port by its symbol, the parameter's ID.
    if (format == Format::lv2)
        return "sym:" + id;
    // JUCE's VST3 wrapper derives the VST3 parameter ID from the string ID's hash.
    return juce::String (id.hashCode() & 0x7fffffff);
}

// Each instance gets a freshly loaded plug-in in one format from LoadedPluginTest's SetUp.
class ParameterList : public LoadedPluginTest
{
};

// Accepts only a bare number after trimming: "-24.0" gives -24.0f, but "-24.0 dB" or an empty text
// gives nullopt, which fails the range test's assertion.
std::optional<float> number (const juce::String& text)
{
    if (! text.trim().containsOnly ("-+.0123456789") || text.trim().isEmpty())
        return std::nullopt;
    return text.getFloatValue();
}
} // namespace

TEST_P (ParameterList, ShowsEveryParameterWithItsStableIdentifier)
{
    // For LV2 the host's bypass parameter is left out of the count; for VST3 it is counted as one
    // of the nine.
    int ours = 0;
    for (auto* parameter : plugin->getParameters())
        if (parameter != plugin->getBypassParameter() || GetParam() == Format::vst3)
            ++ours;
    EXPECT_EQ (ours, static_cast<int> (expectedParameters().size()));

    for (const auto& expected : expectedParameters())
    {
        SCOPED_TRACE (expected.name);
        // A parameter that is not a HostedAudioProcessorParameter casts to nullptr and fails like
        // a missing one, since only that type exposes getParameterID.
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (HostedPlugin::findParameter (*plugin, expected.name));
        ASSERT_NE (parameter, nullptr);
        // For example, LV2 must report "techo" as "sym:techo".
        EXPECT_EQ (parameter->getParameterID(), expectedHostId (GetParam(), expected.id));
        EXPECT_TRUE (parameter->isAutomatable());
    }
}

TEST_P (ParameterList, ContinuousParametersShowTheirRangeAndDefault)
{
    for (const auto& expected : expectedParameters())
    {
        if (! expected.choices.isEmpty())
            continue;
        SCOPED_TRACE (expected.name);
        auto* parameter = HostedPlugin::findParameter (*plugin, expected.name);
        ASSERT_NE (parameter, nullptr);
        // Choice rows were skipped above, so every parameter checked here must be continuous.
        EXPECT_FALSE (parameter->isDiscrete());

        const auto tolerance = 0.01f;
        // Normalized 0 and 1 must show the range's ends: for Ganancia, -12 and 24.
        const auto minimum = number (parameter->getText (0.0f, 100));
        const auto maximum = number (parameter->getText (1.0f, 100));
        const auto byDefault = number (parameter->getText (parameter->getDefaultValue(), 100));
        ASSERT_TRUE (minimum && maximum && byDefault) << parameter->getText (0.0f, 100) << " / " << parameter->getText (1.0f, 100);
        EXPECT_NEAR (*minimum, expected.minimum, tolerance);
        EXPECT_NEAR (*maximum, expected.maximum, tolerance);
        EXPECT_NEAR (*byDefault, expected.defaultValue, tolerance);
        // A freshly loaded plug-in must sit at its default before any change.
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());
    }
}

TEST_P (ParameterList, ChoiceParametersShowEveryChoiceAndTheirDefault)
{
    for (const auto& expected : expectedParameters())
    {
        if (expected.choices.isEmpty())
            continue;
        SCOPED_TRACE (expected.name);
        auto* parameter = HostedPlugin::findParameter (*plugin, expected.name);
        ASSERT_NE (parameter, nullptr);
        const int count = expected.choices.size();
        EXPECT_TRUE (parameter->isDiscrete());
        // Calidad, for example, must report 9 steps for its 9 choices.
        EXPECT_EQ (parameter->getNumSteps(), count);

        for (int index = 0; index < count; ++index)
            EXPECT_EQ (HostedPlugin::valueText (GetParam(), *parameter, HostedPlugin::choiceValue (index, count)),
                       expected.choices[index])
                << "choice " << index;

        // Calidad stores 2 here, so its default must be the normalized value of the third choice,
        // x4.
        const auto defaultIndex = static_cast<int> (expected.defaultValue);
        EXPECT_NEAR (parameter->getDefaultValue(), HostedPlugin::choiceValue (defaultIndex, count), 1e-6);
        EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1e-6);
    }
}

TEST_P (ParameterList, ValueTextsReadBackToTheSameValue)
{
    for (const auto& expected : expectedParameters())
    {
        SCOPED_TRACE (expected.name);
        auto* parameter = HostedPlugin::findParameter (*plugin, expected.name);
        ASSERT_NE (parameter, nullptr);
        // JUCE's LV2 host writes a toggle port's value as "Off" or "On" but reads a number back:
        // its own texts do not read back (the texts themselves are checked with the choices).
        if (GetParam() == Format::lv2 && parameter->isBoolean())
            continue;
        // Several of these values lie between the display grid's steps, so the readback can differ
        // from them.
        for (float value : { 0.0f, 0.07f, 0.37f, 0.5f, 0.81f, 1.0f })
        {
            const auto text = parameter->getText (value, 100);
            const auto readBack = parameter->getValueForText (text);
            // Text must survive a second round trip unchanged, even when the value itself was
            // rounded.
            EXPECT_EQ (parameter->getText (readBack, 100), text) << "from " << value;
            // The text is rounded for display: it reads back within half a display step.
            const auto step = expected.choices.isEmpty() ? 0.01f / (expected.maximum - expected.minimum)
                                                         : 0.5f / static_cast<float> (expected.choices.size() - 1);
            // For Ganancia's 36 dB range the step is 0.01 / 36, about 0.00028; for Calidad's 9
            // choices it is 0.5 / 8 = 0.0625.
            EXPECT_NEAR (readBack, value, step + 1e-4f) << text;
        }
    }
}

// One instance per format, named by that format.
INSTANTIATE_TEST_SUITE_P (Formats, ParameterList, ::testing::ValuesIn (HostedPlugin::allFormats),
                          [] (const auto& instance) { return HostedPlugin::formatName (instance.param).toStdString(); });
} // namespace vorn
