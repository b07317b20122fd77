#include "plugin/Parameters.h"

const juce::StringArray& qualityNames()
{
    static const juce::StringArray names { "x1", "x2", "x4", "x8", "x16", "x32", "x64", "x128", "x256" };
    return names;
}

const juce::StringArray& modeNames()
{
    static const juce::StringArray names { "HARD", "CLASSIC", "PRO",
                                           juce::String (juce::CharPointer_UTF8 ("H\xc3\x8d" "BRIDO")) };
    return names;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using juce::AudioParameterBool;
    using juce::AudioParameterChoice;
    using juce::AudioParameterFloat;
    using juce::NormalisableRange;
    using juce::ParameterID;
    constexpr int versionHint = 1;
    // The unit of each float parameter, for hosts that show or declare one.
    const auto decibels = juce::AudioParameterFloatAttributes().withLabel ("dB");
    const auto percent = juce::AudioParameterFloatAttributes().withLabel ("%");

    juce::StringArray renderChoices { "IGUAL" };
    renderChoices.addArray (qualityNames());

    const juce::StringArray phaseChoices { "LINEAL", juce::String (juce::CharPointer_UTF8 ("M\xc3\x8dNIMA")) };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<AudioParameterFloat> (ParameterID { ParameterIds::ceiling, versionHint }, "Techo",
                                                       NormalisableRange<float> (-24.0f, 0.0f, 0.01f), 0.0f,
                                                       decibels));
    layout.add (std::make_unique<AudioParameterChoice> (ParameterID { ParameterIds::mode, versionHint }, "Modo",
                                                        modeNames(), 0));
    layout.add (std::make_unique<AudioParameterFloat> (ParameterID { ParameterIds::softness, versionHint }, "Suavidad",
                                                       NormalisableRange<float> (0.0f, 100.0f, 0.0f), 50.0f,
                                                       percent));
    layout.add (std::make_unique<AudioParameterFloat> (ParameterID { ParameterIds::gain, versionHint }, "Ganancia",
                                                       NormalisableRange<float> (-12.0f, 24.0f, 0.01f), 0.0f,
                                                       decibels));
    layout.add (std::make_unique<AudioParameterChoice> (ParameterID { ParameterIds::quality, versionHint }, "Calidad",
                                                        qualityNames(), 2));
    layout.add (std::make_unique<AudioParameterChoice> (ParameterID { ParameterIds::renderQuality, versionHint },
                                                        "Calidad render", renderChoices, 0));
    layout.add (std::make_unique<AudioParameterChoice> (ParameterID { ParameterIds::phase, versionHint }, "Fase",
                                                        phaseChoices, 0));
    layout.add (std::make_unique<AudioParameterBool> (ParameterID { ParameterIds::delta, versionHint }, "Delta", false));
    layout.add (std::make_unique<AudioParameterBool> (ParameterID { ParameterIds::bypass, versionHint }, "Bypass", false));
    return layout;
}
