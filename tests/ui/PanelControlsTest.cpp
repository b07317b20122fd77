/*
 * Drives a real MainPanel attached to a VornAudioProcessor through PanelFixture, and checks that
 * the panel's controls stay in step with the processor's parameters, its undo history and its A/B
 * setting. Helpers either call a control's handler directly, or trigger a click and then deliver
 * the queued messages. A parameter change reaches the undo history only after
 * StateFixture::flushToTree. The panel updates its undo, A/B and preset buttons in timerCallback,
 * which the tests call by hand before reading them.
 */
#include "support/HostRecorder.h"
#include "support/MessagePump.h"
#include "support/PanelFixture.h"
#include "support/Pixels.h"
#include "support/ProcessorFixture.h"
#include "support/StateFixture.h"
#include "support/SyntheticMouse.h"
#include "ui/Palette.h"
#include "ui/PanelLayout.h"

#include <cmath>

#include <gtest/gtest.h>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
using PanelControls = PanelFixture;

void click (juce::Button& button)
{
    // triggerClick posts the click as a message, so delivering pending messages makes its onClick
    // and the updates that follow run before the test checks the result.
    button.triggerClick();
    deliverPendingMessages();
}

// A press anywhere on the panel, as the panel hears it through its nested mouse listener.
void pressOn (MainPanel& panel, juce::Component& target)
{
    // The event is placed at the target's centre but handed to the panel's own mouseDown, the way
    // the panel's nested listener receives a press on one of its children.
    panel.mouseDown (SyntheticMouse::at (target, target.getLocalBounds().getCentre().toFloat()));
}

void changeGain (VornAudioProcessor& processor, float decibels)
{
    // Flushing writes the parameter into the state tree, so the undo manager has recorded the
    // change before the test undoes it.
    setParameter (processor, ParameterIds::gain, decibels);
    StateFixture::flushToTree (processor);
}
} // namespace

TEST_F (PanelControls, AModeButtonSetsTheModeAsOneGestureAndLightsAtOnce)
{
    // Starting from mode 2 with the buttons refreshed means the later click must turn one button
    // off as well as light another.
    setParameter (processor, ParameterIds::mode, 2.0f);
    panel->refreshParameterControls();
    ASSERT_TRUE (panel->modeButtons[2].getToggleState());

    HostRecorder host (processor);
    // onClick is called directly, with no message delivery, so the toggle states checked below
    // must change at once rather than on a later tick.
    panel->modeButtons[1].onClick(); // CLASSIC

    EXPECT_EQ (rawValue (ParameterIds::mode), 1.0f);
    // The host must have seen exactly what oneGestureOn expects for the mode parameter's index:
    // one gesture for the whole change.
    EXPECT_EQ (host.entries, oneGestureOn (parameterIndexOf (processor, ParameterIds::mode)));
    EXPECT_TRUE (panel->modeButtons[1].getToggleState());
    EXPECT_FALSE (panel->modeButtons[2].getToggleState());
    EXPECT_FALSE (panel->softnessKnob.dimmed);

    click (panel->modeButtons[0]); // a real click: the button does not toggle itself on top of that
    EXPECT_EQ (rawValue (ParameterIds::mode), 0.0f);
    EXPECT_TRUE (panel->modeButtons[0].getToggleState());
    EXPECT_FALSE (panel->modeButtons[1].getToggleState());
    // Mode 0 dims the softness knob, which modes 1 and 2 leave undimmed.
    EXPECT_TRUE (panel->softnessKnob.dimmed);
}

TEST_F (PanelControls, DeltaFollowsTheParameterBothWays)
{
    click (panel->deltaButton);
    EXPECT_TRUE (panel->deltaButton.getToggleState());
    EXPECT_EQ (rawValue (ParameterIds::delta), 1.0f);

    setParameter (processor, ParameterIds::delta, 0.0f); // host automation
    EXPECT_FALSE (panel->deltaButton.getToggleState());
}

TEST_F (PanelControls, CommandKeysUndoAndRedo)
{
    // A fresh transaction makes the change to 5 dB its own undo step, so undo returns the gain to
    // its starting 0 dB and redo brings back 5.
    processor.undoManager.beginNewTransaction();
    changeGain (processor, 5.0f);

    const auto command = juce::ModifierKeys::commandModifier;
    const auto commandShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
    struct Case
    {
        int keyCode;
        int modifiers;
        bool handled;
        float gainAfter;
    };
    // The cases run in order and share state. Command+Z undoes, a second Command+Z is still
    // consumed, Command+Y and Command+Shift+Z redo, and lower-case z also undoes. Keys without
    // Command, or other letters, go unhandled and leave the gain at 5.
    for (const auto& c : { Case { 'Z', command, true, 0.0f },
                           Case { 'Z', command, true, 0.0f }, // nothing left to undo: still handled
                           Case { 'Y', command, true, 5.0f },
                           Case { 'z', command, true, 0.0f },
                           Case { 'Z', commandShift, true, 5.0f },
                           Case { 'Z', 0, false, 5.0f },
                           Case { 'Y', 0, false, 5.0f },
                           Case { 'X', command, false, 5.0f },
                           Case { 'Y', juce::ModifierKeys::shiftModifier, false, 5.0f } })
    {
        const juce::KeyPress key (c.keyCode, juce::ModifierKeys (c.modifiers), 0);
        EXPECT_EQ (panel->keyPressed (key), c.handled) << key.getTextDescription();
        EXPECT_FLOAT_EQ (rawValue (ParameterIds::gain), c.gainAfter) << key.getTextDescription();
    }
}

TEST_F (PanelControls, EveryPressOnThePanelStartsANewUndoStep)
{
    // A press on any part of the panel closes the current undo step, so the change after it starts
    // a new one. The last two changes share one step, and two undos go 3 → 1 → 0.
    pressOn (*panel, panel->gainKnob.slider);
    changeGain (processor, 1.0f);
    pressOn (*panel, *panel);
    changeGain (processor, 2.0f);
    changeGain (processor, 3.0f); // no press in between: the same step

    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (rawValue (ParameterIds::gain), 1.0f);
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (rawValue (ParameterIds::gain), 0.0f);
}

TEST_F (PanelControls, UndoButtonsAreEnabledExactlyWhenThereIsSomethingToUndoOrRedo)
{
    // The undo and redo buttons are updated only in the timer callback, so it is called after each
    // change before their state is read.
    panel->timerCallback();
    EXPECT_FALSE (panel->undoButton.isEnabled());
    EXPECT_FALSE (panel->redoButton.isEnabled());

    processor.undoManager.beginNewTransaction();
    changeGain (processor, 4.0f);
    panel->timerCallback();
    EXPECT_TRUE (panel->undoButton.isEnabled());
    EXPECT_FALSE (panel->redoButton.isEnabled());

    click (panel->undoButton);
    EXPECT_FLOAT_EQ (rawValue (ParameterIds::gain), 0.0f);
    panel->timerCallback();
    EXPECT_FALSE (panel->undoButton.isEnabled());
    EXPECT_TRUE (panel->redoButton.isEnabled());

    click (panel->redoButton);
    EXPECT_FLOAT_EQ (rawValue (ParameterIds::gain), 4.0f);
}

TEST_F (PanelControls, AWheelNotchMovesAKnobByOneStepOfTheValueItShows)
{
    const auto notch = [] (juce::Slider& slider, float deltaY) {
        // A notch of a Linux mouse wheel is 50/256; a smooth device sends other sizes.
        slider.mouseWheelMove (SyntheticMouse::at (slider, slider.getLocalBounds().getCentre().toFloat(), {}),
                               juce::MouseWheelDetails { 0.0f, deltaY, false, false, false });
    };
    // 50/256 is the size a Linux wheel sends per notch; the test expects each wheel event to move
    // the value by exactly one step, whatever its size.
    constexpr float linuxNotch = 50.0f / 256.0f;
    struct Case
    {
        Knob* knob;
        const char* id;
        float start, step;
    };
    for (const auto& c : { Case { &panel->ceilingKnob, ParameterIds::ceiling, -3.04f, 0.1f },
                           Case { &panel->softnessKnob, ParameterIds::softness, 50.4f, 1.0f },
                           Case { &panel->gainKnob, ParameterIds::gain, 2.0f, 0.1f } })
    {
        setParameter (processor, c.id, c.start);
        // The step counts from the rounded value the knob displays, not from the raw start. -3.04
        // shows as -3.0, so a notch up lands on -2.9; 50.4 shows as 50, so it lands on 51.
        const auto shown = std::round (c.start / c.step) * c.step; // as the knob prints it

        notch (c.knob->slider, linuxNotch);
        EXPECT_NEAR (rawValue (c.id), shown + c.step, 1.0e-4f) << c.id;
        notch (c.knob->slider, -linuxNotch);
        notch (c.knob->slider, -1.0f); // a big movement is still one notch
        EXPECT_NEAR (rawValue (c.id), shown - c.step, 1.0e-4f) << c.id;

        // Undoing once reverts only the last of the three notches, which brings the value from one
        // step below back to the shown value.
        processor.settingHistory().undo();
        EXPECT_NEAR (rawValue (c.id), shown, 1.0e-4f) << c.id << ": each notch is an undo step";
    }
}

TEST_F (PanelControls, ADisabledUndoButtonIsDrawnFaded)
{
    // A tick first, so the button's enabled state is current; then the whole panel is painted and
    // cropped to the undo button's fixed place.
    const auto undoFace = [this] {
        panel->timerCallback();
        return Pixels::paint (*panel, Palette::background).getClippedImage (PanelLayout::undoButton);
    };
    const auto disabled = undoFace();
    processor.undoManager.beginNewTransaction();
    changeGain (processor, 4.0f);
    const auto enabled = undoFace();
    ASSERT_TRUE (panel->undoButton.isEnabled());

    // The face's middle and the brightest pixel of the arrow.
    const auto brightest = [] (const juce::Image& image) {
        float most = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                most = std::max (most, image.getPixelAt (x, y).getBrightness());
        return most;
    };
    // Enabled, the face at (3, 3) is the raised colour. Disabled, it is darker, and its brightest
    // pixel, on the arrow, is below 60 per cent of the enabled one's.
    EXPECT_EQ (enabled.getPixelAt (3, 3), Palette::raised);
    EXPECT_LT (disabled.getPixelAt (3, 3).getBrightness(), Palette::raised.getBrightness());
    EXPECT_LT (brightest (disabled), 0.6f * brightest (enabled));
}

TEST_F (PanelControls, ABButtonsSwitchTheSettingLightTheActiveSideAndClearTheHistory)
{
    panel->timerCallback();
    // After the first tick A is lit as the active side.
    EXPECT_TRUE (panel->aButton.getToggleState());
    EXPECT_FALSE (panel->bButton.getToggleState());

    setParameter (processor, ParameterIds::ceiling, -2.0f);
    // B is lit without waiting for the timer and starts as a copy of A, so the ceiling stays at
    // -2.
    click (panel->bButton);
    EXPECT_TRUE (panel->bButton.getToggleState()) << "lit before the next tick";
    EXPECT_FALSE (panel->aButton.getToggleState());
    EXPECT_FLOAT_EQ (rawValue (ParameterIds::ceiling), -2.0f) << "B starts as A";

    // A change made on B gives the history an undo step. Switching back to A then restores A's
    // ceiling and empties both undo and redo.
    processor.undoManager.beginNewTransaction();
    setParameter (processor, ParameterIds::ceiling, -8.0f);
    StateFixture::flushToTree (processor);
    panel->timerCallback();
    ASSERT_TRUE (panel->undoButton.isEnabled());

    click (panel->aButton);
    EXPECT_FLOAT_EQ (rawValue (ParameterIds::ceiling), -2.0f);
    EXPECT_TRUE (panel->aButton.getToggleState());
    EXPECT_FALSE (panel->undoButton.isEnabled());
    EXPECT_FALSE (panel->redoButton.isEnabled());
}

TEST_F (PanelControls, ThePresetButtonNamesThePresetInUse)
{
    panel->timerCallback();
    EXPECT_EQ (panel->presetButton.getButtonText(), "Init") << "the default setting, as the menu calls it";

    // Any change from the default drops the name and shows the plain PRESETS label; a preset name
    // set in the state tree appears on the next tick.
    setParameter (processor, ParameterIds::softness, 3.0f);
    panel->timerCallback();
    EXPECT_EQ (panel->presetButton.getButtonText(), "PRESETS");

    StateTree::setPresetName (processor.parameters.state, "Drums");
    panel->timerCallback();
    EXPECT_EQ (panel->presetButton.getButtonText(), "Drums");
}
} // namespace vorn
