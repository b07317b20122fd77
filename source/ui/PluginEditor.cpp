#include "ui/PluginEditor.h"

#include "plugin/PluginProcessor.h"

namespace vorn
{
VornAudioProcessorEditor::VornAudioProcessorEditor (VornAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      panel (p)
{
    processorRef.displayFeed().setMeteringWanted (true);
    addAndMakeVisible (panel);

    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    setSize (PanelLayout::width, PanelLayout::height);
}

VornAudioProcessorEditor::~VornAudioProcessorEditor()
{
    // First of all: the audio thread stops preparing display data before any of the panel goes.
    processorRef.displayFeed().setMeteringWanted (false);
}

void VornAudioProcessorEditor::resized()
{
    // The height follows the width through the fixed aspect ratio.
    const float scale = static_cast<float> (getWidth()) / static_cast<float> (PanelLayout::width);
    panel.setTransform (juce::AffineTransform::scale (scale));
    panel.setBounds (0, 0, PanelLayout::width, PanelLayout::height);
}
} // namespace vorn
