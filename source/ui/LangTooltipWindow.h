#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shows each control's hint in the interface language of the moment. Hints carry both languages
// (Spanish, U+001F, English); the language is chosen when the tip is shown, so switching it changes
// the next tip in every open instance.
class LangTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMs = 600;

    // Lives inside the panel as a child, so tips stay within the plug-in's window.
    explicit LangTooltipWindow (juce::Component& panel);

    juce::String getTipFor (juce::Component&) override;
};

// The half of a bilingual hint for one language: what follows the first separator in English, what
// precedes it in Spanish. A hint without a separator is the same in both.
juce::String tipInLanguage (const juce::String& hint, bool english);
