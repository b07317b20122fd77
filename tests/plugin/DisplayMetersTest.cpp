/*
 * Checks that DisplayMeters, fed blocks and publishing into a DisplayFeed, reports the true peaks,
 * the over-ceiling flag and the history entries bit for bit as a reference does when it works one
 * sample at a time. The reference runs its own four TruePeakDetector instances and gathers history
 * extremes. The test clears the reference's peaks before each block, because each publish reports
 * one block. Each history entry taken from the feed is compared, in order, with the reference's
 * list.
 */
#include "dsp/Decibels.h"
#include "dsp/PeakHistory.h"
#include "dsp/TruePeakDetector.h"
#include "plugin/DisplayFeed.h"
#include "plugin/DisplayMeters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace vorn
{
namespace
{
// What the display is to show, worked out a sample at a time: four detectors, and the history's
// extremes of both channels pooled, each period from 0.
struct SampleBySampleMeters
{
    // Detectors 0 and 1 take the input of channels 0 and 1, and detectors 2 and 3 take their
    // output. In mono only detectors 0 and 2 advance.
    explicit SampleBySampleMeters (double rate) : samplesPerEntry (samplesPerHistoryEntry (rate))
    {
        for (auto& detector : detectors)
            detector.design (rate);
    }

    void measure (const BlockChannels& channels, int begin, int end, bool delta)
    {
        for (int i = begin; i < end; ++i)
        {
            for (int ch = 0; ch < channels.count; ++ch)
            {
                const auto in = static_cast<float> (channels.dry[ch][i]);
                const double processed = channels.processed[ch][i];
                // With delta, the output is dry minus processed, subtracted in double and rounded
                // to float once.
                const auto out = static_cast<float> (delta ? channels.dry[ch][i] - processed : processed);
                inPeak = std::max (inPeak, detectors[static_cast<size_t> (ch)].measureAsMeters (in));
                outPeak = std::max (outPeak, detectors[static_cast<size_t> (2 + ch)].measureAsMeters (out));
                // Both channels pool into one entry. std::max and std::min return their first
                // argument when the second is NaN, so a NaN sample leaves the extremes as they
                // were.
                entry = { std::max (entry.inMax, in), std::min (entry.inMin, in), std::max (entry.outMax, out), std::min (entry.outMin, out) };
            }
            // Counts frames, not channel samples, so a period left part-filled carries over into
            // the next call and the next block.
            if (++entryCounter == samplesPerEntry)
            {
                entries.push_back (entry);
                entry = {};
                entryCounter = 0;
            }
        }
    }

    std::array<TruePeakDetector, 4> detectors;
    float inPeak = 0.0f, outPeak = 0.0f;
    PeakHistoryEntry entry {};
    std::vector<PeakHistoryEntry> entries;
    int samplesPerEntry;
    int entryCounter = 0;
};

std::vector<double> noise (std::mt19937& random, size_t length, double level)
{
    std::normal_distribution<double> normal (0.0, level);
    std::vector<double> signal (length);
    for (auto& x : signal)
        x = normal (random);
    return signal;
}

// Also tells +0 from -0, which == alone cannot. Any two NaNs count as equal, whatever their
// payload.
bool sameBits (float a, float b)
{
    return std::signbit (a) == std::signbit (b) && (a == b || (std::isnan (a) && std::isnan (b)));
}
} // namespace

// Blocks of uneven lengths, some measured in two parts as a switch splits them, mono and stereo,
// with and without DELTA: the peaks, the over-the-ceiling flag and the history entries are to the
// bit what the sample-by-sample meters give.
TEST (DisplayMeters, ShowWhatSampleBySampleMetersShow)
{
    // Cycled over the signal. One cycle is 1243 samples, so 4000 samples take three full cycles
    // and then a 512 cut to 271.
    constexpr int blockLengths[] = { 512, 37, 300, 1, 129, 200, 64 };
    constexpr double ceilingGain = 0.7;
    for (const double rate : { 48000.0, 96000.0, 192000.0 })
        for (const int count : { 1, 2 })
            for (const bool delta : { false, true })
            {
                // The same seed for every configuration makes all of them measure the same noise.
                std::mt19937 random (17);
                constexpr size_t length = 4000;
                // The right channels of a mono block hold something else, which must not count.
                std::array<std::vector<double>, 2> dry { noise (random, length, 0.4), noise (random, length, 2.0) };
                std::array<std::vector<double>, 2> processed { noise (random, length, 0.3), noise (random, length, 2.0) };
                // A NaN in the left dry input, and below it a 1.5 in the left processed channel,
                // over the 0.7 ceiling gain.
                dry[0][1000] = std::numeric_limits<double>::quiet_NaN();
                processed[0][2222] = 1.5;

                DisplayFeed feed;
                feed.setMeteringWanted (true);
                auto meters = std::make_unique<DisplayMeters> (feed);
                meters->prepare (rate);
                SampleBySampleMeters expected (rate);

                // Reused for each takeHistory; it holds as many entries as the feed has slots.
                std::vector<PeakHistoryEntry> shown (DisplayFeed::historySlots);
                size_t entriesSeen = 0;
                for (size_t start = 0, block = 0; start < length; ++block)
                {
                    const int n = std::min (blockLengths[block % std::size (blockLengths)], static_cast<int> (length - start));
                    const BlockChannels channels { { processed[0].data() + start, processed[1].data() + start },
                                                   { dry[0].data() + start, dry[1].data() + start },
                                                   count };
                    // Only the peaks are per block. The reference's detector states and its
                    // part-filled entry carry on.
                    expected.inPeak = expected.outPeak = 0.0f;
                    ASSERT_TRUE (meters->beginBlock());
                    // For n = 1, split is 0 and the first call covers nothing. For n = 37, the
                    // parts are 12 and 25 samples.
                    const int split = n / 3;
                    meters->measure (channels, 0, split, delta);
                    meters->measure (channels, split, n, delta);
                    meters->publish (ceilingGain, delta);
                    // Measured in one call, so equality shows that splitting a block changes
                    // nothing.
                    expected.measure (channels, 0, n, delta);

                    const auto where = [&] { return ::testing::Message() << rate << " Hz, " << count << " channels, delta " << delta << ", block at " << start; };
                    ASSERT_PRED2 (sameBits, *feed.takeInputPeakDb(), gainToDecibels (expected.inPeak)) << where();
                    ASSERT_PRED2 (sameBits, *feed.takeOutputPeakDb(), gainToDecibels (expected.outPeak)) << where();
                    // The flag is expected only without delta, and only when the output peak
                    // exceeds the ceiling gain scaled up by 0.05 dB.
                    ASSERT_EQ (feed.takeOverCeiling(), ! delta && expected.outPeak > ceilingGain * decibelsToGain (0.05)) << where();
                    const int taken = feed.takeHistory (shown.data(), static_cast<int> (shown.size()));
                    // Entries seen so far plus this batch must equal the reference's total, so
                    // none is lost or repeated.
                    ASSERT_EQ (entriesSeen + static_cast<size_t> (taken), expected.entries.size()) << where();
                    for (int e = 0; e < taken; ++e)
                    {
                        const auto& got = shown[static_cast<size_t> (e)];
                        const auto& want = expected.entries[entriesSeen + static_cast<size_t> (e)];
                        ASSERT_TRUE (sameBits (got.inMax, want.inMax) && sameBits (got.inMin, want.inMin)
                                     && sameBits (got.outMax, want.outMax) && sameBits (got.outMin, want.outMin))
                            << where() << ", entry " << entriesSeen + static_cast<size_t> (e);
                    }
                    entriesSeen += static_cast<size_t> (taken);
                    start += static_cast<size_t> (n);
                }
            }
}
} // namespace vorn
