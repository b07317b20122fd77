#pragma once

#include "dsp/PeakHistory.h"
#include "ui/WaveGeometry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace vorn
{
struct Parameters;

// The scrolling picture of the recent peaks: per pixel column, the output peak (grey), what was cut
// from the input (blue) and, over 0 dBFS, by how much (red numbers); under it a strip of the amount
// cut. The blue ceiling line can be dragged, or double-clicked to type a value. The header buttons
// choose 2, 5 or 10 seconds and freeze the picture (the owner stops filling the history).
class WaveView : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    WaveView (Parameters& parameters, const WaveHistory& source);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // Renews the texts that follow the interface language.
    void applyLanguage();

    // Where values are printed (the peak readout, the two cuts, the ceiling's tag), in the view's
    // coordinates.
    std::vector<juce::Rectangle<int>> valueTextAreas() const;

    juce::TextButton freezeButton;

private:
    WaveGeometry geometry() const noexcept;
    float ceilingDb() const noexcept;
    bool hitsCeilingLine (juce::Point<float> position) const noexcept;
    void setCeiling (float decibels);
    void commitCeilingEntry();
    void showSeconds (int newSeconds);

    float paintColumns (juce::Graphics&, const WaveGeometry&, const WaveColumns&) const;
    void paintCeiling (juce::Graphics&, const WaveGeometry&) const;
    void paintHeader (juce::Graphics&, float windowPeak) const;
    void paintCutStrip (juce::Graphics&, const WaveGeometry&, const WaveColumns&) const;
    float recentCut() const noexcept;

    juce::AudioParameterFloat& ceiling;
    const WaveHistory& history;
    bool hoverCeiling = false;
    bool draggingCeiling = false;
    int seconds = 5;
    juce::TextEditor ceilingEditor;
    std::array<juce::TextButton, 3> timeButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveView)
};
} // namespace vorn
