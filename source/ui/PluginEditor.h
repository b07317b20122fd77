#pragma once

#include "ui/MainPanel.h"
#include "ui/PanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{
class VornAudioProcessor;

// The window the host embeds. Its one child, the main panel, is laid out once for 900 × 520 and
// scaled as a block to the window's width; the window keeps that aspect ratio between 0.75 and 2
// times the design size. While it exists the processor prepares display data.
class VornAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr double aspectRatio = static_cast<double> (PanelLayout::width) / PanelLayout::height;

    // From 0.75 to 2 times the design size.
    static constexpr int minimumWidth = PanelLayout::width * 3 / 4, minimumHeight = PanelLayout::height * 3 / 4;
    static constexpr int maximumWidth = PanelLayout::width * 2, maximumHeight = PanelLayout::height * 2;

    explicit VornAudioProcessorEditor (VornAudioProcessor&);
    ~VornAudioProcessorEditor() override;

    void resized() override;

private:
    VornAudioProcessor& processorRef;
    MainPanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornAudioProcessorEditor)
};
} // namespace vorn
