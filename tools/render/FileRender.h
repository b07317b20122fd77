#pragma once

#include "AudioFiles.h"

#include "dsp/PeakHistory.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace vorn
{
class VornAudioProcessor;

// What one render did, or why it did not happen.
struct RenderResult
{
    juce::String error; // empty when the output was written whole

    double sampleRate = 0.0;
    int channels = 0;
    juce::int64 length = 0;          // samples per channel, the same in and out
    AudioFiles::SampleFormat format; // as written
    int latency = 0;                 // samples compensated

    // As a standard meter reads them: true peaks linear, loudness in LUFS (-infinity when the file
    // is silent or too short to be measured).
    double inputTruePeak = 0.0, outputTruePeak = 0.0;
    double inputLoudness = 0.0, outputLoudness = 0.0;
    float ceilingDb = 0.0f;
    float largestCutDb = 0.0f;        // see SignalComparison
    juce::int64 nonFiniteSamples = 0; // NaN or infinite input samples, read as 0 as the processor reads them
    juce::int64 clippedSamples = 0;   // output samples over full scale that an integer file holds at full scale
    bool delta = false, bypass = false;

    // The whole file for the picture: the signed extremes of input and output per 2.5 ms entry,
    // and the cut of each window of the largest cut's definition.
    std::vector<PeakHistoryEntry> entries;
    std::vector<float> windowCuts;

    bool succeeded() const noexcept { return error.isEmpty(); }
    double seconds() const noexcept { return static_cast<double> (length) / sampleRate; }
    double latencyMs() const noexcept { return 1000.0 * latency / sampleRate; }
    double loudnessGained() const noexcept { return outputLoudness - inputLoudness; } // in LU; not finite unless both were measured
};

// Renders `input` through the processor, whose parameters are already set, into `output` as a
// host renders offline. The input is checked whole first; the output (the file a link points to,
// when it is one) is written to a temporary file beside it, which replaces it only once complete.
// `progress` goes from 0 to 1. Runs on any thread; the processor is this render's alone.
RenderResult renderFile (VornAudioProcessor& processor, const juce::File& input, const juce::File& output,
                         std::optional<AudioFiles::SampleFormat> bits, std::atomic<float>& progress);
} // namespace vorn
