// The state blob kept in the host's project: the parameter tree in JUCE's XML container.

#include "plugin/PluginProcessor.h"

#include "state/SafeXmlText.h"
#include "state/StateTree.h"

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
    // copyState flushes pending values under the parameter state's lock and returns a deep copy,
    // so stamping the version here leaves the live tree alone. The flush records those values in
    // the undo history, which the message thread may be using.
    juce::ValueTree state;
    {
        const juce::ScopedLock lock (stateLock);
        state = migrateState (parameters.copyState());
    }
    if (const auto xml = state.createXml())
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

    restored = keepMissingParameters (sanitiseParameterValues (migrateState (restored), getParameters()),
                                      getParameters());

    // All at once, so that the message thread sees either the setting before or the restored one
    // with both A/B slots and the undo history forgotten; an A/B switch in between would otherwise
    // bring back a setting from before the restore. replaceState clears the undo history itself,
    // under the parameter state's lock, which its timer also holds while it records changes on the
    // message thread: clearing it again here, outside that lock, would race with the timer.
    const juce::ScopedLock lock (stateLock);
    parameters.replaceState (restored);
    for (auto& snapshot : abSnapshots)
        snapshot = {};
    activeSnapshot = 0;
}
