// The state blob kept in the host's project: the parameter tree in JUCE's XML container.

#include "dsp/PluginProcessor.h"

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
    // so stamping the version here leaves the live tree alone.
    const auto state = migrateState (parameters.copyState());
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

    {
        // Held so that an A/B switch on the message thread cannot interleave with the restore
        // and bring back a setting from before it.
        const juce::ScopedLock lock (snapshotLock);
        parameters.replaceState (restored);
        restoreResetPending = true;
    }

    // The snapshots and the undo history are the message thread's: hosts that restore from
    // another thread leave the reset to it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyPendingRestoreReset();
    else
        restoreReset.trigger();
}
