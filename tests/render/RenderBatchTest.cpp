// Several files at once: the same outputs as one at a time, and one bad file stops nothing else.

#include "RenderRun.h"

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
    EXPECT_TRUE (run.output.contains (inputs.getChildFile ("d.wav").getFullPathName() + ": is not a WAV, AIFF or FLAC file"))
        << run.output;
    EXPECT_EQ (filesIn (file ("batch")), juce::StringArray ({ "a.wav", "b.wav", "c.wav" }));

    for (const auto* name : { "a.wav", "b.wav", "c.wav" })
    {
        juce::StringArray single { inputs.getChildFile (name).getFullPathName(), file (juce::String ("single-") + name).getFullPathName() };
        single.addArray (settings);
        const auto alone = render (single);
        ASSERT_EQ (alone.exitCode, 0) << alone.output;
        EXPECT_TRUE (file ("batch").getChildFile (name).hasIdenticalContentTo (file (juce::String ("single-") + name))) << name;
    }
}
