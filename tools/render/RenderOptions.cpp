#include "RenderOptions.h"

#include "CommandLineText.h"

#include "dsp/ClipMode.h"
#include "plugin/EngineChoice.h"
#include "plugin/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>

namespace vorn
{
namespace
{
constexpr int maxJobs = 256;

struct NumberOption
{
    const char* name;
    const char* parameterId;
    const char* unit;
};

const NumberOption numberOptions[] = {
    { "--ceiling", ParameterIds::ceiling, "dB" },
    { "--softness", ParameterIds::softness, "%" },
    { "--gain", ParameterIds::gain, "dB" },
};

struct ChoiceOption
{
    const char* name;
    const char* parameterId;
    juce::StringArray spellings; // by choice index, compared ignoring case and accents
    juce::StringArray spanish;   // the Spanish names, by choice index, where they differ
};

// The --mode spellings, by mode index: "hard", "classic", "pro", "hybrid", or in Spanish "duro",
// "clásico", "pro", "híbrido".
juce::StringArray modeSpellings (bool spanish)
{
    juce::StringArray spellings;
    for (const auto& info : clipModes)
        spellings.add (spanish ? juce::String::fromUTF8 (info.spanishWord) : juce::String (info.englishName).toLowerCase());
    return spellings;
}

// The --phase spellings, by the phase parameter's index: linear, minimum.
juce::StringArray phaseSpellings (bool spanish)
{
    juce::StringArray spellings;
    for (const bool minimumPhase : { false, true })
        spellings.add (juce::String::fromUTF8 (phaseWord (minimumPhase, ! spanish)));
    return spellings;
}

const std::vector<ChoiceOption>& choiceOptions()
{
    static const std::vector<ChoiceOption> options {
        { "--mode", ParameterIds::mode, modeSpellings (false), modeSpellings (true) },
        { "--quality", ParameterIds::quality, qualityNames(), {} },
        { "--phase", ParameterIds::phase, phaseSpellings (false), phaseSpellings (true) },
    };
    return options;
}

int choiceIndex (const ChoiceOption& option, const juce::String& given)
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

const char* const bitsSpellings[] = { "16", "24", "32f" };
const OutputBits bitsValues[] = { OutputBits::int16, OutputBits::int24, OutputBits::float32 };

juce::String number (float value)
{
    return juce::String (value, value == std::round (value) ? 0 : 2);
}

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
        while (next < arguments.size() && result.error.isEmpty())
        {
            auto argument = arguments[next++];
            if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
            {
                result.options.positionals.add (argument);
                continue;
            }
            if (argument == "--")
            {
                optionsEnded = true;
                continue;
            }

            // --name=value is the same as --name value.
            std::optional<juce::String> attached;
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
            fail (spelling + " is given twice");
            return;
        }
        seen.add (spelling);

        if (name == "--help" || name == "-h")
            options.help = true;
        else if (name == "--version")
            options.version = true;
        else if (name == "--recursive")
            options.recursive = true;
        else if (name == "--delta" || name == "--bypass")
            flag (name, name == "--delta" ? ParameterIds::delta : ParameterIds::bypass, attached);
        else if (const auto* numeric = findNumber (name))
            numberValue (*numeric, attached);
        else if (const auto* choice = findChoice (name))
            choiceValue (*choice, attached);
        else if (name == "--bits")
            bitsValue (attached);
        else if (name == "--jobs")
            jobsValue (attached);
        else if (name == "--out-dir")
            text (name, options.outDir, attached);
        else if (name == "--png")
            text (name, options.png, attached);
        else if (name == "--preset")
            text (name, options.preset, attached);
        else if (name == "--preset-file")
            text (name, options.presetFile, attached);
        else if (name == "--json")
            text (name, options.json, attached);
        else
            fail ("unknown option " + name + " (see --help)");
    }

    static const NumberOption* findNumber (const juce::String& name)
    {
        for (const auto& option : numberOptions)
            if (name == option.name)
                return &option;
        return nullptr;
    }

    static const ChoiceOption* findChoice (const juce::String& name)
    {
        for (const auto& option : choiceOptions())
            if (name == option.name)
                return &option;
        return nullptr;
    }

    std::optional<juce::String> value (const juce::String& name, const std::optional<juce::String>& attached)
    {
        if (attached.has_value())
            return attached;
        if (next < arguments.size())
            return arguments[next++];
        fail (name + " needs a value");
        return std::nullopt;
    }

    void fail (const juce::String& message)
    {
        if (result.error.isEmpty())
            result.error = message;
    }

    void flag (const juce::String& name, const char* parameterId, const std::optional<juce::String>& attached)
    {
        if (attached.has_value())
            fail (name + " takes no value");
        else
            result.options.parameterValues.emplace_back (parameterId, 1.0f);
    }

    void numberValue (const NumberOption& option, const std::optional<juce::String>& attached)
    {
        const auto given = value (option.name, attached);
        if (! given.has_value())
            return;

        const auto range = parameters.getParameter (option.parameterId)->getNormalisableRange();
        const auto parsed = CommandLineText::strictNumber (*given);
        if (! parsed.has_value() || *parsed < range.start || *parsed > range.end)
        {
            fail (juce::String (option.name) + ": " + given->quoted() + " is not valid; valid: " + number (range.start)
                  + " to " + number (range.end) + " " + option.unit);
            return;
        }
        result.options.parameterValues.emplace_back (option.parameterId, static_cast<float> (*parsed));
    }

    void choiceValue (const ChoiceOption& option, const std::optional<juce::String>& attached)
    {
        const auto given = value (option.name, attached);
        if (! given.has_value())
            return;

        const int index = choiceIndex (option, *given);
        if (index < 0)
        {
            fail (juce::String (option.name) + ": " + given->quoted() + " is not valid; valid: " + option.spellings.joinIntoString (", ")
                  + (option.spanish.isEmpty() ? juce::String() : "; in Spanish: " + option.spanish.joinIntoString (", ")));
            return;
        }

        auto& values = result.options.parameterValues;
        values.emplace_back (option.parameterId, static_cast<float> (index));
        // The render is offline, where the render quality decides; setting it too means a preset's
        // own render quality cannot override what the command line asked for.
        if (juce::String (option.parameterId) == ParameterIds::quality)
            values.emplace_back (ParameterIds::renderQuality, static_cast<float> (index + 1));
    }

    void bitsValue (const std::optional<juce::String>& attached)
    {
        const auto given = value ("--bits", attached);
        if (! given.has_value())
            return;

        for (size_t i = 0; i < std::size (bitsSpellings); ++i)
            if (given->trim().equalsIgnoreCase (bitsSpellings[i]))
            {
                result.options.bits = bitsValues[i];
                return;
            }
        fail ("--bits: " + given->quoted() + " is not valid; valid: 16, 24, 32f");
    }

    void jobsValue (const std::optional<juce::String>& attached)
    {
        const auto given = value ("--jobs", attached);
        if (! given.has_value())
            return;

        const auto parsed = CommandLineText::strictNumber (*given);
        if (! parsed.has_value() || *parsed != std::round (*parsed) || *parsed < 1 || *parsed > maxJobs)
        {
            fail ("--jobs: " + given->quoted() + " is not valid; valid: 1 to " + juce::String (maxJobs));
            return;
        }
        result.options.jobs = static_cast<int> (*parsed);
    }

    void text (const juce::String& name, juce::String& target, const std::optional<juce::String>& attached)
    {
        const auto given = value (name, attached);
        if (! given.has_value())
            return;
        if (given->isEmpty())
            fail (name + " needs a value");
        else
            target = *given;
    }

    const juce::StringArray& arguments;
    const juce::AudioProcessorValueTreeState& parameters;
    int next = 0;
    juce::StringArray seen;
    ParsedOptions result;
};
} // namespace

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
    return "vorn-render " VORN_VERSION "\n";
}

juce::String helpText()
{
    return juce::String::fromUTF8 (R"(Usage:
  vorn-render IN OUT [options]                  render one file
  vorn-render IN... --out-dir DIR [options]     render files, and the audio files of folders,
                                                into DIR under the same names (in parallel)

Reads and writes WAV, AIFF and FLAC (the output's format follows its extension). The output keeps
the input's sample rate, channels (mono or stereo) and bit depth, and has exactly the input's length:
the processor renders as a host renders offline, its latency is compensated and its tail flushed.

Settings (a preset first, then the options, in any order; each option at most once):
  --preset NAME          a factory preset by its English or Spanish name
                         (Tracks/Pistas, "Before the limiter"/"Antes del limitador",
                         "After the limiter"/"Después del limitador")
  --preset-file FILE     a preset file (.vnpreset) as the plug-in saves it; values the plug-in
                         repairs as it loads them are named on standard error
  --ceiling DB           -24 to 0 dB (default 0)
  --mode MODE            hard, classic, pro, hybrid, or in Spanish duro, clásico, pro, híbrido
                         (default hard)
  --softness PERCENT     0 to 100 % (default 50)
  --gain DB              -12 to 24 dB, after the clipper (default 0)
  --quality xN           x1, x2, x4, x8, x16, x32, x64, x128, x256: the oversampling used for
                         this render. Rendering is offline, where the plug-in uses its render
                         quality, so this sets the render quality (and the live quality to match).
                         Without it: the preset's render quality, or its live quality when the
                         render quality is "same" (default x4).
  --phase PHASE          linear, minimum (or lineal, mínima; default linear)
  --delta                write only what is cut
  --bypass               write the input unchanged (through the plug-in's own bypass)

Output:
  --bits BITS            16, 24, 32f (32-bit float, WAV only); AIFF and FLAC hold 16 or 24 bits.
                         Default: the input's depth (WAV also keeps 8 and 32-bit integers), or the
                         nearest deeper one the output format holds. Integers are rounded, not
                         dithered; samples that nothing changes come out exactly as they went in.
  --out-dir DIR          the folder for the outputs, created when missing. Folders given as
                         inputs contribute their audio files; the folders inside them are
                         skipped (each one named) unless --recursive is given.
  --recursive            also render the folders inside input folders, mirrored under DIR
  --jobs N               files rendered at once, 1 to 256 (default: the number of cores)
  --png FILE.png         a picture of the whole render: the input's and output's peaks over time,
                         what was cut, the output over the ceiling, the clipper's curve and the
                         summary's figures. With --out-dir, a folder that gets one picture per
                         output, named after it with .png added (drums.wav.png).
  --json FILE            the summary's figures for every file as JSON; "-" writes it to standard
                         output (the lines for people then go to standard error)

Checks: an input whose header and contents disagree (cut short, or claiming more audio than it
holds) is refused before rendering. An output or picture that is an input, under any name, link
or linked folder, is refused before anything is written. Each file is written to a hidden
temporary file beside it (.NAME.XXXXXXXX.vorn-partial) and renamed when complete, so a failed or
interrupted render (Ctrl-C, SIGTERM, SIGHUP) never leaves a partial output; an interrupted run
exits with 128 + the signal's number.

For each file a summary goes to standard output: the settings used; the true peak in and out and
the integrated loudness in and out (LUFS) with the loudness gained, as a standard BS.1770-4 meter
reads them; the ceiling; the largest cut (the largest drop, in dB, of the output's sample peak
below the input's over 10 ms windows, after the latency; for DELTA, of the input minus the
output); the latency compensated. A batch ends with a tally. On a terminal, a progress bar goes
to standard error. The picture's labels follow the plug-in's interface language.

  --version              the program's version
  --help                 this text

Exit status: 0 when every file was rendered; 2 for a usage error (nothing is rendered) or when any
file failed (a missing, damaged, unreadable or unsupported input, a value its format cannot hold,
an output that cannot be written; the other files of a batch are still rendered); 1 for an
unexpected internal failure; 128 + N when signal N stopped it.
)");
}
} // namespace vorn
