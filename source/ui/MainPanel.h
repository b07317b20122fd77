#pragma once

#include "dsp/ClipMode.h"
#include "dsp/PeakHistory.h"
#include "ui/CurveView.h"
#include "ui/Knob.h"
#include "ui/LangTooltipWindow.h"
#include "ui/MeterBar.h"
#include "ui/PresetButtonFace.h"
#include "ui/VornLookAndFeel.h"
#include "ui/WaveView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

namespace vorn
{
class VornAudioProcessor;

// The whole interface: one panel of fixed 900 × 520 layout that the editor window scales as a block.
// It owns every control and view, binds each to its parameter or action, paints the static parts of
// the face, and every 33 ms moves what the audio thread has published into the views. It never waits
// for the processor and the processor never calls it.
class MainPanel : public juce::Component,
                  public juce::Timer
{
public:
    static constexpr int refreshIntervalMs = 33;
    static constexpr int maxHistoryRead = 256;  // entries taken from the queue per read
    static constexpr int curveDotEntries = 40;  // the last tenth of a second places the curve's dot
    static constexpr int overCeilingTicks = 60; // about two seconds

    explicit MainPanel (VornAudioProcessor&);
    ~MainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // One refresh tick: drains the peak history, moves the meters and the curve's dot, counts down
    // the over-the-ceiling warning and brings the buttons in line with the processor.
    void timerCallback() override;

    // Mode toggles, the softness dial's dimming and the quality button's text, from the parameters.
    void refreshParameterControls();

    // The preset button's text, the A/B toggles and the undo/redo enablement, from the processor.
    void refreshStateControls();

    // Renews the texts that buttons keep (the others are chosen when painted or built).
    void applyLanguage();

    // Where each child sits on the panel: resized() places them there.
    struct Placement
    {
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    std::vector<Placement> placements();

    // Where the panel and its parts print values, in the panel's coordinates: hints keep clear of them.
    std::vector<juce::Rectangle<int>> valueTextAreas() const;

    void showQualityMenu();
    void handleQualityChoice (int itemId);

    // The preset menu lists the user's files as they are when it opens; a choice refers to that list.
    void showPresetMenu();
    void handlePresetChoice (int itemId, const juce::Array<juce::File>& userPresets);

private:
    VornAudioProcessor& processor;
    PresetButtonFace presetFace;

public:
    // The panel's parts, in the order they are built; children are destroyed before the look and feel.
    VornLookAndFeel lookAndFeel;
    std::unique_ptr<LangTooltipWindow> tooltipWindow; // only while hints are on
    std::unique_ptr<juce::Drawable> emblem;
    WaveHistory waveHistory;
    WaveView waveView;
    CurveView curveView;
    Knob ceilingKnob, softnessKnob, gainKnob;
    MeterBar inputMeter, outputMeter;
    std::array<juce::TextButton, clipModeCount> modeButtons; // in mode order
    juce::TextButton deltaButton, qualityButton, languageButton, presetButton;
    juce::TextButton aButton, bButton, undoButton, redoButton, tipsButton;
    std::unique_ptr<juce::FileChooser> presetChooser;
    std::unique_ptr<juce::ButtonParameterAttachment> deltaAttachment;
    std::unique_ptr<juce::AlertWindow> aboutWindow; // only while the about box is open
    int overHoldTicks = 0;                          // ticks left to show the warning

private:
    void buildButtons();
    juce::TextButton& modeButton (ClipMode mode) { return modeButtons[static_cast<size_t> (indexOf (mode))]; }
    void selectMode (ClipMode mode);
    void selectSetting (int slot);
    void beginPresetSave();
    void openPresetsFolder();
    void switchLanguage();
    void switchTips();
    void showHints();
    void openAboutBox();
    void drainPeakHistory();
    void paintMeterColumn (juce::Graphics&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};
} // namespace vorn
