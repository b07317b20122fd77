// The state blob kept in the host's project: the parameter tree in JUCE's XML container.

#include "dsp/PluginProcessor.h"

#include "state/StateTree.h"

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
