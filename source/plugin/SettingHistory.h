#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

namespace vorn
{
// The setting's history as the interface and the presets use it: the undo steps, the A/B
// comparison slots and the preset name. The message thread does all of this, but a host may save
// or restore the state on a thread of its own at any moment, so every operation, the save and the
// restore included, holds one lock.
class SettingHistory
{
public:
    SettingHistory (juce::AudioProcessorValueTreeState& parameterState, juce::UndoManager& undoSteps);

    // Any slot above 0 is B, anything else A. Stores the setting in use in its slot, brings the
    // other one back (or keeps the current one on a first visit) and clears the undo history.
    void selectSnapshot (int slot);

    // Starts a new undo step: the next change of a value is recorded apart from the ones before.
    void beginUndoStep();
    // Values still waiting to reach the tree are recorded first, so the latest change is the one
    // undone.
    void undo();
    void redo();

    // What the interface shows of the state, read in one go.
    struct Status
    {
        juce::String presetName; // "" after Init or in a fresh instance
        int activeSnapshot;
        bool canUndo, canRedo;
    };
    Status status() const;

    // Whether the slot holds a stored setting (a slot is only stored when the other is selected).
    bool holdsSnapshot (int slot) const;

    // The host parameters whose values the history holds, in the host's order: what a preset sets.
    const juce::Array<juce::AudioProcessorParameter*>& hostParameters() const noexcept
    {
        return parameters.processor.getParameters();
    }

    // Names the setting; never part of the undo history.
    void setPresetName (const juce::String& name);

    // Runs setValues (which sets parameters through the host-notifying path) as one undo step of
    // its own: values waiting from before go to the step before, the preset's values are recorded
    // at once and the step is closed, so a change right after it is a step of its own and an undo
    // right after it reverts the preset. Then names the setting.
    void applyPreset (const std::function<void()>& setValues, const juce::String& name);

    // A deep copy of the live setting for the host to save, stamped with the format version.
    juce::ValueTree stateToSave();

    // Puts a restored (already repaired) tree in place, with both A/B slots and the undo history
    // forgotten.
    void restore (const juce::ValueTree& restored);

private:
    void recordPendingValues();

    juce::AudioProcessorValueTreeState& parameters;
    juce::UndoManager& undoManager;
    std::array<juce::ValueTree, 2> snapshots;
    int activeSnapshot = 0;
    juce::CriticalSection lock;
};
} // namespace vorn
