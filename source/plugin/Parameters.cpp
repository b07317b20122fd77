/*
 * Builds the host parameters from their table rows. Each typed helper looks up a row by
 * identifier, turns its range, default and unit into JUCE's constructor arguments, and hands them
 * to addToLayout. addToLayout creates the parameter under the row's identifier and the shared
 * version hint, moves it into the layout and returns a reference to it. The choice lists come from
 * the clip mode, filter phase and quality name tables, and the Parameters constructor keeps one
 * reference per parameter.
 */
#include "plugin/Parameters.h"

#include "dsp/FilterPhase.h"

namespace vorn
{
namespace
{
// Hosts compare it to tell whether a saved parameter is the same one.
constexpr int versionHint = 1;

template <typename Parameter, typename... Arguments>
Parameter& addToLayout (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const ParameterInfo& info,
                        Arguments&&... arguments)
{
    auto parameter = std::make_unique<Parameter> (juce::ParameterID { info.id, versionHint }, info.hostName,
                                                  std::forward<Arguments> (arguments)...);
    // The reference is taken before the move, which empties the unique_ptr; the layout now owns
    // the parameter, so the reference stays valid.
    auto& reference = *parameter;
    layout.add (std::move (parameter));
    return reference;
}

juce::AudioParameterFloat& addNumber (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id)
{
    const auto& info = parameterInfo (id);
    // A step of 0, as softness has, leaves the range continuous.
    return addToLayout<juce::AudioParameterFloat> (layout, info, juce::NormalisableRange<float> (info.minimum, info.maximum, info.step),
                                                   info.defaultValue, juce::AudioParameterFloatAttributes().withLabel (info.unit));
}

juce::AudioParameterChoice& addChoice (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id,
                                       const juce::StringArray& choices)
{
    const auto& info = parameterInfo (id);
    // The table stores a choice's default index as a float: the quality row's 2.0 becomes index 2,
    // "x4".
    return addToLayout<juce::AudioParameterChoice> (layout, info, choices, juce::roundToInt (info.defaultValue));
}

juce::AudioParameterBool& addToggle (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id)
{
    const auto& info = parameterInfo (id);
    return addToLayout<juce::AudioParameterBool> (layout, info, info.defaultValue > 0.0f);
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
    // Index 0 means the live quality, so every other index is one past the quality's: index 3 is
    // "x4", quality index 2.
    juce::StringArray names { "IGUAL" };
    names.addArray (qualityNames());
    return names;
}

juce::StringArray phaseChoices()
{
    juce::StringArray names;
    for (const auto& info : filterPhases)
        names.add (juce::String::fromUTF8 (info.hostName));
    return names;
}
} // namespace

const juce::StringArray& qualityNames()
{
    static const juce::StringArray names { "x1", "x2", "x4", "x8", "x16", "x32", "x64", "x128", "x256" };
    return names;
}

// Members are initialised in their declaration order, which matches the table, so the layout
// receives the parameters in the order hosts list them.
Parameters::Parameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
    : ceiling (addNumber (layout, ParameterIds::ceiling)),
      mode (addChoice (layout, ParameterIds::mode, modeChoices())),
      softness (addNumber (layout, ParameterIds::softness)),
      gain (addNumber (layout, ParameterIds::gain)),
      quality (addChoice (layout, ParameterIds::quality, qualityNames())),
      renderQuality (addChoice (layout, ParameterIds::renderQuality, renderQualityChoices())),
      phase (addChoice (layout, ParameterIds::phase, phaseChoices())),
      delta (addToggle (layout, ParameterIds::delta)),
      bypass (addToggle (layout, ParameterIds::bypass))
{
}
} // namespace vorn
