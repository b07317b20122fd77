// A preset load is an undo step of its own from the moment it happens, not only once the parameter
// state's timer has recorded its values: these tests never wait for that timer.

#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
#include "support/ProcessorFixture.h"
#include "support/StateFixture.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ProcessorFixture;
using namespace StateFixture;

namespace
{
struct Load
{
    const char* name;
    std::function<void (VornAudioProcessor&)> apply;
    float ceilingAfter; // what the load sets, away from the manual -7 dB
};

// The user preset holds a ceiling of -2 dB and the defaults elsewhere.
juce::File writeUserPreset()
{
    VornAudioProcessor source;
    setParameter (source, ParameterIds::ceiling, -2.0f);
    const auto file = PresetFiles::presetsFolder().getChildFile ("Edge.vnpreset");
    EXPECT_TRUE (saveUserPreset (source, file));
    return file;
}

std::vector<Load> loads (const juce::File& userPreset)
{
    return { { "Init", [] (VornAudioProcessor& p) { applyInit (p); }, 0.0f },
             { "factory preset", [] (VornAudioProcessor& p) { applyFactoryPreset (p, 2); }, -0.1f },
             { "user preset", [userPreset] (VornAudioProcessor& p) { loadUserPreset (p, userPreset); }, -2.0f } };
}

// A manual setting recorded as an undo step of its own.
void setManualCeiling (VornAudioProcessor& processor)
{
    processor.undoManager.beginNewTransaction();
    setParameter (processor, ParameterIds::ceiling, -7.0f);
    flushToTree (processor);
    processor.undoManager.beginNewTransaction();
}
} // namespace

TEST (PresetUndoStep, AnUndoRightAfterALoadRevertsTheLoad)
{
    TemporaryHome home;
    for (const auto& load : loads (writeUserPreset()))
    {
        VornAudioProcessor processor;
        setManualCeiling (processor);

        load.apply (processor);
        processor.undoManager.undo();

        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -7.0f) << load.name;
    }
}

TEST (PresetUndoStep, AChangeRightAfterALoadIsAStepOfItsOwn)
{
    TemporaryHome home;
    for (const auto& load : loads (writeUserPreset()))
    {
        VornAudioProcessor processor;
        setManualCeiling (processor);

        load.apply (processor);
        // A knob turned at once: its gesture begins a new step.
        processor.undoManager.beginNewTransaction();
        setParameter (processor, ParameterIds::gain, 5.0f);
        flushToTree (processor);

        processor.undoManager.undo();
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::gain), 0.0f) << load.name;
        EXPECT_NEAR (parameterValue (processor, ParameterIds::ceiling), load.ceilingAfter, 1.0e-5f) << load.name;

        processor.undoManager.undo();
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -7.0f) << load.name;
    }
}
