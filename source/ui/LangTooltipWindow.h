#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vorn
{
// Shows each control's hint in the interface language of the moment. Hints carry both languages
// (Spanish, U+001F, English); the language is chosen when the tip is shown, so switching it changes
// the next tip in every open instance. A tip never covers the control it describes, nor any of the
// areas its panel names (where values are printed), wherever the panel leaves room for that.
class LangTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMs = 600;

    // Areas of the panel, in its coordinates, that a tip must leave readable.
    using AreasToKeepClear = std::function<std::vector<juce::Rectangle<int>>()>;

    // Lives inside the panel as a child, so tips stay within the plug-in's window.
    LangTooltipWindow (juce::Component& panel, AreasToKeepClear areasToKeepClear);

    juce::String getTipFor (juce::Component&) override;

private:
    // The look and feel places a tip by the pointer alone; once placed, it is moved clear of the
    // control whose tip it is, which only this window knows.
    void moved() override;
    void resized() override;
    void keepClearOfDescribedControl();

    AreasToKeepClear valueAreas;
    juce::Component::SafePointer<juce::Component> describedControl;
};

// The half of a bilingual hint for one language: what follows the first separator in English, what
// precedes it in Spanish. A hint without a separator is the same in both.
juce::String tipInLanguage (const juce::String& hint, bool english);

// Where a tip placed at `tip` goes so as to cover none of the `obstacles`, within `area`: where it
// is when that is clear already, else the clear place nearest to it, flush against an obstacle or
// where it was in each direction. Sideways moves count double, so a tip rather goes below or above
// a control than beside it. When no place is clear, it stays where it is.
juce::Rectangle<int> tipClearOf (juce::Rectangle<int> tip, const std::vector<juce::Rectangle<int>>& obstacles,
                                 juce::Rectangle<int> area);

// Whether the tip covers none of the obstacles.
bool isClear (juce::Rectangle<int> tip, const std::vector<juce::Rectangle<int>>& obstacles);

// What a tip must keep clear of: the component that holds it, together with any containers around
// it that have no hint of their own (the knob around its inner slider, whose value it prints), up to
// but not including `top`.
juce::Component& describedBy (juce::Component& tipHolder, const juce::Component& top);
} // namespace vorn
