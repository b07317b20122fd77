// An output or picture that is an input under another name (a symbolic link, a hard link, a
// linked folder) is refused before anything is written, and the input stays as it was.

#include "RenderRun.h"

#include <unistd.h>

namespace vorn
{
using namespace RenderRun;

namespace
{
struct LinkCase
{
    const char* name;
    std::vector<const char*> arguments; // paths relative to the test folder, or options
    const char* message;
};

void PrintTo (const LinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class Links : public Fixture, public ::testing::WithParamInterface<LinkCase>
{
protected:
    // q/a.wav; q/link.wav -> a.wav; q/hard.wav, a hard link of it; qq -> q.
    void SetUp() override
    {
        ASSERT_TRUE (file ("q").createDirectory());
        writeWav (file ("q/a.wav"), sine (2, 4800, 48000.0, 440.0, 3.0), 48000.0);
        ASSERT_EQ (::symlink ("a.wav", file ("q/link.wav").getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (::symlink ("a.wav", file ("q/link.png").getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (::link (file ("q/a.wav").getFullPathName().toRawUTF8(), file ("q/hard.wav").getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (::symlink ("q", file ("qq").getFullPathName().toRawUTF8()), 0);
        ASSERT_TRUE (file ("q/a.wav").loadFileAsData (original));
    }

    juce::MemoryBlock original;
};

TEST_P (Links, AnInputUnderAnotherNameIsNeverWritten)
{
    juce::StringArray arguments;
    for (const auto* argument : GetParam().arguments)
        arguments.add (juce::String (argument).startsWith ("-") ? juce::String (argument) : file (argument).getFullPathName());

    const auto run = render (arguments);
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains (GetParam().message)) << run.output;

    juce::MemoryBlock now;
    ASSERT_TRUE (file ("q/a.wav").loadFileAsData (now));
    EXPECT_TRUE (now == original) << "the input was changed";
    EXPECT_EQ (filesIn (file ("q")), juce::StringArray ({ "a.wav", "hard.wav", "link.png", "link.wav" }));
}

INSTANTIATE_TEST_SUITE_P (
    Refused, Links,
    ::testing::Values (
        LinkCase { "SymbolicLinkAsInput", { "q/link.wav", "q/a.wav" }, "is the input itself" },
        LinkCase { "SymbolicLinkAsOutput", { "q/a.wav", "q/link.wav" }, "is the input itself" },
        LinkCase { "HardLinkAsOutput", { "q/a.wav", "q/hard.wav" }, "is the input itself" },
        LinkCase { "LinkedFolderAsOutputFolder", { "q/a.wav", "--out-dir", "qq" }, "is the input itself" },
        LinkCase { "InputThroughLinkedFolder", { "qq/a.wav", "q/a.wav" }, "is the input itself" },
        LinkCase { "PictureIsTheInput", { "q/a.wav", "out.wav", "--png", "q/link.png" }, "the picture" },
        LinkCase { "OneInputIsAnotherJobsOutput", { "q/a.wav", "qq", "--out-dir", "q" }, "is the input" },
        LinkCase { "JsonIsTheInput", { "q/a.wav", "out.wav", "--json", "q/hard.wav" }, "--json: " }),
    [] (const auto& instance) { return std::string (instance.param.name); });
} // namespace
} // namespace vorn
