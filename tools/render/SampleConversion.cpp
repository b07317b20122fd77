/*
 * Moves samples between JUCE file readers or writers and double buffers through per-channel
 * integer scratch buffers sized at construction, so each call may move at most maxBlock samples on
 * the channel count given then. Integer samples are scaled by exact powers of two, so an integer
 * sample read and written back at the same depth comes back unchanged.
 */
#include "SampleConversion.h"

#include <cmath>
#include <cstring>

namespace vorn
{
namespace
{
// Example: a 16-bit sample of 16384 arrives as 16384 × 2^16 = 2^30 and reads as 0.5.
constexpr double leftJustifiedFullScale = 2147483648.0; // 2^31: JUCE hands integers over left-justified
} // namespace

SampleConversion::SampleConversion (int numChannels, int maxBlock)
    : integers (static_cast<size_t> (numChannels), std::vector<int> (static_cast<size_t> (maxBlock))),
      pointers (static_cast<size_t> (numChannels)),
      floats (numChannels, maxBlock)
{
    // The pointers are taken once; the inner vectors are never resized afterwards, so the pointers
    // stay valid for every read and write.
    for (size_t ch = 0; ch < integers.size(); ++ch)
        pointers[ch] = integers[ch].data();
}

bool SampleConversion::read (juce::AudioFormatReader& reader, juce::AudioBuffer<double>& buffer, juce::int64 start, int count)
{
    const int channels = static_cast<int> (pointers.size());
    if (! reader.read (pointers.data(), channels, start, count, true))
        return false;

    for (int ch = 0; ch < channels; ++ch)
    {
        const int* source = pointers[static_cast<size_t> (ch)];
        double* target = buffer.getWritePointer (ch);
        // For float files the reader leaves float bit patterns in the int buffers, so they are
        // copied out bitwise rather than converted as numbers.
        if (reader.usesFloatingPointData)
        {
            for (int i = 0; i < count; ++i)
            {
                float value;
                std::memcpy (&value, source + i, sizeof (float));
                target[i] = static_cast<double> (value);
            }
        }
        else
        {
            for (int i = 0; i < count; ++i)
                target[i] = source[i] / leftJustifiedFullScale;
        }
    }
    return true;
}

bool SampleConversion::write (juce::AudioFormatWriter& writer, const juce::AudioBuffer<double>& buffer, int start, int count)
{
    if (writer.isFloatingPoint())
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const double* source = buffer.getReadPointer (ch, start);
            float* target = floats.getWritePointer (ch);
            for (int i = 0; i < count; ++i)
                target[i] = static_cast<float> (source[i]);
        }
        return writer.writeFromAudioSampleBuffer (floats, 0, count);
    }

    const int bits = writer.getBitsPerSample();
    // Example at 16 bits: fullScale is 32768 and step 65536, so 0.5 becomes 16384 and is handed
    // over as 2^30, while 1.0 is clipped to 32767.
    const double fullScale = std::ldexp (1.0, bits - 1);
    const double step = std::ldexp (1.0, 32 - bits); // one step of the file's depth, left-justified
    for (size_t ch = 0; ch < pointers.size(); ++ch)
    {
        const double* source = buffer.getReadPointer (static_cast<int> (ch), start);
        int* target = pointers[ch];
        for (int i = 0; i < count; ++i)
        {
            const double level = juce::jlimit (-fullScale, fullScale - 1.0, std::round (source[i] * fullScale));
            target[i] = static_cast<int> (level * step);
        }
    }
    return writer.write (const_cast<const int**> (pointers.data()), count);
}
} // namespace vorn
