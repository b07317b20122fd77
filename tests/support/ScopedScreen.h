#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{
// Gives JUCE one 1920 × 1080 monitor while it lives. Without a display server JUCE knows no monitor
// at all, and windows that place themselves on one (alert windows) cannot be built.
class ScopedScreen
{
public:
    ScopedScreen()
    {
        auto& known = displays().displays;
        if (! known.isEmpty())
            return;

        juce::Displays::Display screen {};
        screen.isMain = true;
        screen.totalArea = screen.userArea = { 0, 0, 1920, 1080 };
        screen.scale = 1.0;
        screen.dpi = 96.0;
        known.add (screen);
        added = true;
    }

    ~ScopedScreen()
    {
        if (added)
            displays().displays.clear();
    }

    ScopedScreen (const ScopedScreen&) = delete;
    ScopedScreen& operator= (const ScopedScreen&) = delete;

private:
    static juce::Displays& displays()
    {
        return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    }

    bool added = false;
};
} // namespace vorn
