// Each option reaches its parameter, presets are found by name in both languages and read from
// files, and the settings that matter to the sound change what comes out.

#include "RenderRun.h"

#include "plugin/ParameterTable.h"

namespace vorn
{
using namespace RenderRun;

namespace
{
// The sample rate of both inputs the fixture writes.
constexpr double rate = 48000.0;

// Each test gets loud.wav and quiet.wav, and renders one of them into out.wav with the options
// under test.
class Options : public Fixture
{
protected:
    void SetUp() override
    {
        // 12000 stereo samples, a quarter second at 48 kHz; loud.wav peaks at +3 dBFS, above the
        // default ceiling, while quiet.wav peaks at -20 dBFS, well under it.
        writeWav (file ("loud.wav"), sine (2, 12000, rate, 997.0, 3.0), rate);
        writeWav (file ("quiet.wav"), sine (2, 12000, rate, 997.0, -20.0), rate);
    }

    // The input name is taken in the test folder, and the output is always out.wav. The options
    // come after the two paths, so they are parsed after the positional arguments.
    Outcome renderWith (const juce::String& input, const juce::StringArray& options) const
    {
        juce::StringArray arguments { file (input).getFullPathName(), file ("out.wav").getFullPathName() };
        arguments.addArray (options);
        return render (arguments);
    }

    // A preset file as the plug-in writes one.
    juce::File presetFile (const juce::String& name, const std::vector<std::pair<const char*, float>>& values) const
    {
        // One PARAM child per value under a VORN root. The float goes into the value attribute as
        // its text.
        juce::XmlElement root ("VORN");
        for (const auto& [id, value] : values)
        {
            auto* child = root.createNewChildElement ("PARAM");
            child->setAttribute ("id", id);
            child->setAttribute ("value", value);
        }
        const auto target = file (name + ".vnpreset");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void.
        EXPECT_TRUE (root.writeTo (target));
        return target;
    }
};

TEST_F (Options, EveryOptionReachesItsParameter)
{
    // Every option in its separate-value form, so that none of the settings line is left at its
    // default.
    const auto first = renderWith ("quiet.wav", { "--ceiling", "-3.5", "--mode", "classic", "--softness", "20", "--gain", "-6",
                                                  "--quality", "x16", "--phase", "minimum", "--delta", "--bypass" });
    ASSERT_EQ (first.exitCode, 0) << first.output;
    EXPECT_EQ (first.settings(), "CLASSIC, ceiling -3.50 dB, softness 20.0 %, gain -6.00 dB, x16 minimum, delta on, bypass on");

    // The "--name=value" form, with an upper-case mode name; softness, gain, delta and bypass are
    // not given and show their defaults.
    const auto second = renderWith ("quiet.wav", { "--mode=HYBRID", "--quality=x256", "--phase=linear", "--ceiling=0" });
    ASSERT_EQ (second.exitCode, 0) << second.output;
    EXPECT_EQ (second.settings(), "HYBRID, ceiling 0.00 dB, softness 50.0 %, gain 0.00 dB, x256 linear, delta off, bypass off");

    const auto third = renderWith ("quiet.wav", { "--mode", "pro" });
    EXPECT_TRUE (third.settings().startsWith ("PRO,")) << third.output;
}

// The interface's Spanish names, with or without their accents.
TEST_F (Options, ModesAndPhasesByTheirSpanishNames)
{
    // Each case pairs a mode and a phase spelling with the mode prefix and the quality text
    // expected. The accented spellings are UTF-8 byte escapes, and the literals are split so a
    // following letter such as "b" is not read as another hex digit.
    const struct
    {
        const char* mode;
        const char* phase;
        const char* settings;
        const char* quality;
    } cases[] = {
        { "h\xc3\xad"
          "brido",
          "m\xc3\xad"
          "nima",
          "HYBRID, ", "x2 minimum" },
        { "Hibrido", "minima", "HYBRID, ", "x2 minimum" },
        { "cl\xc3\xa1sico", "lineal", "CLASSIC, ", "x2 linear" },
        { "duro", "lineal", "HARD, ", "x2 linear" },
    };
    for (const auto& c : cases)
    {
        // fromUTF8 turns the escaped bytes into the accented characters. Quality is forced to x2
        // because the phase only appears beside a quality above x1 (the Tracks preset below shows
        // a bare "x1").
        const auto run = renderWith ("quiet.wav", { "--mode", juce::String::fromUTF8 (c.mode), "--phase", juce::String::fromUTF8 (c.phase),
                                                    "--quality", "x2" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.settings().startsWith (c.settings)) << c.mode << ": " << run.settings();
        EXPECT_TRUE (run.settings().contains (c.quality)) << c.phase << ": " << run.settings();
    }
}

TEST_F (Options, VersionIsPrinted)
{
    const auto run = render ({ "--version" });
    EXPECT_EQ (run.exitCode, 0);
    // VORN_VERSION is joined to the literal at compile time, so the first line must carry exactly
    // the built version.
    EXPECT_TRUE (run.output.startsWith ("vorn-render " VORN_VERSION)) << run.output;
}

// A parameter the table gives an option is one the renderer takes and its help lists, in its unit.
TEST_F (Options, TheHelpListsEveryParameterOptionOfTheTable)
{
    const auto run = render ({ "--help" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    for (const auto& info : parameterTable)
    {
        // Table entries without a command-line option are not expected in the help.
        if (info.option == nullptr)
            continue;
        const auto name = "--" + juce::String (info.option);
        // The help line is found by a newline, two spaces, the option, its value placeholder when
        // the table has one, and a space; the text is kept up to the line's end.
        // fromFirstOccurrenceOf gives an empty string when there is no match, which the check
        // below reports.
        const auto line = run.output.fromFirstOccurrenceOf ("\n  " + name + (info.optionValue != nullptr ? " " + juce::String (info.optionValue) : juce::String()) + " ", false, false)
                              .upToFirstOccurrenceOf ("\n", false, false);
        EXPECT_TRUE (line.isNotEmpty()) << name << " is missing from:\n"
                                        << run.output;
        if (info.kind == ParameterKind::number)
        {
            // Numeric parameters must show their unit right before " (default ".
            EXPECT_TRUE (line.contains (juce::String (" ") + info.unit + " (default ")) << line;
        }
    }
}

TEST_F (Options, CeilingGainAndDeltaShapeTheOutput)
{
    // Input peaks at +3 dBFS and the ceiling is -6, so the true peak out should sit at -6 and the
    // largest cut should be about 3 - (-6) = 9 dB, hence over 8.
    const auto clipped = renderWith ("loud.wav", { "--ceiling", "-6", "--quality", "x2" });
    ASSERT_EQ (clipped.exitCode, 0) << clipped.output;
    EXPECT_NEAR (clipped.number ("dBTP, out "), -6.0, 0.1) << clipped.output;
    EXPECT_GT (clipped.number ("largest cut: "), 8.0) << clipped.output;

    // -20 dBFS plus 6 dB stays under the default 0 dB ceiling, so the output peak is the input's
    // plus 6 and nothing is cut.
    const auto louder = renderWith ("quiet.wav", { "--gain", "6", "--quality", "x2" });
    ASSERT_EQ (louder.exitCode, 0) << louder.output;
    EXPECT_NEAR (louder.number ("dBTP, out "), louder.number ("true peak: in ") + 6.0, 0.1) << louder.output;
    EXPECT_EQ (louder.number ("largest cut: "), 0.0);

    // DELTA: only what is cut, so nothing for a signal under the ceiling.
    const auto untouched = renderWith ("quiet.wav", { "--delta", "--quality", "x2" });
    ASSERT_EQ (untouched.exitCode, 0) << untouched.output;
    // Delta of an uncut signal is silence, well below -80 dBTP.
    EXPECT_LT (untouched.number ("dBTP, out "), -80.0) << untouched.output;
    const auto cut = renderWith ("loud.wav", { "--delta", "--ceiling", "-6", "--quality", "x2" });
    // Delta of the loud file carries the roughly 9 dB that was cut, so it is far above -20 dBTP.
    EXPECT_GT (cut.number ("dBTP, out "), -20.0) << cut.output;
}

// Offline the render quality decides: --quality must win over a preset's own render quality.
TEST_F (Options, QualityAndPhaseDecideTheEngineAndItsLatency)
{
    // EXPECT rather than ASSERT, because the lambda returns the reported latency in samples.
    const auto latencyOf = [this] (const juce::StringArray& options) {
        const auto run = renderWith ("quiet.wav", options);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return run.latency();
    };

    // Higher oversampling adds latency, and a linear phase adds more than a minimum one at the
    // same quality; with no phase given, x2 renders linear.
    const int x1 = latencyOf ({ "--quality", "x1" });
    const int x2Minimum = latencyOf ({ "--quality", "x2", "--phase", "minimum" });
    const int x2Linear = latencyOf ({ "--quality", "x2" });
    EXPECT_LT (x1, x2Minimum);
    EXPECT_LT (x2Minimum, x2Linear);

    // Render quality x16 (index 5 after "same") in the preset; x4 live.
    const auto preset = presetFile ("render16", { { "calidad", 2.0f }, { "calidad_render", 5.0f } });
    const auto fromPreset = renderWith ("quiet.wav", { "--preset-file", preset.getFullPathName() });
    EXPECT_TRUE (fromPreset.settings().contains ("x16 linear")) << fromPreset.output;
    // The preset's render quality gives the same latency as --quality x16 given alone.
    EXPECT_EQ (fromPreset.latency(), latencyOf ({ "--quality", "x16" }));

    // --quality given after the preset replaces its render quality, so the latency matches a plain
    // x2 linear render.
    const auto overridden = renderWith ("quiet.wav", { "--preset-file", preset.getFullPathName(), "--quality", "x2" });
    EXPECT_TRUE (overridden.settings().contains ("x2 linear")) << overridden.output;
    EXPECT_EQ (overridden.latency(), x2Linear);
}

TEST_F (Options, FactoryPresetsByTheirEnglishOrSpanishName)
{
    const struct
    {
        const char* english;
        const char* spanish;
        const char* settings;
    } presets[] = {
        { "Tracks", "pistas", "HARD, ceiling 0.00 dB, softness 50.0 %, gain 0.00 dB, x1, delta off" },
        { "after the limiter", "Despu\xc3\xa9s del limitador", "HARD, ceiling -0.10 dB, softness 50.0 %, gain 0.00 dB, x8 linear" },
        { "Before the Limiter", "antes del limitador", "HYBRID, ceiling 0.00 dB, softness 50.0 %, gain 0.00 dB, x8 linear" },
    };
    // Each factory preset is loaded under both its names, and its settings are checked by prefix
    // only.
    for (const auto& preset : presets)
        for (const auto* name : { preset.english, preset.spanish })
        {
            const auto run = renderWith ("quiet.wav", { "--preset", juce::String::fromUTF8 (name) });
            ASSERT_EQ (run.exitCode, 0) << run.output;
            EXPECT_TRUE (run.settings().startsWith (preset.settings)) << name << ": " << run.settings();
        }

    // Options apply after the preset.
    const auto adjusted = renderWith ("quiet.wav", { "--ceiling", "-2", "--preset", "Tracks" });
    EXPECT_TRUE (adjusted.settings().startsWith ("HARD, ceiling -2.00 dB")) << adjusted.output;
}

TEST_F (Options, PresetFileSetsEveryParameterItHolds)
{
    // Parameters set by their Spanish ids: modo 2 gives PRO, calidad 1 gives x2, fase 1 gives
    // minimum, and the positive gain is shown with its sign, "+1.50".
    const auto preset = presetFile ("mine", { { "techo", -4.5f }, { "modo", 2.0f }, { "suavidad", 80.0f }, { "ganancia", 1.5f }, { "calidad", 1.0f }, { "fase", 1.0f } });
    const auto run = renderWith ("quiet.wav", { "--preset-file", preset.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (run.settings(), "PRO, ceiling -4.50 dB, softness 80.0 %, gain +1.50 dB, x2 minimum, delta off, bypass off");
}
} // namespace

// A damaged preset file still loads as the plug-in loads it, but each repaired value is named.
TEST_F (Options, RepairedPresetValuesAreNamed)
{
    const auto preset = file ("damaged.vnpreset");
    // calidad is out of range, suavidad is not numeric and techo overflows; ganancia 2 is a valid
    // value and serves as the control.
    ASSERT_TRUE (preset.replaceWithText (R"(<VORN><PARAM id="calidad" value="99"/><PARAM id="suavidad" value="abc"/>)"
                                         R"(<PARAM id="techo" value="-1e999"/><PARAM id="ganancia" value="2"/></VORN>)"));
    const auto run = renderWith ("quiet.wav", { "--preset-file", preset.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Each repair message must name the parameter in English and Spanish, the bad value, and what
    // was used in its place.
    for (const auto* repair : { "quality (calidad) 99 is outside x1 to x256; x256 is used",
                                "softness (suavidad) \"abc\" is not a number; ",
                                "ceiling (techo) \"-1e999\" is not a number; " })
        EXPECT_TRUE (run.output.contains (repair)) << repair << "\n"
                                                   << run.output;
    // A value that needed no repair is not mentioned.
    EXPECT_FALSE (run.output.contains ("ganancia")) << run.output;
}
} // namespace vorn
