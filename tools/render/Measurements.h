#pragma once

#include "dsp/PeakHistory.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <ebur128.h>

#include <limits>
#include <vector>

namespace vorn
{
// A linear level in dB; -infinity for silence.
inline double levelDb (double magnitude)
{
    return juce::Decibels::gainToDecibels (magnitude, -std::numeric_limits<double>::infinity());
}

// True peak and integrated loudness of one signal as a standard meter reads them (libebur128:
// BS.1770-4, true peak by 4x oversampling below 96 kHz).
class LoudnessMeter
{
public:
    LoudnessMeter (int channels, double sampleRate);
    ~LoudnessMeter();

    LoudnessMeter (const LoudnessMeter&) = delete;
    LoudnessMeter& operator= (const LoudnessMeter&) = delete;

    void add (const juce::AudioBuffer<double>& buffer, int start, int count);

    double truePeak() const;           // linear, the largest of the channels
    double integratedLoudness() const; // LUFS; -infinity for silence or under 0.4 s of audio

private:
    ebur128_state* state = nullptr;
    int channels;
    std::vector<double> interleaved;
};

// Each output sample's level against the input sample it came from (the latency already taken
// off), in the two resolutions the summary and the picture need:
// - windows of `cutWindowSeconds`: the sample peak of the input and of what was kept of it, for
//   the largest cut (the largest amount, in dB, by which the kept peak lies below the input's);
// - picture entries of 2.5 ms: the signed extremes of the input and the output.
// What was kept is the output itself, except for a DELTA render, whose output is what was cut:
// there the input minus the output is what was kept.
class SignalComparison
{
public:
    static constexpr double cutWindowSeconds = 0.010;

    SignalComparison (double sampleRate, bool outputIsDelta);

    void add (const juce::AudioBuffer<double>& input, const juce::AudioBuffer<double>& output, int start, int count);
    void finish();

    // The cut of each window, in dB (0 where nothing was cut), and the largest of them.
    const std::vector<float>& windowCuts() const noexcept { return cuts; }
    float largestCutDb() const noexcept;

    const std::vector<PeakHistoryEntry>& entries() const noexcept { return pictureEntries; }

private:
    void closeWindow();
    void closeEntry();

    const bool delta;
    const int windowLength, entryLength;
    int inWindow = 0, inEntry = 0;
    double windowInput = 0.0, windowKept = 0.0;
    PeakHistoryEntry entry;
    std::vector<float> cuts;
    std::vector<PeakHistoryEntry> pictureEntries;
};
} // namespace vorn
