#include "ui/LangTooltipWindow.h"

#include "state/Settings.h"

namespace vorn
{
namespace
{
constexpr juce::juce_wchar languageSeparator = 0x1f;
constexpr int gapToControl = 4;

bool hasHintOfItsOwn (juce::Component& component)
{
    auto* client = dynamic_cast<juce::TooltipClient*> (&component);
    return client != nullptr && client->getTooltip().isNotEmpty();
}
} // namespace

LangTooltipWindow::LangTooltipWindow (juce::Component& panel)
    : juce::TooltipWindow (&panel, delayMs)
{
}

juce::String LangTooltipWindow::getTipFor (juce::Component& component)
{
    // JUCE asks for the tip of the component under the pointer just before it shows it.
    if (auto* parent = getParentComponent(); parent != nullptr && parent->isParentOf (&component))
        describedControl = &describedBy (component, *parent);
    else
        describedControl = nullptr;

    return tipInLanguage (juce::TooltipWindow::getTipFor (component), isEnglish());
}

void LangTooltipWindow::moved()
{
    keepClearOfDescribedControl();
}

void LangTooltipWindow::resized()
{
    keepClearOfDescribedControl();
}

void LangTooltipWindow::keepClearOfDescribedControl()
{
    auto* parent = getParentComponent();
    if (parent == nullptr || describedControl == nullptr)
        return;

    const auto control = parent->getLocalArea (describedControl, describedControl->getLocalBounds());
    // Setting the bounds calls back here; a tip already clear is left alone, so this ends.
    if (const auto clear = tipClearOf (getBounds(), control, parent->getLocalBounds()); clear != getBounds())
        setBounds (clear);
}

juce::String tipInLanguage (const juce::String& hint, bool english)
{
    const int separator = hint.indexOfChar (languageSeparator);
    if (separator < 0)
        return hint;
    return english ? hint.substring (separator + 1) : hint.substring (0, separator);
}

juce::Rectangle<int> tipClearOf (juce::Rectangle<int> tip, juce::Rectangle<int> control, juce::Rectangle<int> area)
{
    if (! tip.intersects (control))
        return tip;

    const juce::Rectangle<int> candidates[] = {
        tip.withY (control.getBottom() + gapToControl),
        tip.withBottomY (control.getY() - gapToControl),
        tip.withX (control.getRight() + gapToControl),
        tip.withRightX (control.getX() - gapToControl),
    };
    for (const auto& candidate : candidates)
        if (area.contains (candidate))
            return candidate;
    return tip;
}

juce::Component& describedBy (juce::Component& tipHolder, const juce::Component& top)
{
    auto* described = &tipHolder;
    for (auto* parent = tipHolder.getParentComponent(); parent != nullptr && parent != &top && ! hasHintOfItsOwn (*parent);
         parent = parent->getParentComponent())
        described = parent;
    return *described;
}
} // namespace vorn
