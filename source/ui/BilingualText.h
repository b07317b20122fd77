#pragma once

#include "state/Settings.h"

#include <juce_core/juce_core.h>

namespace vorn
{
// A text of the interface in both languages, as UTF-8 literals that live as long as the program.
struct BilingualText
{
    const char* spanish;
    const char* english;

    // The form of the interface language in use now.
    juce::String current() const { return juce::String::fromUTF8 (isEnglish() ? english : spanish); }

    // Both forms in one hint, for the tooltip window to split when it shows it.
    juce::String hint() const { return bilingualTip (spanish, english); }
};
} // namespace vorn
