#include "plugin/DisplayMeters.h"

#include "dsp/Decibels.h"

#include <array>

namespace vorn
{
namespace
{
// How far over the ceiling the output must go to count as over it.
constexpr double overCeilingMarginDb = 0.05;
const double overCeilingMargin = decibelsToGain (overCeilingMarginDb);

// The lanes in order: the input's left and right, the output's left and right.
std::array<float, FourChannelMeter::channels> lanesOf (QuadLanes quad) noexcept
{
    std::array<float, FourChannelMeter::channels> lanes {};
    quad.store (lanes.data());
    return lanes;
}
} // namespace

void DisplayMeters::prepare (double sampleRate)
{
    meter.design (sampleRate);
    samplesPerEntry = samplesPerHistoryEntry (sampleRate);
}

void DisplayMeters::clear() noexcept
{
    meter.clearState();
    entryHighest = QuadLanes::zero();
    entryLowest = QuadLanes::zero();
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
    blockPeaks = QuadLanes::zero();
    return measuring;
}

// The meters read the dry input and the limiter's output, before the output gain and bypass, as
// standard loudness meters do.
void DisplayMeters::measure (const BlockChannels& channels, int begin, int end, bool delta) noexcept
{
    // A mono block takes its one channel into both lanes: the same readings and extremes twice
    // change no largest or smallest.
    const double* dryLeft = channels.dry[0];
    const double* dryRight = channels.count > 1 ? channels.dry[1] : dryLeft;
    const double* processedLeft = channels.processed[0];
    const double* processedRight = channels.count > 1 ? channels.processed[1] : processedLeft;

    // A chunk at a time, in one pass: each frame's four channels rounded to floats side by side,
    // the history's extremes taken from them as they go to the meter, which then reads the chunk.
    // Every extreme and every reading starts from +0 and a NaN never wins, so the largest and
    // smallest are the same in whichever order the channels and samples are taken.
    for (int start = begin; start < end; start += FourChannelMeter::maxFrames)
    {
        const int stop = juce::jmin (end, start + FourChannelMeter::maxFrames);
        float* frame = meter.nextFrames();
        for (int i = start; i < stop;)
        {
            const int entryStop = juce::jmin (stop, i + samplesPerEntry - entryCounter);
            auto highest = entryHighest, lowest = entryLowest;
            entryCounter += entryStop - i;
            for (; i < entryStop; ++i, frame += FourChannelMeter::channels)
            {
                const auto dry = StereoLanes::of (dryLeft[i], dryRight[i]);
                const auto processed = StereoLanes::of (processedLeft[i], processedRight[i]);
                const auto quad = QuadLanes::rounded (dry, delta ? dry - processed : processed);
                quad.store (frame);
                highest = larger (highest, quad);
                lowest = smaller (lowest, quad);
            }
            entryHighest = highest;
            entryLowest = lowest;

            if (entryCounter >= samplesPerEntry)
            {
                const auto top = lanesOf (entryHighest), bottom = lanesOf (entryLowest);
                feed.queueHistoryEntry ({ juce::jmax (top[0], top[1]), juce::jmin (bottom[0], bottom[1]),
                                          juce::jmax (top[2], top[3]), juce::jmin (bottom[2], bottom[3]) });
                entryHighest = QuadLanes::zero();
                entryLowest = QuadLanes::zero();
                entryCounter = 0;
            }
        }
        meter.read (stop - start, blockPeaks);
    }
}

void DisplayMeters::publish (double ceilingGain, bool delta) noexcept
{
    const auto peaks = lanesOf (blockPeaks);
    const float inPeak = juce::jmax (peaks[0], peaks[1]), outPeak = juce::jmax (peaks[2], peaks[3]);
    feed.raisePeaks (gainToDecibels (inPeak), gainToDecibels (outPeak));

    const double overThreshold = ceilingGain * overCeilingMargin;
    if (! delta && static_cast<double> (outPeak) > overThreshold)
        feed.flagOverCeiling();
}
} // namespace vorn
