#include "dsp/FourChannelMeter.h"
#include "dsp/TruePeakDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace vorn
{
namespace
{
using Frame = std::array<float, FourChannelMeter::channels>;

// A different noise on each channel, so that channels mixed up read differently, with its level
// swinging, full-scale spikes, a NaN and infinities: which of the points taken together wins.
std::vector<Frame> fourNoises()
{
    std::mt19937 random (5);
    std::normal_distribution<float> noise (0.0f, 0.3f);
    std::vector<Frame> frames (3000);
    for (size_t n = 0; n < frames.size(); ++n)
        for (size_t c = 0; c < frames[n].size(); ++c)
            frames[n][c] = noise (random) * (1.0f + std::sin (0.002f * static_cast<float> (n * (c + 1))));
    frames[400][1] = std::numeric_limits<float>::quiet_NaN();
    frames[1100][2] = std::numeric_limits<float>::infinity();
    frames[1900][3] = -std::numeric_limits<float>::infinity();
    frames[2500][0] = -1.0f;
    frames[2501][0] = 1.0f;
    return frames;
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
} // namespace

// The meter reads each run of frames, one, two or four to a register, to the bit what four
// detectors read for it a sample at a time. A width the processor lacks runs the next narrower.
TEST (FourChannelMeter, ReadsWhatFourDetectorsReadSampleBySample)
{
    constexpr int runLengths[] = { 1, 2, 3, FourChannelMeter::maxFrames, 7, 64, 13, 5, 2 };
    auto frames = fourNoises();
    frames.resize (frames.size() + TruePeakDetector::delay + 1); // silence reads the tail out

    for (const double rate : { 48000.0, 96000.0, 192000.0 }) // 4, 2 and no points between samples
        for (const int framesPerRegister : { 4, 2, 1 })
        {
            FourChannelMeter meter;
            meter.design (rate);
            meter.limitFramesPerRegister (framesPerRegister);
            std::array<TruePeakDetector, FourChannelMeter::channels> detectors;
            for (auto& detector : detectors)
                detector.design (rate);

            for (size_t start = 0, run = 0; start < frames.size(); ++run)
            {
                const auto count = std::min (static_cast<size_t> (runLengths[run % std::size (runLengths)]), frames.size() - start);
                Frame expected {};
                for (size_t n = start; n < start + count; ++n)
                {
                    std::copy (frames[n].begin(), frames[n].end(), meter.nextFrames() + FourChannelMeter::channels * (n - start));
                    for (size_t c = 0; c < expected.size(); ++c)
                        expected[c] = std::max (expected[c], detectors[c].measureAsMeters (frames[n][c]));
                }
                auto peaks = QuadLanes::zero();
                meter.read (static_cast<int> (count), peaks);
                Frame got {};
                peaks.store (got.data());
                for (size_t c = 0; c < got.size(); ++c)
                    ASSERT_EQ (bitsOf (got[c]), bitsOf (expected[c])) << rate << " frames per register " << framesPerRegister << " channel " << c << " frames " << start << " +" << count;
                start += count;
            }
        }
}
} // namespace vorn
