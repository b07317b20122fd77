#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{
// The menu of the preset button: the factory presets, Init, the user's preset files, saving and the
// presets folder. No item is ticked: the button's face already names the preset in use.
namespace PresetMenu
{
inline constexpr int initId = 1;
inline constexpr int noUserPresetsId = 2; // a disabled placeholder, never chosen
inline constexpr int saveId = 3;
inline constexpr int openFolderId = 4;
inline constexpr int factoryBase = 500; // + index in the factory table
inline constexpr int userBase = 1000;   // + index in the sorted list of user preset files

// The menu in the interface language, listing the given user preset files in their order.
juce::PopupMenu build (const juce::Array<juce::File>& userPresets);
} // namespace PresetMenu
} // namespace vorn
