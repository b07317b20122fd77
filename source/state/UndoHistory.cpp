// The undo history and the preset name, as the interface and the presets use them. The message
// thread does all of this, but a host may save or restore the state on a thread of its own at any
// moment, so each operation holds the state lock that the save and the restore take too.

#include "plugin/PluginProcessor.h"

#include "state/StateTree.h"

void VornAudioProcessor::recordPendingValues()
{
    // The parameter state copies new values into the tree (and so into the undo history) on a
    // timer of its own; taking a copy of the state makes it do so now.
    parameters.copyState();
}

void VornAudioProcessor::beginUndoStep()
{
    const juce::ScopedLock lock (stateLock);
    recordPendingValues();
    undoManager.beginNewTransaction();
}

void VornAudioProcessor::undo()
{
    const juce::ScopedLock lock (stateLock);
    recordPendingValues();
    undoManager.undo();
}

void VornAudioProcessor::redo()
{
    const juce::ScopedLock lock (stateLock);
    recordPendingValues();
    undoManager.redo();
}

VornAudioProcessor::SettingStatus VornAudioProcessor::settingStatus() const
{
    const juce::ScopedLock lock (stateLock);
    return { StateTree::presetName (parameters.state), activeSnapshot, undoManager.canUndo(), undoManager.canRedo() };
}

void VornAudioProcessor::setPresetName (const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    StateTree::setPresetName (parameters.state, name);
}

void VornAudioProcessor::applyPreset (const std::function<void()>& setValues, const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    beginUndoStep();
    setValues();
    beginUndoStep();
    StateTree::setPresetName (parameters.state, name);
}
