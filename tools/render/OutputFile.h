#pragma once

#include "AudioFiles.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <sndfile.h>

#include <vector>

namespace vorn
{
// An output written through libsndfile. Integers are rounded to the file's depth (not dithered)
// as the integer over 2^(bits - 1), the way InputFile reads them, and clipped to its range;
// every write hands back the samples as the file holds them, so that what is measured is what
// was written, and the samples clipped are counted.
class OutputFile
{
public:
    // Writes into `descriptor` (open for reading and writing; it stays open when this is closed).
    OutputFile (int descriptor, const AudioFiles::OutputFormat& format, AudioFiles::SampleFormat samples, int sampleRate,
                int channelCount, juce::int64 frames);
    ~OutputFile();

    OutputFile (const OutputFile&) = delete;
    OutputFile& operator= (const OutputFile&) = delete;

    bool isOpen() const noexcept { return file != nullptr; }

    // `count` samples of the buffer from `start`; the same samples as written go into `written`.
    bool write (const juce::AudioBuffer<double>& buffer, int start, int count, juce::AudioBuffer<double>& written);

    // Completes the file; false when the library reports that something was not written.
    bool close();

    // What the library said about the last failure ("System error : No space left on device.").
    const juce::String& failure() const noexcept { return error; }

    // Samples beyond full scale that the integer file holds at full scale instead.
    juce::int64 clippedSamples() const noexcept { return clipped; }

private:
    SNDFILE* file = nullptr;
    const AudioFiles::SampleFormat sampleFormat;
    const int channels;
    juce::String error;
    juce::int64 clipped = 0;
    std::vector<double> interleaved;
};
} // namespace vorn
