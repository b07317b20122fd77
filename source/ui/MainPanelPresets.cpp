// The panel's preset and A/B controls: the preset menu and what its choices do, the save dialog,
// and the switch between the two settings.

#include "ui/MainPanel.h"

#include "plugin/PluginProcessor.h"
#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
#include "ui/PanelTexts.h"
#include "ui/PresetMenu.h"

namespace vorn
{
void MainPanel::showPresetMenu()
{
    const auto userPresets = PresetFiles::listUserPresets();
    auto menu = PresetMenu::build (userPresets);
    menu.setLookAndFeel (&lookAndFeel); // a menu is a window of its own: it does not inherit the panel's
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&presetButton),
        [safeThis = juce::Component::SafePointer<MainPanel> (this), userPresets] (int itemId) {
            // The host may have closed the editor while the menu was open.
            if (safeThis != nullptr)
                safeThis->handlePresetChoice (itemId, userPresets);
        });
}

void MainPanel::handlePresetChoice (int itemId, const juce::Array<juce::File>& userPresets)
{
    const int factoryCount = static_cast<int> (factoryPresets().size());

    if (itemId == PresetMenu::initId)
        applyInit (processor.settingHistory());
    else if (itemId >= PresetMenu::factoryBase && itemId < PresetMenu::factoryBase + factoryCount)
        applyFactoryPreset (processor.settingHistory(), itemId - PresetMenu::factoryBase);
    else if (itemId >= PresetMenu::userBase && itemId < PresetMenu::userBase + userPresets.size())
        loadUserPreset (processor.settingHistory(), userPresets[itemId - PresetMenu::userBase]);
    else if (itemId == PresetMenu::saveId)
        beginPresetSave();
    else if (itemId == PresetMenu::openFolderId)
        openPresetsFolder();

    presetFace.forgetFiles();
    refreshParameterControls();
    refreshStateControls();
}

void MainPanel::beginPresetSave()
{
    PresetFiles::presetsFolder().createDirectory();

    // Replacing the chooser closes any dialog still open from an earlier save.
    presetChooser = std::make_unique<juce::FileChooser> (PanelTexts::savePresetTitle.current(),
                                                         PresetFiles::proposedPresetFile (processor.settingHistory()),
                                                         PresetFiles::wildcard, true);
    presetChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::warnAboutOverwriting,
                                [safeThis = juce::Component::SafePointer<MainPanel> (this)] (const juce::FileChooser& chooser) {
                                    if (safeThis == nullptr)
                                        return;
                                    saveUserPreset (safeThis->processor.settingHistory(), chooser.getResult());
                                    safeThis->presetFace.forgetFiles();
                                    safeThis->refreshStateControls();
                                });
}

void MainPanel::openPresetsFolder()
{
    const auto folder = PresetFiles::presetsFolder();
    folder.createDirectory();
    folder.startAsProcess();
}

void MainPanel::selectSetting (int slot)
{
    processor.settingHistory().selectSnapshot (slot);
    refreshStateControls();
    repaint();
}
} // namespace vorn
