// Paints every interface component at its size on the panel, in Spanish and in English, fed with
// made-up measurements, and writes one PNG per component and language into a folder. The whole editor
// is painted too, at its smallest, design and largest sizes, and with two hints shown (the scale
// argument does not apply to it).
//
// Usage: VornSnapshots <output-folder> [scale]
// No display is needed. The language is chosen for this process only: the settings file is not touched.

#include "dsp/Decibels.h"
#include "plugin/Parameters.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "state/Settings.h"
#include "ui/CurveView.h"
#include "ui/LangTooltipWindow.h"
#include "ui/MainPanel.h"
#include "ui/MeterBar.h"
#include "ui/Palette.h"
#include "ui/PanelLayout.h"
#include "ui/PanelTexts.h"
#include "ui/VornLookAndFeel.h"
#include "ui/WaveView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

namespace vorn
{
namespace
{
struct Snapshotter
{
    juce::File folder;
    float scale;
    juce::String language;
    VornLookAndFeel lookAndFeel;

    // Paints the component with its children over the colour the panel puts behind it.
    void write (const juce::String& name, juce::Component& component, juce::Colour background)
    {
        component.setLookAndFeel (&lookAndFeel);
        juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (component.getWidth()) * scale),
                           juce::roundToInt (static_cast<float> (component.getHeight()) * scale), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.fillAll (background);
            component.paintEntireComponent (g, false);
        }
        component.setLookAndFeel (nullptr);
        writePng (name, image);
    }

    void writePng (const juce::String& name, const juce::Image& image) const
    {
        const auto file = folder.getChildFile (name + "-" + language + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            std::cerr << "could not write " << file.getFullPathName() << "\n";
    }
};

void setParameter (VornAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Ten seconds of a drum-like signal: a bed around -14 dBFS and a hit every half second, some of
// them over 0 dBFS, clipped at a ceiling of -1 dB.
void fillHistory (WaveHistory& history)
{
    const float ceiling = static_cast<float> (decibelsToGain (-1.0));
    juce::Random random (7);
    for (int i = 0; i < 4000; ++i)
    {
        const float sinceHit = static_cast<float> (i % 200);
        const float hitLevel = 0.6f + 0.5f * static_cast<float> ((i / 200) % 5) / 4.0f;
        const float input = 0.2f + 0.05f * random.nextFloat() + hitLevel * std::exp (-sinceHit / 18.0f);
        const float output = juce::jmin (input, ceiling);
        history.append ({ input, -0.9f * input, output, -0.9f * output });
    }
}

// The same history as the audio thread would queue it, with meter readings and an over-the-ceiling
// event, for the editor's refresh to take in.
void feedProcessor (VornAudioProcessor& processor)
{
    WaveHistory history;
    fillHistory (history);
    auto& feed = processor.displayFeed();
    for (int i = 0; i < history.count; ++i)
        feed.queueHistoryEntry (history.nthOldest (i));

    feed.raisePeaks (2.4f, -1.0f);
    feed.flagOverCeiling();
}

void writeWindow (Snapshotter& shots, const juce::String& name, juce::Component& window, int percent)
{
    window.setSize (PanelLayout::width * percent / 100, PanelLayout::height * percent / 100);
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    {
        juce::Graphics g (image);
        window.paintEntireComponent (g, false);
    }
    shots.writePng (name + "-" + juce::String (percent), image);
}

// The panel with the hint of `holder` shown as the tooltip window shows it when the pointer rests
// at `pointer` (in the panel's coordinates).
void writeHint (Snapshotter& shots, const juce::String& name, juce::Component& window, MainPanel& panel,
                juce::Component& holder, juce::Point<int> pointer)
{
    if (panel.tooltipWindow == nullptr)
        return;
    auto& tips = *panel.tooltipWindow;
    for (const auto percent : { 100, 200 })
    {
        window.setSize (PanelLayout::width * percent / 100, PanelLayout::height * percent / 100);
        // As the tooltip window does when the pointer rests: ask for the tip of what is under it, then
        // show it there. (Headless, JUCE's own answer is empty: the process is not in front.)
        tips.getTipFor (holder);
        const auto hint = dynamic_cast<juce::TooltipClient&> (holder).getTooltip();
        tips.displayTip (panel.localPointToGlobal (pointer), tipInLanguage (hint, isEnglish()));
        writeWindow (shots, name, window, percent);
        tips.hideTip();
    }
}

// The editor window at 0.75, 1 and 2 times the design size, after one refresh tick, with a long
// preset name on the preset button; then with two hints shown.
void editor (Snapshotter& shots, VornAudioProcessor& processor)
{
    feedProcessor (processor);
    processor.settingHistory().setPresetName ("A very long preset name for the mastering bus");
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    auto* panel = dynamic_cast<MainPanel*> (window->getChildComponent (0));
    if (panel != nullptr)
        panel->timerCallback();

    for (const auto percent : { 75, 100, 200 })
        writeWindow (shots, "editor", *window, percent);

    if (panel != nullptr)
    {
        writeHint (shots, "editor-hint-delta", *window, *panel, panel->deltaButton,
                   PanelLayout::deltaButton.getCentre());
        writeHint (shots, "editor-hint-gain", *window, *panel, panel->gainKnob.slider,
                   PanelLayout::gainKnob.getCentre());
    }
    processor.editorBeingDeleted (window.get());
}

// The panel's own knobs, with their captions, colours and value texts, at their sizes on the panel.
void knobs (Snapshotter& shots, VornAudioProcessor& processor)
{
    MainPanel panel (processor);
    panel.setSize (PanelLayout::width, PanelLayout::height);
    shots.write ("knob-ceiling", panel.ceilingKnob, Palette::panel);
    panel.softnessKnob.dimmed = false; // as in every mode but HARD
    shots.write ("knob-softness", panel.softnessKnob, Palette::panel);
    panel.softnessKnob.dimmed = true;
    shots.write ("knob-softness-dimmed", panel.softnessKnob, Palette::panel);
    shots.write ("knob-gain", panel.gainKnob, Palette::panel);
}

void meters (Snapshotter& shots)
{
    MeterBar input ("IN");
    input.setSize (32, 250);
    input.levelDb = -9.0f;
    input.holdDb = 2.4f;
    shots.write ("meter-in", input, Palette::panel);

    MeterBar output ("OUT");
    output.setSize (32, 250);
    output.levelDb = -3.2f;
    output.holdDb = -1.0f;
    shots.write ("meter-out", output, Palette::panel);

    MeterBar silent ("OUT");
    silent.setSize (32, 250);
    shots.write ("meter-silent", silent, Palette::panel);
}

void curves (Snapshotter& shots, VornAudioProcessor& processor)
{
    CurveView view (processor);
    view.setSize (150, 120);
    view.inputPeak = 1.2f;
    for (const auto& info : clipModes)
    {
        setParameter (processor, ParameterIds::mode, static_cast<float> (indexOf (info.mode)));
        shots.write ("curve-" + juce::String (info.englishName).toLowerCase(), view, Palette::panel);
    }
    setParameter (processor, ParameterIds::mode, 0.0f);
}

void wave (Snapshotter& shots, VornAudioProcessor& processor)
{
    auto history = std::make_unique<WaveHistory>();
    fillHistory (*history);
    WaveView view (processor, *history);
    view.setSize (774, 316);
    shots.write ("wave", view, Palette::background);

    view.freezeButton.setToggleState (true, juce::dontSendNotification);
    view.freezeButton.setState (juce::Button::buttonOver);
    shots.write ("wave-frozen", view, Palette::background);
}

void buttons (Snapshotter& shots)
{
    juce::Component sheet;
    sheet.setSize (420, 40);
    juce::TextButton plain (PanelTexts::modeFace (ClipMode::pro).current()), lit (PanelTexts::modeFace (ClipMode::classic).current()),
        hovered (PanelTexts::modeFace (ClipMode::hybrid).current()), defaultLit ("A"), undo, tips ("?");
    setButtonAccent (lit, Palette::blue);
    lit.setToggleState (true, juce::dontSendNotification);
    hovered.setState (juce::Button::buttonOver);
    defaultLit.setToggleState (true, juce::dontSendNotification);
    setButtonAccent (tips, Palette::textDim);
    tips.setToggleState (true, juce::dontSendNotification);
    undo.setButtonText (juce::String::fromUTF8 (PanelTexts::undoFace));

    int x = 8;
    for (auto* button : { &plain, &lit, &hovered, &defaultLit, &undo, &tips })
    {
        const int width = button->getButtonText().length() > 1 ? 62 : 24;
        button->setBounds (x, 9, width, 22);
        sheet.addAndMakeVisible (*button);
        x += width + 8;
    }
    shots.write ("buttons", sheet, Palette::panel);
}

// The ceiling knob's hint as the tooltip window draws it.
void tooltip (Snapshotter& shots, VornAudioProcessor& processor)
{
    MainPanel panel (processor);
    const auto text = tipInLanguage (panel.ceilingKnob.slider.getTooltip(), isEnglish());
    const auto bounds = shots.lookAndFeel.getTooltipBounds (text, {}, { 0, 0, 900, 520 });

    juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (bounds.getWidth()) * shots.scale),
                       juce::roundToInt (static_cast<float> (bounds.getHeight()) * shots.scale), true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (shots.scale));
        shots.lookAndFeel.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
    }
    shots.writePng ("tooltip", image);
}
} // namespace
} // namespace vorn

using namespace vorn;

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: VornSnapshots <output-folder> [scale]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }
    const float scale = argc > 2 ? juce::jlimit (0.25f, 8.0f, juce::String (argv[2]).getFloatValue()) : 1.0f;

    for (const auto* language : { "es", "en" })
    {
        Settings::languageCache = juce::String (language) == "en" ? 1 : 0;
        Settings::tipsCache = 1;

        Snapshotter shots { folder, scale, language, {} };
        VornAudioProcessor processor;
        setParameter (processor, ParameterIds::ceiling, -1.0f);
        setParameter (processor, ParameterIds::softness, 35.0f);
        setParameter (processor, ParameterIds::gain, -2.5f);

        knobs (shots, processor);
        meters (shots);
        curves (shots, processor);
        wave (shots, processor);
        buttons (shots);
        tooltip (shots, processor);
        editor (shots, processor);
    }

    std::cout << "snapshots written to " << folder.getFullPathName() << "\n";
    return 0;
}
