// A preset load is an undo step of its own from the moment it happens, not only once the parameter
// state's timer has recorded its values: these tests never wait for that timer.

#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
#include "support/ProcessorFixture.h"
#include "support/StateFixture.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorn
{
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
    EXPECT_TRUE (saveUserPreset (source.settingHistory(), file));
    return file;
}

// Each kind of load, into a fresh processor whose manual ceiling of -7 dB is an undo step of its
// own; what follows the load is the check's.
void afterEachLoad (const std::function<void (VornAudioProcessor&, const Load&)>& check)
{
    TemporaryHome home;
    const auto userPreset = writeUserPreset();
    const Load loads[] = {
        { "Init", [] (VornAudioProcessor& p) { applyInit (p.settingHistory()); }, 0.0f },
        { "factory preset", [] (VornAudioProcessor& p) { applyFactoryPreset (p.settingHistory(), 2); }, -0.1f },
        { "user preset", [userPreset] (VornAudioProcessor& p) { loadUserPreset (p.settingHistory(), userPreset); }, -2.0f },
    };
    for (const auto& load : loads)
    {
        VornAudioProcessor processor;
        processor.undoManager.beginNewTransaction();
        setParameter (processor, ParameterIds::ceiling, -7.0f);
        flushToTree (processor);
        processor.undoManager.beginNewTransaction();

        load.apply (processor);
        check (processor, load);
    }
}
} // namespace

TEST (PresetUndoStep, AnUndoRightAfterALoadRevertsTheLoad)
{
    afterEachLoad ([] (VornAudioProcessor& processor, const Load& load) {
        processor.undoManager.undo();
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -7.0f) << load.name;
    });
}

TEST (PresetUndoStep, AChangeRightAfterALoadIsAStepOfItsOwn)
{
    afterEachLoad ([] (VornAudioProcessor& processor, const Load& load) {
        // A knob turned at once: its gesture begins a new step.
        processor.undoManager.beginNewTransaction();
        setParameter (processor, ParameterIds::gain, 5.0f);
        flushToTree (processor);

        processor.undoManager.undo();
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::gain), 0.0f) << load.name;
        EXPECT_NEAR (parameterValue (processor, ParameterIds::ceiling), load.ceilingAfter, 1.0e-5f) << load.name;

        processor.undoManager.undo();
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -7.0f) << load.name;
    });
}
} // namespace vorn
