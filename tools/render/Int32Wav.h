#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace vorn
{
// A writer of 32-bit integer PCM WAV files, which JUCE's WAV writer cannot make (it writes every
// 32-bit file as floats). The header is completed when the writer is deleted. Returns nullptr
// when the audio cannot fit in a plain WAV (4 GB).
std::unique_ptr<juce::AudioFormatWriter> makeInt32WavWriter (juce::OutputStream* stream, double sampleRate, int channels,
                                                             juce::int64 lengthInSamples);
} // namespace vorn
