#include "plugin/SettingHistory.h"

#include "plugin/StateTree.h"

namespace vorn
{
SettingHistory::SettingHistory (juce::AudioProcessorValueTreeState& parameterState, juce::UndoManager& undoSteps)
    : parameters (parameterState),
      undoManager (undoSteps)
{
}

void SettingHistory::recordPendingValues()
{
    // The parameter state copies new values into the tree (and so into the undo history) on a
    // timer of its own; taking a copy of the state makes it do so now.
    parameters.copyState();
}

void SettingHistory::selectSnapshot (int slot)
{
    const juce::ScopedLock scope (lock);

    const int target = slot > 0 ? 1 : 0;
    if (target == activeSnapshot)
        return;

    snapshots[static_cast<size_t> (activeSnapshot)] = parameters.copyState();

    // A slot visited for the first time simply carries on with the setting in use.
    if (const auto& stored = snapshots[static_cast<size_t> (target)]; stored.isValid())
        parameters.replaceState (stored.createCopy());

    activeSnapshot = target;
    undoManager.clearUndoHistory();
}

void SettingHistory::beginUndoStep()
{
    const juce::ScopedLock scope (lock);
    recordPendingValues();
    undoManager.beginNewTransaction();
}

void SettingHistory::undo()
{
    const juce::ScopedLock scope (lock);
    recordPendingValues();
    undoManager.undo();
}

void SettingHistory::redo()
{
    const juce::ScopedLock scope (lock);
    recordPendingValues();
    undoManager.redo();
}

SettingHistory::Status SettingHistory::status() const
{
    const juce::ScopedLock scope (lock);
    return { StateTree::presetName (parameters.state), activeSnapshot, undoManager.canUndo(), undoManager.canRedo() };
}

bool SettingHistory::holdsSnapshot (int slot) const
{
    const juce::ScopedLock scope (lock);
    return snapshots[static_cast<size_t> (slot > 0 ? 1 : 0)].isValid();
}

void SettingHistory::setPresetName (const juce::String& name)
{
    const juce::ScopedLock scope (lock);
    StateTree::setPresetName (parameters.state, name);
}

void SettingHistory::applyPreset (const std::function<void()>& setValues, const juce::String& name)
{
    const juce::ScopedLock scope (lock);
    beginUndoStep();
    setValues();
    beginUndoStep();
    StateTree::setPresetName (parameters.state, name);
}

juce::ValueTree SettingHistory::stateToSave()
{
    // copyState flushes pending values under the parameter state's lock and returns a deep copy,
    // so stamping the version here leaves the live tree alone. The flush records those values in
    // the undo history, which the message thread may be using.
    const juce::ScopedLock scope (lock);
    return stampStateVersion (parameters.copyState());
}

void SettingHistory::restore (const juce::ValueTree& restored)
{
    // All at once, so that the message thread sees either the setting before or the restored one
    // with both A/B slots and the undo history forgotten; an A/B switch in between would otherwise
    // bring back a setting from before the restore. replaceState clears the undo history itself,
    // under the parameter state's lock, which its timer also holds while it records changes on the
    // message thread: clearing it again here, outside that lock, would race with the timer.
    const juce::ScopedLock scope (lock);
    parameters.replaceState (restored);
    for (auto& snapshot : snapshots)
        snapshot = {};
    activeSnapshot = 0;
}
} // namespace vorn
