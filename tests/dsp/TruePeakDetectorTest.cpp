#include "dsp/FullBandTruePeak.h"
#include "dsp/PeakHistory.h"
#include "dsp/StandardTruePeak.h"
#include "dsp/TruePeakDetector.h"
#include "dsp/TruePeakReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace vorn
{
namespace
{
using truepeakreference::pi;
using truepeakreference::toDb;

// Standard meters read 4 points per sample below 96 kHz, 2 below 192 kHz and the samples alone
// from there: rates on both sides of each step.
constexpr double testRates[] = { 44100.0, 48000.0, 96000.0, 176400.0, 192000.0 };

// Test signals are short bursts with raised-cosine ends, so that neither the detector nor the
// reference sees a hard edge.
constexpr int burstLength = 640;
constexpr int rampLength = 64;

double ramp (int n, int length)
{
    const int edge = std::min (n, length - 1 - n);
    return edge >= rampLength ? 1.0 : 0.5 - 0.5 * std::cos (pi * edge / rampLength);
}

std::vector<double> sineBurst (double rate, double frequency, double phase)
{
    std::vector<double> burst (burstLength);
    for (int n = 0; n < burstLength; ++n)
        burst[static_cast<size_t> (n)] = ramp (n, burstLength) * std::sin (2.0 * pi * frequency / rate * n + phase);
    return burst;
}

// Uniform white noise, built from the engine's raw output so that every standard library gives
// the same numbers.
double whiteSample (std::mt19937& random)
{
    return random() / 2147483648.0 - 1.0;
}

// Noise up to bandLimit (white when that is the Nyquist frequency), scaled to a sample peak of 1.
std::vector<double> noiseBurst (std::mt19937& random, double rate, double bandLimit)
{
    constexpr int lowPassHalfWidth = 64;
    const double cutoff = bandLimit / rate; // cycles per sample
    std::vector<double> white (burstLength + 2 * lowPassHalfWidth);
    for (auto& x : white)
        x = whiteSample (random);

    std::vector<double> burst (burstLength);
    double peak = 0.0;
    for (int n = 0; n < burstLength; ++n)
    {
        double filtered = white[static_cast<size_t> (n + lowPassHalfWidth)];
        if (cutoff < 0.5)
        {
            filtered = 0.0;
            for (int k = -lowPassHalfWidth; k <= lowPassHalfWidth; ++k)
            {
                const double sinc = k == 0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * k) / (pi * k);
                const double hann = 0.5 + 0.5 * std::cos (pi * k / (lowPassHalfWidth + 1));
                filtered += sinc * hann * white[static_cast<size_t> (n + lowPassHalfWidth + k)];
            }
        }
        burst[static_cast<size_t> (n)] = ramp (n, burstLength) * filtered;
        peak = std::max (peak, std::abs (burst[static_cast<size_t> (n)]));
    }
    for (auto& x : burst)
        x /= peak;
    return burst;
}

// Each reading, in order, for the signal followed by enough silence to flush the detector.
std::vector<float> readings (TruePeakDetector& detector, const std::vector<double>& signal)
{
    std::vector<float> result;
    constexpr int stageWindow = 16; // the ringing of the last points dies out within it
    const int flush = TruePeakDetector::delay + stageWindow;
    for (size_t n = 0; n < signal.size() + static_cast<size_t> (flush); ++n)
        result.push_back (detector.measure (n < signal.size() ? static_cast<float> (signal[n]) : 0.0f));
    return result;
}

float largestReading (const std::vector<double>& signal, double rate)
{
    TruePeakDetector detector;
    detector.design (rate);
    const auto all = readings (detector, signal);
    return *std::max_element (all.begin(), all.end());
}

// Detector reading against the full-band reference, in dB: negative is an under-read.
double readingErrorDb (const std::vector<double>& signal, double rate)
{
    return toDb (largestReading (signal, rate)) - toDb (fullbandtruepeak::truePeak (signal));
}

struct ErrorRange
{
    double under = 0.0; // most negative error seen
    double over = 0.0;  // most positive error seen

    void add (double errorDb)
    {
        under = std::min (under, errorDb);
        over = std::max (over, errorDb);
    }
};
} // namespace

TEST (TruePeakDetector, SinesAcrossTheAudioBandReadCloseToTheReference)
{
    constexpr int frequencies = 16; // logarithmically from 20 Hz to 20 kHz
    constexpr int phasesPerFrequency = 2;
    std::mt19937 random (20240611);

    for (const double rate : testRates)
    {
        ErrorRange all, upTo16k;
        for (int i = 0; i < frequencies; ++i)
        {
            const double frequency = 20.0 * std::pow (1000.0, static_cast<double> (i) / (frequencies - 1));
            for (int p = 0; p < phasesPerFrequency; ++p)
            {
                const double phase = 2.0 * pi * (random() / 4294967296.0);
                const double error = readingErrorDb (sineBurst (rate, frequency, phase), rate);
                all.add (error);
                if (frequency <= 16000.0)
                    upTo16k.add (error);
            }
        }
        std::printf ("sines at %6.0f Hz: under-read %.4f dB (%.4f dB to 16 kHz), over-read %.4f dB\n",
                     rate, all.under, upTo16k.under, all.over);

        EXPECT_GT (all.under, -0.05) << rate;
        EXPECT_LT (all.over, 0.03) << rate;
        if (rate == 48000.0)
        {
            EXPECT_GT (upTo16k.under, -0.1);
        }
    }
}

TEST (TruePeakDetector, NoiseBurstsReadBetweenTheFullBandPeakAndWhatMetersRead)
{
    // White noise reaches the Nyquist frequency, where no interpolator short enough for a
    // look-ahead limiter is exact: it reads the band just below the Nyquist frequency low, and
    // the images it leaves there can add up to a little more than the full-band peak (0.3 dB
    // on these bursts; the 96-tap reference the tests used before reads the same). The detector
    // also takes the points standard meters read at the rate, so it never reads less than they do.
    constexpr int bursts = 6;
    std::mt19937 random (77);

    for (const double rate : testRates)
    {
        ErrorRange againstFullBand, againstMeters, overBoth;
        for (int b = 0; b < bursts; ++b)
        {
            const auto burst = noiseBurst (random, rate, rate / 2.0);
            const double readingDb = toDb (largestReading (burst, rate));
            const double fullBandDb = toDb (fullbandtruepeak::truePeak (burst));
            const double metersDb = toDb (standardTruePeak ({ burst }, rate));
            againstFullBand.add (readingDb - fullBandDb);
            againstMeters.add (readingDb - metersDb);
            overBoth.add (readingDb - std::max (fullBandDb, metersDb));
        }
        std::printf ("white noise at %6.0f Hz: %+.4f to %+.4f dB re full band, at least %+.4f dB re meters\n", rate, againstFullBand.under, againstFullBand.over, againstMeters.under);

        EXPECT_GT (againstFullBand.under, -0.45) << rate;
        EXPECT_GT (againstMeters.under, -0.005) << rate;
        EXPECT_LT (overBoth.over, 0.32) << rate;
    }
}

TEST (TruePeakDetector, MetersReadWhatStandardMetersRead)
{
    // White noise and a quarter-rate sine between its samples: what the interface shows must be
    // what libebur128 shows at the same rate, however finely that interpolates there.
    constexpr double agreementDb = 0.001;
    std::mt19937 random (31);
    for (const double rate : testRates)
    {
        std::vector<double> quarterRate (burstLength);
        for (int n = 0; n < burstLength; ++n)
            quarterRate[static_cast<size_t> (n)] = ramp (n, burstLength) * std::sin (pi / 2.0 * n + pi / 4.0);
        for (const auto& signal : { noiseBurst (random, rate, rate / 2.0), quarterRate })
        {
            TruePeakDetector detector;
            detector.design (rate);
            float reading = 0.0f;
            for (size_t n = 0; n < signal.size() + static_cast<size_t> (TruePeakDetector::delay); ++n)
                reading = std::max (reading, detector.measureAsMeters (n < signal.size() ? static_cast<float> (signal[n]) : 0.0f));
            EXPECT_NEAR (toDb (reading), toDb (standardTruePeak ({ signal }, rate)), agreementDb) << rate;
        }
    }
}

TEST (TruePeakDetector, PulsesReadTheirPeakWhereverItFallsBetweenSamples)
{
    // A single 20 kHz band-limited pulse has one crest, so an interpolation grid too coarse
    // shows up at once, unlike in a long sine whose many crests land everywhere.
    constexpr double bandLimit = 20000.0;
    constexpr int fractions = 16;
    constexpr int pulseHalfWidth = 48;
    constexpr int centre = 100;

    for (const double rate : testRates)
    {
        const double cutoff = bandLimit / rate;
        ErrorRange range;
        for (int f = 0; f < fractions; ++f)
        {
            std::vector<double> pulse (2 * centre, 0.0);
            for (int k = -pulseHalfWidth; k <= pulseHalfWidth; ++k)
            {
                const double d = k - static_cast<double> (f) / fractions;
                const double sinc = d == 0.0 ? 1.0 : std::sin (2.0 * pi * cutoff * d) / (2.0 * pi * cutoff * d);
                const double hann = 0.5 + 0.5 * std::cos (pi * d / (pulseHalfWidth + 1));
                pulse[static_cast<size_t> (centre + k)] = sinc * hann;
            }
            range.add (readingErrorDb (pulse, rate));
        }
        std::printf ("pulses at %6.0f Hz: under-read %.4f dB, over-read %.4f dB\n", rate, range.under, range.over);

        EXPECT_GT (range.under, -0.02) << rate;
        EXPECT_LT (range.over, 0.02) << rate;
    }
}

TEST (TruePeakDetector, QuarterRateSineBetweenItsSamplesReadsFullScale)
{
    // Samples at +-0.707 (-3 dBFS), crests halfway between them at 1.
    for (const double rate : testRates)
    {
        std::vector<double> sine (1024);
        for (size_t n = 0; n < sine.size(); ++n)
            sine[n] = std::sin (pi / 2.0 * static_cast<double> (n) + pi / 4.0);

        TruePeakDetector detector;
        detector.design (rate);
        const auto all = readings (detector, sine);
        // Past the onset, whose step rings in any interpolator.
        const float steady = *std::max_element (all.begin() + 200, all.begin() + 800);
        EXPECT_NEAR (toDb (steady), 0.0, 0.1) << rate;
    }
}

TEST (TruePeakDetector, SilenceReadsZero)
{
    TruePeakDetector detector;
    detector.design (48000.0);
    const auto all = readings (detector, std::vector<double> (500, 0.0));
    EXPECT_EQ (*std::max_element (all.begin(), all.end()), 0.0f);
}

TEST (TruePeakDetector, ReadingsComeOutDelayedByTheReportedDelay)
{
    constexpr int impulseAt = 100;
    for (const double rate : testRates)
    {
        std::vector<double> impulse (300, 0.0);
        impulse[impulseAt] = 1.0;

        TruePeakDetector detector;
        detector.design (rate);
        const auto all = readings (detector, impulse);
        const auto loudest = std::max_element (all.begin(), all.end()) - all.begin();
        EXPECT_EQ (loudest, impulseAt + TruePeakDetector::delay) << rate;
    }
}

TEST (TruePeakDetector, StateCanBeClearedAndRebuilt)
{
    std::mt19937 random (5);
    for (const double rate : { 48000.0, 192000.0 })
    {
        const auto before = noiseBurst (random, rate, rate / 2.0);
        const auto signal = noiseBurst (random, rate, rate / 2.0);

        TruePeakDetector fresh;
        fresh.design (rate);
        const auto expected = readings (fresh, signal);

        // Clearing forgets everything that came before.
        TruePeakDetector cleared;
        cleared.design (rate);
        readings (cleared, before);
        cleared.clearState();
        EXPECT_EQ (readings (cleared, signal), expected) << rate;

        // A stretch fed cheaply and then rebuilt leaves the detector where measuring all along would.
        constexpr int cheapFrom = 200, cheapTo = 400;
        TruePeakDetector rebuilt;
        rebuilt.design (rate);
        for (int n = 0; n < burstLength; ++n)
        {
            const auto x = static_cast<float> (signal[static_cast<size_t> (n)]);
            if (n >= cheapFrom && n < cheapTo)
            {
                rebuilt.measureCheap (x);
                continue;
            }
            if (n == cheapTo)
                rebuilt.rebuildStage();
            EXPECT_EQ (rebuilt.measure (x), expected[static_cast<size_t> (n)]) << rate << " at " << n;
        }
    }
}

namespace
{
// Noise whose level swings across the gate, so that quiet stretches begin and end at every place
// within a run; a NaN and an infinity check which of the points taken together wins.
std::vector<double> swingingNoise()
{
    std::mt19937 random (23);
    std::vector<double> signal;
    for (int burst = 0; burst < 4; ++burst)
        for (const double x : noiseBurst (random, 48000.0, 20000.0))
            signal.push_back (x * (0.3 + 0.3 * std::sin (0.01 * static_cast<double> (signal.size()))));
    signal[700] = std::numeric_limits<double>::quiet_NaN();
    signal[1500] = std::numeric_limits<double>::infinity();
    return signal;
}

// The signal, then silence up to length samples, appended in runs of uneven lengths (the longest
// as long as may wait), each run read by readRun (detector, peaks, count).
template <typename ReadRun>
std::vector<float> readingsInRuns (TruePeakDetector& detector, const std::vector<double>& signal, size_t length, ReadRun&& readRun)
{
    constexpr int runLengths[] = { 1, 4, 3, TruePeakDetector::maxPending, 7, 2, 13, 5 };
    std::vector<float> input (length, 0.0f);
    std::copy (signal.begin(), signal.end(), input.begin());
    std::vector<float> got (length);
    for (size_t start = 0, run = 0; start < length; ++run)
    {
        const int count = std::min (runLengths[run % std::size (runLengths)], static_cast<int> (length - start));
        detector.append (input.data() + start, count);
        readRun (detector, got.data() + start, count);
        start += static_cast<size_t> (count);
    }
    return got;
}

bool sameBits (float a, float b)
{
    return (std::isnan (a) && std::isnan (b)) || a == b;
}
} // namespace

// A sample at a time the detector works on four lanes or fewer; runs of eight windows and more go
// to eight-float registers where the processor has AVX, and to four with useWideLanes (false).
// Both must read the same bits as one sample at a time.
TEST (TruePeakDetector, RunsReadWhatSampleBySampleReads)
{
    const auto signal = swingingNoise();
    for (const double rate : { 48000.0, 192000.0 })
        for (const float gate : { 0.0f, 0.5f })
            for (const bool wide : { true, false })
            {
                TruePeakDetector oneByOne, inRuns;
                for (auto* detector : { &oneByOne, &inRuns })
                {
                    detector->design (rate);
                    detector->gate = gate;
                }
                inRuns.useWideLanes (wide);
                const auto expected = readings (oneByOne, signal);
                const auto got = readingsInRuns (inRuns, signal, expected.size(), [] (TruePeakDetector& d, float* peaks, int count) { d.measureRun (peaks, count); });
                for (size_t n = 0; n < expected.size(); ++n)
                    ASSERT_PRED2 (sameBits, got[n], expected[n]) << rate << " gate " << gate << " wide " << wide << " at " << n;
            }
}

TEST (TruePeakDetector, GateSkipsOnlyWhatCannotReachIt)
{
    constexpr float gate = 0.75f;
    for (const double rate : { 48000.0, 192000.0 })
    {
        // Quiet noise, then a full-scale burst that reaches past the gate.
        std::mt19937 random (11);
        auto signal = noiseBurst (random, rate, rate / 2.0);
        for (auto& x : signal)
            x *= 0.2;
        const auto loud = sineBurst (rate, 5000.0, 0.3);
        signal.insert (signal.end(), loud.begin(), loud.end());

        TruePeakDetector gated, open;
        gated.design (rate);
        open.design (rate);
        gated.gate = gate;

        const auto gatedReadings = readings (gated, signal);
        const auto openReadings = readings (open, signal);
        const auto quietEnd = gatedReadings.begin() + burstLength;
        EXPECT_LT (*std::max_element (gatedReadings.begin(), quietEnd), gate) << rate;
        EXPECT_EQ (*std::max_element (quietEnd, gatedReadings.end()),
                   *std::max_element (openReadings.begin() + burstLength, openReadings.end()))
            << rate;
    }
}

TEST (WaveHistory, KeepsTheNewestEntriesOldestFirst)
{
    const auto entry = [] (int i) { return PeakHistoryEntry { static_cast<float> (i), -1.0f, 0.5f, -0.5f }; };

    WaveHistory history;
    for (int i = 0; i < 3; ++i)
        history.append (entry (i));
    EXPECT_EQ (history.count, 3);
    EXPECT_EQ (history.nthOldest (0).inMax, 0.0f);
    EXPECT_EQ (history.nthOldest (2).inMax, 2.0f);

    constexpr int overflow = 5;
    for (int i = 3; i < WaveHistory::capacity + overflow; ++i)
        history.append (entry (i));
    EXPECT_EQ (history.count, WaveHistory::capacity);
    EXPECT_EQ (history.writeIndex, overflow);
    EXPECT_EQ (history.nthOldest (0).inMax, static_cast<float> (overflow));
    EXPECT_EQ (history.nthOldest (WaveHistory::capacity - 1).inMax, static_cast<float> (WaveHistory::capacity + overflow - 1));
    EXPECT_EQ (history.nthOldest (WaveHistory::capacity - 1).outMin, -0.5f);
}
} // namespace vorn
