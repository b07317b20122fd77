/*
 * Turns the program's arguments into checked RenderOptions, and writes the help text from the same
 * option table the parser reads. A Parser walks the arguments once. Anything not shaped like an
 * option is a positional, and "--name=value" is split into a name and a value. Each name is looked
 * up in the table and handed, by its Kind, to a checker that takes ranges and choices from the
 * processor's parameter state. The first error stops the walk, and parseOptions then refuses
 * --preset together with --preset-file. The help lists the table's entries section by section,
 * wrapped to a fixed width.
 */
#include "RenderOptions.h"

#include "AudioFiles.h"
#include "CommandLineText.h"

#include "dsp/ClipMode.h"
#include "dsp/FilterPhase.h"
#include "plugin/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace vorn
{
namespace
{
// The upper bound that jobsValue checks --jobs against; the help prints the same value.
constexpr int maxJobs = 256;
// The help's layout: where options' descriptions start, and how wide its lines are.
constexpr int helpColumn = 25;
// Widths count the indent too, so a description line never passes column 100.
constexpr int lineWidth = 100;

// The --mode spellings, by mode index: "hard", "classic", "pro", "hybrid", or in Spanish "duro",
// "clásico", "pro", "híbrido".
juce::StringArray modeSpellings (bool spanish)
{
    // The position in clipModes is the mode's choice index, so both lists must keep that order;
    // choiceIndex returns that position as the parameter value.
    juce::StringArray spellings;
    for (const auto& info : clipModes)
        spellings.add (spanish ? juce::String::fromUTF8 (info.spanishWord) : juce::String (info.englishName).toLowerCase());
    return spellings;
}

// The --phase spellings, by the phase parameter's index: linear, minimum.
juce::StringArray phaseSpellings (bool spanish)
{
    juce::StringArray spellings;
    for (const auto& info : filterPhases)
        spellings.add (juce::String::fromUTF8 (spanish ? info.spanishWord : info.englishWord));
    return spellings;
}

// Every option, in the order --help lists them: the parser reads its options from this table and
// the help is written from it, so neither can have an option the other lacks.
enum class Kind
{
    text,            // a value kept as given, in `text`
    flag,            // a switch of the program's own, in `flag`
    parameterSwitch, // a switch that turns a parameter on
    number,          // a parameter's value in its own units
    choice,          // a parameter's choice by name
    bits,
    jobs
};

// Which help heading lists an option. helpText prints settings, then output, then the checks and
// summary paragraphs, then program.
enum class Section
{
    settings,
    output,
    program
};

// One row of the table. A null `value` marks a switch: the parser then takes no value for it, and
// the help prints the name alone.
struct Option
{
    juce::String name; // with its dashes
    const char* value; // the value's name in the help; none for a switch
    Section section;
    Kind kind;
    const char* help;                  // for numbers and choices, after the valid values and the default
    const char* parameterId = nullptr; // for parameter switches, numbers (in the parameter's unit) and choices
    juce::StringArray spellings {};    // for choices: by choice index, compared ignoring case and accents
    juce::StringArray spanish {};      // for choices: the Spanish names, by choice index, where they differ
    // Member pointers let one generic parser store into whichever RenderOptions field a text or
    // flag row names.
    juce::String RenderOptions::*text = nullptr;
    bool RenderOptions::*flag = nullptr;
};

// Returns the first index whose English or Spanish spelling matches once both sides are folded, or
// -1. A Spanish entry is tried only when it is not empty, and JUCE's StringArray gives an empty
// string past its end, so a choice with no Spanish list (quality) only matches English.
int choiceIndex (const Option& option, const juce::String& given)
{
    for (int i = 0; i < option.spellings.size(); ++i)
    {
        const bool english = CommandLineText::folded (given) == CommandLineText::folded (option.spellings[i]);
        const bool spanish = option.spanish[i].isNotEmpty() && CommandLineText::folded (given) == CommandLineText::folded (option.spanish[i]);
        if (english || spanish)
            return i;
    }
    return -1;
}

Option textOption (const char* name, const char* value, Section section, juce::String RenderOptions::*text, const char* help)
{
    // Aggregate order matters here: no parameter, empty spelling lists, then the text member, with
    // the flag member left null.
    return { name, value, section, Kind::text, help, nullptr, {}, {}, text };
}

Option flagOption (const char* name, Section section, bool RenderOptions::*flag, const char* help)
{
    // No value name, so the parser treats it as a switch that sets `flag`.
    return { name, nullptr, section, Kind::flag, help, nullptr, {}, {}, nullptr, flag };
}

// A parameter's option, named as the parameters' table spells it; choices are given by the
// spellings of their own table, English first.
Option parameterOption (const char* id, const char* help, const juce::StringArray& spellings = {},
                        const juce::StringArray& spanish = {})
{
    // The row's kind follows the parameter's kind, and any parameter that is neither a number nor
    // a choice becomes a switch. The name is the parameter table's option spelling with "--"
    // added.
    const auto& info = parameterInfo (id);
    const auto kind = info.kind == ParameterKind::number   ? Kind::number
                      : info.kind == ParameterKind::choice ? Kind::choice
                                                           : Kind::parameterSwitch;
    return { "--" + juce::String (info.option), info.optionValue, Section::settings, kind, help, info.id, spellings, spanish };
}

// "{presets}" in a help text stands for the factory presets' names.
const std::vector<Option>& optionTable()
{
    // Built once, on first use (a function-local static). Its order is the order --help prints,
    // and each settings option's help may be empty, because describe puts the valid values first.
    static const std::vector<Option> table {
        textOption ("--preset", "NAME", Section::settings, &RenderOptions::preset,
                    "a factory preset by its English or Spanish name ({presets})"),
        textOption ("--preset-file", "FILE", Section::settings, &RenderOptions::presetFile,
                    "a preset file (.vnpreset) as the plug-in saves it; values the plug-in repairs as it loads them are named on "
                    "standard error"),
        parameterOption (ParameterIds::ceiling, ""),
        parameterOption (ParameterIds::mode, "", modeSpellings (false), modeSpellings (true)),
        parameterOption (ParameterIds::softness, ""),
        parameterOption (ParameterIds::gain, "after the clipper"),
        parameterOption (ParameterIds::quality,
                         "the oversampling used for this render. Rendering is offline, where the plug-in uses its render quality, "
                         "so this sets the render quality (and the live quality to match). Without it: the preset's render "
                         "quality, or its live quality when the render quality is \"same\".",
                         qualityNames()),
        parameterOption (ParameterIds::phase, "", phaseSpellings (false), phaseSpellings (true)),
        parameterOption (ParameterIds::delta, "write only what is cut"),
        parameterOption (ParameterIds::bypass, "write the input unchanged (through the plug-in's own bypass)"),
        { "--bits", "BITS", Section::output, Kind::bits,
          "32f is 32-bit float (WAV, W64, RF64 and CAF only); AIFF and FLAC hold 16 or 24 bits. Default: the input's depth (WAV "
          "also keeps 8 and 32-bit integers and 64-bit floats), or the nearest deeper one the output format holds. Integers are "
          "rounded, not dithered; samples that nothing changes come out exactly as they went in." },
        textOption ("--out-dir", "DIR", Section::output, &RenderOptions::outDir,
                    "the folder for the outputs, made when a file is first written there. Folders given as inputs contribute "
                    "their audio files; the folders inside them are skipped (each one named) unless --recursive is given."),
        flagOption ("--recursive", Section::output, &RenderOptions::recursive,
                    "also render the folders inside input folders, mirrored under DIR"),
        { "--jobs", "N", Section::output, Kind::jobs, "files rendered at once (default: the number of cores)" },
        textOption ("--png", "FILE.png", Section::output, &RenderOptions::png,
                    "a picture of the whole render: the input's and output's peaks over time, what was cut, the output over the "
                    "ceiling, the clipper's curve and the summary's figures. With --out-dir, a folder that gets one picture per "
                    "output, named after it with .png added (drums.wav.png)."),
        textOption ("--json", "FILE", Section::output, &RenderOptions::json,
                    "the summary's figures for every file as JSON; \"-\" writes it to standard output (the lines for people then "
                    "go to standard error)"),
        flagOption ("--version", Section::program, &RenderOptions::version, "the program's version"),
        flagOption ("--help", Section::program, &RenderOptions::help, "this text (also -h)"),
    };
    return table;
}

// An exact, case-sensitive match on the dashed name. The parser has already turned "-h" into
// "--help".
const Option* findOption (const juce::String& name)
{
    for (const auto& option : optionTable())
        if (name == option.name)
            return &option;
    return nullptr;
}

// Whole values print without decimals, others with two: 20 gives "20", 0.5 gives "0.50".
juce::String number (float value)
{
    return juce::String (value, value == std::round (value) ? 0 : 2);
}

// Holds references to the arguments and the parameter state, so both must outlive run(). `next` is
// shared between run() and option(), because an option that needs a value consumes the following
// argument.
class Parser
{
public:
    Parser (const juce::StringArray& args, const juce::AudioProcessorValueTreeState& state)
        : arguments (args), parameters (state)
    {
    }

    ParsedOptions run()
    {
        bool optionsEnded = false;
        // Parsing stops at the first error, and the arguments after it are never read.
        while (next < arguments.size() && result.error.isEmpty())
        {
            auto argument = arguments[next++];
            // A bare "-" is a positional. Any other argument starting with "-" is an option name
            // here; a value such as "-1" is only accepted because option() consumes it after its
            // option.
            if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
            {
                result.options.positionals.add (argument);
                continue;
            }
            // After "--" everything is positional, so an input named "-x.wav" can be given as "--
            // -x.wav".
            if (argument == "--")
            {
                optionsEnded = true;
                continue;
            }

            // --name=value is the same as --name value.
            std::optional<juce::String> attached;
            // Only long options are split, at the first "=": "--preset-file=a=b.vnpreset" gives
            // the name "--preset-file" and the value "a=b.vnpreset".
            if (argument.startsWith ("--") && argument.containsChar ('='))
            {
                attached = argument.fromFirstOccurrenceOf ("=", false, false);
                argument = argument.upToFirstOccurrenceOf ("=", false, false);
            }
            option (argument, attached);
        }
        return result;
    }

private:
    void option (const juce::String& name, const std::optional<juce::String>& attached)
    {
        auto& options = result.options;

        // One rule for every option: given twice, it is a usage error rather than a silent choice.
        const auto spelling = name == "-h" ? juce::String ("--help") : name;
        if (seen.contains (spelling))
        {
            result.error = spelling + " is given twice";
            return;
        }
        seen.add (spelling);

        const auto* found = findOption (spelling);
        if (found == nullptr)
        {
            result.error = "unknown option " + name + " (see --help)";
            return;
        }
        // A switch given with "=value" is refused. Otherwise a program flag is set, or a parameter
        // switch is queued as value 1.
        if (found->value == nullptr)
        {
            if (attached.has_value())
                result.error = name + " takes no value";
            else if (found->kind == Kind::flag)
                options.*(found->flag) = true;
            else
                options.parameterValues.emplace_back (found->parameterId, 1.0f);
            return;
        }

        // An attached value wins. Otherwise the next argument is taken even when it starts with
        // "-", so "--gain -3" works. With no arguments left, the option has no value. An empty
        // value is refused outright only for text options; the other kinds reject it in their own
        // checks.
        const auto given = attached.has_value() ? attached : (next < arguments.size() ? std::optional (arguments[next++]) : std::nullopt);
        if (! given.has_value() || (found->kind == Kind::text && given->isEmpty()))
        {
            result.error = name + " needs a value";
            return;
        }
        switch (found->kind)
        {
            case Kind::text: options.*(found->text) = *given; break;
            case Kind::number: numberValue (*found, *given); break;
            case Kind::choice: choiceValue (*found, *given); break;
            case Kind::bits: bitsValue (*given); break;
            case Kind::jobs: jobsValue (*given); break;
            case Kind::flag:
            // Unreachable, since switches returned above; listed so every Kind is handled.
            case Kind::parameterSwitch: break;
        }
    }

    // Limits come from the parameter's own NormalisableRange, so a value is refused rather than
    // clamped. A value outside [start, end] gets an error giving the range in the help's number
    // format and the parameter's unit.
    void numberValue (const Option& option, const juce::String& given)
    {
        const auto* parameter = parameters.getParameter (option.parameterId);
        const auto range = parameter->getNormalisableRange();
        const auto parsed = CommandLineText::strictNumber (given);
        if (! parsed.has_value() || *parsed < range.start || *parsed > range.end)
            result.error = option.name + ": " + given.quoted() + " is not valid; valid: " + number (range.start) + " to "
                           + number (range.end) + " " + parameterInfo (option.parameterId).unit;
        else
            result.options.parameterValues.emplace_back (option.parameterId, static_cast<float> (*parsed));
    }

    void choiceValue (const Option& option, const juce::String& given)
    {
        const int index = choiceIndex (option, given);
        if (index < 0)
        {
            result.error = option.name + ": " + given.quoted() + " is not valid; valid: " + option.spellings.joinIntoString (", ")
                           + (option.spanish.isEmpty() ? juce::String() : "; in Spanish: " + option.spanish.joinIntoString (", "));
            return;
        }

        auto& values = result.options.parameterValues;
        values.emplace_back (option.parameterId, static_cast<float> (index));
        // The render is offline, where the render quality decides; setting it too means a preset's
        // own render quality cannot override what the command line asked for.
        if (juce::String (option.parameterId) == ParameterIds::quality)
            values.emplace_back (ParameterIds::renderQuality, static_cast<float> (index + 1));
    }

    void bitsValue (const juce::String& given)
    {
        result.options.bits = AudioFiles::parseBits (given);
        if (! result.options.bits.has_value())
            result.error = "--bits: " + given.quoted() + " is not valid; valid: " + AudioFiles::bitsList();
    }

    // Accepts whole numbers from 1 to maxJobs. For example, "2.5" fails the rounding test, and "0"
    // and "257" fail the range.
    void jobsValue (const juce::String& given)
    {
        const auto parsed = CommandLineText::strictNumber (given);
        if (! parsed.has_value() || *parsed != std::round (*parsed) || *parsed < 1 || *parsed > maxJobs)
            result.error = "--jobs: " + given.quoted() + " is not valid; valid: 1 to " + juce::String (maxJobs);
        else
            result.options.jobs = static_cast<int> (*parsed);
    }

    const juce::StringArray& arguments;
    const juce::AudioProcessorValueTreeState& parameters;
    int next = 0;
    // Every option spelling given so far, so a repeat is caught before its value is read.
    juce::StringArray seen;
    ParsedOptions result;
};

// Text broken into lines of at most `lineWidth` characters, each but the first indented by `indent`.
juce::String wrapped (const juce::String& paragraph, int indent = 0)
{
    juce::String text, line;
    for (const auto& word : juce::StringArray::fromTokens (paragraph, " ", ""))
    {
        // The indent counts on the first line too, because describe has already padded the name to
        // that column. For example, indent 25, a 70-character line and a 5-character word give 25
        // + 70 + 1 + 5 = 101 > 100, so the line breaks.
        if (line.isNotEmpty() && indent + line.length() + 1 + word.length() > lineWidth)
        {
            text << line << "\n"
                 << juce::String::repeatedString (" ", indent);
            line.clear();
        }
        line << (line.isEmpty() ? "" : " ") << word;
    }
    return text + line + "\n";
}

// The option's line (or lines) in the help: its name and value, then what it does, with the
// valid values and defaults read from the parameters themselves.
juce::String describe (const Option& option, const juce::AudioProcessorValueTreeState& parameters, const juce::String& factoryPresets)
{
    juce::String help;
    const auto* parameter = option.parameterId != nullptr ? parameters.getParameter (option.parameterId) : nullptr;
    const auto range = parameter != nullptr ? parameter->getNormalisableRange() : juce::NormalisableRange<float>();
    // Defaults are stored normalised, and convertFrom0to1 maps them back to the parameter's units.
    // For a choice that is its index, rounded below to pick the default spelling.
    const auto defaultValue = parameter != nullptr ? range.convertFrom0to1 (parameter->getDefaultValue()) : 0.0f;
    if (option.kind == Kind::number)
        help << number (range.start) << " to " << number (range.end) << " " << parameterInfo (option.parameterId).unit << " (default " << number (defaultValue) << "):";
    else if (option.kind == Kind::choice)
        help << option.spellings.joinIntoString (", ") << (option.spanish.isEmpty() ? "" : ", or in Spanish " + option.spanish.joinIntoString (", "))
             << " (default " << option.spellings[juce::roundToInt (defaultValue)] << "):";
    else if (option.kind == Kind::bits)
        help << AudioFiles::bitsList() << ".";
    else if (option.kind == Kind::jobs)
        help << "1 to " << maxJobs << ":";
    // A number's or a choice's values end in ":" only where a note follows.
    help = (help + " " + juce::String::fromUTF8 (option.help).replace ("{presets}", factoryPresets)).trim().trimCharactersAtEnd (":");

    // The name is padded to 24 characters and followed by a space, so descriptions start at
    // helpColumn. paddedRight never shortens, so a longer name pushes its description further
    // right.
    auto name = "  " + option.name + (option.value != nullptr ? " " + juce::String (option.value) : juce::String());
    name = name.paddedRight (' ', helpColumn - 1);
    return name + " " + wrapped (help, helpColumn);
}
} // namespace

// The --preset/--preset-file conflict is only reported when parsing found no other error, so the
// user sees one error at a time.
ParsedOptions parseOptions (const juce::StringArray& arguments, const juce::AudioProcessorValueTreeState& parameters)
{
    auto parsed = Parser (arguments, parameters).run();
    const auto& options = parsed.options;
    if (parsed.error.isEmpty() && options.preset.isNotEmpty() && options.presetFile.isNotEmpty())
        parsed.error = "--preset and --preset-file cannot be used together";
    return parsed;
}

juce::String versionText()
{
    // Relies on VORN_VERSION being a string literal, joined to the text at compile time.
    return "vorn-render " VORN_VERSION "\n";
}

juce::String helpText (const juce::AudioProcessorValueTreeState& parameters, const juce::String& factoryPresets)
{
    juce::String text;
    text << "Usage:\n"
            "  vorn-render IN OUT [options]                  render one file\n"
            "  vorn-render IN... --out-dir DIR [options]     render files, and the audio files of folders,\n"
            "                                                into DIR under the same names (in parallel)\n\n"
         << wrapped ("Reads " + AudioFiles::formatList() + " files, and writes the formats these extensions name: "
                     + AudioFiles::outputExtensions()
                     + ". The output keeps the input's sample rate, channels (mono or stereo) and bit depth, and has exactly "
                       "the input's length: the processor renders as a host renders offline, its latency is compensated and "
                       "its tail flushed.")
         << "\n";

    // Appends, to the shared `text`, every table row of one section, in table order.
    const auto listOptions = [&] (Section section) {
        for (const auto& option : optionTable())
            if (option.section == section)
                text << describe (option, parameters, factoryPresets);
    };
    text << "Settings (a preset first, then the options, in any order; each option at most once):\n";
    listOptions (Section::settings);
    text << "\nOutput:\n";
    listOptions (Section::output);
    text << "\n"
         << wrapped ("Checks: an input whose header and contents disagree (cut short, or claiming more audio than it holds) is "
                     "refused before rendering. Every file written (audio, picture, JSON) is refused before anything is "
                     "written when it is a file the render reads or another file it writes, under any name, link or linked "
                     "folder, or when it is not a regular file (a device, a FIFO: \"-\" is standard output). Each is written "
                     "to a hidden temporary file beside it (.NAME.XXXXXXXX.vorn-partial), put on the disk and renamed over "
                     "it when complete, keeping the replaced file's permissions, so a failed or interrupted render (Ctrl-C, "
                     "or any signal that ends the program) never leaves a partial output, and a failed write leaves the "
                     "earlier file; an interrupted run exits with 128 + the signal's number.")
         << "\n"
         << wrapped ("For each file a summary goes to standard output: the settings used; the true peak in and out and the "
                     "integrated loudness in and out (LUFS) with the loudness gained, as a standard BS.1770-4 meter reads "
                     "them; the ceiling; the largest cut (the largest drop, in dB, of the output's sample peak below the "
                     "input's over 10 ms windows, after the latency; for DELTA, of the input minus the output); the latency "
                     "compensated. A batch ends with a tally. On a terminal, a progress bar goes to standard error. The "
                     "picture's labels follow the plug-in's interface language.")
         << "\n";
    listOptions (Section::program);

    text << "\n"
         << wrapped ("Exit status: 0 when every file was rendered; 2 for a usage error (nothing is rendered) or when any file failed "
                     "(a missing, damaged, unreadable or unsupported input, a value its format cannot hold, an output that cannot be "
                     "written; the other files of a batch are still rendered) or the JSON could not be written; 1 for an unexpected "
                     "internal failure; 128 + N when signal N stopped it.");
    return text;
}
} // namespace vorn
