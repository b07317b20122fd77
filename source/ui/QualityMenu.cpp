/*
 * Builds the quality button's menu from the processor's current parameter choices, and turns a
 * chosen item back into a parameter change. Each item's identifier is a base from QualityMenu plus
 * a choice index, so apply recovers both the parameter and the value by range arithmetic alone,
 * with no state kept between build and apply. The menu lists the playback factors, then a
 * separator, then the render and phase submenus.
 */
#include "ui/QualityMenu.h"

#include "dsp/FilterPhase.h"
#include "plugin/PluginProcessor.h"
#include "ui/BilingualText.h"
#include "ui/PanelTexts.h"
#include "ui/ParameterGesture.h"

namespace vorn
{
namespace
{
// Render choice 0 is "same as playback" and choices 1 to maxQualityIndex + 1 are the factors,
// hence two more than the highest index: with maxQualityIndex 8 there are ten choices, ids 200 to
// 209.
constexpr int renderChoices = maxQualityIndex + 2; // "same as playback", then every factor

constexpr BilingualText sameAsPlayback { "IGUAL", "SAME" };

BilingualText menuName (const FilterPhaseInfo& info) noexcept
{
    return { info.spanishMenu, info.englishMenu };
}

// Half-open range: base is included and base + choices is not.
bool inRange (int itemId, int base, int choices) noexcept
{
    return itemId >= base && itemId < base + choices;
}
} // namespace

juce::PopupMenu QualityMenu::build (const VornAudioProcessor& processor)
{
    const auto& parameters = processor.params();
    const int quality = parameters.quality.getIndex();
    const int renderQuality = parameters.renderQuality.getIndex();
    const int phase = parameters.phase.getIndex();

    juce::PopupMenu menu;
    for (int i = 0; i <= maxQualityIndex; ++i)
        menu.addItem (qualityBase + i, qualityNames()[i], true, i == quality);

    menu.addSeparator();

    juce::PopupMenu render;
    render.addItem (renderQualityBase, sameAsPlayback.current(), true, renderQuality == 0);
    for (int i = 0; i <= maxQualityIndex; ++i)
        render.addItem (renderQualityBase + 1 + i, qualityNames()[i], true, renderQuality == i + 1);
    menu.addSubMenu (PanelTexts::parameterCaption (ParameterIds::renderQuality).current(), render);

    juce::PopupMenu phaseMenu;
    for (int i = 0; i < filterPhaseCount; ++i)
        phaseMenu.addItem (phaseBase + i, menuName (filterPhaseAt (i)).current(), true, phase == i);
    menu.addSubMenu (PanelTexts::parameterCaption (ParameterIds::phase).current(), phaseMenu);

    return menu;
}

void QualityMenu::apply (VornAudioProcessor& processor, int itemId)
{
    auto& parameters = processor.params();
    // A dismissed menu's 0, or any id outside the three ranges, falls through every branch and
    // sets nothing. The value passed is the choice index as a float, e.g. id 203 sets render
    // choice 3.
    if (inRange (itemId, qualityBase, maxQualityIndex + 1))
        setParameterAsGesture (parameters.quality, static_cast<float> (itemId - qualityBase));
    else if (inRange (itemId, renderQualityBase, renderChoices))
        setParameterAsGesture (parameters.renderQuality, static_cast<float> (itemId - renderQualityBase));
    else if (inRange (itemId, phaseBase, filterPhaseCount))
        setParameterAsGesture (parameters.phase, static_cast<float> (itemId - phaseBase));
}
} // namespace vorn
