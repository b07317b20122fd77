#pragma once

#include "dsp/FourChannelMeter.h"
#include "dsp/StereoLanes.h"
#include "plugin/BlockChannels.h"
#include "plugin/DisplayFeed.h"

namespace vorn
{
// The audio thread's measuring for the display: true peaks of the dry input and of the limited
// output, the over-the-ceiling check and one history entry per period, published to a DisplayFeed.
// It measures only while the feed says a display is wanted, and starts clean each time it is.
class DisplayMeters
{
public:
    explicit DisplayMeters (DisplayFeed& destination) noexcept : feed (destination) {}

    void prepare (double sampleRate);

    // Forgets the detectors' state and the entry being gathered.
    void clear() noexcept;

    // Once per block, first: whether to measure this block.
    bool beginBlock() noexcept;

    // The dry input and the output after the limiter, for samples begin … end - 1. Under DELTA the
    // output side is the dry input less what was cut.
    void measure (const BlockChannels& channels, int begin, int end, bool delta) noexcept;

    // Once per measured block, last. ceilingGain: the highest ceiling the block's output may have
    // been limited to.
    void publish (double ceilingGain, bool delta) noexcept;

private:
    DisplayFeed& feed;
    // The lanes hold the input's left and right, then the output's.
    FourChannelMeter meter;
    QuadLanes blockPeaks = QuadLanes::zero();
    bool measuredBefore = false; // whether the previous block was measured
    // The extremes of the entry being gathered, channel by channel.
    QuadLanes entryHighest = QuadLanes::zero(), entryLowest = QuadLanes::zero();
    int samplesPerEntry = 120;
    int entryCounter = 0;
};
} // namespace vorn
