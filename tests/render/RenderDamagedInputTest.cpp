// A file whose header and contents disagree is refused before rendering, saying what the header
// claims and what the file holds; a file that comes up short while it is read fails with nothing
// left behind; sample formats that are not read are named.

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

// WAVs damaged inside, made byte by byte: a second of 16-bit mono at 8 kHz whose chunks lie.
// Each is refused, saying what is wrong, rather than rendered into silence or nothing.
constexpr int smallRate = 8000;

juce::int64 sizeOf (const juce::MemoryBlock& block)
{
    return static_cast<juce::int64> (block.getSize());
}

juce::MemoryBlock chunk (const char* id, const juce::MemoryBlock& body, juce::int64 claimedSize = -1)
{
    juce::MemoryOutputStream out;
    out.write (id, 4);
    out.writeInt (static_cast<int> (claimedSize >= 0 ? claimedSize : sizeOf (body)));
    out << body;
    return out.getMemoryBlock();
}

juce::MemoryBlock format (int blockAlign, int bits, int tag = 1)
{
    juce::MemoryOutputStream out;
    out.writeShort (static_cast<short> (tag));
    out.writeShort (1);
    out.writeInt (smallRate);
    out.writeInt (smallRate * blockAlign);
    out.writeShort (static_cast<short> (blockAlign));
    out.writeShort (static_cast<short> (bits));
    return chunk ("fmt ", out.getMemoryBlock());
}

// A sine's 16-bit values, in containers of `bytes` bytes (low bytes zero in a 24-bit one).
juce::MemoryBlock samples (int count, int bytes = 2)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < count; ++i)
    {
        const auto value = static_cast<short> (8000.0 * std::sin (i * 0.05));
        for (int b = bytes - 2; b > 0; --b)
            out.writeByte (0);
        out.writeShort (value);
    }
    return out.getMemoryBlock();
}

juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;
    for (const auto& part : parts)
        all.append (part.getData(), part.getSize());
    return all;
}

struct Inside
{
    const char* name;
    juce::MemoryBlock chunks;
    const char* message;
};

void PrintTo (const Inside& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedInside : public Fixture, public ::testing::WithParamInterface<Inside>
{
};

TEST_P (DamagedInside, IsRefusedWithItsReason)
{
    writeRiff (file ("in.wav"), GetParam().chunks);
    const auto run = render ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName() });
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains (GetParam().message)) << run.output;
    EXPECT_EQ (filesIn (home.path()), juce::StringArray ({ "in.wav" }));
}

const auto second = samples (smallRate);
const auto half = samples (smallRate / 2);

INSTANTIATE_TEST_SUITE_P (
    Chunks, DamagedInside,
    ::testing::Values (
        Inside { "BlockAlignZeroAndDataLargerThanTheFile", join ({ format (0, 16), chunk ("data", second, 3 * sizeOf (second)) }),
                 "its header claims 3.00 s (24000 samples) of audio, but the file holds 1.00 s (8000 samples)" },
        Inside { "TwoDataChunksTheSecondClaimingTooMuch",
                 join ({ format (2, 16), chunk ("data", half), chunk ("data", half, 4 * sizeOf (half)) }), "is damaged: its header claims" },
        Inside { "HeaderCutShort", juce::MemoryBlock (join ({ format (2, 16), chunk ("data", second) }).getData(), 28), "or is damaged" },
        Inside { "DataSizeZeroWithAudioAfterIt", join ({ format (2, 16), chunk ("data", second, 0) }), "its header claims no audio" },
        Inside { "DataBeforeFormat", join ({ chunk ("data", second), format (2, 16) }), "or is damaged" },
        Inside { "ListChunkWithACorruptSize", join ({ format (2, 16), chunk ("LIST", juce::MemoryBlock ("INFOabcd", 8), 0x7ffffff0), chunk ("data", second) }),
                 "or is damaged" },
        Inside { "SixtyFourBitIntegers", join ({ format (8, 64), chunk ("data", second) }),
                 "holds samples in a format that is not read (WAVE_FORMAT_PCM, 64-bit samples)" }),
    [] (const auto& instance) { return std::string (instance.param.name); });

// Headers that are odd but whose audio is whole render all of it: fewer valid bits than the
// container holds (the samples are still the container's integers), a block align that says
// nothing sensible. The output holds every sample of the input.
TEST_F (Fixture, OddButWholeHeadersRenderAllTheirAudio)
{
    const struct
    {
        const char* name;
        int blockAlign, bits;
        const char* written;
    } cases[] = { { "12 valid bits in 16", 2, 12, "16-bit" }, { "20 valid bits in 24", 3, 20, "24-bit" }, { "block align 65535", 65535, 16, "16-bit" } };
    for (const auto& c : cases)
    {
        const int container = c.blockAlign == 3 ? 3 : 2;
        writeRiff (file ("in.wav"), join ({ format (c.blockAlign, c.bits), chunk ("data", samples (smallRate, container)) }));
        const auto run = render ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--bypass" });
        ASSERT_EQ (run.exitCode, 0) << c.name << ": " << run.output;
        EXPECT_TRUE (run.output.contains (juce::String ("8000 Hz, mono, 1.000 s, ") + c.written)) << c.name << ": " << run.output;

        const auto written = readAudio (file ("out.wav"));
        ASSERT_EQ (written.getNumSamples(), smallRate) << c.name;
        for (int i = 0; i < smallRate; i += 997)
            EXPECT_EQ (written.getSample (0, i), static_cast<float> (static_cast<short> (8000.0 * std::sin (i * 0.05))) / 32768.0f)
                << c.name << " at " << i;
    }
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
