/*
 * Tests the A/B compare in the processor's setting history. The first switch to B copies A's
 * settings into it; after that, each side keeps its own parameter values and preset name. Pressing
 * the side that is already active changes nothing, while a real switch clears both undo and redo.
 */
#include "state/FactoryPresets.h"
#include "support/ProcessorFixture.h"
#include "support/StateFixture.h"

#include <gtest/gtest.h>

namespace vorn
{
using namespace ProcessorFixture;
using namespace StateFixture;

namespace
{
float ceilingOf (VornAudioProcessor& processor)
{
    return parameterValue (processor, ParameterIds::ceiling);
}

// Raises gain by one inside a fresh transaction and flushes it to the tree, asserting that the
// undo manager then has a step to undo, so the tests can tell whether a switch dropped it.
void makeUndoableChange (VornAudioProcessor& processor)
{
    processor.undoManager.beginNewTransaction();
    setParameter (processor, ParameterIds::gain, parameterValue (processor, ParameterIds::gain) + 1.0f);
    flushToTree (processor);
    ASSERT_TRUE (processor.undoManager.canUndo());
}
} // namespace

TEST (AbCompare, BStartsAsACopyOfAAndEachSideKeepsItsOwnSetting)
{
    VornAudioProcessor processor;
    setParameter (processor, ParameterIds::ceiling, -2.0f);

    processor.settingHistory().selectSnapshot (1);
    EXPECT_EQ (processor.settingHistory().status().activeSnapshot, 1);
    EXPECT_FLOAT_EQ (ceilingOf (processor), -2.0f);

    // This edit lands on B only, so switching back must show A still at -2 and B at -8.
    setParameter (processor, ParameterIds::ceiling, -8.0f);
    processor.settingHistory().selectSnapshot (0);
    EXPECT_EQ (processor.settingHistory().status().activeSnapshot, 0);
    EXPECT_FLOAT_EQ (ceilingOf (processor), -2.0f);

    processor.settingHistory().selectSnapshot (1);
    EXPECT_FLOAT_EQ (ceilingOf (processor), -8.0f);

    // Any slot above 0 is B, anything else A.
    processor.settingHistory().selectSnapshot (-3);
    EXPECT_EQ (processor.settingHistory().status().activeSnapshot, 0);
    processor.settingHistory().selectSnapshot (5);
    EXPECT_EQ (processor.settingHistory().status().activeSnapshot, 1);
}

TEST (AbCompare, OnlyAnEffectiveSwitchClearsTheUndoHistory)
{
    VornAudioProcessor processor;
    makeUndoableChange (processor);

    processor.settingHistory().selectSnapshot (0);
    EXPECT_TRUE (processor.undoManager.canUndo()) << "pressing the lit button does nothing at all";

    processor.settingHistory().selectSnapshot (1);
    EXPECT_FALSE (processor.undoManager.canUndo());

    // Undoing this change leaves a redo step, so the next switch shows that redo is cleared as
    // well as undo.
    makeUndoableChange (processor);
    processor.undoManager.undo();
    ASSERT_TRUE (processor.undoManager.canRedo());
    processor.settingHistory().selectSnapshot (0);
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FALSE (processor.undoManager.canRedo());
}

TEST (AbCompare, EachSideKeepsItsOwnPresetName)
{
    VornAudioProcessor processor;
    processor.settingHistory().selectSnapshot (1);
    applyFactoryPreset (processor.settingHistory(), 0);

    // A never received the preset, so it keeps an empty name and quality 2, while B holds preset
    // 0's name and its quality 0.
    processor.settingHistory().selectSnapshot (0);
    EXPECT_EQ (presetNameOf (processor), "");
    EXPECT_EQ (parameterValue (processor, ParameterIds::quality), 2.0f);

    processor.settingHistory().selectSnapshot (1);
    EXPECT_EQ (presetNameOf (processor), "Pistas");
    EXPECT_EQ (parameterValue (processor, ParameterIds::quality), 0.0f);
}
} // namespace vorn
