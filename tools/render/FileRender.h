#pragma once

#include "OutputBits.h"

#include "dsp/PeakHistory.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

class VornAudioProcessor;

// What one render did, or why it did not happen.
struct RenderResult
{
    juce::String error; // empty when the output was written whole

    double sampleRate = 0.0;
    int channels = 0;
    juce::int64 length = 0; // samples per channel, the same in and out
    int bits = 0;           // as written; 32 is float
    int latency = 0;        // samples compensated

    float inputTruePeak = 0.0f;  // linear, the largest of the channels
    float outputTruePeak = 0.0f;
    float largestCutDb = 0.0f;   // the most the clipper took off a peak (before the output gain)

    // The processor's peak history, one entry per 2.5 ms of the file, aligned with it.
    std::vector<PeakHistoryEntry> history;

    bool succeeded() const noexcept { return error.isEmpty(); }
};

// Renders `input` through the processor, whose parameters are already set, into `output` as a
// host renders offline. The output is written to a temporary file beside it, which replaces it
// only once complete. `progress` goes from 0 to 1. Runs on any thread; the processor is this
// render's alone.
RenderResult renderFile (VornAudioProcessor& processor, const juce::File& input, const juce::File& output,
                         OutputBits bits, std::atomic<float>& progress);
