#pragma once

#include "plugin/PluginProcessor.h"
#include "plugin/StateTree.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace vorn
{
// Helpers for state blobs and the parameter tree in tests.
namespace StateFixture
{
inline juce::MemoryBlock stateOf (VornAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

inline void restore (VornAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}

// JUCE's container around any bytes, valid UTF-8 or not.
inline juce::MemoryBlock containerAroundBytes (const std::string& bytes)
{
    constexpr int containerMagic = 0x21324356;
    juce::MemoryOutputStream out;
    out.writeInt (containerMagic);
    out.writeInt (static_cast<int> (bytes.size() + 1));
    out.write (bytes.c_str(), bytes.size() + 1);
    return out.getMemoryBlock();
}

// JUCE's container around any text, well-formed XML or not.
inline juce::MemoryBlock containerAround (const juce::String& text)
{
    return containerAroundBytes (text.toStdString());
}

inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& blob)
{
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
}

// Parameter changes reach the tree (and so the undo history) on the parameter state's timer;
// copying the state flushes them now.
inline void flushToTree (VornAudioProcessor& processor)
{
    processor.parameters.copyState();
}

inline juce::String presetNameOf (const VornAudioProcessor& processor)
{
    return StateTree::presetName (processor.parameters.state);
}
} // namespace StateFixture
} // namespace vorn
