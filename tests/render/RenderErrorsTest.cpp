// Bad input: a clear message, exit code 2, and no output written or changed, partial or whole, no
// folder made. Every file the renderer writes (audio, picture, JSON) is refused the same way when it
// is a file the render reads or writes otherwise, or is not a regular file.

#include "RenderRun.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vorn
{
using namespace RenderRun;

namespace
{
struct ErrorCase
{
    const char* name;
    std::vector<const char*> arguments; // names of files in the test folder (with a dot or slash), or options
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
        ASSERT_TRUE (file ("preset.png").replaceWithText ("<VORN/>"));
        ASSERT_EQ (::mkfifo (file ("pipe.wav").getFullPathName().toRawUTF8(), 0644), 0);
        // A device of its own where the test may make one (as root), so that a renderer that
        // replaced devices would replace only this one; else a link to the system's.
        if (::mknod (file ("null").getFullPathName().toRawUTF8(), S_IFCHR | 0666, ::makedev (1, 3)) != 0)
        {
            ASSERT_EQ (::symlink ("/dev/null", file ("null").getFullPathName().toRawUTF8()), 0);
        }
        ASSERT_EQ (::symlink ("null", file ("device.png").getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (::symlink ("/proc/self/fd/1", file ("stdout.json").getFullPathName().toRawUTF8()), 0);
    }
};

TEST_P (Errors, ExitWithTwoAndLeaveEveryFileAsItWas)
{
    juce::StringArray arguments;
    for (const auto* argument : GetParam().arguments)
    {
        const juce::String text (argument);
        arguments.add (! text.startsWith ("-") && text.containsAnyOf ("./") ? file (text).getFullPathName() : text);
    }

    const auto run = render (arguments);
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains (GetParam().message)) << run.output;
    EXPECT_EQ (filesIn (home.path()), juce::StringArray ({ "device.png", "existing.wav", "folder", "in.wav", "null", "pipe.wav", "preset.png", "stdout.json", "text.wav" }));
    EXPECT_EQ (file ("existing.wav").loadFileAsString(), "an earlier output");
    EXPECT_EQ (file ("preset.png").loadFileAsString(), "<VORN/>");
    struct stat device
    {
    };
    EXPECT_TRUE (::stat (file ("null").getFullPathName().toRawUTF8(), &device) == 0 && S_ISCHR (device.st_mode));
    EXPECT_TRUE (file ("stdout.json").isSymbolicLink());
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
        ErrorCase { "RepeatedSwitch", { "in.wav", "out.wav", "--delta", "--delta" }, "--delta is given twice" },
        // Files that something else reads or writes.
        // (A preset file is read by its contents, whatever its name.)
        ErrorCase { "JsonIsThePresetFile", { "in.wav", "out.wav", "--preset-file", "preset.png", "--json", "preset.png" }, "is the --preset-file" },
        ErrorCase { "PictureIsThePresetFile", { "in.wav", "out.wav", "--preset-file", "preset.png", "--png", "preset.png" }, "is the --preset-file" },
        ErrorCase { "JsonIsTheOutput", { "in.wav", "existing.wav", "--json", "existing.wav" }, "is also the output or picture of" },
        ErrorCase { "JsonIsThePicture", { "in.wav", "out.wav", "--png", "out.png", "--json", "out.png" }, "is also the output or picture of" },
        // Files that are not regular files: never replaced (only "-" is standard output).
        ErrorCase { "JsonIsADevice", { "in.wav", "out.wav", "--json", "./null" }, "null is a device, which is never replaced" },
        ErrorCase { "JsonIsStandardOutputByName", { "in.wav", "out.wav", "--json", "stdout.json" }, "(\"-\" writes to standard output)" },
        ErrorCase { "OutputIsAFifo", { "in.wav", "pipe.wav" }, "pipe.wav is a FIFO (named pipe), which is never replaced" },
        ErrorCase { "PictureLinksToADevice", { "in.wav", "out.wav", "--png", "device.png" }, "device.png is a device, which is never replaced" },
        // Folders that are missing or are files, named before anything is rendered.
        ErrorCase { "JsonInAMissingFolder", { "in.wav", "out.wav", "--json", "nowhere/summary.json" }, "nowhere does not exist" },
        ErrorCase { "JsonIsAFolder", { "in.wav", "out.wav", "--json", "folder/" }, "folder is a folder, which is never replaced" },
        ErrorCase { "JsonUnderAFile", { "in.wav", "out.wav", "--json", "existing.wav/summary.json" }, "existing.wav is a file, not a folder" },
        ErrorCase { "OutputUnderAFile", { "in.wav", "existing.wav/out.wav" }, "existing.wav is a file, not a folder" },
        ErrorCase { "OutDirUnderAFile", { "in.wav", "--out-dir", "existing.wav/out" }, "existing.wav is a file, not a folder" },
        // No folder is left by a run that writes nothing.
        ErrorCase { "UsageErrorMakesNoFolder", { "in.wav", "--out-dir", "made/out", "--png", "pictures/", "--json", "in.wav" }, "is an input" },
        ErrorCase { "FailedBatchMakesNoFolder", { "text.wav", "--out-dir", "made/out", "--png", "pictures/" }, "is not a WAV" }),
    [] (const auto& instance) { return std::string (instance.param.name); });
} // namespace
} // namespace vorn
