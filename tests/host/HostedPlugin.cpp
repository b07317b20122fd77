#include "HostedPlugin.h"

namespace HostedPlugin
{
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

    return manager.createPluginInstance (*descriptions[0], sampleRate, blockSize, errorMessage);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void processSilence (juce::AudioPluginInstance& plugin, int numSamples)
{
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}
} // namespace HostedPlugin
