#include "InputCheck.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorn
{
namespace
{
constexpr int pcmTag = 1;
constexpr int floatTag = 3;
constexpr int extensibleTag = 0xfffe;
constexpr juce::uint32 sizeInDs64 = 0xffffffffu; // an RF64 data chunk's size lives in its ds64 chunk

// What a header says about its sample data, and how much of it the file holds.
struct SampleData
{
    juce::int64 claimedFrames = 0;
    juce::int64 heldFrames = 0;
    double sampleRate = 0.0;
};

juce::String duration (juce::int64 frames, double sampleRate)
{
    const auto count = juce::String (frames) + (frames == 1 ? " sample" : " samples");
    if (! (sampleRate > 0.0))
        return count;
    return juce::String (static_cast<double> (frames) / sampleRate, 2) + " s (" + count + ")";
}

juce::String mismatch (const SampleData& data)
{
    if (data.claimedFrames <= data.heldFrames)
        return {};
    return "is damaged: its header claims " + duration (data.claimedFrames, data.sampleRate) + " of audio, but the file holds "
           + duration (data.heldFrames, data.sampleRate) + "; nothing was rendered";
}

// An IEEE 754 80-bit extended number, as AIFF stores its sample rate.
double extendedToDouble (const juce::uint8* bytes)
{
    const int exponent = ((bytes[0] & 0x7f) << 8) | bytes[1];
    juce::uint64 mantissa = 0;
    for (int i = 2; i < 10; ++i)
        mantissa = (mantissa << 8) | bytes[i];
    const double value = std::ldexp (static_cast<double> (mantissa), exponent - 16383 - 63);
    return (bytes[0] & 0x80) != 0 ? -value : value;
}

// Visits the chunks after a RIFF or FORM header in order, until the visitor has a verdict.
template <typename Visitor>
juce::String walkChunks (juce::FileInputStream& in, bool bigEndian, Visitor visit)
{
    const auto fileSize = in.getTotalLength();
    in.setPosition (12);
    while (in.getPosition() + 8 <= fileSize)
    {
        char id[4];
        in.read (id, 4);
        const auto size = static_cast<juce::uint32> (bigEndian ? in.readIntBigEndian() : in.readInt());
        const auto body = in.getPosition();
        if (const std::optional<juce::String> verdict = visit (juce::String (id, 4), size, body, fileSize))
            return *verdict;
        in.setPosition (body + size + (size & 1));
    }
    return {};
}

juce::String checkWav (juce::FileInputStream& in, bool rf64)
{
    int tag = 0, channels = 0, bits = 0, blockAlign = 0;
    double rate = 0.0;
    juce::int64 rf64DataSize = -1;

    return walkChunks (in, false, [&] (const juce::String& name, juce::uint32 size, juce::int64 body, juce::int64 fileSize) -> std::optional<juce::String> {
        if (name == "ds64")
        {
            in.readInt64(); // the whole file's size
            rf64DataSize = in.readInt64();
        }
        else if (name == "fmt ")
        {
            tag = static_cast<juce::uint16> (in.readShort());
            channels = static_cast<juce::uint16> (in.readShort());
            rate = static_cast<double> (static_cast<juce::uint32> (in.readInt()));
            in.readInt(); // bytes per second
            blockAlign = static_cast<juce::uint16> (in.readShort());
            bits = static_cast<juce::uint16> (in.readShort());
            if (tag == extensibleTag && size >= 40)
            {
                in.setPosition (body + 24); // the sub-format's first two bytes are its format tag
                tag = static_cast<juce::uint16> (in.readShort());
            }
        }
        else if (name == "data")
        {
            if (tag == floatTag && bits == 64)
                return juce::String ("is a 64-bit float WAV, which is not read; convert it to 32-bit float, 24 or 16-bit");
            if (tag != 0 && tag != pcmTag && tag != floatTag)
                return "is a WAV in a compressed format (format tag 0x" + juce::String::toHexString (tag).paddedLeft ('0', 4)
                       + "), which is not read; only PCM (8, 16, 24, 32-bit) and 32-bit float WAVs are";
            if (blockAlign <= 0 || channels <= 0)
                return juce::String(); // no usable format chunk: the reader says so
            const juce::int64 claimed = rf64 && size == sizeInDs64 && rf64DataSize >= 0 ? rf64DataSize : static_cast<juce::int64> (size);
            return mismatch ({ claimed / blockAlign, (fileSize - body) / blockAlign, rate });
        }
        return std::nullopt;
    });
}

juce::String checkAiff (juce::FileInputStream& in)
{
    juce::int64 frames = -1;
    int frameBytes = 0;
    double rate = 0.0;

    return walkChunks (in, true, [&] (const juce::String& name, juce::uint32 size, juce::int64 body, juce::int64 fileSize) -> std::optional<juce::String> {
        if (name == "COMM")
        {
            const int channels = in.readShortBigEndian();
            frames = static_cast<juce::uint32> (in.readIntBigEndian());
            const int bits = in.readShortBigEndian();
            juce::uint8 extended[10];
            in.read (extended, 10);
            rate = extendedToDouble (extended);
            frameBytes = channels * ((bits + 7) / 8);
        }
        else if (name == "SSND")
        {
            if (frames < 0 || frameBytes <= 0)
                return juce::String();
            const auto offset = static_cast<juce::uint32> (in.readIntBigEndian());
            const auto start = body + 8 + offset;
            const auto held = juce::jmin (fileSize, body + static_cast<juce::int64> (size)) - start;
            return mismatch ({ frames, std::max (juce::int64 { 0 }, held) / frameBytes, rate });
        }
        return std::nullopt;
    });
}

// Decodes the whole file, counting samples and damaged frames, with the checksum checked.
class FlacDecodeCheck
{
public:
    juce::String run (const juce::File& file)
    {
        auto* decoder = FLAC__stream_decoder_new();
        if (decoder == nullptr)
            return {};
        FLAC__stream_decoder_set_md5_checking (decoder, 1);
        const auto status = FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), write, metadata, error, this);
        bool checksumMatches = true;
        if (status == FLAC__STREAM_DECODER_INIT_STATUS_OK)
        {
            FLAC__stream_decoder_process_until_end_of_stream (decoder);
            checksumMatches = FLAC__stream_decoder_finish (decoder) != 0;
        }
        FLAC__stream_decoder_delete (decoder);
        if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return {};

        if (const auto shortOfClaim = mismatch ({ static_cast<juce::int64> (claimed), static_cast<juce::int64> (decoded), rate });
            shortOfClaim.isNotEmpty())
            return shortOfClaim;
        if (damagedFrames > 0)
            return "is damaged: " + juce::String (damagedFrames) + " of its frames could not be decoded; nothing was rendered";
        if (! checksumMatches)
            return "is damaged: its audio does not match the checksum in its header; nothing was rendered";
        return {};
    }

private:
    static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[],
                                                 void* self)
    {
        static_cast<FlacDecodeCheck*> (self)->decoded += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void metadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* self)
    {
        if (block->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        auto& check = *static_cast<FlacDecodeCheck*> (self);
        check.claimed = block->data.stream_info.total_samples;
        check.rate = block->data.stream_info.sample_rate;
    }

    static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self)
    {
        ++static_cast<FlacDecodeCheck*> (self)->damagedFrames;
    }

    FLAC__uint64 claimed = 0;
    FLAC__uint64 decoded = 0;
    double rate = 0.0;
    int damagedFrames = 0;
};
} // namespace

namespace InputCheck
{
juce::String problemWith (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};

    char magic[12] {};
    if (in.read (magic, 12) < 12)
        return {};
    const juce::String riff (magic, 4), kind (magic + 8, 4);

    if ((riff == "RIFF" || riff == "RF64" || riff == "BW64") && kind == "WAVE")
        return checkWav (in, riff != "RIFF");
    if (riff == "FORM" && (kind == "AIFF" || kind == "AIFC"))
        return checkAiff (in);
    if (riff == "fLaC")
        return FlacDecodeCheck().run (file);
    return {};
}
} // namespace InputCheck
} // namespace vorn
