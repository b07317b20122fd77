// Bad input: a clear message, exit code 2, and no output written or changed, partial or whole.

#include "RenderRun.h"

namespace vorn
{
using namespace RenderRun;

namespace
{
struct ErrorCase
{
    const char* name;
    std::vector<const char*> arguments; // names of files in the test folder, or options
    const char* message;
};

void PrintTo (const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class Errors : public Fixture, public ::testing::WithParamInterface<ErrorCase>
{
protected:
    void SetUp() override
    {
        writeWav (file ("in.wav"), sine (2, 4800, 48000.0, 440.0, -6.0), 48000.0);
        ASSERT_TRUE (file ("text.wav").replaceWithText ("not audio"));
        ASSERT_TRUE (file ("existing.wav").replaceWithText ("an earlier output"));
        ASSERT_TRUE (file ("folder").createDirectory());
    }
};

TEST_P (Errors, ExitWithTwoAndLeaveEveryFileAsItWas)
{
    juce::StringArray arguments;
    for (const auto* argument : GetParam().arguments)
        arguments.add (juce::String (argument).endsWith (".wav") || juce::String (argument).contains ("/")
                           ? file (argument).getFullPathName()
                           : juce::String (argument));

    const auto run = render (arguments);
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains (GetParam().message)) << run.output;
    EXPECT_EQ (filesIn (home.path()), juce::StringArray ({ "existing.wav", "folder", "in.wav", "text.wav" }));
    EXPECT_EQ (file ("existing.wav").loadFileAsString(), "an earlier output");
}

INSTANTIATE_TEST_SUITE_P (
    BadInput, Errors,
    ::testing::Values (
        ErrorCase { "NoArguments", {}, "Usage:" },
        ErrorCase { "MissingInput", { "missing.wav", "existing.wav" }, "missing.wav: does not exist" },
        ErrorCase { "NotAudio", { "text.wav", "existing.wav" }, "text.wav: is not a WAV, AIFF, FLAC, MP3, Ogg or other audio file, or is damaged" },
        ErrorCase { "UnknownOutputFormat", { "in.wav", "out.mp3" }, "unknown format; valid extensions: .wav, .aif, .aiff, .flac, .w64, .rf64, .caf" },
        ErrorCase { "OutputFolderMissing", { "in.wav", "nowhere/out.wav" }, "does not exist" },
        ErrorCase { "OutputOverwritesInput", { "in.wav", "in.wav" }, "is the input itself" },
        ErrorCase { "FlacCannotHoldFloat", { "in.wav", "out.flac", "--bits", "32f" }, "valid: 16, 24" },
        ErrorCase { "CeilingOutOfRange", { "in.wav", "existing.wav", "--ceiling", "3" }, "--ceiling: \"3\" is not valid; valid: -24 to 0 dB" },
        ErrorCase { "GainNotANumber", { "in.wav", "existing.wav", "--gain", "loud" }, "valid: -12 to 24 dB" },
        ErrorCase { "UnknownMode", { "in.wav", "existing.wav", "--mode", "soft" }, "valid: hard, classic, pro, hybrid" },
        ErrorCase { "UnknownQuality", { "in.wav", "existing.wav", "--quality", "x3" }, "valid: x1, x2, x4, x8, x16, x32, x64, x128, x256" },
        ErrorCase { "UnknownBits", { "in.wav", "existing.wav", "--bits", "8" }, "valid: 16, 24, 32f" },
        ErrorCase { "NoJobs", { "in.wav", "existing.wav", "--jobs", "0" }, "valid: 1 to 256" },
        ErrorCase { "UnknownPreset", { "in.wav", "existing.wav", "--preset", "Loud" }, "valid: Tracks / Pistas" },
        ErrorCase { "PresetFileNotAPreset", { "in.wav", "existing.wav", "--preset-file", "text.wav" }, "cannot be read as a Vorn preset" },
        ErrorCase { "UnknownOption", { "in.wav", "existing.wav", "--louder" }, "unknown option --louder" },
        ErrorCase { "ValueMissing", { "in.wav", "existing.wav", "--ceiling" }, "--ceiling needs a value" },
        ErrorCase { "ThreeFilesWithoutFolder", { "in.wav", "text.wav", "existing.wav" }, "several inputs need --out-dir" },
        ErrorCase { "FolderAsPresetFile", { "in.wav", "existing.wav", "--preset-file", "folder/" }, "is a folder, not a preset file" },
        ErrorCase { "FileAsOutputFolder", { "in.wav", "--out-dir", "existing.wav" }, "--out-dir: " },
        ErrorCase { "PictureNotPng", { "in.wav", "out.wav", "--png", "picture.jpg" }, "does not end in .png" },
        ErrorCase { "RepeatedValue", { "in.wav", "out.wav", "--ceiling", "-1", "--ceiling", "-2" }, "--ceiling is given twice" },
        ErrorCase { "RepeatedSwitch", { "in.wav", "out.wav", "--delta", "--delta" }, "--delta is given twice" }),
    [] (const auto& instance) { return std::string (instance.param.name); });
} // namespace
} // namespace vorn
