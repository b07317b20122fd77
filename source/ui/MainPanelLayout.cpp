// The panel's fixed layout: every child at its place in the 900 × 520 space.

#include "ui/MainPanel.h"

#include "ui/PanelLayout.h"

namespace vorn
{
// Starts from a fixed list of sixteen children at their layout rectangles. The mode buttons follow
// in mode order, button i taking slot i, so the result holds sixteen entries plus one for each
// clip mode.
std::vector<MainPanel::Placement> MainPanel::placements()
{
    std::vector<Placement> places {
        { &tipsButton, PanelLayout::tipsButton },
        { &languageButton, PanelLayout::languageButton },
        { &qualityButton, PanelLayout::qualityButton },
        { &presetButton, PanelLayout::presetButton },
        { &aButton, PanelLayout::aButton },
        { &bButton, PanelLayout::bButton },
        { &undoButton, PanelLayout::undoButton },
        { &redoButton, PanelLayout::redoButton },
        { &waveView, PanelLayout::waveView },
        { &inputMeter, PanelLayout::inputMeter },
        { &outputMeter, PanelLayout::outputMeter },
        { &ceilingKnob, PanelLayout::ceilingKnob },
        { &curveView, PanelLayout::curveView },
        { &softnessKnob, PanelLayout::softnessKnob },
        { &gainKnob, PanelLayout::gainKnob },
        { &deltaButton, PanelLayout::deltaButton },
    };
    for (size_t i = 0; i < modeButtons.size(); ++i)
        places.push_back ({ &modeButtons[i], PanelLayout::modeButton (static_cast<int> (i)) });
    return places;
}

// The layout rectangles are fixed in the 900 × 520 space and do not depend on the panel's size.
// The editor scales the whole panel, so this only puts each child back at its place.
void MainPanel::resized()
{
    for (const auto& [child, bounds] : placements())
        child->setBounds (bounds);
}
} // namespace vorn
