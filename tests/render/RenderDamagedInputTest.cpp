// A file whose header and contents disagree is refused before rendering, saying what the header
// claims and what the file holds; a file that comes up short while it is read fails with nothing
// left behind; formats that are not read are named.

#include "RenderRun.h"

#include <filesystem>

namespace vorn
{
using namespace RenderRun;

namespace
{
constexpr double rate = 48000.0;
constexpr int seconds = 2;

// The offset of the WAV's "data" chunk size field.
size_t dataSizeOffset (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
        if (std::memcmp (data + i, "data", 4) == 0)
            return i + 4;
    return 0;
}

struct Damage
{
    const char* name;
    const char* format;    // the extension of the damaged file
    double keptFraction;   // of the file, cut at the end; 1 keeps it whole
    juce::uint32 dataSize; // a WAV data size to claim instead (0: leave it)
    const char* message;
};

void PrintTo (const Damage& d, std::ostream* out)
{
    *out << d.name;
}

class DamagedInput : public Fixture, public ::testing::WithParamInterface<Damage>
{
};

TEST_P (DamagedInput, IsRefusedBeforeRendering)
{
    const auto damage = GetParam();
    writeWav (file ("whole.wav"), sine (2, seconds * static_cast<int> (rate), rate, 440.0, -6.0), rate, 24);
    const auto damaged = file (juce::String ("in.") + damage.format);
    if (juce::String (damage.format) == "wav")
        ASSERT_TRUE (file ("whole.wav").copyFileTo (damaged));
    else
        ASSERT_EQ (render ({ file ("whole.wav").getFullPathName(), damaged.getFullPathName(), "--bypass" }).exitCode, 0);

    if (damage.dataSize != 0)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (damaged.loadFileAsData (bytes));
        const auto at = dataSizeOffset (bytes);
        ASSERT_GT (at, 0u);
        const auto size = juce::ByteOrder::swapIfBigEndian (damage.dataSize);
        bytes.copyFrom (&size, static_cast<int> (at), 4);
        ASSERT_TRUE (damaged.replaceWithData (bytes.getData(), bytes.getSize()));
    }
    if (damage.keptFraction < 1.0)
        std::filesystem::resize_file (damaged.getFullPathName().toStdString(),
                                      static_cast<std::uintmax_t> (damage.keptFraction * static_cast<double> (damaged.getSize())));
    file ("whole.wav").deleteFile();

    const auto run = render ({ damaged.getFullPathName(), file ("out.wav").getFullPathName() });
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains (damage.message)) << run.output;
    EXPECT_EQ (filesIn (home.path()), juce::StringArray ({ damaged.getFileName() }));
}

INSTANTIATE_TEST_SUITE_P (
    Headers, DamagedInput,
    ::testing::Values (
        Damage { "WavCutInHalf", "wav", 0.5, 0, "its header claims 2.00 s (96000 samples) of audio, but the file holds 1.00 s" },
        Damage { "WavClaimingFourTimesItsData", "wav", 1.0, 4 * 96000 * 6, "its header claims 8.00 s (384000 samples) of audio, but the file holds 2.00 s" },
        Damage { "WavClaimingFourGigabytes", "wav", 1.0, 0xffffffffu, "but the file holds 2.00 s (96000 samples)" },
        Damage { "AiffCutInHalf", "aiff", 0.5, 0, "its header claims 2.00 s (96000 samples) of audio, but the file holds 1.00 s" },
        Damage { "FlacCutInHalf", "flac", 0.5, 0, "its header claims 2.00 s (96000 samples) of audio, but the file holds" }),
    [] (const auto& instance) { return std::string (instance.param.name); });

// A valid file of a kind that is not read is named as such, not called damaged.
TEST_F (Fixture, A64BitFloatWavIsNamedAsUnsupported)
{
    juce::MemoryOutputStream wav;
    const int frames = 100, channels = 1, bytesPerFrame = 8 * channels;
    wav.write ("RIFF", 4);
    wav.writeInt (36 + frames * bytesPerFrame);
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (3); // IEEE float
    wav.writeShort (channels);
    wav.writeInt (48000);
    wav.writeInt (48000 * bytesPerFrame);
    wav.writeShort (bytesPerFrame);
    wav.writeShort (64);
    wav.write ("data", 4);
    wav.writeInt (frames * bytesPerFrame);
    for (int i = 0; i < frames; ++i)
        wav.writeDouble (0.5 * std::sin (i * 0.1));
    ASSERT_TRUE (file ("double.wav").replaceWithData (wav.getData(), wav.getDataSize()));

    const auto run = render ({ file ("double.wav").getFullPathName(), file ("out.wav").getFullPathName() });
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains ("is a 64-bit float WAV, which is not read")) << run.output;
}

// The input is cut while the render reads it: the render fails, and neither the output nor its
// temporary file is left behind. A render at x256 takes long enough to be caught in the middle.
TEST_F (Fixture, AnInputCutWhileItIsReadFailsTheRender)
{
    writeWav (file ("in.wav"), sine (2, 4 * static_cast<int> (rate), rate, 440.0, 3.0), rate);
    const auto process = start ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--quality", "x256" });
    ASSERT_NE (awaitTemporaryFile (home.path()), juce::File());
    std::filesystem::resize_file (file ("in.wav").getFullPathName().toStdString(), 1000);

    EXPECT_EQ (waitFor (process), 2);
    EXPECT_EQ (filesIn (home.path()), juce::StringArray ({ "in.wav" }));
}
} // namespace
} // namespace vorn
