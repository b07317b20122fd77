#pragma once

#include "dsp/LoudMaterial.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <random>

namespace vorn
{
// Dense, bright material for checking the ceiling with standard meters: the kinds whose clipped
// harmonics reach up to the Nyquist frequency. Each generator returns a signal with a sample peak
// of 1, and variant gives a second channel its own take.
namespace brightmaterial
{
using loudmaterial::Signal;

// White noise through a pink filter (a sum of first-order low-passes a decade apart), right up
// to the Nyquist frequency.
inline Signal pinkNoise (double rate, int length, int variant)
{
    const auto white = loudmaterial::whiteNoise (rate, length, variant + 10);
    constexpr double poles[] = { 0.99886, 0.99332, 0.96900, 0.86650, 0.55000, -0.76160 };
    constexpr double weights[] = { 0.0555179, 0.0750759, 0.1538520, 0.3104856, 0.5329522, -0.0168980 };
    double state[std::size (poles)] {};
    Signal x (white.size());
    for (size_t n = 0; n < white.size(); ++n)
    {
        double sum = 0.5362 * white[n];
        for (size_t k = 0; k < std::size (poles); ++k)
        {
            state[k] = poles[k] * state[k] + weights[k] * white[n];
            sum += state[k];
        }
        x[n] = sum;
    }
    loudmaterial::scale (x, 1.0 / loudmaterial::samplePeak (x));
    return x;
}

// The project's demo loop (a loud drum-like pattern, built with the project), from its start; the
// rate is taken as given. Empty when the file cannot be read.
inline Signal demoLoop (double, int length, int variant)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (juce::File (VORN_DEMO_LOOP)), true));
    if (reader == nullptr || reader->numChannels < 2)
        return {};

    juce::AudioBuffer<float> buffer (2, length);
    reader->read (&buffer, 0, length, 0, true, true);
    Signal x (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
        x[static_cast<size_t> (n)] = buffer.getSample (variant % 2, n);
    loudmaterial::scale (x, 1.0 / loudmaterial::samplePeak (x));
    return x;
}

inline const loudmaterial::Material brightMaterials[] = {
    { "pink noise", pinkNoise },
    { "white noise", loudmaterial::whiteNoise },
    { "sweep", loudmaterial::sweep },
    { "drums", loudmaterial::drums },
    { "demo loop", demoLoop },
};
} // namespace brightmaterial
} // namespace vorn
