/*
 * Finds the built plug-in under VORN_ARTEFACTS and instantiates it through JUCE's format manager,
 * then provides the routines a host runs around it. settle alternates blocks of silence with time
 * on the message loop, and prepare calls prepareToPlay before settling. The parameter helpers
 * address parameters by display name and by normalised value.
 */
#include "HostedPlugin.h"

namespace vorn
{
namespace HostedPlugin
{
namespace
{
constexpr int settleRounds = 6;
constexpr int settlePumpMilliseconds = 40;
// Longer than the fade-out and fade-in around an engine switch at the highest rate. (JUCE's LV2
// host does not tell its instance the rate it was prepared at.)
constexpr int settleSamplesPerRound = 2304;
constexpr int settleAttempts = 10;
} // namespace

juce::String formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize,
                                                 juce::String& errorMessage)
{
    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();

    juce::AudioPluginFormat* pluginFormat = nullptr;
    // The format is matched by the same name formatName gives; if several formats matched, the
    // last one would be used.
    for (auto* candidate : manager.getFormats())
        if (candidate->getName() == formatName (format))
            pluginFormat = candidate;
    if (pluginFormat == nullptr)
    {
        errorMessage = "format not available";
        return nullptr;
    }

    const juce::File artefacts (VORN_ARTEFACTS);
    juce::String identifier;
    if (format == Format::vst3)
    {
        identifier = artefacts.getChildFile ("VST3/Vorn.vst3").getFullPathName();
    }
    else
    {
        // Searching our own folder keeps other LV2 plug-ins on the machine out of the way.
        const juce::String uri (VORN_LV2_URI);
        // For LV2 the identifier is the plug-in's URI, which is accepted only if a non-recursive,
        // synchronous search of the LV2 folder returns it.
        const auto found = pluginFormat->searchPathsForPlugins (juce::FileSearchPath (artefacts.getChildFile ("LV2").getFullPathName()), false, false);
        identifier = found.contains (uri) ? uri : juce::String();
    }
    if (identifier.isEmpty())
    {
        errorMessage = "plug-in not found";
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> descriptions;
    pluginFormat->findAllTypesForFile (descriptions, identifier);
    if (descriptions.isEmpty())
    {
        errorMessage = "no plug-in type in " + identifier;
        return nullptr;
    }

    // The first type described is instantiated, and any failure reason goes into errorMessage.
    return manager.createPluginInstance (*descriptions[0], sampleRate, blockSize, errorMessage);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void processSilence (juce::AudioPluginInstance& plugin, int numSamples)
{
    // The buffer gets as many channels as the larger of the input and output counts, so
    // processBlock can read and write all of them.
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

void settle (juce::AudioPluginInstance& plugin, int blockSize)
{
    // Integer division rounds down, and the extra block makes a round cover at least 2304 samples.
    // For a block size of 256 that is 1 + 9 = 10 blocks, or 2560 samples.
    const int blocksPerRound = 1 + settleSamplesPerRound / blockSize;
    for (int round = 0; round < settleRounds; ++round)
    {
        for (int block = 0; block < blocksPerRound; ++block)
            processSilence (plugin, blockSize);
        pumpMessages (settlePumpMilliseconds);
    }
}

bool settleUntil (juce::AudioPluginInstance& plugin, int blockSize, const std::function<bool()>& condition)
{
    // The condition is checked before each settle, with at most ten settles and one final check
    // after the last.
    for (int attempt = 0; attempt < settleAttempts; ++attempt)
    {
        if (condition())
            return true;
        settle (plugin, blockSize);
    }
    return condition();
}

void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    plugin.prepareToPlay (sampleRate, blockSize);
    settle (plugin, blockSize);
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    juce::AudioProcessorParameter* hostBypass = nullptr;
    for (auto* parameter : processor.getParameters())
    {
        if (parameter->getName (100) != name)
            continue;
        // The first match that is not the bypass parameter wins, and a matching bypass parameter
        // is kept only as a fallback.
        if (parameter != processor.getBypassParameter())
            return parameter;
        hostBypass = parameter;
    }
    return hostBypass;
}

void setParameter (juce::AudioProcessor& processor, const juce::String& name, float normalisedValue)
{
    if (auto* parameter = findParameter (processor, name))
        parameter->setValueNotifyingHost (normalisedValue);
}

float choiceValue (int index, int numChoices)
{
    // Entries are spaced evenly from 0 to 1: entry 1 of 4 gives 1/3, and entry 3 of 4 gives 1.0.
    return static_cast<float> (index) / static_cast<float> (numChoices - 1);
}

juce::String valueText (Format format, juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    const auto text = parameter.getText (normalisedValue, 1024);
    if (format != Format::lv2)
        return text;

    juce::MemoryOutputStream bytes;
    // Each character the LV2 host produced stands for one byte of the original UTF-8, so writing
    // the low bytes back rebuilds that encoding. For example, U+00C2 U+00B5 becomes the bytes C2
    // B5, which decode to "µ".
    for (auto character : text)
        bytes.writeByte (static_cast<char> (character));
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getDataSize()));
}
} // namespace HostedPlugin
} // namespace vorn
