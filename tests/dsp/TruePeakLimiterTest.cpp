#include "dsp/LoudMaterial.h"
#include "dsp/TruePeakLimiter.h"
#include "dsp/TruePeakReference.h"
#include "support/LimiterLatency.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace vorn
{
namespace
{
using truepeakreference::pi;
using truepeakreference::toDb;
using truepeakreference::truePeak;

using namespace loudmaterial;

TruePeakLimiter makeLimiter (double rate, double ceilingDb)
{
    TruePeakLimiter limiter;
    limiter.prepare (rate);
    limiter.configure (ceilingDb);
    return limiter;
}

// The limiter's output for the pair followed by enough silence to bring every input sample out.
// delta is given per sample so that a test can switch it.
Stereo runLimiter (TruePeakLimiter& limiter, const Stereo& input, const std::function<bool (size_t)>& deltaAt)
{
    const size_t total = input.left.size() + static_cast<size_t> (limiter.getDelay());
    Stereo output;
    for (size_t n = 0; n < total; ++n)
    {
        double left = n < input.left.size() ? input.left[n] : 0.0;
        double right = n < input.right.size() ? input.right[n] : 0.0;
        limiter.process (left, right, deltaAt (n));
        output.left.push_back (left);
        output.right.push_back (right);
    }
    return output;
}

Stereo runLimiter (TruePeakLimiter& limiter, const Stereo& input)
{
    return runLimiter (limiter, input, [] (size_t) { return false; });
}

// The input as the limiter should pass it untouched: late by its delay, as long as its output.
Signal delayed (const Signal& input, int delay)
{
    Signal result (static_cast<size_t> (delay), 0.0);
    result.insert (result.end(), input.begin(), input.end());
    return result;
}

// The first index where the two differ in any bit, or -1.
long firstDifference (const Signal& a, const Signal& b)
{
    if (a.size() != b.size())
        return 0;
    const auto mismatch = std::mismatch (a.begin(), a.end(), b.begin());
    return mismatch.first == a.end() ? -1 : static_cast<long> (mismatch.first - a.begin());
}
} // namespace

TEST (TruePeakLimiter, DelayFollowsTheRate)
{
    // The look-ahead is a time; the detectors' delay is the same number of samples at every rate.
    struct Case
    {
        double rate;
        int lookahead, delay;
    };
    const Case cases[] = {
        { 44100.0, 66, limiterlatency::at44100 },
        { 48000.0, 72, limiterlatency::at48000 },
        { 96000.0, 144, limiterlatency::at96000 },
        { 192000.0, 288, limiterlatency::at192000 },
    };
    EXPECT_EQ (TruePeakDetector::delay, limiterlatency::detectorDelay);
    for (const auto& c : cases)
    {
        TruePeakLimiter limiter;
        limiter.prepare (c.rate);
        EXPECT_EQ (limiter.getLookahead(), c.lookahead) << c.rate;
        EXPECT_EQ (limiter.getDelay(), c.delay) << c.rate;
    }
}

TEST (TruePeakLimiter, MaterialUnderTheCeilingPassesBitExact)
{
    // Loud passages just under the ceiling between quiet ones, so that the limiter goes idle and
    // comes back several times.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const int segment = static_cast<int> (0.05 * rate);
        Signal material;
        for (const auto& source : loudMaterials)
        {
            const auto loud = source.make (rate, segment, 0);
            const auto quiet = whiteNoise (rate, segment, 3);
            material.insert (material.end(), loud.begin(), loud.end());
            for (const double v : quiet)
                material.push_back (0.01 * v);
        }
        const double materialPeak = truePeak (material);

        for (const double ceilingDb : { 0.0, -6.0 })
        {
            auto left = material;
            scale (left, fromDb (ceilingDb - 0.5) / materialPeak);
            auto right = left;
            std::reverse (right.begin(), right.end());

            auto limiter = makeLimiter (rate, ceilingDb);
            const auto output = runLimiter (limiter, { left, right });
            EXPECT_EQ (firstDifference (output.left, delayed (left, limiter.getDelay())), -1) << rate << " Hz, " << ceilingDb << " dB";
            EXPECT_EQ (firstDifference (output.right, delayed (right, limiter.getDelay())), -1) << rate << " Hz, " << ceilingDb << " dB";
        }
    }
}

TEST (TruePeakLimiter, IsolatedInterSampleOverIsPulledToTheCeilingAheadOfTime)
{
    constexpr double rate = 48000.0;
    constexpr double ceilingDb = -1.0;
    constexpr size_t overAt = 2000;
    const int length = static_cast<int> (1.5 * rate);

    // Two equal samples peak between them at 4 / pi times their value: here +1 dB over the
    // ceiling while the samples stay under it. The right channel holds a constant that shows the
    // linked gain.
    constexpr double probe = 0.25;
    Stereo input { Signal (static_cast<size_t> (length), 0.0), Signal (static_cast<size_t> (length), probe) };
    input.left[overAt] = input.left[overAt + 1] = fromDb (ceilingDb + 1.0) * pi / 4.0;
    ASSERT_LT (toDb (input.left[overAt]), ceilingDb);

    auto limiter = makeLimiter (rate, ceilingDb);
    const auto output = runLimiter (limiter, input);
    const int delay = limiter.getDelay();
    const int lookahead = limiter.getLookahead();

    const Signal around (output.left.begin() + delay + static_cast<long> (overAt) - 200,
                         output.left.begin() + delay + static_cast<long> (overAt) + 200);
    const double outputPeakDb = toDb (truePeak (around));
    std::printf ("isolated over: output true peak %.4f dB re ceiling\n", outputPeakDb - ceilingDb);
    EXPECT_NEAR (outputPeakDb, ceilingDb, 0.02);

    std::vector<double> gain;
    for (size_t n = static_cast<size_t> (delay); n < output.right.size(); ++n)
        gain.push_back (output.right[n] / probe);

    const auto firstReduced = static_cast<long> (std::find_if (gain.begin(), gain.end(), [] (double g) { return g < 1.0; }) - gain.begin());
    EXPECT_NEAR (static_cast<long> (overAt) - firstReduced, lookahead, 2) << "the fall starts one look-ahead early";

    const double deepest = *std::min_element (gain.begin(), gain.end());
    EXPECT_EQ (gain[overAt], deepest);
    EXPECT_EQ (gain[overAt + 1], deepest);

    // The held minimum ends with the peak and the averaging delays what follows by about half a
    // look-ahead; 50 ms later the release has recovered all but 1 / e of the reduction.
    const size_t releaseChecked = overAt + static_cast<size_t> (lookahead / 2 + 0.050 * rate);
    EXPECT_NEAR ((1.0 - gain[releaseChecked]) / (1.0 - deepest), std::exp (-1.0), 0.05);

    // Long after, the gain is exactly 1 again, not merely a hair short of it.
    const size_t settled = static_cast<size_t> (rate);
    EXPECT_TRUE (std::all_of (gain.begin() + static_cast<long> (settled), gain.end(), [] (double g) { return g == 1.0; }));
}

// The worst output true peak over both channels and three ceilings, in dB re ceiling, for the
// material driven 12 dB over.
double worstOverCeilingDb (const Material& material, double rate)
{
    constexpr double driveDb = 12.0;
    const int length = static_cast<int> (0.1 * rate);

    double worstDb = -100.0;
    for (const double ceilingDb : { 0.0, -1.0, -6.0 })
    {
        const auto input = stereoMaterial (material, rate, length, fromDb (ceilingDb + driveDb));
        auto limiter = makeLimiter (rate, ceilingDb);
        const auto output = runLimiter (limiter, input);
        for (const auto* channel : { &output.left, &output.right })
            worstDb = std::max (worstDb, toDb (truePeak (*channel)) - ceilingDb);
    }
    std::printf ("%-6s at %5.0f Hz, 12 dB over: output true peak at most %+.4f dB re ceiling\n", material.name, rate, worstDb);
    return worstDb;
}

TEST (TruePeakLimiter, LoudMaterialNeverPassesTheCeiling)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        for (const auto& material : loudMaterials)
            EXPECT_LT (worstOverCeilingDb (material, rate), 0.1) << material.name << " at " << rate;

        // Content within a few per cent of the Nyquist frequency is where the detector's
        // interpolators roll off, so white noise gets a little further.
        EXPECT_LT (worstOverCeilingDb ({ "white", whiteNoise }, rate), 0.2) << rate;
    }
}

TEST (TruePeakLimiter, DeltaPassesTheDelayedInputWhateverItsLevel)
{
    constexpr double rate = 48000.0;
    constexpr int length = 4800;
    const auto input = stereoMaterial (loudMaterials[0], rate, length, fromDb (12.0));

    auto limiter = makeLimiter (rate, 0.0);
    const auto output = runLimiter (limiter, input, [] (size_t) { return true; });
    EXPECT_EQ (firstDifference (output.left, delayed (input.left, limiter.getDelay())), -1);
    EXPECT_EQ (firstDifference (output.right, delayed (input.right, limiter.getDelay())), -1);

    // Switched on in the middle of a reduction, from that sample on.
    constexpr size_t switchAt = length / 2;
    limiter.reset();
    const auto switched = runLimiter (limiter, input, [] (size_t n) { return n >= switchAt; });
    const auto expected = delayed (input.left, limiter.getDelay());
    EXPECT_NE (switched.left[switchAt - 1], expected[switchAt - 1]);
    EXPECT_EQ (firstDifference (Signal (switched.left.begin() + static_cast<long> (switchAt), switched.left.end()),
                                Signal (expected.begin() + static_cast<long> (switchAt), expected.end())),
               -1);
}

TEST (TruePeakLimiter, FirstLoudSamplesAfterAQuietStretchAreCaught)
{
    constexpr double ceilingDb = -1.0;
    for (const double rate : { 48000.0, 192000.0 })
    {
        // Half a second of quiet noise lets the limiter go idle; drums then hit 12 dB over.
        const int quietLength = static_cast<int> (0.5 * rate);
        const int loudLength = static_cast<int> (0.02 * rate);
        Stereo input;
        for (auto* channel : { &input.left, &input.right })
        {
            *channel = whiteNoise (rate, quietLength, channel == &input.left ? 0 : 1);
            scale (*channel, fromDb (ceilingDb - 30.0));
        }
        auto hit = drums (rate, loudLength, 0);
        scale (hit, fromDb (ceilingDb + 12.0));
        input.left.insert (input.left.end(), hit.begin(), hit.end());
        input.right.insert (input.right.end(), hit.begin(), hit.end());

        auto limiter = makeLimiter (rate, ceilingDb);
        const auto output = runLimiter (limiter, input);
        const auto loudOut = static_cast<long> (quietLength) + limiter.getDelay();
        const double peakDb = toDb (truePeak (Signal (output.left.begin() + loudOut, output.left.end())));
        std::printf ("drum hit after quiet at %6.0f Hz: output true peak %+.4f dB re ceiling\n", rate, peakDb - ceilingDb);
        EXPECT_LT (peakDb, ceilingDb + 0.1) << rate;
    }
}

// Blocks are measured and smoothed a chunk at a time; they must give exactly the samples that the
// same input gives one sample at a time, through every state the limiter passes: limiting, going
// idle in a quiet stretch and waking up, a ceiling glide, and DELTA switched on and off.
TEST (TruePeakLimiter, BlocksGiveWhatSampleBySampleGives)
{
    constexpr double ceilingDb = -1.0;
    constexpr int blockSizes[] = { 3, 64, 100, 512 };
    for (const double rate : { 48000.0, 192000.0 })
    {
        // Quiet long enough for the release to settle and the limiter to idle, before and after
        // the first loud stretch.
        const int loudLength = static_cast<int> (0.1 * rate);
        const auto quiet = stereoMaterial (loudMaterials[1], rate, static_cast<int> (0.2 * rate), fromDb (ceilingDb - 30.0));
        const auto longQuiet = stereoMaterial (loudMaterials[1], rate, static_cast<int> (1.2 * rate), fromDb (ceilingDb - 30.0));
        const auto loud = stereoMaterial (loudMaterials[0], rate, loudLength, fromDb (ceilingDb + 12.0));
        const auto loudAgain = stereoMaterial (loudMaterials[2], rate, loudLength, fromDb (ceilingDb + 6.0));
        Stereo input;
        for (const auto* part : { &quiet, &loud, &longQuiet, &loudAgain })
        {
            input.left.insert (input.left.end(), part->left.begin(), part->left.end());
            input.right.insert (input.right.end(), part->right.begin(), part->right.end());
        }

        const auto total = static_cast<int> (input.left.size());
        const int glideAt = static_cast<int> (quiet.left.size()) + loudLength / 2;
        const CeilingGlide glide { ceilingDb, ceilingDb - 3.0, static_cast<int> (0.01 * rate) };
        const auto deltaAt = [total] (int n) { return n >= total - 700 && n < total - 300; };

        auto oneByOne = makeLimiter (rate, ceilingDb);
        Stereo expected = input;
        for (int n = 0; n < total; ++n)
        {
            if (n == glideAt)
                oneByOne.configure (glide);
            oneByOne.process (expected.left[static_cast<size_t> (n)], expected.right[static_cast<size_t> (n)], deltaAt (n));
        }

        for (const int blockSize : blockSizes)
        {
            auto blockwise = makeLimiter (rate, ceilingDb);
            Stereo output = input;
            // Blocks are cut where the glide and DELTA change, as the processor cuts them.
            const int cuts[] = { glideAt, total - 700, total - 300, total };
            int start = 0;
            for (const int cut : cuts)
            {
                if (start == glideAt)
                    blockwise.configure (glide);
                for (; start < cut; start += std::min (blockSize, cut - start))
                {
                    const int length = std::min (blockSize, cut - start);
                    blockwise.process (output.left.data() + start, output.right.data() + start, length, deltaAt (start));
                }
            }
            EXPECT_EQ (firstDifference (output.left, expected.left), -1) << rate << " in blocks of " << blockSize;
            EXPECT_EQ (firstDifference (output.right, expected.right), -1) << rate << " in blocks of " << blockSize;
        }
    }
}
} // namespace vorn
