#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace vorn
{
// A popup menu written out line by line, without showing it, so whole menus compare at a glance:
// "item 100 x1 ticked", "item 2 (none yet) disabled", "separator", "header Factory", "submenu RENDER".
inline std::vector<std::string> menuLines (const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        juce::String line;
        if (item.isSeparator)
            line = "separator";
        else if (item.isSectionHeader)
            line = "header " + item.text;
        else if (item.subMenu != nullptr)
            line = "submenu " + item.text;
        else
            line = "item " + juce::String (item.itemID) + " " + item.text + (item.isTicked ? " ticked" : "")
                   + (item.isEnabled ? "" : " disabled");
        lines.push_back (line.toStdString());
    }
    return lines;
}

// The submenu under the item with this text, or null.
inline const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& title)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == title)
            return it.getItem().subMenu.get();
    return nullptr;
}
} // namespace vorn
