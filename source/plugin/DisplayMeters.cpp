#include "plugin/DisplayMeters.h"

#include "dsp/Decibels.h"

#include <array>
#include <cmath>

namespace vorn
{
namespace
{
// How far over the ceiling the output must go to count as over it.
constexpr double overCeilingMarginDb = 0.05;
const double overCeilingMargin = decibelsToGain (overCeilingMarginDb);

// The largest of what the detector reads for samples start … start + length - 1, given by sample.
template <typename Sample>
float peakOfChunk (TruePeakDetector& detector, Sample&& sample, int start, int length) noexcept
{
    std::array<float, DisplayMeters::chunk> samples {}, readings {};
    for (int i = 0; i < length; ++i)
        samples[static_cast<size_t> (i)] = sample (start + i);
    detector.append (samples.data(), length);
    detector.measureRunAsMeters (readings.data(), length);

    float peak = 0.0f;
    for (int i = 0; i < length; ++i)
        peak = juce::jmax (peak, readings[static_cast<size_t> (i)]);
    return peak;
}
} // namespace

void DisplayMeters::prepare (double sampleRate)
{
    for (auto& detector : detectors)
        detector.design (sampleRate);
    samplesPerEntry = samplesPerHistoryEntry (sampleRate);
}

void DisplayMeters::clear() noexcept
{
    for (auto& detector : detectors)
        detector.clearState();
    accumulator = {};
    entryCounter = 0;
}

bool DisplayMeters::beginBlock() noexcept
{
    // What the detectors and the accumulator held when the display went away is long gone from
    // the audio: a display that comes back must not show it.
    const bool measuring = feed.isMeteringWanted();
    if (measuring && ! measuredBefore)
        clear();
    measuredBefore = measuring;
    blockInPeak = 0.0f;
    blockOutPeak = 0.0f;
    return measuring;
}

// The meters read the dry input and the limiter's output, before the output gain and bypass, as
// standard loudness meters do.
void DisplayMeters::measure (const BlockChannels& channels, int begin, int end, bool delta) noexcept
{
    const auto metered = [&] (int ch, int i) {
        const double processed = channels.processed[ch][i];
        return static_cast<float> (delta ? channels.dry[ch][i] - processed : processed);
    };

    // A chunk at a time: each detector takes the whole chunk in and reads it several windows to a
    // register. The readings are magnitudes, and a NaN one never wins a jmax against a number, so
    // taking the largest chunk by chunk gives what taking it sample by sample gave.
    for (int start = begin; start < end; start += chunk)
    {
        const int length = juce::jmin (chunk, end - start);
        for (int ch = 0; ch < channels.count; ++ch)
        {
            const auto index = static_cast<size_t> (ch);
            const auto dry = [&] (int i) { return static_cast<float> (channels.dry[ch][i]); };
            const auto output = [&] (int i) { return metered (ch, i); };
            blockInPeak = juce::jmax (blockInPeak, peakOfChunk (detectors[index], dry, start, length));
            blockOutPeak = juce::jmax (blockOutPeak, peakOfChunk (detectors[2 + index], output, start, length));
        }
    }

    // The history's extremes, one period at a time, in locals that stay in registers.
    for (int start = begin; start < end;)
    {
        const int stop = juce::jmin (end, start + samplesPerEntry - entryCounter);
        auto entry = accumulator;
        for (int ch = 0; ch < channels.count; ++ch)
        {
            for (int i = start; i < stop; ++i)
            {
                const auto d = static_cast<float> (channels.dry[ch][i]);
                const auto o = metered (ch, i);
                entry.inMax = juce::jmax (entry.inMax, d);
                entry.inMin = juce::jmin (entry.inMin, d);
                entry.outMax = juce::jmax (entry.outMax, o);
                entry.outMin = juce::jmin (entry.outMin, o);
            }
        }
        accumulator = entry;
        entryCounter += stop - start;
        start = stop;

        if (entryCounter >= samplesPerEntry)
        {
            feed.queueHistoryEntry (accumulator);
            accumulator = {};
            entryCounter = 0;
        }
    }
}

void DisplayMeters::publish (double ceilingGain, bool delta) noexcept
{
    feed.raisePeaks (gainToDecibels (blockInPeak), gainToDecibels (blockOutPeak));

    const double overThreshold = ceilingGain * overCeilingMargin;
    if (! delta && static_cast<double> (blockOutPeak) > overThreshold)
        feed.flagOverCeiling();
}
} // namespace vorn
