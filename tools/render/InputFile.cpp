#include "InputFile.h"

#include <FLAC/stream_decoder.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn
{
namespace
{
constexpr int logSize = 16384;

// libsndfile keeps the error and header log of a failed open in one place for the whole process.
std::mutex openLock;

juce::String libraryLog (SNDFILE* file)
{
    std::vector<char> log (logSize, 0);
    sf_command (file, SFC_GET_LOG_INFO, log.data(), logSize);
    return juce::String::fromUTF8 (log.data());
}

juce::String notARegularFile (mode_t mode)
{
    if (S_ISDIR (mode))
        return "is a folder";
    if (S_ISFIFO (mode))
        return "is a pipe, not a file: the renderer reads files only (save the audio to a file first)";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "is a device, not a file: the renderer reads files only";
    return "is not a regular file: the renderer reads files only";
}

juce::String openFailure (int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return "does not exist";
    if (error == EACCES || error == EPERM)
        return "cannot be read (no permission)";
    return "cannot be opened (" + juce::String (std::strerror (error)) + ")";
}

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

// What libsndfile does not tell by itself about an opened file, as the rest of "<file>: ...", or
// "": a header that claims more audio than the file holds (libsndfile reads what is there and only
// notes the claim in its header log), a header that claims no audio in front of a file that goes
// on, and a FLAC with damaged frames or a wrong checksum.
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

// Why libsndfile could not open the file, from its error and what its header log noted.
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
} // namespace

InputFile::InputFile (const juce::File& source)
{
    // Not blocking: opening a pipe would otherwise wait for a writer that may never come.
    descriptor = ::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        error = openFailure (errno);
        return;
    }
    struct stat status
    {
    };
    if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        error = notARegularFile (status.st_mode);
        return;
    }
    sizeAtOpen = status.st_size;

    // libsndfile closes the descriptor it was given when it cannot open the file, whatever it was
    // told; closed again by us, the number could by then belong to another job's file. So it gets a
    // copy that is its own to close.
    const int libraryCopy = ::fcntl (descriptor, F_DUPFD_CLOEXEC, 0);
    if (libraryCopy < 0)
    {
        error = openFailure (errno);
        return;
    }
    const std::scoped_lock lock (openLock);
    file = sf_open_fd (libraryCopy, SFM_READ, &info, SF_TRUE);
    if (file == nullptr)
    {
        error = whyUnreadable (sf_strerror (nullptr), libraryLog (nullptr));
        return;
    }
    error = problemWith (source, info, libraryLog (file));
}

InputFile::~InputFile()
{
    if (file != nullptr)
        sf_close (file);
    if (descriptor >= 0)
        ::close (descriptor);
}

int InputFile::read (juce::AudioBuffer<double>& buffer, int count)
{
    const auto channelCount = static_cast<size_t> (info.channels);
    interleaved.resize (channelCount * static_cast<size_t> (count));
    const auto got = sf_readf_double (file, interleaved.data(), count);
    for (size_t ch = 0; ch < channelCount; ++ch)
    {
        double* target = buffer.getWritePointer (static_cast<int> (ch));
        for (sf_count_t i = 0; i < got; ++i)
            target[i] = interleaved[static_cast<size_t> (i) * channelCount + ch];
    }
    return static_cast<int> (got);
}

bool InputFile::shrank() const
{
    struct stat status
    {
    };
    return ::fstat (descriptor, &status) != 0 || status.st_size < sizeAtOpen;
}
} // namespace vorn
