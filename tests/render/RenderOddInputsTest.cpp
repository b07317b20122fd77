// Inputs that would hang, crash or mislead the renderer are refused up front with their reason:
// pipes and devices (as inputs, standard input included, inside input folders, as preset files), preset files too large to
// be one, sample rates outside what the processor and the loudness meter measure. Nothing is
// written, and the run ends.

#include "RenderRun.h"

#include <sys/stat.h>

namespace vorn
{
using namespace RenderRun;

namespace
{
struct OddInput
{
    const char* name;
    int sampleRate;                     // of in.wav
    std::vector<const char*> arguments; // "@name": that file in the test folder
    const char* message;
};

void PrintTo (const OddInput& c, std::ostream* out)
{
    *out << c.name;
}

class OddInputs : public Fixture, public ::testing::WithParamInterface<OddInput>
{
protected:
    void SetUp() override
    {
        writeWithLibrary (file ("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, sine (1, 200, GetParam().sampleRate, 1.0, -6.0),
                          GetParam().sampleRate);
        ASSERT_TRUE (file ("folder").createDirectory());
        ASSERT_EQ (::mkfifo (file ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
        ASSERT_EQ (::mkfifo (file ("folder/pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
        juce::MemoryBlock large (2 << 20, true);
        ASSERT_TRUE (file ("large.vnpreset").replaceWithData (large.getData(), large.getSize()));
    }
};

TEST_P (OddInputs, AreRefusedWithTheirReasonAndNothingIsWritten)
{
    juce::StringArray arguments;
    for (const juce::String argument : GetParam().arguments)
        arguments.add (argument.startsWith ("@") ? file (argument.substring (1)).getFullPathName() : argument);

    const auto run = render (arguments);
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains (GetParam().message)) << run.output;
    EXPECT_FALSE (file ("out.wav").exists());
    EXPECT_EQ (filesIn (file ("out")), juce::StringArray());
}

INSTANTIATE_TEST_SUITE_P (
    Refused, OddInputs,
    ::testing::Values (
        OddInput { "PipeAsInput", 48000, { "@pipe.wav", "@out.wav" }, "pipe.wav: is a pipe, not a file" },
        OddInput { "PipeInAnInputFolder", 48000, { "@folder", "--out-dir", "@out" }, "pipe.wav: is a pipe, not a file" },
        OddInput { "PipeAsPresetFile", 48000, { "@in.wav", "@out.wav", "--preset-file", "@pipe.wav" }, "is not a regular file" },
        OddInput { "DeviceAsPresetFile", 48000, { "@in.wav", "@out.wav", "--preset-file", "/dev/zero" }, "is not a regular file" },
        OddInput { "PresetFileTooLarge", 48000, { "@in.wav", "@out.wav", "--preset-file", "@large.vnpreset" }, "is not read" },
        OddInput { "RateWhereTheMeterRefuses", 15, { "@in.wav", "@out.wav" }, "has a sample rate of 15 Hz; the renderer renders 8000 to 768000 Hz" },
        OddInput { "RateWhereTheMeterCrashes", 16, { "@in.wav", "@out.wav" }, "has a sample rate of 16 Hz" },
        OddInput { "RateAboveTheRange", 1000000, { "@in.wav", "@out.wav" }, "has a sample rate of 1000000 Hz" }),
    [] (const auto& instance) { return std::string (instance.param.name); });
} // namespace

// Standard input fed by a pipe is named as a pipe, not called damaged.
TEST_F (Fixture, StandardInputFedByAPipeIsNamedAsAPipe)
{
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { "bash", "-c", "echo not audio | \"$0\" /dev/stdin \"$1\"", VORN_RENDER_EXE,
                                                    file ("out.wav").getFullPathName() },
                                juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    EXPECT_EQ (process.getExitCode(), 2u) << output;
    EXPECT_TRUE (output.contains ("/dev/stdin: is a pipe, not a file")) << output;
    EXPECT_FALSE (file ("out.wav").exists());
}

// A name that is not valid UTF-8 cannot be carried by the renderer's paths: each such file in a
// folder is named as skipped, with the reason, and the others are rendered.
TEST_F (Fixture, FolderFilesWhoseNamesAreNotUtf8AreNamedAsSkipped)
{
    ASSERT_TRUE (file ("in").createDirectory());
    writeWav (file ("in/plain.wav"), sine (1, 480, 48000.0, 440.0, -6.0), 48000.0);
    ASSERT_TRUE (file ("in/plain.wav").copyFileTo (file ("in/other.wav")));
    const auto latin1 = file ("in").getFullPathName().toStdString() + "/caf\xe9.wav";
    ASSERT_EQ (std::rename (file ("in/other.wav").getFullPathName().toRawUTF8(), latin1.c_str()), 0);

    const auto run = render ({ file ("in").getFullPathName(), "--out-dir", file ("out").getFullPathName() });
    EXPECT_TRUE (run.output.contains ("caf\\xe9.wav: skipped: its name is not valid UTF-8")) << run.output;
    EXPECT_TRUE (file ("out/plain.wav").existsAsFile()) << run.output;
}
} // namespace vorn
