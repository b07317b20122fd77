// WAV, AIFF and FLAC in and out, and the bit depth each output gets.

#include "RenderRun.h"

namespace vorn
{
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

namespace
{
// A 32-bit integer PCM WAV (JUCE's writer makes every 32-bit WAV a float one).
void writeInt32Wav (const juce::File& target, const std::vector<juce::int32>& interleaved, int channels)
{
    juce::MemoryOutputStream wav;
    const int dataBytes = static_cast<int> (interleaved.size() * 4);
    wav.write ("RIFF", 4);
    wav.writeInt (36 + dataBytes);
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (1);
    wav.writeShort (static_cast<short> (channels));
    wav.writeInt (48000);
    wav.writeInt (48000 * 4 * channels);
    wav.writeShort (static_cast<short> (4 * channels));
    wav.writeShort (32);
    wav.write ("data", 4);
    wav.writeInt (dataBytes);
    for (const auto sample : interleaved)
        wav.writeInt (sample);
    ASSERT_TRUE (target.replaceWithData (wav.getData(), wav.getDataSize()));
}

// Every sample as the integer the file holds (left-justified to 32 bits), channel after channel.
std::vector<int> integersOf (const juce::File& source, int* bits, bool* floating)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));
    if (reader == nullptr)
        return {};
    const int channels = static_cast<int> (reader->numChannels), length = static_cast<int> (reader->lengthInSamples);
    std::vector<int> samples (static_cast<size_t> (channels * length));
    std::vector<int*> pointers;
    for (int ch = 0; ch < channels; ++ch)
        pointers.push_back (samples.data() + ch * length);
    reader->read (pointers.data(), channels, 0, length, false);
    *bits = static_cast<int> (reader->bitsPerSample);
    *floating = reader->usesFloatingPointData;
    return samples;
}
} // namespace

// Full 32-bit integers, down to the last bit, through a bypassed render and back out as integers.
TEST_F (Fixture, ThirtyTwoBitIntegersStayIntegersAndNull)
{
    juce::Random random (5);
    std::vector<juce::int32> interleaved (2 * 4800);
    for (auto& sample : interleaved)
        sample = random.nextInt();
    writeInt32Wav (file ("in.wav"), interleaved, 2);

    const auto run = render ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--bypass" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("32-bit integer")) << run.output;

    int bits = 0;
    bool floating = true;
    const auto written = integersOf (file ("out.wav"), &bits, &floating);
    EXPECT_EQ (bits, 32);
    EXPECT_FALSE (floating);
    EXPECT_TRUE (written == integersOf (file ("in.wav"), &bits, &floating));
}

// AIFF and FLAC hold 16 or 24 bits: an 8-bit input becomes 16-bit there, and stays 8-bit in a WAV.
TEST_F (Fixture, EightBitInputsGoToTheShallowestDepthTheFormatHolds)
{
    writeWav (file ("in.wav"), sine (1, 4800, 48000.0, 440.0, -6.0), 48000.0, 8);
    for (const auto& [output, written] : { std::pair ("out.aiff", "16-bit"), std::pair ("out.flac", "16-bit"), std::pair ("out.wav", "8-bit") })
    {
        const auto run = render ({ file ("in.wav").getFullPathName(), file (output).getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (juce::String ("mono, 0.100 s, ") + written)) << output << ": " << run.output;
    }
}
} // namespace vorn
