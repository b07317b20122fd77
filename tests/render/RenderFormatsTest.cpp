// WAV, AIFF and FLAC in and out, and the bit depth each output gets.

#include "RenderRun.h"

using namespace RenderRun;

// Bypass writes the input back, so a lossless chain through every format must give it back whole.
TEST_F (Fixture, EveryFormatCarriesTheAudioThroughUnchanged)
{
    const auto original = sine (2, 7000, 44100.0, 1234.0, -4.0);
    writeWav (file ("in.wav"), original, 44100.0, 24);

    const char* chain[] = { "in.wav", "step.flac", "step.aiff", "out.wav" };
    for (size_t i = 0; i + 1 < std::size (chain); ++i)
    {
        const auto run = render ({ file (chain[i]).getFullPathName(), file (chain[i + 1]).getFullPathName(), "--bypass" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("44100 Hz, stereo, 0.159 s, 24-bit")) << run.output;
    }

    int bits = 0;
    EXPECT_TRUE (sameAudio (readAudio (file ("out.wav"), &bits), readAudio (file ("in.wav"))));
    EXPECT_EQ (bits, 24);
}

TEST_F (Fixture, BitDepthIsKeptWhereTheFormatHoldsItElseTheNearestDeeper)
{
    writeWav (file ("float.wav"), sine (1, 4800, 48000.0, 440.0, -6.0), 48000.0, 32);
    const struct
    {
        const char* output;
        const char* bits; // nullptr: keep the input's
        const char* written;
    } cases[] = {
        { "kept.wav", nullptr, "32-bit float" },
        { "deepest.flac", nullptr, "24-bit" },
        { "asked.wav", "16", "16-bit" },
        { "asked.aiff", "24", "24-bit" },
    };
    for (const auto& c : cases)
    {
        juce::StringArray arguments { file ("float.wav").getFullPathName(), file (c.output).getFullPathName() };
        if (c.bits != nullptr)
            arguments.addArray ({ "--bits", c.bits });
        const auto run = render (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (juce::String ("mono, 0.100 s, ") + c.written)) << c.output << ": " << run.output;
    }

    int bits = 0;
    readAudio (file ("asked.wav"), &bits);
    EXPECT_EQ (bits, 16);
}
