#include "ui/QualityMenu.h"

#include "plugin/Parameters.h"
#include "ui/BilingualText.h"
#include "ui/ParameterGesture.h"

namespace vorn
{
namespace
{
constexpr int phaseChoices = 2;
constexpr int renderChoices = maxQualityIndex + 2; // "same as playback", then every factor

constexpr BilingualText renderTitle { "RENDER", "RENDER" };
constexpr BilingualText sameAsPlayback { "IGUAL", "SAME" };
constexpr BilingualText phaseTitle { "FASE", "PHASE" };
constexpr BilingualText phaseNames[phaseChoices] {
    { "LINEAL", "LINEAR" },
    { "MÍNIMA (menos latencia)", "MINIMUM (less latency)" },
};

bool inRange (int itemId, int base, int choices) noexcept
{
    return itemId >= base && itemId < base + choices;
}
} // namespace

juce::PopupMenu QualityMenu::build (const Parameters& parameters)
{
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
    menu.addSubMenu (renderTitle.current(), render);

    juce::PopupMenu phaseMenu;
    for (int i = 0; i < phaseChoices; ++i)
        phaseMenu.addItem (phaseBase + i, phaseNames[i].current(), true, phase == i);
    menu.addSubMenu (phaseTitle.current(), phaseMenu);

    return menu;
}

void QualityMenu::apply (Parameters& parameters, int itemId)
{
    if (inRange (itemId, qualityBase, maxQualityIndex + 1))
        setParameterAsGesture (parameters.quality, static_cast<float> (itemId - qualityBase));
    else if (inRange (itemId, renderQualityBase, renderChoices))
        setParameterAsGesture (parameters.renderQuality, static_cast<float> (itemId - renderQualityBase));
    else if (inRange (itemId, phaseBase, phaseChoices))
        setParameterAsGesture (parameters.phase, static_cast<float> (itemId - phaseBase));
}
} // namespace vorn
