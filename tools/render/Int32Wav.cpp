/*
 * Makes 32-bit integer PCM WAV files through a JUCE writer subclass. The constructor writes a
 * 44-byte header whose two size fields are left at zero. Each write packs the frame's channels
 * side by side as little-endian 32-bit integers. The destructor seeks back and fills in the sizes.
 * makeInt32WavWriter refuses any length whose data could not be counted in those 32-bit size
 * fields.
 */
#include "Int32Wav.h"

#include <limits>

namespace vorn
{
namespace
{
constexpr int bytesPerSample = 4;
constexpr int pcmTag = 1;
// The header is 12 bytes of RIFF/WAVE, a 24-byte fmt chunk and the 8-byte data chunk header. So
// the RIFF size sits at byte 4 and the data size at byte 40.
constexpr int headerBytes = 44;
constexpr juce::int64 riffSizeOffset = 4;
constexpr juce::int64 dataSizeOffset = 40;

class Int32WavWriter : public juce::AudioFormatWriter
{
public:
    Int32WavWriter (juce::OutputStream* stream, double rate, int channels)
        : juce::AudioFormatWriter (stream, "WAV file", rate, static_cast<unsigned int> (channels), bytesPerSample * 8)
    {
        const int frameBytes = channels * bytesPerSample;
        output->write ("RIFF", 4);
        output->writeInt (0);
        output->write ("WAVEfmt ", 8);
        output->writeInt (16);
        output->writeShort (pcmTag);
        output->writeShort (static_cast<short> (channels));
        output->writeInt (static_cast<int> (rate));
        // The byte rate is frames per second times bytes per frame; for example, stereo at 48000
        // Hz gives 48000 * 8 = 384000.
        output->writeInt (static_cast<int> (rate) * frameBytes);
        output->writeShort (static_cast<short> (frameBytes));
        output->writeShort (static_cast<short> (bytesPerSample * 8));
        output->write ("data", 4);
        output->writeInt (0);
    }

    ~Int32WavWriter() override
    {
        // The sizes, now known, over the placeholders.
        const auto dataBytes = static_cast<juce::uint32> (framesWritten * static_cast<juce::int64> (numChannels) * bytesPerSample);
        // On a stream that cannot seek, setPosition fails and the sizes written as zero stay zero.
        if (output->setPosition (riffSizeOffset))
            output->writeInt (static_cast<int> (dataBytes + headerBytes - 8));
        if (output->setPosition (dataSizeOffset))
            output->writeInt (static_cast<int> (dataBytes));
        output->flush();
    }

    bool flush() override
    {
        output->flush();
        return true;
    }

    bool write (const int** samples, int count) override
    {
        block.ensureSize (static_cast<size_t> (count) * numChannels * bytesPerSample);
        auto* bytes = static_cast<char*> (block.getData());
        for (int i = 0; i < count; ++i)
            for (unsigned int ch = 0; ch < numChannels; ++ch)
            {
                // The cast keeps the integer's full 32-bit pattern, and the swap puts it in
                // little-endian order, as WAV stores it.
                const auto value = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (samples[ch][i]));
                std::memcpy (bytes, &value, bytesPerSample);
                bytes += bytesPerSample;
            }
        if (! output->write (block.getData(), static_cast<size_t> (count) * numChannels * bytesPerSample))
            return false;
        // Counted only once the whole block is accepted, so the final sizes cover just the frames
        // actually written.
        framesWritten += count;
        return true;
    }

private:
    juce::MemoryBlock block;
    juce::int64 framesWritten = 0;
};
} // namespace

std::unique_ptr<juce::AudioFormatWriter> makeInt32WavWriter (juce::OutputStream* stream, double sampleRate, int channels,
                                                             juce::int64 lengthInSamples)
{
    const auto dataBytes = lengthInSamples * channels * bytesPerSample;
    // For example, with 2 channels the data is 8 bytes per frame. The limit is then (2^32 - 1 -
    // 44) / 8 frames, about 536.9 million, or roughly 3.1 hours at 48 kHz.
    if (dataBytes > static_cast<juce::int64> (std::numeric_limits<juce::uint32>::max()) - headerBytes)
        return nullptr;
    return std::make_unique<Int32WavWriter> (stream, sampleRate, channels);
}
} // namespace vorn
