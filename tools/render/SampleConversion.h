#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace vorn
{
// Moves samples between files and double-precision buffers so that an integer sample comes back
// as the very same integer, at every depth up to 32 bits: full scale is 2^(bits - 1) both ways and
// a double holds any 32-bit integer exactly. (JUCE reads integers as a fraction of 2^31 - 1 and
// writes them as a multiple of 2^(bits - 1) - 1, which changes a sample in five by one step on the
// way through, enough to spoil a null test of a bypassed render.)
class SampleConversion
{
public:
    SampleConversion (int numChannels, int maxBlock);

    // `count` samples from `start` in the file into the buffer's channels, from sample 0.
    bool read (juce::AudioFormatReader& reader, juce::AudioBuffer<double>& buffer, juce::int64 start, int count);

    // `count` samples of the buffer from `start`. Floats are written as floats; integers are
    // rounded to the writer's depth (not dithered) and clipped to its range.
    bool write (juce::AudioFormatWriter& writer, const juce::AudioBuffer<double>& buffer, int start, int count);

private:
    std::vector<std::vector<int>> integers;
    std::vector<int*> pointers;
    juce::AudioBuffer<float> floats;
};
} // namespace vorn
