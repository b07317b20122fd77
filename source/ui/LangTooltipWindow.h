#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{
// Shows each control's hint in the interface language of the moment. Hints carry both languages
// (Spanish, U+001F, English); the language is chosen when the tip is shown, so switching it changes
// the next tip in every open instance. A tip never covers the control it describes.
class LangTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMs = 600;

    // Lives inside the panel as a child, so tips stay within the plug-in's window.
    explicit LangTooltipWindow (juce::Component& panel);

    juce::String getTipFor (juce::Component&) override;

private:
    // The look and feel places a tip by the pointer alone; once placed, it is moved clear of the
    // control whose tip it is, which only this window knows.
    void moved() override;
    void resized() override;
    void keepClearOfDescribedControl();

    juce::Component::SafePointer<juce::Component> describedControl;
};

// The half of a bilingual hint for one language: what follows the first separator in English, what
// precedes it in Spanish. A hint without a separator is the same in both.
juce::String tipInLanguage (const juce::String& hint, bool english);

// Where a tip placed at `tip` goes so as not to cover `control`, within `area`: where it is when
// that is clear already, else just below the control, else just above it, else beside it (right,
// then left), keeping its other coordinate. When the control leaves no room, it stays where it is.
juce::Rectangle<int> tipClearOf (juce::Rectangle<int> tip, juce::Rectangle<int> control, juce::Rectangle<int> area);

// What a tip must keep clear of: the component that holds it, together with any containers around
// it that have no hint of their own (the knob around its inner slider, whose value it prints), up to
// but not including `top`.
juce::Component& describedBy (juce::Component& tipHolder, const juce::Component& top);
} // namespace vorn
