#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built Vorn binaries through JUCE's own hosting code, as a host would.
namespace HostedPlugin
{
enum class Format
{
    vst3,
    lv2
};

juce::String formatName (Format format);

// Null (with the reason in errorMessage) when the plug-in cannot be found or instantiated.
std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize,
                                                 juce::String& errorMessage);

// Hosts hear of latency changes through the message thread: let it run for a moment.
void pumpMessages (int milliseconds = 200);

void processSilence (juce::AudioPluginInstance& plugin, int numSamples);

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name);
} // namespace HostedPlugin
