/*
 * Checks, reports and applies the preset choices in the render options, and describes a
 * processor's settings in words. checkPreset vets a factory preset name and a preset file before
 * anything is rendered: whether the file is a folder, whether it exists, whether it is a regular
 * file, its size, and whether it reads as a preset tree. presetFileRepairs loads the file into a
 * scratch processor and reports each stored value that was not a number or lay out of range,
 * together with the value used instead. apply sets the factory preset, then the preset file, then
 * each single parameter value, so each later one overrides the earlier ones.
 */
#include "ProcessorSettings.h"

#include "CommandLineText.h"

#include "dsp/FilterPhase.h"
#include "plugin/EngineChoice.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
#include "state/PresetScope.h"
#include "state/StateTree.h"

#include <sys/stat.h>

namespace vorn
{
namespace
{
// Far more than any preset the plug-in saves (a few kilobytes).
constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// The English name people know a parameter by, with the ID the file uses.
juce::String fieldName (const juce::String& id)
{
    return juce::String (parameterInfo (id.toRawUTF8()).englishName) + " (" + id + ")";
}

// "ceiling -1.00 dB": a parameter's English name, the value and its unit.
juce::String withName (const char* id, const juce::String& value)
{
    const auto& info = parameterInfo (id);
    const juce::String unit (info.unit);
    return juce::String (info.englishName) + " " + value + (unit.isEmpty() ? "" : " " + unit);
}

// A value in the parameter's own units as a person reads it: a choice by its name.
juce::String valueText (juce::RangedAudioParameter& parameter, float value)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        return choice->choices[juce::jlimit (0, choice->choices.size() - 1, juce::roundToInt (value))];
    // Any other value is shown with two decimals, so -1 reads "-1.00".
    return juce::String (value, 2);
}

// The factory preset with this English or Spanish name (case and accents ignored), or -1.
int factoryPresetIndex (const juce::String& name)
{
    const auto& presets = factoryPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        if (CommandLineText::folded (name) == CommandLineText::folded (juce::String::fromUTF8 (presets[i].englishName))
            || CommandLineText::folded (name) == CommandLineText::folded (juce::String::fromUTF8 (presets[i].spanishName)))
            return static_cast<int> (i);
    return -1;
}
} // namespace

namespace ProcessorSettings
{
juce::String factoryPresetNames()
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets())
        names.add (juce::String::fromUTF8 (preset.englishName) + " / " + juce::String::fromUTF8 (preset.spanishName));
    return names.joinIntoString (", ");
}

juce::String checkPreset (const RenderOptions& options)
{
    if (options.preset.isNotEmpty() && factoryPresetIndex (options.preset) < 0)
        return "--preset: " + options.preset.quoted() + " is not a factory preset; valid: " + factoryPresetNames();

    if (options.presetFile.isNotEmpty())
    {
        const auto file = fromWorkingFolder (options.presetFile);
        // Tested before stat so that a folder gets its own message rather than the one for a file
        // that is not regular.
        if (file.isDirectory())
            return "--preset-file: " + file.getFullPathName() + " is a folder, not a preset file";
        struct stat status
        {
        };
        if (::stat (file.getFullPathName().toRawUTF8(), &status) != 0)
            return "--preset-file: " + file.getFullPathName() + " does not exist";
        // Checked before it is opened: a pipe would block the read, a device never end it.
        if (! S_ISREG (status.st_mode))
            return "--preset-file: " + file.getFullPathName() + " is not a regular file (a pipe or a device?); give a preset file";
        // 1 << 20 bytes is 1 MiB.
        if (status.st_size > maxPresetFileBytes)
            return "--preset-file: " + file.getFullPathName() + " is " + juce::File::descriptionOfSizeInBytes (status.st_size)
                   + "; a preset file is a few kilobytes, and more than " + juce::File::descriptionOfSizeInBytes (maxPresetFileBytes)
                   + " is not read";
        if (! PresetFiles::readPresetTree (file).isValid())
            return "--preset-file: " + file.getFullPathName() + " cannot be read as a Vorn preset";
    }
    return {};
}

juce::StringArray presetFileRepairs (const RenderOptions& options)
{
    juce::StringArray repairs;
    if (options.presetFile.isEmpty())
        return repairs;

    const auto file = fromWorkingFolder (options.presetFile);
    // A scratch processor, so that "used" reports the value the processor holds after loading, not
    // the text stored in the file.
    VornAudioProcessor loaded;
    loadUserPreset (loaded, file);
    const auto tree = PresetFiles::readPresetTree (file);
    for (const auto& child : tree)
    {
        const auto id = child.getProperty (StateTree::idProperty).toString();
        auto* parameter = PresetScope::presetParameter (loaded.parameters.getParameter (id));
        if (parameter == nullptr)
            continue; // not ours, or not something a preset sets

        const auto text = child.getProperty (StateTree::valueProperty).toString();
        const auto range = parameter->getNormalisableRange();
        const auto given = CommandLineText::strictNumber (text);
        // The normalised value is converted back to the parameter's own units, so it can be
        // compared with the range shown in the message.
        const auto used = valueText (*parameter, parameter->convertFrom0to1 (parameter->getValue()));
        juce::String problem;
        if (! given.has_value())
            problem = text.quoted() + " is not a number";
        else if (*given < range.start || *given > range.end)
            problem = text + " is outside " + valueText (*parameter, range.start) + " to " + valueText (*parameter, range.end);
        if (problem.isNotEmpty())
            repairs.add ("--preset-file " + file.getFullPathName() + ": " + fieldName (id) + " " + problem + "; " + used + " is used");
    }
    return repairs;
}

void apply (VornAudioProcessor& processor, const RenderOptions& options)
{
    if (options.preset.isNotEmpty())
        applyFactoryPreset (processor, factoryPresetIndex (options.preset));
    if (options.presetFile.isNotEmpty())
        loadUserPreset (processor, fromWorkingFolder (options.presetFile));

    // Set last, so command-line values override both kinds of preset. An ID the processor does not
    // have is skipped.
    for (const auto& [id, number] : options.parameterValues)
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (number));
}

juce::String describe (const VornAudioProcessor& processor)
{
    const auto& parameters = processor.params();
    const auto onOff = [] (const juce::AudioParameterBool& parameter) { return juce::String (parameter.get() ? "on" : "off"); };
    return juce::String (infoFor (parameters.clipMode()).englishName)
           + ", " + withName (ParameterIds::ceiling, juce::String (parameters.ceiling.get(), 2))
           + ", " + withName (ParameterIds::softness, juce::String (parameters.softness.get(), 1))
           + ", " + withName (ParameterIds::gain, (parameters.gain.get() > 0.0f ? "+" : "") + juce::String (parameters.gain.get(), 2))
           + ", " + describeQuality (processor, true)
           + ", " + withName (ParameterIds::delta, onOff (parameters.delta))
           + ", " + withName (ParameterIds::bypass, onOff (parameters.bypass));
}

juce::String describeQuality (const VornAudioProcessor& processor, bool english)
{
    // The engine is chosen as it would be for an offline render, which is what this tool performs.
    constexpr bool offline = true;
    const auto engine = chooseEngine (processor.params(), offline);
    // The first quality is named on its own, with no filter phase word after it.
    if (engine.qualityIndex == 0)
        return qualityNames()[0];

    const auto& phase = filterPhaseFor (engine.minimumPhase);
    // The phase word is English or Spanish according to the caller's choice.
    return qualityNames()[engine.qualityIndex] + " " + juce::String::fromUTF8 (english ? phase.englishWord : phase.spanishWord);
}
} // namespace ProcessorSettings
} // namespace vorn
