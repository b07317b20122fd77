// The panel's fixed layout: every child at its place in the 900 × 520 space.

#include "ui/MainPanel.h"

#include "ui/PanelLayout.h"

namespace vorn
{
void MainPanel::resized()
{
    tipsButton.setBounds (PanelLayout::tipsButton);
    languageButton.setBounds (PanelLayout::languageButton);
    qualityButton.setBounds (PanelLayout::qualityButton);
    presetButton.setBounds (PanelLayout::presetButton);
    aButton.setBounds (PanelLayout::aButton);
    bButton.setBounds (PanelLayout::bButton);
    undoButton.setBounds (PanelLayout::undoButton);
    redoButton.setBounds (PanelLayout::redoButton);
    waveView.setBounds (PanelLayout::waveView);
    inputMeter.setBounds (PanelLayout::inputMeter);
    outputMeter.setBounds (PanelLayout::outputMeter);
    ceilingKnob.setBounds (PanelLayout::ceilingKnob);
    for (size_t i = 0; i < modeButtons.size(); ++i)
        modeButtons[i].setBounds (PanelLayout::modeButton (static_cast<int> (i)));
    curveView.setBounds (PanelLayout::curveView);
    softnessKnob.setBounds (PanelLayout::softnessKnob);
    gainKnob.setBounds (PanelLayout::gainKnob);
    deltaButton.setBounds (PanelLayout::deltaButton);
}
} // namespace vorn
