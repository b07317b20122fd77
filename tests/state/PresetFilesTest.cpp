/*
 * Tests reading, writing and listing user preset files inside a temporary home set up by
 * TemporaryHome. Saves go through saveUserPreset, which adds the extension and names the preset
 * after the file. Loads go through loadUserPreset, which must be one undo step, must skip bypass
 * and DELTA, and must change nothing when the file is unusable. Listing may show only finished,
 * visible preset files. To check this, writes are cut short with a file-size limit, with a forked
 * process killed at its first write, and with truncated copies of a saved file, and none of these
 * may be listed or loaded.
 */
#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
#include "support/ProcessorFixture.h"
#include "support/StateFixture.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn
{
using namespace ProcessorFixture;
using namespace StateFixture;

namespace
{
// Resolves a name inside the presets folder without creating anything; the name is used as given,
// so callers add the extension where it matters.
juce::File presetNamed (const juce::String& fileName)
{
    return PresetFiles::presetsFolder().getChildFile (fileName);
}

// Creates the folder first so the write has somewhere to go; an ASSERT failing inside this void
// helper returns from the helper only, and the calling test goes on.
void writePreset (const juce::String& fileName, const juce::String& text)
{
    PresetFiles::presetsFolder().createDirectory();
    ASSERT_TRUE (presetNamed (fileName).replaceWithText (text));
}

// Builds one PARAM element with the value written raw, so tests can put text such as nan or an
// entity reference where a number belongs.
juce::String paramXml (const char* id, const char* value)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

// Files may grow to at most this many bytes while it lives: a write past it fails part-way, as on
// a full disk (and unlike a read-only folder, it also stops root).
class ScopedFileSizeLimit
{
public:
    // Keeps the old limit and handler, then ignores SIGXFSZ so a write past the limit fails with
    // an error instead of ending the process; the hard maximum is left as it was so the destructor
    // can raise the soft limit again.
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limited { bytes, previous.rlim_max };
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    // The limit is restored before the handler, so the old handler is back only once writes can no
    // longer exceed the lowered limit.
    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    // Filled by getrlimit in the constructor and written back by the destructor.
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

TEST (PresetFiles, TheFolderIsInTheDocumentsAndListingDoesNotCreateIt)
{
    TemporaryHome home;
    const auto folder = PresetFiles::presetsFolder();

    // The folder is a fixed path under Documents in the temporary home.
    EXPECT_EQ (folder, home.path().getChildFile ("Documents/Quorvendelle/Vorn/Presets"));
    // Listing a folder that does not exist gives an empty list, and it must not create the folder
    // as a side effect.
    EXPECT_TRUE (PresetFiles::listUserPresets().isEmpty());
    EXPECT_FALSE (folder.exists());
}

TEST (PresetFiles, ListingSortsByUpperCasedNameWithTheShorterFirst)
{
    TemporaryHome home;
    // Besides five presets: a hidden file, a file with another extension and one with a further
    // extension after the preset one, none of which may be listed.
    for (const char* name : { "Zeta.vnpreset", "alpha.vnpreset", "Mix.vnpreset", "Beta.vnpreset", "Mix 2.vnpreset",
                              ".Hidden.vnpreset", "notes.txt", "Old.vnpreset.bak" })
        writePreset (name, "<VORN/>");
    // A directory carrying the preset extension must not be listed either.
    presetNamed ("Folder.vnpreset").createDirectory();

    juce::StringArray names;
    for (const auto& file : PresetFiles::listUserPresets())
        names.add (file.getFileNameWithoutExtension());

    // Upper-casing puts alpha before Beta, and Mix 2 is expected before Mix.
    EXPECT_EQ (names.joinIntoString ("|"), "alpha|Beta|Mix 2|Mix|Zeta") << "a hidden file is never a preset";
}

TEST (PresetFiles, ASavedPresetLoadsIntoAnotherInstanceAsOneUndoStep)
{
    TemporaryHome home;
    VornAudioProcessor source;
    setParameter (source, ParameterIds::ceiling, -4.5f);
    setParameter (source, ParameterIds::mode, 2.0f);
    setParameter (source, ParameterIds::quality, 7.0f);
    // Bypass is on in the source; the target checks below show it is not taken from the file.
    setParameter (source, ParameterIds::bypass, 1.0f);
    // Saved without the extension; the file becomes Drums.vnpreset and the source's preset name
    // becomes Drums.
    ASSERT_TRUE (saveUserPreset (source.settingHistory(), presetNamed ("Drums")));
    EXPECT_EQ (presetNameOf (source), "Drums");

    VornAudioProcessor target;
    // The target's own state: gain 5 and DELTA on, flushed to the tree, with snapshot 1 selected
    // before the load.
    setParameter (target, ParameterIds::gain, 5.0f);
    setParameter (target, ParameterIds::delta, 1.0f);
    flushToTree (target);
    target.settingHistory().selectSnapshot (1);

    // The load is given the full file name with its extension, unlike the save.
    loadUserPreset (target.settingHistory(), presetNamed ("Drums.vnpreset"));

    EXPECT_FLOAT_EQ (parameterValue (target, ParameterIds::ceiling), -4.5f);
    EXPECT_EQ (parameterValue (target, ParameterIds::mode), 2.0f);
    EXPECT_EQ (parameterValue (target, ParameterIds::quality), 7.0f);
    // The file carries the source's gain of 0, which replaces the target's 5.
    EXPECT_EQ (parameterValue (target, ParameterIds::gain), 0.0f);
    EXPECT_EQ (parameterValue (target, ParameterIds::bypass), 0.0f) << "bypass is never loaded";
    EXPECT_EQ (parameterValue (target, ParameterIds::delta), 1.0f) << "DELTA is never loaded";
    EXPECT_EQ (presetNameOf (target), "Drums");
    EXPECT_EQ (target.settingHistory().status().activeSnapshot, 1) << "a load keeps the comparison";

    // After flushing, a single undo returns ceiling, quality and gain to their values before the
    // load, while the name stays Drums.
    flushToTree (target);
    target.undoManager.undo();
    EXPECT_EQ (parameterValue (target, ParameterIds::ceiling), 0.0f);
    EXPECT_FLOAT_EQ (parameterValue (target, ParameterIds::gain), 5.0f);
    EXPECT_EQ (parameterValue (target, ParameterIds::quality), 2.0f);
    EXPECT_EQ (presetNameOf (target), "Drums");
    EXPECT_FALSE (target.undoManager.canUndo());
}

TEST (PresetFiles, TheDialogResultIsGivenTheExtension)
{
    // Each dialog choice and the file that must result: the extension is added unless the name
    // already ends in it in any case, and with Mix 1.5 what follows the last dot is replaced by
    // the extension.
    const std::pair<const char*, const char*> cases[] = {
        { "Mix 1.5", "Mix 1.vnpreset" },
        { "Mix", "Mix.vnpreset" },
        { "Mix.vnpreset", "Mix.vnpreset" },
        { "Mix.VNPRESET", "Mix.vnpreset" }, // the listing would not find it on a case-sensitive file system
    };
    for (const auto& [chosen, written] : cases)
    {
        // A fresh home per case, so each save is the only file listed.
        TemporaryHome home;
        VornAudioProcessor processor;

        ASSERT_TRUE (saveUserPreset (processor.settingHistory(), presetNamed (chosen))) << chosen;

        const auto listed = PresetFiles::listUserPresets();
        ASSERT_EQ (listed.size(), 1) << chosen;
        EXPECT_EQ (listed[0].getFileName(), written) << chosen;
        // The preset name comes from the written file's name, not from the text chosen.
        EXPECT_EQ (presetNameOf (processor), listed[0].getFileNameWithoutExtension()) << chosen;
    }
}

TEST (PresetFiles, ACancelledDialogWritesNothing)
{
    TemporaryHome home;
    VornAudioProcessor processor;
    StateTree::setPresetName (processor.parameters.state, "Kept");

    // An empty File stands for a cancelled dialog: the save reports failure, creates no folder and
    // keeps the name.
    EXPECT_FALSE (saveUserPreset (processor.settingHistory(), juce::File()));
    EXPECT_FALSE (PresetFiles::presetsFolder().exists());
    EXPECT_EQ (presetNameOf (processor), "Kept");
}

TEST (PresetFiles, AWrittenFileMatchesTheFormatByteForByte)
{
    TemporaryHome home;
    VornAudioProcessor processor;
    applyFactoryPreset (processor.settingHistory(), 1); // the live tree now names a preset, so the name comes first
    setParameter (processor, ParameterIds::ceiling, -3.5f);
    setParameter (processor, ParameterIds::mode, 3.0f);
    setParameter (processor, ParameterIds::softness, 25.0f);
    setParameter (processor, ParameterIds::bypass, 1.0f);

    const auto name = juce::String ("A preset name long enough to wrap the root element");
    ASSERT_TRUE (saveUserPreset (processor.settingHistory(), presetNamed (name)));

    juce::MemoryBlock written, golden;
    ASSERT_TRUE (presetNamed (name + ".vnpreset").loadFileAsData (written));
    // VORN_TEST_DATA is a path given by the build to the checked-in golden file.
    ASSERT_TRUE (juce::File (VORN_TEST_DATA "/golden.vnpreset").loadFileAsData (golden));
    // Compared as text, so any change in attribute order, line wrapping or value formatting fails
    // here.
    EXPECT_EQ (written.toString(), golden.toString());
}

TEST (PresetFiles, TheFileNameDecidesThePresetName)
{
    TemporaryHome home;
    VornAudioProcessor processor;
    ASSERT_TRUE (saveUserPreset (processor.settingHistory(), presetNamed ("Loud")));
    // Renaming on disk is enough: the name stored inside the file is not what the loaded preset is
    // called.
    ASSERT_TRUE (presetNamed ("Loud.vnpreset").moveFileTo (presetNamed ("Soft.vnpreset")));

    VornAudioProcessor other;
    loadUserPreset (other.settingHistory(), presetNamed ("Soft.vnpreset"));
    EXPECT_EQ (presetNameOf (other), "Soft");
}

TEST (PresetFiles, MissingAndNonFiniteValuesLoadAsDefaults)
{
    TemporaryHome home;
    // The file names itself Other and gives a ceiling of -inf, a mode of nan, a softness of 80 and
    // bypass on; it has no gain.
    writePreset ("Odd.vnpreset", "<VORN presetName=\"Other\">" + paramXml (ParameterIds::ceiling, "-inf")
                                     + paramXml (ParameterIds::mode, "nan") + paramXml (ParameterIds::softness, "80")
                                     + paramXml (ParameterIds::bypass, "1") + "</VORN>");
    VornAudioProcessor processor;
    setParameter (processor, ParameterIds::ceiling, -6.0f);
    setParameter (processor, ParameterIds::mode, 2.0f);
    setParameter (processor, ParameterIds::gain, 9.0f);

    loadUserPreset (processor.settingHistory(), presetNamed ("Odd.vnpreset"));

    // Non-finite values fall back to the defaults of 0, the finite softness is taken, bypass stays
    // off, and the name comes from the file name rather than the presetName attribute.
    EXPECT_EQ (parameterValue (processor, ParameterIds::ceiling), 0.0f);
    EXPECT_EQ (parameterValue (processor, ParameterIds::mode), 0.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::softness), 80.0f);
    EXPECT_EQ (parameterValue (processor, ParameterIds::gain), 0.0f) << "a parameter the file lacks goes to its default";
    EXPECT_EQ (parameterValue (processor, ParameterIds::bypass), 0.0f);
    EXPECT_EQ (presetNameOf (processor), "Odd");
}

TEST (PresetFiles, UnusableFilesChangeNothing)
{
    // Files that must be rejected: empty, not XML, a different root, a name in Latin-1 rather than
    // UTF-8, a processing instruction and stray text inside the root, a missing file and a
    // directory; nullptr means nothing is written.
    const std::pair<const char*, const char*> cases[] = {
        { "Empty.vnpreset", "" },
        { "Text.vnpreset", "techo = -1" },
        { "Foreign.vnpreset", "<OTHER><PARAM id=\"techo\" value=\"-1\"/></OTHER>" },
        { "Latin1.vnpreset", "<VORN presetName=\"Se\xf1"
                             "al\"><PARAM id=\"techo\" value=\"-1\"/></VORN>" },
        { "Instruction.vnpreset", "<?xml version=\"1.0\"?><VORN><?x?>text<PARAM id=\"techo\" value=\"-1\"/></VORN>" },
        { "Gone.vnpreset", nullptr },
        { "Folder.vnpreset", nullptr },
    };
    for (const auto& [fileName, text] : cases)
    {
        TemporaryHome home;
        PresetFiles::presetsFolder().createDirectory();
        if (text != nullptr)
        {
            ASSERT_TRUE (presetNamed (fileName).replaceWithData (text, std::strlen (text))); // the bytes as they stand
        }
        if (juce::String (fileName) == "Folder.vnpreset")
            presetNamed (fileName).createDirectory();

        VornAudioProcessor processor;
        setParameter (processor, ParameterIds::ceiling, -6.0f);
        StateTree::setPresetName (processor.parameters.state, "Before");
        flushToTree (processor);
        // The -6 ceiling and the name are flushed and the history cleared, so any undo step found
        // afterwards could only come from the load.
        processor.undoManager.clearUndoHistory();

        loadUserPreset (processor.settingHistory(), presetNamed (fileName));

        // A rejected file must leave the values, the name and the undo history as they were.
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::ceiling), -6.0f) << fileName;
        EXPECT_EQ (presetNameOf (processor), "Before") << fileName;
        EXPECT_FALSE (processor.undoManager.canUndo()) << fileName;
    }
}

TEST (PresetFiles, AFailedWriteKeepsTheOldFileAndTheName)
{
    TemporaryHome home;
    VornAudioProcessor processor;
    // A first save that succeeds gives the bytes the failed save must leave untouched.
    ASSERT_TRUE (saveUserPreset (processor.settingHistory(), presetNamed ("Mix")));
    juce::MemoryBlock before;
    presetNamed ("Mix.vnpreset").loadFileAsData (before);

    StateTree::setPresetName (processor.parameters.state, "Current");
    setParameter (processor, ParameterIds::ceiling, -12.0f);
    {
        // 64 bytes is smaller than a saved preset, so the second save's write fails part-way.
        ScopedFileSizeLimit diskFull (64);
        EXPECT_FALSE (saveUserPreset (processor.settingHistory(), presetNamed ("Mix")));
    }

    juce::MemoryBlock after;
    presetNamed ("Mix.vnpreset").loadFileAsData (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (presetNameOf (processor), "Current");
    EXPECT_EQ (PresetFiles::listUserPresets().size(), 1) << "no temporary file may be left behind";

    // A folder that cannot be created: a plain file stands where it should be.
    ASSERT_TRUE (home.path().getChildFile ("blocked").replaceWithText ("file"));
    // The save must fail when the folder it would create is blocked by a plain file, and the name
    // must stay Current.
    EXPECT_FALSE (saveUserPreset (processor.settingHistory(), home.path().getChildFile ("blocked/Mix")));
    EXPECT_EQ (presetNameOf (processor), "Current");
}

TEST (PresetFiles, ASaveCutShortByACrashLeavesNothingThatIsListed)
{
    TemporaryHome home;
    VornAudioProcessor processor;
    ASSERT_TRUE (saveUserPreset (processor.settingHistory(), presetNamed ("Mix")));

    // The save runs in a forked child, so being killed by the size limit ends only the child.
    const pid_t child = fork();
    if (child == 0)
    {
        // The system ends the process at its first write, as a crash would.
        const rlimit nothing { 0, 0 };
        // Core dumps off, so the signal does not also write a core file.
        setrlimit (RLIMIT_CORE, &nothing);
        // A zero size limit with SIGXFSZ back at its default makes the first write end the child
        // with that signal.
        setrlimit (RLIMIT_FSIZE, &nothing);
        std::signal (SIGXFSZ, SIG_DFL);
        saveUserPreset (processor.settingHistory(), presetNamed ("Bass"));
        // Reached only if nothing was written; _exit then ends the child without the parent's exit
        // handlers and static destructors, and the WIFSIGNALED check below fails.
        _exit (0);
    }
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFSIGNALED (status)) << "the save was not cut short";

    // Two files remain, Mix and the interrupted save's temporary file, yet only Mix may be listed.
    const auto everything = PresetFiles::presetsFolder().findChildFiles (juce::File::findFiles, false, "*");
    EXPECT_EQ (everything.size(), 2) << "the interrupted save left its temporary file";
    EXPECT_EQ (PresetFiles::listUserPresets(), juce::Array<juce::File> { presetNamed ("Mix.vnpreset") });
}

TEST (PresetFiles, TemporaryFilesOfOlderVersionsAreNotListedButPresetsNamedLikeThemAre)
{
    TemporaryHome home;
    VornAudioProcessor processor;
    ASSERT_TRUE (saveUserPreset (processor.settingHistory(), presetNamed ("Mix")));
    ASSERT_TRUE (saveUserPreset (processor.settingHistory(), presetNamed ("Kick_temp2"))); // the user's own name

    // What older versions left when a save was interrupted: a whole copy named after its target.
    ASSERT_TRUE (presetNamed ("Mix.vnpreset").copyFileTo (presetNamed ("Mix_temp5f3a9c21.vnpreset")));

    juce::StringArray names;
    for (const auto& file : PresetFiles::listUserPresets())
        names.add (file.getFileNameWithoutExtension());
    // The copy made to look like an older temporary file is skipped, while Kick_temp2, saved under
    // the user's own name, is listed.
    EXPECT_EQ (names.joinIntoString ("|"), "Kick_temp2|Mix");
}

TEST (PresetFiles, AFileCutShortAnywhereIsNeitherListedNorLoaded)
{
    TemporaryHome home;
    VornAudioProcessor processor;
    ASSERT_TRUE (saveUserPreset (processor.settingHistory(), presetNamed ("Mix")));
    // The whole saved text, cut below at each marker.
    const auto whole = presetNamed ("Mix.vnpreset").loadFileAsString();

    // Where a save that was interrupted may have stopped: the text up to and including each marker.
    // JUCE's parser reads some of these as a whole element.
    struct Cut
    {
        const char* after;
        int occurrence; // of the marker, from 0
    };
    const Cut cuts[] = {
        { "?>", 0 },              // the declaration alone
        { "<VORN", 0 },           // the root's name
        { "stateVers", 0 },       // inside an attribute's name
        { "stateVersion=\"", 0 }, // right after an opening quote
        { "presetName=\"", 0 },   // the same, first on the line in older files
        { "presetName=\"Mi", 0 }, // inside a value
        { "\">", 0 },             // the root's opening tag closed
        { "<PARAM id=\"", 0 },    // a child's opening quote
        { "value=\"", 3 },        // a later child's value
        { "/>", 8 },              // the last child closed
        { "</VORN", 0 },          // inside the root's closing tag
    };
    // Finds the wanted occurrence by searching each time from just past the previous hit, so
    // occurrence 3 of value=" takes four searches.
    for (size_t i = 0; i < std::size (cuts); ++i)
    {
        int at = -1;
        for (int k = 0; k <= cuts[i].occurrence; ++k)
            at = whole.indexOf (at + 1, cuts[i].after);
        // A marker that is not found fails the test instead of cutting at -1.
        ASSERT_GE (at, 0) << cuts[i].after;
        const auto text = whole.substring (0, at + juce::String (cuts[i].after).length());

        // As an older version's temporary copy and under a name of the user's.
        for (const auto& name : { "Mix_temp62a" + juce::String (i), "Cut " + juce::String (i) })
        {
            // Each cut is written under both names, and userPresetValues must refuse it even where
            // JUCE's parser accepts the text as a complete element.
            writePreset (name + PresetFiles::extension, text);
            EXPECT_FALSE (userPresetValues (processor.getParameters(), presetNamed (name + PresetFiles::extension)))
                << name << " ends in " << cuts[i].after;
        }
    }

    // None of the twenty-two truncated files is listed, only the whole Mix.
    EXPECT_EQ (PresetFiles::listUserPresets(), juce::Array<juce::File> { presetNamed ("Mix.vnpreset") });
}

TEST (PresetFiles, TheProposedFileIsNamedAfterThePresetInUse)
{
    TemporaryHome home;
    VornAudioProcessor processor;
    // With no preset in use the proposal is Preset.vnpreset; after a factory preset it takes that
    // preset's name, and Init brings Preset back.
    EXPECT_EQ (PresetFiles::proposedPresetFile (processor.settingHistory()), presetNamed ("Preset.vnpreset"));

    applyFactoryPreset (processor.settingHistory(), 0);
    EXPECT_EQ (PresetFiles::proposedPresetFile (processor.settingHistory()), presetNamed ("Pistas.vnpreset"));

    applyInit (processor.settingHistory());
    EXPECT_EQ (PresetFiles::proposedPresetFile (processor.settingHistory()), presetNamed ("Preset.vnpreset"));
}

TEST (PresetFiles, ADocumentTypeCannotMakeTheLoadReadOtherFiles)
{
    TemporaryHome home;
    // The document type points at a file in the same folder that defines gain as 6; the load must
    // not read it, so gain stays at its default 0.
    writePreset ("values.dtd", "<!ENTITY gain \"6\">");
    writePreset ("Sneaky.vnpreset", "<?xml version=\"1.0\"?>\n<!DOCTYPE VORN SYSTEM \"values.dtd\">\n<VORN>"
                                        + paramXml (ParameterIds::gain, "&gain;") + "</VORN>");
    VornAudioProcessor processor;

    loadUserPreset (processor.settingHistory(), presetNamed ("Sneaky.vnpreset"));

    EXPECT_EQ (parameterValue (processor, ParameterIds::gain), 0.0f);
}
} // namespace vorn
