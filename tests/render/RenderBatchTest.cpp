// Several files at once: the same outputs as one at a time, and one bad file stops nothing else;
// folders inside folders either skipped with a word or, with --recursive, mirrored.

#include "RenderRun.h"

namespace vorn
{
using namespace RenderRun;

TEST_F (Fixture, TwoJobsGiveTheSameFilesAsOneAtATimeAndABadFileStopsNothing)
{
    const auto inputs = file ("inputs");
    ASSERT_TRUE (inputs.createDirectory());
    writeWav (inputs.getChildFile ("a.wav"), sine (1, 20000, 44100.0, 440.0, 2.0), 44100.0);
    writeWav (inputs.getChildFile ("b.wav"), sine (2, 30000, 48000.0, 3000.0, -3.0), 48000.0, 24);
    writeWav (inputs.getChildFile ("c.wav"), sine (2, 10000, 48000.0, 60.0, 6.0), 48000.0);
    ASSERT_TRUE (inputs.getChildFile ("d.wav").replaceWithText ("not audio"));
    const juce::StringArray settings { "--ceiling", "-3", "--mode", "pro", "--quality", "x2" };

    juce::StringArray batch { inputs.getFullPathName(), "--out-dir", file ("batch").getFullPathName(), "--jobs", "2" };
    batch.addArray (settings);
    const auto run = render (batch);
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains (inputs.getChildFile ("d.wav").getFullPathName() + ": is not a WAV, AIFF, FLAC, MP3, Ogg or other audio file"))
        << run.output;
    EXPECT_EQ (filesIn (file ("batch")), juce::StringArray ({ "a.wav", "b.wav", "c.wav" }));
    EXPECT_TRUE (run.output.contains ("3 files rendered, 1 failed")) << run.output;

    for (const auto* name : { "a.wav", "b.wav", "c.wav" })
    {
        juce::StringArray single { inputs.getChildFile (name).getFullPathName(), file (juce::String ("single-") + name).getFullPathName() };
        single.addArray (settings);
        const auto alone = render (single);
        ASSERT_EQ (alone.exitCode, 0) << alone.output;
        EXPECT_TRUE (file ("batch").getChildFile (name).hasIdenticalContentTo (file (juce::String ("single-") + name))) << name;
    }
}

// libsndfile closes the descriptor of a file it cannot open; closed a second time, the number may
// already belong to another job's output. Many bad files among good ones, in parallel, show it.
TEST_F (Fixture, BadFilesAmongGoodOnesInParallelTakeNoGoodOneWithThem)
{
    constexpr int good = 8;
    constexpr int bad = 24;
    const auto inputs = file ("inputs");
    ASSERT_TRUE (inputs.createDirectory());
    for (int i = 0; i < good + bad; ++i) // in the folder's order, three bad files after each good one
    {
        const auto input = inputs.getChildFile (juce::String (i).paddedLeft ('0', 2) + ".wav");
        if (i % 4 == 0)
            writeWav (input, sine (2, 4800, 48000.0, 440.0, 0.0), 48000.0);
        else
            ASSERT_TRUE (input.replaceWithText ("not audio"));
    }

    const auto run = render ({ inputs.getFullPathName(), "--out-dir", file ("batch").getFullPathName(), "--jobs", "4" });
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains (juce::String (good) + " files rendered, " + juce::String (bad) + " failed")) << run.output;
    EXPECT_EQ (filesIn (file ("batch")).size(), good) << run.output;
}

// top/a.wav, top/sub/b.wav, top/sub/deeper/c.wav, and hidden files (a left-over temporary file among
// them) that are never inputs.
class Folders : public Fixture
{
protected:
    void SetUp() override
    {
        for (const auto* name : { "top/a.wav", "top/sub/b.wav", "top/sub/deeper/c.wav", "top/.hidden.wav", "top/.a.wav.0badf00d.vorn-partial" })
        {
            ASSERT_TRUE (file (name).getParentDirectory().createDirectory());
            writeWav (file (name), sine (1, 2400, 48000.0, 440.0, -6.0), 48000.0);
        }
    }
};

TEST_F (Folders, SubfoldersAreSkippedWithAWordWithoutRecursive)
{
    const auto run = render ({ file ("top").getFullPathName(), "--out-dir", file ("out").getFullPathName(), "--bypass" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains (file ("top/sub").getFullPathName() + ": a folder inside a folder, skipped (give --recursive"))
        << run.output;
    EXPECT_EQ (filesIn (file ("out")), juce::StringArray ({ "a.wav" }));
}

TEST_F (Folders, RecursiveMirrorsTheSubfoldersForOutputsAndPictures)
{
    // The output folder inside the input folder is not searched in turn.
    const auto out = file ("top/out");
    const auto run = render ({ file ("top").getFullPathName(), "--recursive", "--out-dir", out.getFullPathName(), "--png",
                               file ("pictures").getFullPathName(), "--bypass" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("3 files rendered, 0 failed")) << run.output;
    for (const auto* name : { "a.wav", "sub/b.wav", "sub/deeper/c.wav" })
    {
        EXPECT_TRUE (sameAudio (readAudio (out.getChildFile (name)), readAudio (file ("top").getChildFile (name)))) << name;
        EXPECT_TRUE (file ("pictures").getChildFile (juce::String (name) + ".png").existsAsFile()) << name;
    }
    EXPECT_EQ (filesIn (out), juce::StringArray ({ "a.wav", "sub" }));
}
} // namespace vorn
