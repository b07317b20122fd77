/*
 * Builds the preset popup in the interface's current language: factory presets, then Init, then
 * the user section, then save and open-folder. Each item's id is factoryBase or userBase plus its
 * index, so a chosen id maps back to a place in factoryPresets() or in the array passed in, in the
 * same order.
 */
#include "ui/PresetMenu.h"

#include "state/FactoryPresets.h"
#include "ui/BilingualText.h"

namespace vorn
{
namespace
{
constexpr BilingualText factoryHeader { "De fábrica", "Factory" };
constexpr BilingualText initItem { "Init (valores por defecto)", "Init (default settings)" };
constexpr BilingualText userHeader { "Mis presets", "My presets" };
constexpr BilingualText noUserPresets { "(todavía no hay ninguno)", "(none yet)" };
constexpr BilingualText saveItem { "Guardar preset...", "Save preset..." };
constexpr BilingualText openFolderItem { "Abrir la carpeta de presets", "Open the presets folder" };
} // namespace

juce::PopupMenu PresetMenu::build (const juce::Array<juce::File>& userPresets)
{
    juce::PopupMenu menu;

    menu.addSectionHeader (factoryHeader.current());
    const auto& factory = factoryPresets();
    for (size_t i = 0; i < factory.size(); ++i)
        menu.addItem (factoryBase + static_cast<int> (i),
                      BilingualText { factory[i].spanishName, factory[i].englishName }.current());
    menu.addItem (initId, initItem.current());

    menu.addSeparator();
    menu.addSectionHeader (userHeader.current());
    if (userPresets.isEmpty())
        menu.addItem (noUserPresetsId, noUserPresets.current(), false);
    for (int i = 0; i < userPresets.size(); ++i)
        menu.addItem (userBase + i, userPresets[i].getFileNameWithoutExtension());

    menu.addSeparator();
    menu.addItem (saveId, saveItem.current());
    menu.addItem (openFolderId, openFolderItem.current());
    return menu;
}
} // namespace vorn
