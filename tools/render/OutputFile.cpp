#include "OutputFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>

namespace vorn
{
namespace
{
// Beyond this much sample data a WAV is written as RF64, whose sizes are 64-bit.
constexpr juce::int64 plainWavDataLimit = std::numeric_limits<juce::uint32>::max() - 1024;
} // namespace

OutputFile::OutputFile (int descriptor, const AudioFiles::OutputFormat& format, AudioFiles::SampleFormat samples,
                        int sampleRate, int channelCount, juce::int64 frames)
    : sampleFormat (samples), channels (channelCount)
{
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = channels;
    const bool large = format.libraryFormat == SF_FORMAT_WAV && frames * channels * (sampleFormat.bits / 8) > plainWavDataLimit;
    info.format = AudioFiles::writtenFormat (large ? SF_FORMAT_RF64 : format.libraryFormat, sampleFormat);
    // A copy of the descriptor, the library's own to close (it closes the one it is given when the
    // open fails, whatever it is told); the original stays with the temporary output.
    const int libraryCopy = ::fcntl (descriptor, F_DUPFD_CLOEXEC, 0);
    if (libraryCopy < 0)
    {
        error = std::strerror (errno);
        return;
    }
    file = sf_open_fd (libraryCopy, SFM_WRITE, &info, SF_TRUE);
    if (file == nullptr)
        error = sf_strerror (nullptr);
    else if (! sampleFormat.floating)
        sf_command (file, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE); // integers are handed over as integers, rounded here
    else                                                           // a float file's PEAK chunk holds the time of writing: the same render would give different files
        sf_command (file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

OutputFile::~OutputFile()
{
    close();
}

bool OutputFile::write (const juce::AudioBuffer<double>& buffer, int start, int count, juce::AudioBuffer<double>& written)
{
    const auto channelCount = static_cast<size_t> (channels);
    interleaved.resize (channelCount * static_cast<size_t> (count));
    const double fullScale = std::ldexp (1.0, sampleFormat.bits - 1);
    for (size_t ch = 0; ch < channelCount; ++ch)
    {
        const double* source = buffer.getReadPointer (static_cast<int> (ch), start);
        double* kept = written.getWritePointer (static_cast<int> (ch), start);
        for (size_t i = 0; i < static_cast<size_t> (count); ++i)
        {
            double stored = source[i];
            if (! sampleFormat.floating)
            {
                const double level = std::round (source[i] * fullScale);
                stored = juce::jlimit (-fullScale, fullScale - 1.0, level);
                clipped += stored != level ? 1 : 0;
            }
            else if (sampleFormat.bits == 32)
            {
                stored = static_cast<float> (source[i]);
            }
            interleaved[i * channelCount + ch] = stored;
            kept[i] = sampleFormat.floating ? stored : stored / fullScale;
        }
    }
    if (sf_writef_double (file, interleaved.data(), count) == count)
        return true;
    error = sf_strerror (file);
    return false;
}

bool OutputFile::close()
{
    if (file == nullptr)
        return error.isEmpty();
    const int status = sf_close (file);
    file = nullptr;
    if (status != SF_ERR_NO_ERROR && error.isEmpty())
        error = sf_error_number (status);
    return error.isEmpty();
}
} // namespace vorn
