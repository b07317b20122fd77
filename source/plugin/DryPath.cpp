/*
 * Holds the dry input in a two-channel ring so it can be read back one latency later, aligned with
 * the processed output. prepare must run first to size the ring. Each block is written with write
 * and then read with readAligned, which counts back from where that block began. The bypass
 * crossfade value lives here too.
 */
#include "plugin/DryPath.h"

namespace vorn
{
namespace
{
constexpr double bypassFadeSeconds = 0.01;
} // namespace

void DryPath::prepare (int length, double sampleRate)
{
    ringLength = length;
    ring.setSize (2, ringLength);
    ring.clear();
    // The crossfade moves this much per sample, so a full fade takes 10 ms: at 48000 Hz the step
    // is 1/480, which is 480 samples.
    step = 1.0 / (bypassFadeSeconds * sampleRate);
}

void DryPath::reset (bool bypassOn) noexcept
{
    ring.clear();
    writePos = 0;
    settleBypass (bypassOn);
}

void DryPath::write (const juce::AudioBuffer<double>& block) noexcept
{
    const int n = block.getNumSamples();
    blockStart = writePos;
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        // A block that runs past the ring's end wraps to its start, so it is copied in two parts.
        const int firstPart = juce::jmin (n, ringLength - blockStart);
        ring.copyFrom (ch, blockStart, block, ch, 0, firstPart);
        if (firstPart < n)
            ring.copyFrom (ch, 0, block, ch, firstPart, n - firstPart);
    }
    writePos = (blockStart + n) % ringLength;
}

void DryPath::readAligned (int latency, juce::AudioBuffer<double>& into, int firstChannel, int channels, int n) const noexcept
{
    // C++'s % keeps the sign of a negative result, so one wrap is added back: ringLength 1000,
    // blockStart 10 and latency 30 give -20, which becomes 980.
    int readPos = (blockStart - latency) % ringLength;
    if (readPos < 0)
        readPos += ringLength;
    for (int ch = 0; ch < channels; ++ch)
    {
        const int firstPart = juce::jmin (n, ringLength - readPos);
        into.copyFrom (firstChannel + ch, 0, ring, ch, readPos, firstPart);
        if (firstPart < n)
            into.copyFrom (firstChannel + ch, firstPart, ring, ch, 0, n - firstPart);
    }
}
} // namespace vorn
