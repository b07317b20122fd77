#pragma once

#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace vorn
{
// Helpers for driving a VornAudioProcessor the way a host does.
namespace ProcessorFixture
{
// Every parameter with its default in its own units, written out here rather than read from the
// layout, so that a changed default fails the tests that rely on it.
inline const std::pair<const char*, float> parameterDefaults[] = {
    { ParameterIds::ceiling, 0.0f },
    { ParameterIds::mode, 0.0f },
    { ParameterIds::softness, 50.0f },
    { ParameterIds::gain, 0.0f },
    { ParameterIds::quality, 2.0f },
    { ParameterIds::renderQuality, 0.0f },
    { ParameterIds::phase, 0.0f },
    { ParameterIds::delta, 0.0f },
    { ParameterIds::bypass, 0.0f },
};
// The processor has these parameters and no others.
inline const int parameterCount = static_cast<int> (std::size (parameterDefaults));

inline void setParameter (VornAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

inline float parameterValue (VornAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// Runs a stereo (or mono) signal through the processor in blocks of blockSize, returning the output.
inline std::vector<std::vector<double>> run (VornAudioProcessor& processor,
                                             const std::vector<std::vector<double>>& input, int blockSize)
{
    auto output = input;
    const int channels = static_cast<int> (input.size());
    const int length = static_cast<int> (input[0].size());
    juce::AudioBuffer<double> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += blockSize)
    {
        const int n = std::min (blockSize, length - start);
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, input[static_cast<size_t> (ch)][static_cast<size_t> (start + i)]);
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                output[static_cast<size_t> (ch)][static_cast<size_t> (start + i)] = buffer.getSample (ch, i);
    }
    return output;
}

inline std::vector<double> sine (int length, double frequency, double sampleRate, double amplitude)
{
    std::vector<double> signal (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        signal[static_cast<size_t> (i)] = amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);
    return signal;
}

inline std::vector<double> noise (int length, double amplitude, int seed)
{
    juce::Random random (seed);
    std::vector<double> signal (static_cast<size_t> (length));
    for (auto& s : signal)
        s = amplitude * (2.0 * random.nextDouble() - 1.0);
    return signal;
}
} // namespace ProcessorFixture
} // namespace vorn
