#include "InputCheck.h"

#include "AudioFiles.h"

#include <FLAC/stream_decoder.h>

#include <optional>

namespace vorn
{
namespace
{
// The header log's "data : 288000 (should be 96000)": a chunk of sample data claiming more bytes
// than the file holds. An AIFF's SSND chunk counts 8 bytes of its own before the samples.
struct DataChunk
{
    const char* name;
    int ownBytes;
};
constexpr DataChunk dataChunks[] = { { "data", 0 }, { "SSND", 8 } };

juce::String duration (juce::int64 frames, double sampleRate)
{
    const auto count = juce::String (frames) + (frames == 1 ? " sample" : " samples");
    if (! (sampleRate > 0.0))
        return count;
    return juce::String (static_cast<double> (frames) / sampleRate, 2) + " s (" + count + ")";
}

juce::String mismatch (juce::int64 claimed, juce::int64 held, double sampleRate)
{
    if (claimed <= held)
        return {};
    return "is damaged: its header claims " + duration (claimed, sampleRate) + " of audio, but the file holds " + duration (held, sampleRate)
           + "; nothing was rendered";
}

// The value after "<field> :" on the first line of the log that starts with the field.
juce::String logField (const juce::String& log, const juce::String& field)
{
    for (const auto& line : juce::StringArray::fromLines (log))
        if (line.trimStart().startsWith (field) && line.contains (":"))
            return line.fromFirstOccurrenceOf (":", false, false).trim();
    return {};
}

// A data chunk the header log says is larger than the file: its claim against what is there.
juce::String oversizedData (const juce::String& log, int bytesPerFrame, double sampleRate)
{
    for (const auto& line : juce::StringArray::fromLines (log))
        for (const auto& chunk : dataChunks)
        {
            const auto trimmed = line.trim();
            if (! trimmed.startsWith (chunk.name) || ! trimmed.contains ("(should be "))
                continue;
            const auto claimedBytes = trimmed.fromFirstOccurrenceOf (":", false, false).getLargeIntValue() - chunk.ownBytes;
            const auto heldBytes = trimmed.fromFirstOccurrenceOf ("(should be ", false, false).getLargeIntValue() - chunk.ownBytes;
            if (bytesPerFrame <= 0)
                return "is damaged: its header claims " + juce::String (claimedBytes) + " bytes of audio, but the file holds "
                       + juce::String (juce::jmax (juce::int64 { 0 }, heldBytes)) + "; nothing was rendered";
            return mismatch (claimedBytes / bytesPerFrame, juce::jmax (juce::int64 { 0 }, heldBytes) / bytesPerFrame, sampleRate);
        }
    return {};
}

// Decodes the whole file, counting samples and damaged frames, with the checksum checked.
juce::String flacProblem (const juce::File& file)
{
    struct Counts
    {
        FLAC__uint64 claimed = 0, decoded = 0;
        double rate = 0.0;
        int damagedFrames = 0;
    } counts;
    const auto write = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* self) {
        static_cast<Counts*> (self)->decoded += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    const auto metadata = [] (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* self) {
        if (block->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        static_cast<Counts*> (self)->claimed = block->data.stream_info.total_samples;
        static_cast<Counts*> (self)->rate = block->data.stream_info.sample_rate;
    };
    const auto error = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self) { ++static_cast<Counts*> (self)->damagedFrames; };

    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return {};
    FLAC__stream_decoder_set_md5_checking (decoder, 1);
    const auto status = FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), write, metadata, error, &counts);
    bool checksumMatches = true;
    if (status == FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        FLAC__stream_decoder_process_until_end_of_stream (decoder);
        checksumMatches = FLAC__stream_decoder_finish (decoder) != 0;
    }
    FLAC__stream_decoder_delete (decoder);
    if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return {};

    if (const auto shortOfClaim = mismatch (static_cast<juce::int64> (counts.claimed), static_cast<juce::int64> (counts.decoded), counts.rate);
        shortOfClaim.isNotEmpty())
        return shortOfClaim;
    if (counts.damagedFrames > 0)
        return "is damaged: " + juce::String (counts.damagedFrames) + " of its frames could not be decoded; nothing was rendered";
    if (! checksumMatches)
        return "is damaged: its audio does not match the checksum in its header; nothing was rendered";
    return {};
}
} // namespace

namespace InputCheck
{
juce::String problemWith (const juce::File& file, const SF_INFO& info, const juce::String& headerLog)
{
    // Bytes a frame takes, where the samples are stored as they are (integers and floats come
    // before the compressed encodings in the library's numbering); 0 when compressed.
    const auto stored = AudioFiles::storedFormat (info.format);
    const int frameBytes = stored.has_value() && (info.format & SF_FORMAT_SUBMASK) <= SF_FORMAT_DOUBLE ? stored->bits / 8 * info.channels : 0;
    if (const auto oversized = oversizedData (headerLog, frameBytes, info.samplerate); oversized.isNotEmpty())
        return oversized;
    // A header that says "no audio" where the parser then found bytes it could not make sense of.
    if (info.frames == 0 && headerLog.contains ("Exiting parser"))
        return "is damaged: its header claims no audio, but the file goes on after it; nothing was rendered";
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
        return flacProblem (file);
    return {};
}

juce::String whyUnreadable (const juce::String& libraryError, const juce::String& headerLog)
{
    const auto bits = logField (headerLog, "Bit Width").getIntValue();
    const auto channels = logField (headerLog, "Channels").getIntValue();
    const auto rate = logField (headerLog, "Sample Rate").getDoubleValue();
    if (const auto oversized = oversizedData (headerLog, channels * ((bits + 7) / 8), rate); oversized.isNotEmpty())
        return oversized;

    if (libraryError.containsIgnoreCase ("unimplemented") || libraryError.containsIgnoreCase ("unsupported"))
    {
        const auto encoding = logField (headerLog, "Format").fromFirstOccurrenceOf ("=>", false, false).trim();
        juce::String kind = encoding.isNotEmpty() ? encoding : juce::String ("its encoding");
        if (bits > 0)
            kind << ", " << bits << "-bit samples";
        return "holds samples in a format that is not read (" + kind + "); integers of up to 32 bits and 32 or 64-bit floats are";
    }
    return "is not a " + AudioFiles::formatList() + " file, or is damaged (" + libraryError.trimCharactersAtEnd (".") + ")";
}
} // namespace InputCheck
} // namespace vorn
