// A/B comparison: two complete settings in the processor.

#include "plugin/PluginProcessor.h"

void VornAudioProcessor::selectSnapshot (int slot)
{
    const juce::ScopedLock lock (stateLock);

    const int target = slot > 0 ? 1 : 0;
    if (target == activeSnapshot)
        return;

    abSnapshots[static_cast<size_t> (activeSnapshot)] = parameters.copyState();

    // A slot visited for the first time simply carries on with the setting in use.
    if (const auto& stored = abSnapshots[static_cast<size_t> (target)]; stored.isValid())
        parameters.replaceState (stored.createCopy());

    activeSnapshot = target;
    undoManager.clearUndoHistory();
}
