// Every format libsndfile reads in; WAV, AIFF, FLAC and the other lossless formats out; the bit
// depth each output gets; bypassed renders that give back every sample exactly.

#include "RenderRun.h"

#include <cstring>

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
// A PCM WAV of the given integers (JUCE's writer makes every 32-bit WAV a float one).
void writeIntegerWav (const juce::File& target, const std::vector<juce::int32>& interleaved, int channels, int bits)
{
    juce::MemoryOutputStream wav;
    const int bytes = bits / 8;
    const int dataBytes = static_cast<int> (interleaved.size()) * bytes;
    wav.write ("RIFF", 4);
    wav.writeInt (36 + dataBytes);
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (1);
    wav.writeShort (static_cast<short> (channels));
    wav.writeInt (48000);
    wav.writeInt (48000 * bytes * channels);
    wav.writeShort (static_cast<short> (bytes * channels));
    wav.writeShort (static_cast<short> (bits));
    wav.write ("data", 4);
    wav.writeInt (dataBytes);
    for (const auto sample : interleaved)
        for (int b = 0; b < bytes; ++b)
            wav.writeByte (static_cast<char> (sample >> (8 * b)));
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

// The sample data of a WAV, found by walking its chunks.
juce::MemoryBlock dataChunkOf (const juce::File& wav)
{
    juce::MemoryBlock bytes;
    wav.loadFileAsData (bytes);
    const auto* data = static_cast<const char*> (bytes.getData());
    for (size_t at = 12; at + 8 <= bytes.getSize();)
    {
        juce::uint32 size = 0;
        std::memcpy (&size, data + at + 4, 4);
        if (std::memcmp (data + at, "data", 4) == 0)
            return { data + at + 8, juce::jmin (static_cast<size_t> (size), bytes.getSize() - at - 8) };
        at += 8 + size + (size & 1);
    }
    return {};
}
} // namespace

// Integers at every depth, down to the last bit and over the whole range, through a bypassed
// render and back out as the same integers.
TEST_F (Fixture, IntegersOfEveryDepthNullThroughABypassedRender)
{
    for (const int depth : { 16, 24, 32 })
    {
        juce::Random random (depth);
        std::vector<juce::int32> interleaved (2 * 4800);
        for (auto& sample : interleaved)
            sample = random.nextInt() >> (32 - depth);
        writeIntegerWav (file ("in.wav"), interleaved, 2, depth);

        const auto run = render ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--bypass" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (depth == 32 ? juce::String ("32-bit integer") : juce::String (depth) + "-bit")) << run.output;

        int bits = 0;
        bool floating = true;
        const auto written = integersOf (file ("out.wav"), &bits, &floating);
        EXPECT_EQ (bits, depth);
        EXPECT_FALSE (floating);
        EXPECT_TRUE (written == integersOf (file ("in.wav"), &bits, &floating)) << depth << "-bit";
    }
}

// 64-bit floats are read and written as they are: the processor runs in double precision, so a
// bypassed render gives back every bit of them.
TEST_F (Fixture, SixtyFourBitFloatsNullThroughABypassedRender)
{
    juce::Random random (64);
    std::vector<double> interleaved (2 * 4800);
    for (auto& sample : interleaved)
        sample = random.nextDouble() * 2.0 - 1.0;
    {
        SF_INFO info {};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
        SNDFILE* sound = sf_open (file ("in.wav").getFullPathName().toRawUTF8(), SFM_WRITE, &info);
        ASSERT_NE (sound, nullptr);
        sf_writef_double (sound, interleaved.data(), 4800);
        sf_close (sound);
    }

    const auto run = render ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--bypass" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("48000 Hz, stereo, 0.100 s, 64-bit float")) << run.output;
    const auto written = dataChunkOf (file ("out.wav"));
    ASSERT_EQ (written.getSize(), interleaved.size() * sizeof (double));
    EXPECT_EQ (std::memcmp (written.getData(), interleaved.data(), written.getSize()), 0);
}

// Whatever libsndfile reads is rendered, lossy formats included; their output is written as
// floats, as a decoded lossy file has no depth of its own.
TEST_F (Fixture, EveryFormatTheLibraryReadsIsRendered)
{
    const auto tone = sine (2, 9600, 48000.0, 440.0, -6.0);
    const struct
    {
        const char* name;
        int format;
        const char* written;
    } cases[] = {
        { "in.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "32-bit float" },
        { "in.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "32-bit float" },
        { "in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "32-bit float" },
        { "in.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, "24-bit" },
        { "in.w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, "32-bit float" },
    };
    for (const auto& c : cases)
    {
        writeWithLibrary (file (c.name), c.format, tone, 48000);
        const auto run = render ({ file (c.name).getFullPathName(), file ("out.wav").getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << c.name << ": " << run.output;
        EXPECT_TRUE (run.output.contains (juce::String ("48000 Hz, stereo, ")) && run.output.contains (c.written)) << c.name << ": " << run.output;
        const auto written = readAudio (file ("out.wav"));
        EXPECT_NEAR (written.getNumSamples(), 9600, 1200) << c.name; // lossy coders may pad a frame
        EXPECT_NEAR (written.getMagnitude (0, written.getNumSamples()), 0.5f, 0.1f) << c.name;
    }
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
