/*
 * Tests the preset menu and how the panel handles the choices made in it. PresetMenu::build lays
 * out the factory items, the user's files from PresetFiles::listUserPresets, and the save and
 * folder actions, and menuLines turns the result into text lines for comparison. The panel's
 * handlePresetChoice then acts on the chosen item identifier, using the file list the menu was
 * built from. The tests check the menu text in both languages, that a load is one undo step, and
 * that the preset button names a preset only while its values are in force. They also check that
 * dismissed or stale choices change no parameter.
 */
#include "state/PresetFiles.h"
#include "support/HostRecorder.h"
#include "support/MenuLines.h"
#include "support/MessagePump.h"
#include "support/PanelFixture.h"
#include "support/ProcessorFixture.h"
#include "support/ScopedLanguage.h"
#include "support/ScopedScreen.h"
#include "support/StateFixture.h"
#include "ui/PresetMenu.h"

#include <gtest/gtest.h>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
using PresetMenuOnPanel = PanelFixture;

// A preset file as the save dialog would write it, holding the processor's current setting.
juce::File savePreset (VornAudioProcessor& processor, const juce::String& name)
{
    // Puts the file directly in the presets folder with the preset extension, which is where
    // listUserPresets finds it under its name.
    const auto file = PresetFiles::presetsFolder().getChildFile (name + PresetFiles::extension);
    EXPECT_TRUE (saveUserPreset (processor.settingHistory(), file));
    return file;
}

std::string utf8 (const char* text)
{
    // Expected lines with accented characters go through juce::String, so they are the same UTF-8
    // bytes that menuLines produces.
    return juce::String::fromUTF8 (text).toStdString();
}
} // namespace

TEST_F (PresetMenuOnPanel, WithoutUserPresetsShowsThePlaceholderInEnglish)
{
    ScopedLanguage english (true);
    // Identifiers: factory presets 500 to 502, Init 1, the disabled placeholder 2, save 3 and open
    // folder 4.
    EXPECT_EQ (menuLines (PresetMenu::build (PresetFiles::listUserPresets())),
               (std::vector<std::string> { "header Factory", "item 500 Tracks", "item 501 Before the limiter",
                                           "item 502 After the limiter", "item 1 Init (default settings)", "separator",
                                           "header My presets", "item 2 (none yet) disabled", "separator",
                                           "item 3 Save preset...", "item 4 Open the presets folder" }));
}

TEST_F (PresetMenuOnPanel, ListsTheUsersFilesInOrderInSpanish)
{
    ScopedLanguage spanish (false);
    // Saved out of order and in mixed case.
    for (const char* name : { "Zeta", "alpha", "Beta" })
        savePreset (processor, name);

    // Listed as alpha, Beta, Zeta: the sort ignores letter case, and user files take identifiers
    // from 1000 onward in list order.
    EXPECT_EQ (menuLines (PresetMenu::build (PresetFiles::listUserPresets())),
               (std::vector<std::string> { utf8 ("header De fábrica"), "item 500 Pistas", "item 501 Antes del limitador",
                                           utf8 ("item 502 Después del limitador"), "item 1 Init (valores por defecto)",
                                           "separator", "header Mis presets", "item 1000 alpha", "item 1001 Beta",
                                           "item 1002 Zeta", "separator", "item 3 Guardar preset...",
                                           "item 4 Abrir la carpeta de presets" }));
}

TEST_F (PresetMenuOnPanel, AFactoryPresetIsOneUndoStepAndNamesTheButton)
{
    ScopedLanguage spanish (false);
    setParameter (processor, ParameterIds::mode, 2.0f);
    setParameter (processor, ParameterIds::ceiling, -6.0f);
    // Pushes the values into the state tree before the load, so that the undo below has them to
    // return to.
    StateFixture::flushToTree (processor);

    // Tracks sets mode, quality and ceiling to 0. With Spanish active, the button shows the
    // preset's Spanish name right away.
    panel->handlePresetChoice (500, {}); // "Tracks"
    EXPECT_EQ (rawValue (ParameterIds::mode), 0.0f);
    EXPECT_EQ (rawValue (ParameterIds::quality), 0.0f);
    EXPECT_EQ (rawValue (ParameterIds::ceiling), 0.0f);
    EXPECT_EQ (panel->presetButton.getButtonText(), "Pistas") << "refreshed before the next tick";
    EXPECT_EQ (panel->qualityButton.getButtonText(), "x1");
    EXPECT_TRUE (panel->modeButtons[0].getToggleState());

    // A single undo restores both mode and ceiling, which shows the preset load was recorded as
    // one step.
    processor.undoManager.undo();
    EXPECT_EQ (rawValue (ParameterIds::mode), 2.0f);
    EXPECT_EQ (rawValue (ParameterIds::ceiling), -6.0f);

    panel->handlePresetChoice (1, {}); // Init
    EXPECT_EQ (panel->presetButton.getButtonText(), "Init") << "the button names what the menu offered";
    EXPECT_EQ (rawValue (ParameterIds::mode), 0.0f);

    // Opens a separate undo step for the softness change, so the undo below reverts only that
    // change and Init is back in force.
    processor.settingHistory().beginUndoStep();
    setParameter (processor, ParameterIds::softness, 3.0f);
    StateFixture::flushToTree (processor);
    panel->timerCallback();
    EXPECT_EQ (panel->presetButton.getButtonText(), "PRESETS") << "Init is no longer in force";
    processor.settingHistory().undo();
    panel->timerCallback();
    EXPECT_EQ (panel->presetButton.getButtonText(), "Init");
}

TEST_F (PresetMenuOnPanel, AFactoryPresetIsNamedInTheInterfaceLanguageAndStoredInSpanish)
{
    ScopedLanguage english (true);
    panel->handlePresetChoice (501, {});
    EXPECT_EQ (panel->presetButton.getButtonText(), "Before the limiter");
    // The stored name stays Spanish whatever the interface language is; only the button text is
    // translated.
    EXPECT_EQ (currentPresetName (processor.settingHistory()), "Antes del limitador");

    panel->languageButton.triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (isEnglish());
    // Switching language renames the button as soon as pending messages are delivered, without
    // waiting for a timer tick.
    EXPECT_EQ (panel->presetButton.getButtonText(), "Antes del limitador") << "renamed with the language, at once";
}

TEST_F (PresetMenuOnPanel, TheButtonNamesAPresetOnlyWhileItsValuesAreInForce)
{
    ScopedLanguage english (true);
    setParameter (processor, ParameterIds::gain, 7.0f);
    const auto drums = savePreset (processor, "Drums");
    // A user's own preset under a factory preset's Spanish name is the user's, not the factory's.
    setParameter (processor, ParameterIds::gain, -3.0f);
    const auto pistas = savePreset (processor, "Pistas");
    setParameter (processor, ParameterIds::gain, 0.0f);
    setParameter (processor, ParameterIds::ceiling, -0.5f); // no preset is in force, not even Init

    struct Case
    {
        int itemId;
        const char* face;
    };
    // Each load is checked through undo, redo and a later edit. The softness change leaves the
    // next round starting from values that match none of the presets.
    for (const auto& c : { Case { 500, "Tracks" }, Case { 1000, "Drums" }, Case { 1001, "Pistas" } })
    {
        // Identifier 1000 + n loads the nth file of the given list. So 1000 is Drums and 1001 is
        // the user's Pistas, which stays Pistas even in English.
        panel->handlePresetChoice (c.itemId, { drums, pistas });
        EXPECT_EQ (panel->presetButton.getButtonText(), c.face);

        processor.settingHistory().undo();
        panel->timerCallback();
        EXPECT_EQ (panel->presetButton.getButtonText(), "PRESETS") << c.face << ": undone";

        processor.settingHistory().redo();
        panel->timerCallback();
        EXPECT_EQ (panel->presetButton.getButtonText(), c.face) << c.face << ": redone";

        setParameter (processor, ParameterIds::softness, 3.0f); // a change after the load
        panel->timerCallback();
        EXPECT_EQ (panel->presetButton.getButtonText(), "PRESETS") << c.face << ": changed";
    }
}

TEST_F (PresetMenuOnPanel, AUserPresetLoadsFromTheListTheMenuWasBuiltWith)
{
    setParameter (processor, ParameterIds::gain, 7.0f);
    const auto drums = savePreset (processor, "Drums");
    setParameter (processor, ParameterIds::gain, -3.0f);
    const auto bass = savePreset (processor, "Bass");
    setParameter (processor, ParameterIds::gain, 0.0f);

    const auto listed = PresetFiles::listUserPresets();
    // Sorted by name, Bass comes before Drums, so Drums is 1001.
    ASSERT_EQ (listed, (juce::Array<juce::File> { bass, drums }));

    panel->handlePresetChoice (1001, listed);
    EXPECT_FLOAT_EQ (rawValue (ParameterIds::gain), 7.0f);
    EXPECT_EQ (panel->presetButton.getButtonText(), "Drums");

    // A file deleted while the menu was open does nothing; an index past the list neither.
    ASSERT_TRUE (bass.deleteFile());
    HostRecorder host (processor);
    // 1000 now points at the deleted Bass file, and 1002 is past the end of the two-entry list.
    // Neither choice reaches the host or renames the button.
    panel->handlePresetChoice (1000, listed);
    panel->handlePresetChoice (1002, listed);
    EXPECT_TRUE (host.entries.empty());
    EXPECT_EQ (panel->presetButton.getButtonText(), "Drums");
}

TEST_F (PresetMenuOnPanel, DismissingChangesNothingButRefreshesThePanel)
{
    setParameter (processor, ParameterIds::quality, 5.0f);
    StateTree::setPresetName (processor.parameters.state, "Mix");
    HostRecorder host (processor);

    // 0 stands for a menu closed without a choice.
    panel->handlePresetChoice (0, {});

    EXPECT_TRUE (host.entries.empty());
    // Both buttons are refreshed from the state without a tick: the preset button shows the name
    // set straight on the tree, and the quality button shows quality 5 as x32.
    EXPECT_EQ (panel->presetButton.getButtonText(), "Mix");
    EXPECT_EQ (panel->qualityButton.getButtonText(), "x32");
}

TEST_F (PresetMenuOnPanel, SavingCreatesTheFolderAndOpensTheDialog)
{
    ScopedScreen screen; // the dialog places itself on a monitor
    ASSERT_FALSE (PresetFiles::presetsFolder().exists());
    // Choosing save (3) first creates the missing presets folder, then keeps the open chooser in
    // presetChooser.
    panel->handlePresetChoice (3, {});
    EXPECT_TRUE (PresetFiles::presetsFolder().isDirectory());
    EXPECT_NE (panel->presetChooser, nullptr);
}
} // namespace vorn
