#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vorn
{
// Signals and checks for driving a hosted plug-in.
namespace HostAudio
{
// Stereo programme material that drives the clipper hard: a low sine, a high sine and noise,
// peaking well above full scale.
juce::AudioBuffer<float> loudSignal (int numSamples, double sampleRate, int seed);

// Runs the whole buffer through the plug-in in place, in blocks whose sizes nextBlockSize gives
// (a size of 0 is passed on as an empty block). beforeBlock, when given, runs before each block
// with the block's start.
void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio,
              const std::function<int()>& nextBlockSize,
              const std::function<void (int start)>& beforeBlock = {});

// The same cut into blocks, with the call that processes each block given by the caller (to arm
// a guard around it, say).
void forEachBlock (juce::AudioBuffer<float>& audio, const std::function<int()>& nextBlockSize,
                   const std::function<void (int start)>& beforeBlock,
                   const std::function<void (juce::AudioBuffer<float>& block)>& processBlock);

void processInBlocksOf (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize);

// Empty when every sample is finite and either zero or a normal float; else where the first
// offending sample is and what it is.
juce::String firstBadSample (const juce::AudioBuffer<float>& audio);

// Index of the sample with the largest magnitude on the given channel.
int peakIndex (const juce::AudioBuffer<float>& audio, int channel);
} // namespace HostAudio
} // namespace vorn
