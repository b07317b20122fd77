#pragma once

#include "plugin/PluginProcessor.h"

namespace vorn
{
// The processor as the plug-in formats create it: the engine's processor with the editor on top.
// The renderer, the benchmarks and the engine's tests use VornAudioProcessor, which has none.
class VornPlugin final : public VornAudioProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
};
} // namespace vorn
