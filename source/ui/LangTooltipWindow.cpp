#include "ui/LangTooltipWindow.h"

#include "state/Settings.h"

#include <algorithm>
#include <limits>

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

LangTooltipWindow::LangTooltipWindow (juce::Component& panel, AreasToKeepClear areasToKeepClear)
    : juce::TooltipWindow (&panel, delayMs),
      valueAreas (std::move (areasToKeepClear))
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

    const auto area = parent->getLocalBounds();
    const auto control = parent->getLocalArea (describedControl, describedControl->getLocalBounds());
    auto obstacles = valueAreas != nullptr ? valueAreas() : std::vector<juce::Rectangle<int>>();

    // A view as large as the wave view leaves no room around it: its tip may lie over it, but
    // still not over a value.
    auto clear = tipClearOf (getBounds(), obstacles, area);
    obstacles.push_back (control);
    if (const auto clearOfControlToo = tipClearOf (getBounds(), obstacles, area); isClear (clearOfControlToo, obstacles))
        clear = clearOfControlToo;

    // Setting the bounds calls back here; a tip already clear is left alone, so this ends.
    if (clear != getBounds())
        setBounds (clear);
}

juce::String tipInLanguage (const juce::String& hint, bool english)
{
    const int separator = hint.indexOfChar (languageSeparator);
    if (separator < 0)
        return hint;
    return english ? hint.substring (separator + 1) : hint.substring (0, separator);
}

juce::Rectangle<int> tipClearOf (juce::Rectangle<int> tip, const std::vector<juce::Rectangle<int>>& obstacles,
                                 juce::Rectangle<int> area)
{
    if (isClear (tip, obstacles))
        return tip;

    // Every left edge and top edge that puts the tip flush against an obstacle (with a small gap),
    // or keeps it where it was.
    std::vector<int> lefts { tip.getX() }, tops { tip.getY() };
    for (const auto& obstacle : obstacles)
    {
        lefts.insert (lefts.end(), { obstacle.getRight() + gapToControl, obstacle.getX() - gapToControl - tip.getWidth() });
        tops.insert (tops.end(), { obstacle.getBottom() + gapToControl, obstacle.getY() - gapToControl - tip.getHeight() });
    }

    auto best = tip;
    auto bestCost = std::numeric_limits<int>::max();
    for (const int left : lefts)
        for (const int top : tops)
        {
            const auto candidate = tip.withPosition (left, top);
            const int cost = 2 * std::abs (left - tip.getX()) + std::abs (top - tip.getY());
            if (cost < bestCost && area.contains (candidate) && isClear (candidate, obstacles))
            {
                best = candidate;
                bestCost = cost;
            }
        }
    return best;
}

bool isClear (juce::Rectangle<int> tip, const std::vector<juce::Rectangle<int>>& obstacles)
{
    return std::none_of (obstacles.begin(), obstacles.end(), [tip] (const auto& obstacle) { return tip.intersects (obstacle); });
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
