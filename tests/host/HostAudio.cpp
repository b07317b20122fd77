/*
 * Builds loud test material and runs a hosted plug-in over a buffer in place. Both process and
 * processInBlocksOf go through forEachBlock, which cuts the buffer into consecutive block views
 * and hands each one to the caller's call. firstBadSample and peakIndex then inspect the result,
 * and no state is kept between calls.
 */
#include "HostAudio.h"

#include <cmath>

namespace vorn
{
namespace HostAudio
{
juce::AudioBuffer<float> loudSignal (int numSamples, double sampleRate, int seed)
{
    constexpr float lowAmplitude = 1.2f, highAmplitude = 0.5f, noiseAmplitude = 0.3f;
    constexpr double lowHz = 110.0, highHz = 3150.0;
    juce::Random random (seed);
    juce::AudioBuffer<float> audio (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            // Both channels share one Random, so channel 1's noise continues channel 0's stream,
            // and the same seed gives the same buffer. The peak can reach 1.2 + 0.5 + 0.3 = 2.0.
            const double t = i / sampleRate;
            const double phase = juce::MathConstants<double>::twoPi * t;
            audio.setSample (ch, i, lowAmplitude * static_cast<float> (std::sin (phase * lowHz + ch)) + highAmplitude * static_cast<float> (std::sin (phase * highHz)) + noiseAmplitude * (2.0f * random.nextFloat() - 1.0f));
        }
    return audio;
}

void forEachBlock (juce::AudioBuffer<float>& audio, const std::function<int()>& nextBlockSize,
                   const std::function<void (int)>& beforeBlock,
                   const std::function<void (juce::AudioBuffer<float>&)>& processBlock)
{
    for (int start = 0; start < audio.getNumSamples();)
    {
        // The last block is cut to what remains: 1000 samples in blocks of 256 give 256, 256, 256
        // and 232.
        const int length = juce::jmin (nextBlockSize(), audio.getNumSamples() - start);
        if (beforeBlock)
            beforeBlock (start);
        // The block refers to audio's own channel pointers from start, so the plug-in writes
        // straight into audio and nothing is copied back.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        processBlock (block);
        start += length;
    }
}

void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio,
              const std::function<int()>& nextBlockSize, const std::function<void (int)>& beforeBlock)
{
    juce::MidiBuffer midi;
    forEachBlock (audio, nextBlockSize, beforeBlock, [&] (juce::AudioBuffer<float>& block) { plugin.processBlock (block, midi); });
}

void processInBlocksOf (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize)
{
    process (plugin, audio, [blockSize] { return blockSize; });
}

juce::String firstBadSample (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float sample = audio.getSample (ch, i);
            // Zero passes, but a nonzero subnormal is reported, as are NaN and infinity.
            if (! std::isfinite (sample) || (sample != 0.0f && std::fpclassify (sample) != FP_NORMAL))
                return "channel " + juce::String (ch) + " sample " + juce::String (i) + " is " + juce::String (sample, 10);
        }
    return {};
}

int peakIndex (const juce::AudioBuffer<float>& audio, int channel)
{
    int index = 0;
    const float* samples = audio.getReadPointer (channel);
    // The strict comparison keeps the earliest of equal peaks, and an empty channel gives 0.
    for (int i = 1; i < audio.getNumSamples(); ++i)
        if (std::abs (samples[i]) > std::abs (samples[index]))
            index = i;
    return index;
}
} // namespace HostAudio
} // namespace vorn
