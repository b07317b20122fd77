/*
 * Writes and reads interleaved 32-bit float WAV files through libsndfile. writeWav takes the frame
 * count from the WavAudio, and readWav fills channels, rate and samples from the file's header.
 * Each returns true only when every frame was transferred.
 */
#include "WavFile.h"

#include <sndfile.h>

namespace vorn
{
bool writeWav (const std::string& path, const WavAudio& audio)
{
    SF_INFO info {};
    info.channels = audio.channels;
    info.samplerate = audio.sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open (path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    const auto written = sf_writef_float (file, audio.samples.data(), audio.frames());
    // Closed before the count check, so the file is released on a short write too.
    sf_close (file);
    return written == audio.frames();
}

bool readWav (const std::string& path, WavAudio& audio)
{
    SF_INFO info {};
    SNDFILE* file = sf_open (path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return false;
    audio.channels = info.channels;
    audio.sampleRate = info.samplerate;
    // Sized to frames × channels interleaved floats, since sf_readf_float fills whole frames.
    audio.samples.resize (static_cast<size_t> (info.frames * info.channels));
    const auto read = sf_readf_float (file, audio.samples.data(), info.frames);
    sf_close (file);
    return read == info.frames;
}
} // namespace vorn
