/*
 * Measures rendered audio in two ways. LoudnessMeter wraps a libebur128 state that reads
 * integrated loudness and true peak; each block of separate channel buffers is interleaved into a
 * reused vector before it is handed to the library. SignalComparison walks the input and the
 * output together, one frame at a time. It gathers peaks for each cut window and signed extremes
 * for each picture entry, and closes a window or an entry when its count of frames is reached.
 * finish() closes any partial window and entry, so it must follow the last add before cuts or
 * entries are read.
 */
#include "Measurements.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace vorn
{
namespace
{
constexpr double silentLevel = 1.0e-9; // -180 dBFS
} // namespace

LoudnessMeter::LoudnessMeter (int numChannels, double sampleRate)
    : state (ebur128_init (static_cast<unsigned int> (numChannels), static_cast<unsigned long> (std::lround (sampleRate)),
                           EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK)),
      channels (numChannels)
{
    if (state == nullptr)
        throw std::runtime_error ("the loudness meter cannot measure at " + std::to_string (sampleRate) + " Hz");
}

LoudnessMeter::~LoudnessMeter()
{
    ebur128_destroy (&state);
}

void LoudnessMeter::add (const juce::AudioBuffer<double>& buffer, int start, int count)
{
    // Resizing reuses the vector's storage, so blocks of the same size allocate nothing after the
    // first.
    interleaved.resize (static_cast<size_t> (count * channels));
    for (int ch = 0; ch < channels; ++ch)
    {
        const double* source = buffer.getReadPointer (ch, start);
        for (int i = 0; i < count; ++i)
            interleaved[static_cast<size_t> (i * channels + ch)] = source[i];
    }
    ebur128_add_frames_double (state, interleaved.data(), static_cast<size_t> (count));
}

double LoudnessMeter::truePeak() const
{
    double largest = 0.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        double peak = 0.0;
        // A channel whose true peak the library cannot give is left out; if no channel gives one,
        // the result is 0.
        if (ebur128_true_peak (state, static_cast<unsigned int> (ch), &peak) == EBUR128_SUCCESS)
            largest = std::max (largest, peak);
    }
    return largest;
}

double LoudnessMeter::integratedLoudness() const
{
    double loudness = 0.0;
    // A failure from the library reads as -infinity, the same value used for silence.
    return ebur128_loudness_global (state, &loudness) == EBUR128_SUCCESS ? loudness : -std::numeric_limits<double>::infinity();
}

SignalComparison::SignalComparison (double sampleRate, bool outputIsDelta)
    : delta (outputIsDelta),
      windowLength (juce::jmax (1, static_cast<int> (std::lround (sampleRate * cutWindowSeconds)))),
      entryLength (samplesPerHistoryEntry (sampleRate))
{
}

void SignalComparison::add (const juce::AudioBuffer<double>& input, const juce::AudioBuffer<double>& output, int start, int count)
{
    const int channels = input.getNumChannels();
    for (int i = start; i < start + count; ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            const double in = input.getSample (ch, i);
            const double out = output.getSample (ch, i);
            const double kept = delta ? in - out : out;
            windowInput = std::max (windowInput, std::abs (in));
            windowKept = std::max (windowKept, std::abs (kept));
            // An entry holds the extremes across all channels, kept as floats.
            entry.inMax = std::max (entry.inMax, static_cast<float> (in));
            entry.inMin = std::min (entry.inMin, static_cast<float> (in));
            entry.outMax = std::max (entry.outMax, static_cast<float> (out));
            entry.outMin = std::min (entry.outMin, static_cast<float> (out));
        }
        // The window count and the entry count run separately, so a window and an entry may close
        // on the same frame.
        if (++inWindow == windowLength)
            closeWindow();
        if (++inEntry == entryLength)
            closeEntry();
    }
}

void SignalComparison::finish()
{
    if (inWindow > 0)
        closeWindow();
    if (inEntry > 0)
        closeEntry();
}

void SignalComparison::closeWindow()
{
    // Silence kept from a sounding input would be an infinite cut: levels are floored at -180 dB,
    // as the picture floors them.
    const bool cut = windowInput > windowKept && windowInput > silentLevel;
    // For example, an input peak of 0.5 with 0.25 kept gives 6.02 dB. An input of 0.5 with nothing
    // kept is divided by 1e-9, giving about 174 dB.
    cuts.push_back (cut ? static_cast<float> (levelDb (windowInput / std::max (windowKept, silentLevel))) : 0.0f);
    windowInput = windowKept = 0.0;
    inWindow = 0;
}

void SignalComparison::closeEntry()
{
    pictureEntries.push_back (entry);
    entry = {};
    inEntry = 0;
}

float SignalComparison::largestCutDb() const noexcept
{
    // With no windows at all, the largest cut is 0.
    return cuts.empty() ? 0.0f : *std::max_element (cuts.begin(), cuts.end());
}
} // namespace vorn
