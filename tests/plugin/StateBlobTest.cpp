/*
 * Tests how a processor's state is saved to a binary blob and restored from one, using the fixture
 * helpers stateOf, restore, xmlOf and containerAround to build, apply and inspect blobs. A good
 * blob carries every parameter, the preset name and unknown content across, and restoring it
 * resets the A/B comparison and the undo history. A blob that cannot be read, or whose root is
 * foreign, must leave everything as it was. The tests check this against a processor put into a
 * known state with both snapshots and an undoable step. Odd but readable content is accepted:
 * other versions and root case, missing parameters, and non-finite values, which fall back to
 * defaults.
 */
#include "support/ProcessorFixture.h"
#include "support/StateFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorn
{
using namespace ProcessorFixture;
using namespace StateFixture;

namespace
{
// A value away from the default for every parameter, in the parameter's own units.
const std::pair<const char*, float> changedValues[] = {
    { ParameterIds::ceiling, -6.5f },
    { ParameterIds::mode, 2.0f },
    { ParameterIds::softness, 20.0f },
    { ParameterIds::gain, 3.25f },
    { ParameterIds::quality, 5.0f },
    { ParameterIds::renderQuality, 3.0f },
    { ParameterIds::phase, 1.0f },
    { ParameterIds::delta, 1.0f },
    { ParameterIds::bypass, 1.0f },
};

// A/B and undo in use: B active with A stored, the ceiling at -3 dB on A and -9 dB on B, and one
// undoable change of the gain to 4 dB.
void putComparisonAndHistoryInUse (VornAudioProcessor& processor)
{
    // Set before switching, so -3 dB is what A holds once B becomes active; the later -9 dB goes
    // only to B.
    setParameter (processor, ParameterIds::ceiling, -3.0f);
    processor.settingHistory().selectSnapshot (1);
    setParameter (processor, ParameterIds::ceiling, -9.0f);
    flushToTree (processor);
    // The gain change gets its own transaction; the tests later read canUndo to tell whether a
    // restore cleared this history, so it must be true going in.
    processor.undoManager.beginNewTransaction();
    setParameter (processor, ParameterIds::gain, 4.0f);
    flushToTree (processor);
    // A failing ASSERT here returns only from this helper, not from the calling test, so that test
    // runs on and its own expectations report the damage.
    ASSERT_TRUE (processor.undoManager.canUndo());
}

// Values are joined in unescaped, so callers pass only ids and values without quotes, ampersands
// or angle brackets.
juce::String paramXml (const char* id, const char* value)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}
} // namespace

TEST (StateBlob, SaveAndRestoreIntoAFreshInstance)
{
    VornAudioProcessor source;
    for (const auto& [id, value] : changedValues)
        setParameter (source, id, value);
    StateTree::setPresetName (source.parameters.state, "Mix");

    const auto blob = stateOf (source);

    // parameterCount children means one PARAM element per parameter and nothing else as a child of
    // the root.
    const auto xml = xmlOf (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VORN");
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "1");
    EXPECT_EQ (xml->getNumChildElements(), parameterCount);
    EXPECT_FALSE (source.parameters.state.hasProperty ("stateVersion")) << "saving stamps a copy, not the live tree";

    // A processor that never saw the source, so every value checked below must come from the blob.
    VornAudioProcessor restored;
    restore (restored, blob);
    for (const auto& [id, value] : changedValues)
        EXPECT_FLOAT_EQ (parameterValue (restored, id), value) << id;
    EXPECT_EQ (presetNameOf (restored), "Mix");
    // After a good restore, A (snapshot 0) is active and there is nothing to undo or redo.
    EXPECT_EQ (restored.settingHistory().status().activeSnapshot, 0);
    EXPECT_FALSE (restored.undoManager.canUndo());
    EXPECT_FALSE (restored.undoManager.canRedo());
}

TEST (StateBlob, UnreadableOrForeignBlobsChangeNothing)
{
    VornAudioProcessor reference;
    const auto valid = stateOf (reference);
    auto foreignMagic = valid;
    // Flipping bits of the first byte leaves the rest, the XML included, intact, so only the magic
    // number check can refuse this blob.
    static_cast<char*> (foreignMagic.getData())[0] ^= 0x5a;

    // The cases reach each stage of reading: the container itself, the text's encoding and
    // structure checked before JUCE parses it, and the parsed root.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", {} },
        { "header only (8 bytes)", juce::MemoryBlock (valid.getData(), 8) },
        { "foreign magic number", foreignMagic },
        { "text that is not XML", containerAround ("techo = -1") },
        { "empty text", containerAround ("") },
        { "text that is not UTF-8", containerAroundBytes ("<VORN presetName=\"Se\xf1"
                                                          "al\"><PARAM id=\"techo\" value=\"-1\"/></VORN>") },
        { "processing instruction inside the root (JUCE's parser would never return)",
          containerAround ("<VORN><?x?>text" + paramXml (ParameterIds::ceiling, "-1") + "</VORN>") },
        { "overlong UTF-8", containerAroundBytes ("<VORN><PAR\xc0\xb2/><PARAM id=\"techo\" value=\"-1\"/></VORN>") },
        { "repeated attribute", containerAround ("<VORN><PARAM id=\"techo\" value=\"-1\" value=\"-2\"/></VORN>") },
        { "deep nesting (JUCE's parser would overflow the stack)",
          containerAround ("<VORN>" + juce::String::repeatedString ("<a>", 200000)
                           + juce::String::repeatedString ("</a>", 200000) + "</VORN>") },
        { "foreign root", containerAround ("<OTHER>" + paramXml (ParameterIds::ceiling, "-1") + "</OTHER>") },
    };

    for (const auto& [name, blob] : cases)
    {
        // A new processor per case, so no case sees another's effects.
        VornAudioProcessor processor;
        putComparisonAndHistoryInUse (processor);
        StateTree::setPresetName (processor.parameters.state, "Before");

        restore (processor, blob);

        // Each expectation below is the state from before the restore: B's ceiling of -9 dB, the
        // undoable gain of 4 dB, A still stored and B still active.
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -9.0f) << name;
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::gain), 4.0f) << name;
        EXPECT_EQ (presetNameOf (processor), "Before") << name;
        EXPECT_EQ (processor.settingHistory().status().activeSnapshot, 1) << name;
        EXPECT_TRUE (processor.settingHistory().holdsSnapshot (0)) << name;
        EXPECT_TRUE (processor.undoManager.canUndo()) << name;
    }
}

TEST (StateBlob, AnyVersionAndRootCaseIsReadAndSavedAgainAsVersionOne)
{
    // A version above 1, one that is not a number, and no version at all, with the root tag in
    // three different cases.
    const std::pair<const char*, const char*> roots[] = {
        { "<VORN stateVersion=\"7\">", "</VORN>" },
        { "<vorn>", "</vorn>" },
        { "<Vorn stateVersion=\"x\">", "</Vorn>" },
    };
    for (const auto& [root, closing] : roots)
    {
        VornAudioProcessor processor;
        restore (processor, containerAround (root + paramXml (ParameterIds::ceiling, "-6") + closing));

        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -6.0f) << root;
        // Whatever was read, saving writes the upper-case root and version 1.
        const auto saved = xmlOf (stateOf (processor));
        EXPECT_EQ (saved->getTagName(), "VORN") << root;
        EXPECT_EQ (saved->getStringAttribute ("stateVersion"), "1") << root;
    }
}

TEST (StateBlob, NonFiniteValuesBecomeDefaultsAndTheOthersAreKept)
{
    // "1e999" and the long negative exponent look like numbers but cannot be held in a float, so
    // they must count as non-finite just as inf and nan do.
    for (const char* bad : { "inf", "-inf", "nan", "1e999", "-1e99999999999999999999" })
    {
        VornAudioProcessor processor;
        setParameter (processor, ParameterIds::ceiling, -12.0f);
        setParameter (processor, ParameterIds::mode, 1.0f);

        restore (processor, containerAround ("<VORN>" + paramXml (ParameterIds::ceiling, bad)
                                             + paramXml (ParameterIds::mode, bad)
                                             + paramXml (ParameterIds::gain, "5") + "</VORN>"));

        EXPECT_EQ (parameterValue (processor, ParameterIds::ceiling), 0.0f) << bad;
        EXPECT_EQ (parameterValue (processor, ParameterIds::mode), 0.0f) << bad;
        // The good gain next to the bad values is still applied, so one bad value does not fail
        // the whole restore.
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::gain), 5.0f) << bad;
    }
}

TEST (StateBlob, EveryCopyOfARepeatedParameterIsRepaired)
{
    // The parameter state takes the last child with an ID, the lookup by ID finds the first.
    VornAudioProcessor processor;
    restore (processor, containerAround ("<VORN>" + paramXml (ParameterIds::ceiling, "-3") + paramXml (ParameterIds::mode, "1")
                                         + paramXml (ParameterIds::ceiling, "nan") + paramXml (ParameterIds::mode, "inf")
                                         + "</VORN>"));

    // Ending at 0 rather than -3 shows it is the last, non-finite copy that takes effect, repaired
    // to the default.
    EXPECT_EQ (parameterValue (processor, ParameterIds::ceiling), 0.0f);
    EXPECT_EQ (parameterValue (processor, ParameterIds::mode), 0.0f);
}

TEST (StateBlob, AMissingParameterKeepsItsValueAndIsSavedWithIt)
{
    VornAudioProcessor processor;
    setParameter (processor, ParameterIds::gain, 6.0f);

    // The blob names only the ceiling; the reload below checks that saving the merged state writes
    // the kept gain too.
    restore (processor, containerAround ("<VORN>" + paramXml (ParameterIds::ceiling, "-2") + "</VORN>"));
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::gain), 6.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -2.0f);

    VornAudioProcessor reloaded;
    restore (reloaded, stateOf (processor));
    EXPECT_FLOAT_EQ (parameterValue (reloaded, ParameterIds::gain), 6.0f);
}

TEST (StateBlob, UnknownParametersAndAttributesAreKeptAndWrittenAgain)
{
    VornAudioProcessor processor;
    // An unknown root attribute, an unknown parameter id and an extra attribute on a known PARAM,
    // each of which saving must write back as it was read.
    restore (processor, containerAround ("<VORN future=\"yes\">" + paramXml ("futuro", "3")
                                         + "<PARAM id=\"techo\" value=\"-1\" note=\"kept\"/></VORN>"));

    const auto saved = xmlOf (stateOf (processor));
    EXPECT_EQ (saved->getStringAttribute ("future"), "yes");
    ASSERT_NE (saved->getChildByAttribute ("id", "futuro"), nullptr);
    EXPECT_EQ (saved->getChildByAttribute ("id", "futuro")->getStringAttribute ("value"), "3");
    EXPECT_EQ (saved->getChildByAttribute ("id", "techo")->getStringAttribute ("note"), "kept");
}

TEST (StateBlob, RestoreForgetsBothSettingsAndTheUndoHistory)
{
    VornAudioProcessor source;
    setParameter (source, ParameterIds::ceiling, -1.5f);
    const auto blob = stateOf (source);

    VornAudioProcessor processor;
    putComparisonAndHistoryInUse (processor);
    restore (processor, blob);

    EXPECT_EQ (processor.settingHistory().status().activeSnapshot, 0);
    // Neither snapshot is held after the restore, so switching cannot bring back a setting from
    // before it.
    EXPECT_FALSE (processor.settingHistory().holdsSnapshot (0));
    EXPECT_FALSE (processor.settingHistory().holdsSnapshot (1));
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FALSE (processor.undoManager.canRedo());

    // B starts again as a copy of the restored setting.
    processor.settingHistory().selectSnapshot (1);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -1.5f);
    // Gain at 0 rather than B's old 4 dB shows B was rebuilt from the restored state, not kept.
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::gain), 0.0f);
}

TEST (StateBlob, ARestoreFromAnotherThreadIsNeverUndoneByTheNextSwitch)
{
    VornAudioProcessor source;
    setParameter (source, ParameterIds::ceiling, -1.5f);
    const auto blob = stateOf (source);

    VornAudioProcessor processor;
    putComparisonAndHistoryInUse (processor);

    // The restore runs on a thread other than the one that built the processor and later presses A
    // and B; join makes sure it has finished before anything is checked.
    std::thread hostThread ([&] { restore (processor, blob); });
    hostThread.join();
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -1.5f);

    // Pressing A must not bring back the A stored before the restore, nor B afterwards.
    processor.settingHistory().selectSnapshot (0);
    // -1.5 dB rather than the -3 dB A held before shows the stored A was dropped, not merely
    // hidden behind the restored values.
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -1.5f);
    EXPECT_EQ (processor.settingHistory().status().activeSnapshot, 0);
    processor.settingHistory().selectSnapshot (1);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -1.5f);
    EXPECT_FALSE (processor.undoManager.canUndo());
}
} // namespace vorn
