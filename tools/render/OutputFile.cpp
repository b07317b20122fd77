#include "OutputFile.h"

#include <cmath>
#include <limits>

namespace vorn
{
namespace
{
// Beyond this much sample data a WAV is written as RF64, whose sizes are 64-bit.
constexpr juce::int64 plainWavDataLimit = std::numeric_limits<juce::uint32>::max() - 1024;

int libraryFormat (const AudioFiles::OutputFormat& format, AudioFiles::SampleFormat sampleFormat, int channels, juce::int64 frames)
{
    int major = format.libraryFormat;
    if (major == SF_FORMAT_WAV && frames * channels * (sampleFormat.bits / 8) > plainWavDataLimit)
        major = SF_FORMAT_RF64;

    const bool riff = major == SF_FORMAT_WAV || major == SF_FORMAT_RF64 || major == SF_FORMAT_W64;
    if (sampleFormat.floating)
        return major | (sampleFormat.bits == 64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
    switch (sampleFormat.bits)
    {
        case 8: return major | (riff ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_S8);
        case 16: return major | SF_FORMAT_PCM_16;
        case 24: return major | SF_FORMAT_PCM_24;
        default: return major | SF_FORMAT_PCM_32;
    }
}
} // namespace

OutputFile::OutputFile (const juce::File& target, const AudioFiles::OutputFormat& format, AudioFiles::SampleFormat samples,
                        int sampleRate, int channelCount, juce::int64 frames)
    : sampleFormat (samples), channels (channelCount)
{
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = libraryFormat (format, sampleFormat, channels, frames);
    file = sf_open (target.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (file == nullptr)
        error = sf_strerror (nullptr);
}

OutputFile::~OutputFile()
{
    close();
}

bool OutputFile::write (const juce::AudioBuffer<double>& buffer, int start, int count, juce::AudioBuffer<double>& written)
{
    const auto channelCount = static_cast<size_t> (channels);
    const auto samples = channelCount * static_cast<size_t> (count);
    sf_count_t wrote = 0;
    if (sampleFormat.floating)
    {
        interleaved.resize (samples);
        for (size_t ch = 0; ch < channelCount; ++ch)
        {
            const double* source = buffer.getReadPointer (static_cast<int> (ch), start);
            double* kept = written.getWritePointer (static_cast<int> (ch), start);
            for (size_t i = 0; i < static_cast<size_t> (count); ++i)
            {
                const double value = sampleFormat.bits == 32 ? static_cast<double> (static_cast<float> (source[i])) : source[i];
                interleaved[i * channelCount + ch] = value;
                kept[i] = value;
            }
        }
        wrote = sf_writef_double (file, interleaved.data(), count);
    }
    else
    {
        const double fullScale = std::ldexp (1.0, sampleFormat.bits - 1);
        const double step = std::ldexp (1.0, 32 - sampleFormat.bits); // one step of the file's depth, left-justified
        integers.resize (samples);
        for (size_t ch = 0; ch < channelCount; ++ch)
        {
            const double* source = buffer.getReadPointer (static_cast<int> (ch), start);
            double* kept = written.getWritePointer (static_cast<int> (ch), start);
            for (size_t i = 0; i < static_cast<size_t> (count); ++i)
            {
                const double level = std::round (source[i] * fullScale);
                const double held = juce::jlimit (-fullScale, fullScale - 1.0, level);
                clipped += held != level ? 1 : 0;
                integers[i * channelCount + ch] = static_cast<int> (held * step);
                kept[i] = held / fullScale;
            }
        }
        wrote = sf_writef_int (file, integers.data(), count);
    }
    if (wrote == count)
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
