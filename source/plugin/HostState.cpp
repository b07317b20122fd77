// The processor's state as the host keeps it in its project (the state blob): the parameter tree in
// JUCE's XML container, and the guarded way back from it.

#include "plugin/PluginProcessor.h"

#include "plugin/SafeXmlText.h"
#include "plugin/StateTree.h"

namespace vorn
{
namespace
{
// JUCE's container is a magic number, the text's length in bytes, then the text.
bool holdsSafeText (const void* data, int sizeInBytes)
{
    constexpr int headerBytes = 8;
    if (sizeInBytes <= headerBytes)
        return true; // JUCE refuses it without reading any text

    const auto* bytes = static_cast<const char*> (data);
    const auto statedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + headerBytes / 2));
    return isSafeToParse (bytes + headerBytes, juce::jmin (sizeInBytes - headerBytes, statedLength));
}
} // namespace

void VornAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = history.stateToSave().createXml())
        copyXmlToBinary (*xml, destData);
}

void VornAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! holdsSafeText (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto restored = StateTree::fromXml (*xml);
    if (! restored.isValid())
        return;

    history.restore (keepMissingParameters (sanitiseParameterValues (stampStateVersion (restored), getParameters()),
                                            getParameters()));
}
} // namespace vorn
