#pragma once

#include "AudioFiles.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace juce
{
class AudioProcessorValueTreeState;
} // namespace juce

namespace vorn
{
// Everything the command line says, checked but not yet applied.
struct RenderOptions
{
    juce::StringArray positionals; // IN OUT, or with an output folder every input file or folder
    juce::String outDir;
    juce::String png;
    juce::String preset;
    juce::String presetFile;
    juce::String json; // "-" for standard output

    bool recursive = false; // folders' subfolders too, mirrored under the output folder

    // Parameter ID and value in the parameter's own units (a choice's index), in command-line
    // order, applied after the preset.
    std::vector<std::pair<juce::String, float>> parameterValues;

    std::optional<AudioFiles::SampleFormat> bits; // none: the input's depth where the format holds it
    int jobs = 0;                                 // 0: one per core
    bool help = false;
    bool version = false;
};

// A path given on the command line, relative to the working folder.
inline juce::File fromWorkingFolder (const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); }

struct ParsedOptions
{
    RenderOptions options;
    juce::String error; // what is wrong with the command line; empty when it is valid
};

// Ranges are taken from the parameters themselves, so an option can never ask for a value its
// parameter would silently clamp.
ParsedOptions parseOptions (const juce::StringArray& arguments, const juce::AudioProcessorValueTreeState& parameters);

// How to use the program, written from the option table the parser reads, with the parameters'
// ranges and defaults and the factory presets' names.
juce::String helpText (const juce::AudioProcessorValueTreeState& parameters, const juce::String& factoryPresets);

juce::String versionText();
} // namespace vorn
