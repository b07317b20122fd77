#include "ProcessorSettings.h"

#include "dsp/ParameterIds.h"
#include "dsp/PluginProcessor.h"
#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
#include "state/SafeXmlText.h"
#include "state/StateTree.h"

#include <limits>

namespace
{
// Lower case with the accents of Spanish letters taken off, so "despues" finds "Después".
juce::String folded (const juce::String& name)
{
    static const juce::String accented = juce::String::fromUTF8 ("áéíóúüñ");
    static const juce::String plain = "aeiouun";
    return name.trim().toLowerCase().replaceCharacters (accented, plain);
}



juce::String signedNumber (float number, int decimals)
{
    return (number > 0.0f ? "+" : "") + juce::String (number, decimals);
}
} // namespace

namespace ProcessorSettings
{
int findFactoryPreset (const juce::String& name)
{
    const auto& presets = factoryPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        if (folded (name) == folded (juce::String::fromUTF8 (presets[i].englishName))
            || folded (name) == folded (juce::String::fromUTF8 (presets[i].spanishName)))
            return static_cast<int> (i);
    return -1;
}

juce::String factoryPresetNames()
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets())
        names.add (juce::String::fromUTF8 (preset.englishName) + " / " + juce::String::fromUTF8 (preset.spanishName));
    return names.joinIntoString (", ");
}

bool isPresetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes)
        || bytes.getSize() > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! isSafeToParse (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize())))
        return false;

    const auto xml = juce::XmlDocument (bytes.toString()).getDocumentElement();
    return xml != nullptr && StateTree::fromXml (*xml).isValid();
}

juce::String checkPreset (const RenderOptions& options)
{
    if (options.preset.isNotEmpty() && findFactoryPreset (options.preset) < 0)
        return "--preset: " + options.preset.quoted() + " is not a factory preset; valid: " + factoryPresetNames();

    if (options.presetFile.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.presetFile);
        if (! file.existsAsFile())
            return "--preset-file: " + file.getFullPathName() + " does not exist";
        if (! isPresetFile (file))
            return "--preset-file: " + file.getFullPathName() + " cannot be read as a Vorn preset";
    }
    return {};
}

void apply (VornAudioProcessor& processor, const RenderOptions& options)
{
    if (options.preset.isNotEmpty())
        applyFactoryPreset (processor, findFactoryPreset (options.preset));
    if (options.presetFile.isNotEmpty())
        loadUserPreset (processor, juce::File::getCurrentWorkingDirectory().getChildFile (options.presetFile));

    for (const auto& [id, number] : options.parameterValues)
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (number));
}

float parameterValue (VornAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

int renderQualityIndex (VornAudioProcessor& processor)
{
    const int render = static_cast<int> (parameterValue (processor, ParameterIds::renderQuality));
    const int index = render > 0 ? render - 1 : static_cast<int> (parameterValue (processor, ParameterIds::quality));
    return juce::jlimit (0, maxQualityIndex, index);
}

juce::String describe (VornAudioProcessor& processor)
{
    const int mode = juce::jlimit (0, modeOptionNames().size() - 1, static_cast<int> (parameterValue (processor, ParameterIds::mode)));
    return modeOptionNames()[mode].toUpperCase()
         + ", ceiling " + juce::String (parameterValue (processor, ParameterIds::ceiling), 2) + " dB"
         + ", softness " + juce::String (parameterValue (processor, ParameterIds::softness), 1) + " %"
         + ", gain " + signedNumber (parameterValue (processor, ParameterIds::gain), 2) + " dB"
         + ", " + describeQuality (processor, true)
         + ", delta " + (parameterValue (processor, ParameterIds::delta) > 0.5f ? "on" : "off")
         + ", bypass " + (parameterValue (processor, ParameterIds::bypass) > 0.5f ? "on" : "off");
}

juce::String describeQuality (VornAudioProcessor& processor, bool english)
{
    const int quality = renderQualityIndex (processor);
    if (quality == 0)
        return qualityNames()[quality];

    const bool minimumPhase = parameterValue (processor, ParameterIds::phase) > 0.5f;
    const char* phase = english ? (minimumPhase ? "minimum" : "linear") : (minimumPhase ? "mínima" : "lineal");
    return qualityNames()[quality] + " " + juce::String::fromUTF8 (phase);
}
} // namespace ProcessorSettings
