/*
 * Checks that factory presets and Init load over a processor whose parameters were first moved off
 * their defaults in one undo step by setManually. After each load, valuesOf reads every parameter
 * back and compares it with a map of parameter id to value, built with with from the defaults. Any
 * parameter a preset does not name must therefore come back at its default, while the delta and
 * bypass switches keep their manual value of 1. The tests also check the stored name, the load's
 * undo and redo step, and how indexes out of range are clamped.
 */
#include "state/FactoryPresets.h"
#include "support/ProcessorFixture.h"
#include "support/StateFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>

namespace vorn
{
using namespace ProcessorFixture;
using namespace StateFixture;

namespace
{
using Values = std::map<std::string, float>;

// The defaults as a map keyed by parameter id; its keys are the full set that every comparison
// walks, so only parameters listed in parameterDefaults are ever checked.
const Values defaults (std::begin (parameterDefaults), std::end (parameterDefaults));

// Takes the base by value and returns it with the changes written over it, adding any id the base
// lacks; with (defaults, keptSwitches) gives the defaults with delta and bypass at 1.
Values with (Values values, const Values& changes)
{
    for (const auto& [id, value] : changes)
        values[id] = value;
    return values;
}

// Reads the live value of each id in defaults, so the result has the same keys as defaults and can
// be compared whole with maps built by with.
Values valuesOf (VornAudioProcessor& processor)
{
    Values values;
    for (const auto& [id, value] : defaults)
        values[id] = parameterValue (processor, id.c_str());
    return values;
}

// Every parameter away from its default, bypass and DELTA on; flushed as one undo step.
const Values manual = {
    { ParameterIds::ceiling, -7.0f },
    { ParameterIds::mode, 1.0f },
    { ParameterIds::softness, 10.0f },
    { ParameterIds::gain, 2.0f },
    { ParameterIds::quality, 6.0f },
    { ParameterIds::renderQuality, 4.0f },
    { ParameterIds::phase, 1.0f },
    { ParameterIds::delta, 1.0f },
    { ParameterIds::bypass, 1.0f },
};

// Opens a new transaction before the nine changes and flushes them to the tree afterwards, so they
// form one undo step that a later load can be undone back to.
void setManually (VornAudioProcessor& processor)
{
    processor.undoManager.beginNewTransaction();
    for (const auto& [id, value] : manual)
        setParameter (processor, id.c_str(), value);
    flushToTree (processor);
}

// The two switches the manual state turns on; loads here must leave them at 1, so expectations are
// overlaid with these.
const Values keptSwitches = { { ParameterIds::delta, 1.0f }, { ParameterIds::bypass, 1.0f } };
} // namespace

TEST (FactoryPresets, EachPresetSetsItsValuesOnTopOfTheDefaultsAndLeavesTheSwitchesAlone)
{
    struct Case
    {
        int index;
        const char* storedName;
        Values expected;
    };
    // Indexes 0 to 2 with the name each stores; each expectation is the defaults plus only what
    // that preset changes, so index 1 gives mode 3, softness 50 and quality 3 over the defaults.
    const Case cases[] = {
        { 0, "Pistas", with (defaults, { { ParameterIds::mode, 0.0f }, { ParameterIds::quality, 0.0f } }) },
        { 1, "Antes del limitador",
          with (defaults, { { ParameterIds::mode, 3.0f }, { ParameterIds::softness, 50.0f }, { ParameterIds::quality, 3.0f } }) },
        { 2, "Despu\xc3\xa9s del limitador",
          with (defaults, { { ParameterIds::mode, 0.0f }, { ParameterIds::ceiling, -0.1f }, { ParameterIds::quality, 3.0f } }) },
    };
    for (const auto& c : cases)
    {
        // A fresh processor per case, so nothing applied by an earlier case leaks into the next.
        VornAudioProcessor processor;
        setManually (processor);

        applyFactoryPreset (processor.settingHistory(), c.index);

        // Overlaying keptSwitches checks the switches in the same loop: they must stay at the
        // manual 1, not the preset's or the default value.
        const auto expected = with (c.expected, keptSwitches);
        for (const auto& [id, value] : valuesOf (processor))
            EXPECT_NEAR (value, expected.at (id), 1.0e-5f) << c.index << " " << id;
        EXPECT_EQ (presetNameOf (processor).toStdString(), c.storedName);
    }

    // Each entry also carries an English name beside the stored one, checked here for index 1.
    EXPECT_STREQ (factoryPresets()[1].englishName, "Before the limiter");
}

TEST (FactoryPresets, PresetAndInitAreOneUndoStepThatKeepsTheName)
{
    // Both kinds of load go through the same steps, so one loop checks that each is a single undo
    // step.
    const std::pair<const char*, std::function<void (VornAudioProcessor&)>> loads[] = {
        { "factory preset", [] (VornAudioProcessor& p) { applyFactoryPreset (p.settingHistory(), 2); } },
        { "Init", [] (VornAudioProcessor& p) { applyInit (p.settingHistory()); } },
    };
    for (const auto& [name, load] : loads)
    {
        VornAudioProcessor processor;
        setManually (processor);
        // A name set before the load; the undo below must not bring it back.
        StateTree::setPresetName (processor.parameters.state, "Before");

        load (processor);
        flushToTree (processor);
        const auto loaded = valuesOf (processor);
        const auto loadedName = presetNameOf (processor);

        // One undo restores every manual value, so the whole load was one step, yet the name stays
        // as the load left it.
        processor.undoManager.undo();
        EXPECT_EQ (valuesOf (processor), manual) << name;
        EXPECT_EQ (presetNameOf (processor), loadedName) << name;

        // Redo gives back exactly the loaded values.
        processor.undoManager.redo();
        EXPECT_EQ (valuesOf (processor), loaded) << name;
    }
}

TEST (FactoryPresets, InitRestoresTheDefaultsAndClearsTheName)
{
    VornAudioProcessor processor;
    setManually (processor);
    applyFactoryPreset (processor.settingHistory(), 0);

    // Init after a preset returns every parameter to its default except the two switches, and
    // empties the name.
    applyInit (processor.settingHistory());

    EXPECT_EQ (valuesOf (processor), with (defaults, keptSwitches));
    EXPECT_EQ (presetNameOf (processor), "");
}

TEST (FactoryPresets, ThePresetIsTheSameEveryTimeAndOutOfRangeIndexesAreClamped)
{
    VornAudioProcessor processor;
    // On a fresh processor, so first holds this preset over plain defaults.
    applyFactoryPreset (processor.settingHistory(), 1);
    const auto first = valuesOf (processor);

    setManually (processor);
    // Reapplying over the manual state must give the same values bar the switches, so the result
    // does not depend on what was set before.
    applyFactoryPreset (processor.settingHistory(), 1);
    EXPECT_EQ (valuesOf (processor), with (first, keptSwitches));

    // An index past the end acts as the last preset and -1 as the first, as the stored names show.
    applyFactoryPreset (processor.settingHistory(), 99);
    EXPECT_EQ (presetNameOf (processor).toStdString(), "Despu\xc3\xa9s del limitador");
    applyFactoryPreset (processor.settingHistory(), -1);
    EXPECT_EQ (presetNameOf (processor), "Pistas");
}
} // namespace vorn
