// A host that saves and restores the state on a thread of its own while the editor is open and in
// use. Also run under ThreadSanitizer (scripts/test-tsan.sh), which is why the test stays short.

#include "support/MessagePump.h"
#include "support/PanelFixture.h"
#include "support/ProcessorFixture.h"
#include "support/StateFixture.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vorn
{
using namespace ProcessorFixture;
using namespace StateFixture;

namespace
{
using PanelWithHostThread = PanelFixture;

constexpr int rounds = 200; // of the message thread's work; the host restores and saves meanwhile

// Two saved settings that differ in values and preset name.
std::array<juce::MemoryBlock, 2> twoStates()
{
    std::array<juce::MemoryBlock, 2> states;
    const float ceilings[] = { -1.0f, -9.0f };
    const char* names[] = { "Uno", "Dos" };
    for (size_t i = 0; i < states.size(); ++i)
    {
        VornAudioProcessor source;
        setParameter (source, ParameterIds::ceiling, ceilings[i]);
        StateTree::setPresetName (source.parameters.state, names[i]);
        states[i] = stateOf (source);
    }
    return states;
}
} // namespace

TEST_F (PanelWithHostThread, TheEditorKeepsWorkingWhileTheHostRestoresAndSaves)
{
    const auto states = twoStates();
    std::atomic<bool> editorDone { false };
    std::thread host ([&] {
        for (size_t i = 0; ! editorDone; ++i)
        {
            restore (processor, states[i % 2]);
            stateOf (processor);
        }
    });

    // Everything the message thread does with the undo history, the A/B slots and the preset name.
    const juce::KeyPress undoKey ('Z', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress redoKey ('Y', juce::ModifierKeys::commandModifier, 0);
    for (int round = 0; round < rounds; ++round)
    {
        panel->mouseDown (SyntheticMouse::at (*panel, { 400.0f, 200.0f }));
        setParameter (processor, ParameterIds::gain, static_cast<float> (round % 7));
        panel->timerCallback();
        panel->keyPressed (round % 2 == 0 ? undoKey : redoKey);
        panel->undoButton.onClick();
        panel->redoButton.onClick();
        panel->handlePresetChoice (round % 3 == 0 ? 1 : 500 + round % 3, {});
        (round % 2 == 0 ? panel->bButton : panel->aButton).onClick();
        deliverPendingMessages(); // the parameter state's timer records changes here
    }
    editorDone = true;
    host.join();

    // The last restore wins whatever the message thread did around it, once it is the last word.
    restore (processor, states[1]);
    panel->timerCallback();
    EXPECT_FLOAT_EQ (rawValue (ParameterIds::ceiling), -9.0f);
    EXPECT_EQ (panel->presetButton.getButtonText(), "Dos");
    EXPECT_TRUE (panel->aButton.getToggleState());
    EXPECT_FALSE (panel->undoButton.isEnabled());
}
} // namespace vorn
