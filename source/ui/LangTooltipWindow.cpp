#include "ui/LangTooltipWindow.h"

#include "state/Settings.h"

namespace
{
constexpr juce::juce_wchar languageSeparator = 0x1f;
}

LangTooltipWindow::LangTooltipWindow (juce::Component& panel)
    : juce::TooltipWindow (&panel, delayMs)
{
}

juce::String LangTooltipWindow::getTipFor (juce::Component& component)
{
    return tipInLanguage (juce::TooltipWindow::getTipFor (component), isEnglish());
}

juce::String tipInLanguage (const juce::String& hint, bool english)
{
    const int separator = hint.indexOfChar (languageSeparator);
    if (separator < 0)
        return hint;
    return english ? hint.substring (separator + 1) : hint.substring (0, separator);
}
