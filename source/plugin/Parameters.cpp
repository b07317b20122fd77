#include "plugin/Parameters.h"

namespace vorn
{
namespace
{
// Hosts compare it to tell whether a saved parameter is the same one.
constexpr int versionHint = 1;

template <typename Parameter, typename... Arguments>
Parameter& addToLayout (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id,
                        Arguments&&... arguments)
{
    auto parameter = std::make_unique<Parameter> (juce::ParameterID { id, versionHint },
                                                  std::forward<Arguments> (arguments)...);
    auto& reference = *parameter;
    layout.add (std::move (parameter));
    return reference;
}

juce::StringArray modeChoices()
{
    juce::StringArray names;
    for (const auto& info : clipModes)
        names.add (juce::String::fromUTF8 (info.spanishName));
    return names;
}

juce::StringArray renderQualityChoices()
{
    juce::StringArray names { "IGUAL" };
    names.addArray (qualityNames());
    return names;
}

// The unit of each float parameter, for hosts that show or declare one.
juce::AudioParameterFloatAttributes decibels()
{
    return juce::AudioParameterFloatAttributes().withLabel ("dB");
}

juce::AudioParameterFloatAttributes percent()
{
    return juce::AudioParameterFloatAttributes().withLabel ("%");
}
} // namespace

const juce::StringArray& qualityNames()
{
    static const juce::StringArray names { "x1", "x2", "x4", "x8", "x16", "x32", "x64", "x128", "x256" };
    return names;
}

Parameters::Parameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
    : ceiling (addToLayout<juce::AudioParameterFloat> (layout, ParameterIds::ceiling, "Techo",
                                                       juce::NormalisableRange<float> (-24.0f, 0.0f, 0.01f), 0.0f,
                                                       decibels())),
      mode (addToLayout<juce::AudioParameterChoice> (layout, ParameterIds::mode, "Modo", modeChoices(), 0)),
      softness (addToLayout<juce::AudioParameterFloat> (layout, ParameterIds::softness, "Suavidad",
                                                        juce::NormalisableRange<float> (0.0f, 100.0f, 0.0f), 50.0f,
                                                        percent())),
      gain (addToLayout<juce::AudioParameterFloat> (layout, ParameterIds::gain, "Ganancia",
                                                    juce::NormalisableRange<float> (-12.0f, 24.0f, 0.01f), 0.0f,
                                                    decibels())),
      quality (addToLayout<juce::AudioParameterChoice> (layout, ParameterIds::quality, "Calidad", qualityNames(), 2)),
      renderQuality (addToLayout<juce::AudioParameterChoice> (layout, ParameterIds::renderQuality, "Calidad render",
                                                              renderQualityChoices(), 0)),
      phase (addToLayout<juce::AudioParameterChoice> (
          layout, ParameterIds::phase, "Fase",
          juce::StringArray { "LINEAL", juce::String (juce::CharPointer_UTF8 ("M\xc3\x8dNIMA")) }, 0)),
      delta (addToLayout<juce::AudioParameterBool> (layout, ParameterIds::delta, "Delta", false)),
      bypass (addToLayout<juce::AudioParameterBool> (layout, ParameterIds::bypass, "Bypass", false))
{
}
} // namespace vorn
