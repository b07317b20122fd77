#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vorn
{
// The dry input's way to the output: a ring that holds it until it lines up with the processed
// signal one whole latency later, and the bypass crossfade towards it.
class DryPath
{
public:
    // Allocates: the ring holds `ringLength` samples per channel.
    void prepare (int ringLength, double sampleRate);

    // Empties the ring and puts the crossfade at its end for the bypass given.
    void reset (bool bypassOn) noexcept;

    // The crossfade at its end for the bypass given, the ring left as it is.
    void settleBypass (bool bypassOn) noexcept { mix = bypassOn ? 1.0 : 0.0; }

    // Audio thread: the block's input (1 or 2 channels) goes into the ring.
    void write (const juce::AudioBuffer<double>& block) noexcept;

    // Audio thread: the dry input that lines up with the block just written when the output is
    // `latency` samples late, into channels firstChannel … of `into`.
    void readAligned (int latency, juce::AudioBuffer<double>& into, int firstChannel, int channels, int n) const noexcept;

    // The bypass crossfade, 0 (processed) … 1 (dry), and its step towards the bypass state given.
    double bypassMix() const noexcept { return mix; }
    bool isBypassSettled (bool bypassOn) const noexcept { return mix == (bypassOn ? 1.0 : 0.0); }
    double nextBypassMix (bool bypassOn) noexcept
    {
        mix = juce::jlimit (0.0, 1.0, mix + (bypassOn ? step : -step));
        return mix;
    }

private:
    juce::AudioBuffer<double> ring;
    int ringLength = 1;
    int writePos = 0;
    int blockStart = 0; // where the block last written begins in the ring
    double mix = 0.0, step = 0.0;
};
} // namespace vorn
