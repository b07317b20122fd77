#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vorn
{
// Loads the built Vorn binaries through JUCE's own hosting code, as a host would.
namespace HostedPlugin
{
enum class Format
{
    vst3,
    lv2
};

inline constexpr Format allFormats[] = { Format::vst3, Format::lv2 };

juce::String formatName (Format format);

// Null (with the reason in errorMessage) when the plug-in cannot be found or instantiated.
std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize,
                                                 juce::String& errorMessage);

// Hosts hear of latency changes through the message thread: let it run for a moment.
void pumpMessages (int milliseconds = 200);

void processSilence (juce::AudioPluginInstance& plugin, int numSamples);

// LV2 delivers parameter changes and publishes latency only inside run(), and a quality change is
// built on the message thread: alternate the two, as a playing host does, until both have landed.
void settle (juce::AudioPluginInstance& plugin, int blockSize);

// Keeps a playing host's routine going until the condition holds; false when it never did. The LV2
// plug-in runs its own message thread, so how long a change takes to show varies.
bool settleUntil (juce::AudioPluginInstance& plugin, int blockSize, const std::function<bool()>& condition);

// Prepares the plug-in and lets parameter and latency changes land.
void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);

// One of the plug-in's own parameters, by its display name. JUCE's LV2 host adds a parameter of its
// own, also called "Bypass", for the lv2:enabled port: that one is only returned when the plug-in
// has no parameter of the name (as in VST3, where ours is the host's bypass).
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name);

// Sets a parameter by its display name, as host automation does.
void setParameter (juce::AudioProcessor& processor, const juce::String& name, float normalisedValue);

// The normalised value of a choice parameter's entry.
float choiceValue (int index, int numChoices);

// A parameter's value text as the plug-in wrote it. JUCE 7.0.5's LV2 host reads the UTF-8 labels
// of scale points as if they were Latin-1; this undoes that so both formats compare alike.
juce::String valueText (Format format, juce::AudioProcessorParameter& parameter, float normalisedValue);
} // namespace HostedPlugin
} // namespace vorn
