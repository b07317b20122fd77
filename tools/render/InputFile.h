#pragma once

#include "AudioFiles.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <sndfile.h>

#include <optional>
#include <vector>

namespace vorn
{
// An input opened for reading through libsndfile. Anything but a regular file (a pipe, a device,
// a socket) is refused before a byte is read: a pipe would block the render, and the render reads
// a file more than once. So is a file whose header and contents disagree, which libsndfile alone
// would read as far as it goes. Integer samples come in as the integer over 2^(bits - 1), exactly
// (as libsndfile scales them when it reads doubles), so a bypassed render writes back the same integers.
class InputFile
{
public:
    explicit InputFile (const juce::File& source);
    ~InputFile();

    InputFile (const InputFile&) = delete;
    InputFile& operator= (const InputFile&) = delete;

    // Why the file cannot be read, as the rest of "<file>: ...", or "" when it is open.
    const juce::String& problem() const noexcept { return error; }

    int channels() const noexcept { return info.channels; }
    int sampleRate() const noexcept { return info.samplerate; }
    juce::int64 frames() const noexcept { return info.frames; }

    // How the file stores its samples; nothing for a format without a depth of its own (MP3, Ogg).
    std::optional<AudioFiles::SampleFormat> sampleFormat() const noexcept { return AudioFiles::storedFormat (info.format); }

    // The next `count` samples into the buffer's channels from sample 0; how many were read.
    int read (juce::AudioBuffer<double>& buffer, int count);

    // Whether the file is smaller now than when it was opened (it was cut while being read).
    bool shrank() const;

private:
    SF_INFO info {};
    SNDFILE* file = nullptr;
    juce::int64 sizeAtOpen = 0;
    int descriptor = -1;
    juce::String error;
    std::vector<double> interleaved;
};
} // namespace vorn
