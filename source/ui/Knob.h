#pragma once

#include "ui/FineSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vorn
{
class SettingHistory;

// A captioned rotary control bound to one parameter, with its value printed underneath. The inner
// slider takes the mouse (drag, Shift-drag, wheel); a double-click opens a field to type the value.
class Knob : public juce::Component
{
public:
    // Component property of `slider`: when true, a scale of dots is drawn around the dial.
    static constexpr const char* scaleProperty = "scale";

    // The captions and hints are UTF-8 texts that outlive the knob; either hint may be null.
    Knob (SettingHistory& history, juce::RangedAudioParameter& parameter,
          const char* captionEs, const char* captionEn, juce::Colour arcColour,
          std::function<juce::String (double)> formatValue,
          const char* hintEs, const char* hintEn);

    void paint (juce::Graphics&) override;
    void resized() override;

    // Where the value is printed, in the knob's coordinates.
    juce::Rectangle<int> valueTextArea() const noexcept;

    FineSlider slider;

    // Set by the owner when the control has no effect: everything is drawn faded. The owner
    // repaints after changing it.
    bool dimmed = false;

private:
    struct Strips
    {
        int top, bottom, middle;
    };

    Strips strips() const noexcept;
    void paintDial (juce::Graphics&);
    void openValueEntry();
    void commitValueEntry();

    juce::TextEditor editor;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    const char* nameEs;
    const char* nameEn;
    juce::Colour colour;
    std::function<juce::String (double)> format;
    bool bipolar = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace vorn
