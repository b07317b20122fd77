// Every file the renderer writes (audio, picture, JSON) is written the same way: through a link,
// keeping the permission bits of what it replaces, whatever the length of its name; a write that
// fails leaves the earlier file and is a failure; names it cannot carry are said so.

#include "RenderRun.h"

#include <juce_graphics/juce_graphics.h>

#include <climits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn
{
using namespace RenderRun;

namespace
{
bool isTheInput (const juce::File& written, const juce::File& input)
{
    return sameAudio (readAudio (written), readAudio (input));
}

bool isAPicture (const juce::File& written, const juce::File&)
{
    return juce::ImageFileFormat::loadFrom (written).isValid();
}

bool isTheSummary (const juce::File& written, const juce::File&)
{
    return static_cast<int> (jsonFile (written)["rendered"]) == 1;
}

struct WrittenCase
{
    const char* name;
    const char* option; // before the file's name; none for the audio output
    const char* fileName;
    bool (*isRight) (const juce::File& written, const juce::File& input);
};

void PrintTo (const WrittenCase& c, std::ostream* out)
{
    *out << c.name;
}

const WrittenCase writtenCases[] = {
    { "Audio", nullptr, "out.wav", isTheInput },
    { "Picture", "--png", "out.png", isAPicture },
    { "Json", "--json", "summary.json", isTheSummary },
};

class Written : public Fixture, public ::testing::WithParamInterface<WrittenCase>
{
protected:
    void SetUp() override { writeWav (file ("in.wav"), sine (1, 4800, 48000.0, 440.0, -6.0), 48000.0, 16); }

    // in.wav rendered (bypassed) into out.wav, plus the case's file when it is a side output.
    Outcome renderTo (const juce::File& target) const
    {
        juce::StringArray arguments { file ("in.wav").getFullPathName(), "--bypass" };
        if (GetParam().option != nullptr)
            arguments.addArray ({ file ("out.wav").getFullPathName(), GetParam().option, target.getFullPathName() });
        else
            arguments.add (target.getFullPathName());
        return render (arguments);
    }
};

// A link to a file that is not an input is written through: the link stays, its target gets the
// file and keeps its permission bits (600 stays 600). The target's name is of the longest length
// the file system allows: the temporary name beside it is shortened to fit.
TEST_P (Written, ThroughALinkKeepingPermissionsWithTheLongestName)
{
    ASSERT_TRUE (file ("real").createDirectory());
    const juce::String extension = juce::File (GetParam().fileName).getFileExtension();
    const auto longest = juce::String::repeatedString ("n", NAME_MAX - extension.length()) + extension;
    const auto real = file ("real").getChildFile (longest);
    ASSERT_TRUE (real.appendText ("an earlier file")); // (JUCE's replaceWithText would need a longer name beside it)
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = file (GetParam().fileName);
    ASSERT_EQ (::symlink (("real/" + longest).toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    const auto run = renderTo (link);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (GetParam().isRight (real, file ("in.wav")));
    EXPECT_EQ (filesIn (file ("real")), juce::StringArray ({ longest }));
    struct stat status
    {
    };
    ASSERT_EQ (::stat (real.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 07777, 0600U);
}

INSTANTIATE_TEST_SUITE_P (EveryOutput, Written, ::testing::ValuesIn (writtenCases),
                          [] (const auto& instance) { return std::string (instance.param.name); });

// A write stopped by the file-size limit (as a full disk stops it) leaves the earlier file, names its
// cause and fails the run, whichever file it was.
struct LimitCase
{
    const char* name;
    int samples;  // of the input, a 16-bit mono WAV
    rlim_t limit; // bytes any file may have: under the file tested, over the others
    const char* option;
    const char* fileName;
};

void PrintTo (const LimitCase& c, std::ostream* out)
{
    *out << c.name;
}

rlim_t limitForChild = RLIM_INFINITY;

class Limited : public Fixture, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P (Limited, WriteLeavesTheEarlierFile)
{
    const auto& param = GetParam();
    writeWav (file ("in.wav"), sine (1, param.samples, 48000.0, 440.0, -6.0), 48000.0, 16);
    const auto earlier = file (param.fileName);
    ASSERT_TRUE (earlier.replaceWithText ("an earlier file"));

    std::vector<std::string> arguments { file ("in.wav").getFullPathName().toStdString(), "--bypass" };
    if (param.option != nullptr)
        arguments.insert (arguments.end(), { file ("out.wav").getFullPathName().toStdString(), param.option, earlier.getFullPathName().toStdString() });
    else
        arguments.push_back (earlier.getFullPathName().toStdString());
    limitForChild = param.limit;
    const auto run = renderBytes (arguments, [] {
        const rlimit limit { limitForChild, limitForChild };
        ::setrlimit (RLIMIT_FSIZE, &limit);
    });

    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains ("file-size limit")) << run.output;
    EXPECT_EQ (earlier.loadFileAsString(), "an earlier file");
    EXPECT_TRUE (home.path().findChildFiles (juce::File::findFiles, false, ".*").isEmpty());
}

INSTANTIATE_TEST_SUITE_P (FileSizeLimit, Limited,
                          ::testing::Values (LimitCase { "Audio", 48000, 8192, nullptr, "out.wav" },
                                             LimitCase { "Picture", 100, 8192, "--png", "out.png" },
                                             LimitCase { "Json", 100, 400, "--json", "summary.json" }),
                          [] (const auto& instance) { return std::string (instance.param.name); });

// "--json -" whose standard output is full or closed: the figures are lost, and the run says so and fails.
struct StandardOutputCase
{
    const char* name;
    void (*prepare)();
};

void PrintTo (const StandardOutputCase& c, std::ostream* out)
{
    *out << c.name;
}

class JsonToStandardOutput : public Fixture, public ::testing::WithParamInterface<StandardOutputCase>
{
};

TEST_P (JsonToStandardOutput, ThatCannotTakeItFails)
{
    writeWav (file ("in.wav"), sine (1, 4800, 48000.0, 440.0, -6.0), 48000.0, 16);
    const auto run = renderBytes ({ file ("in.wav").getFullPathName().toStdString(), file ("out.wav").getFullPathName().toStdString(),
                                    "--json", "-" },
                                  GetParam().prepare);
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains ("--json: standard output could not be written")) << run.output;
}

INSTANTIATE_TEST_SUITE_P (
    Lost, JsonToStandardOutput,
    ::testing::Values (StandardOutputCase { "Full",
                                            [] {
                                                const int full = ::open ("/dev/full", O_WRONLY);
                                                ::dup2 (full, STDOUT_FILENO);
                                            } },
                       StandardOutputCase { "Closed", [] { ::close (STDOUT_FILENO); } }),
    [] (const auto& instance) { return std::string (instance.param.name); });

// A name that is not UTF-8 cannot be carried into an output's name: it is refused, named, before
// anything is written. (In a folder such a file is named as skipped: see the odd inputs.)
TEST_F (Fixture, AnOutputNameThatIsNotUtf8IsRefused)
{
    writeWav (file ("in.wav"), sine (1, 480, 48000.0, 440.0, -6.0), 48000.0, 16);
    const auto run = renderBytes ({ file ("in.wav").getFullPathName().toStdString(), home.path().getFullPathName().toStdString() + "/caf\xe9.wav" });
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains ("caf\\xe9.wav\" is not valid UTF-8")) << run.output;
    EXPECT_EQ (filesIn (home.path()), juce::StringArray ({ "in.wav" }));
}

// The output folder is made when a job writes into it, and a JSON inside it is written there too,
// even when every job failed.
TEST_F (Fixture, AJsonInTheOutputFolderGoesWhereTheFolderIsMade)
{
    ASSERT_TRUE (file ("text.wav").replaceWithText ("not audio"));
    const auto run = render ({ file ("text.wav").getFullPathName(), "--out-dir", file ("out").getFullPathName(), "--json",
                               file ("out/summary.json").getFullPathName() });
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_EQ (static_cast<int> (jsonFile (file ("out/summary.json"))["failed"]), 1);
    EXPECT_EQ (filesIn (file ("out")), juce::StringArray ({ "summary.json" }));
}

// The same input named twice (here by itself and through its folder) is rendered once, with a word.
TEST_F (Fixture, AnInputGivenTwiceIsRenderedOnce)
{
    ASSERT_TRUE (file ("in").createDirectory());
    writeWav (file ("in/a.wav"), sine (1, 480, 48000.0, 440.0, -6.0), 48000.0, 16);
    const auto run = render ({ file ("in/a.wav").getFullPathName(), file ("in").getFullPathName(), "--out-dir",
                               file ("out").getFullPathName(), "--bypass" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains (file ("in/a.wav").getFullPathName() + ": given more than once; rendered once")) << run.output;
    EXPECT_FALSE (run.output.contains ("writes to the same file")) << run.output;
    EXPECT_EQ (filesIn (file ("out")), juce::StringArray ({ "a.wav" }));
}
} // namespace
} // namespace vorn
