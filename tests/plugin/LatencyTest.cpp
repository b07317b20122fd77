#include "support/LimiterLatency.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
constexpr int blockSize = 512;
constexpr double amplitude = 0.5; // below the knee of HARD at 0 dB: neither curve nor limiter touches it

struct RateCase
{
    double sampleRate;
    int latencyAtX1; // limiter look-ahead + detector delay - 1
};

void PrintTo (const RateCase& rateCase, std::ostream* out)
{
    *out << rateCase.sampleRate << " Hz";
}

// Reference values, measured once: integer latencies of the half-band FIR cascades, x2 … x256.
constexpr int firLatency[] = { 65, 82, 92, 96, 98, 99, 100, 100 };

std::unique_ptr<VornAudioProcessor> prepared (double sampleRate, int qualityIndex, bool minimumPhase)
{
    auto processor = std::make_unique<VornAudioProcessor>();
    setParameter (*processor, ParameterIds::quality, static_cast<float> (qualityIndex));
    setParameter (*processor, ParameterIds::phase, minimumPhase ? 1.0f : 0.0f);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

std::string describe (int qualityIndex, bool minimumPhase)
{
    return "x" + std::to_string (1 << qualityIndex) + (minimumPhase ? " minimum" : " linear");
}

// Amplitude and delay (in samples) of a sine of known period in the last samples of a signal,
// from its projections on sine and cosine over whole periods.
struct SineFit
{
    double amplitude;
    double delay;
};

SineFit fitSine (const std::vector<double>& signal, int period, int periods)
{
    const double omega = 2.0 * juce::MathConstants<double>::pi / period;
    const int length = period * periods;
    const int start = static_cast<int> (signal.size()) - length;
    double s = 0.0, c = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        s += signal[static_cast<size_t> (i)] * std::sin (omega * i);
        c += signal[static_cast<size_t> (i)] * std::cos (omega * i);
    }
    // signal = A sin (omega (i - d)) = A cos (omega d) sin (omega i) - A sin (omega d) cos (omega i)
    return { 2.0 * std::hypot (s, c) / length, std::atan2 (-c, s) / omega };
}

class Latency : public ::testing::TestWithParam<RateCase>
{
};
} // namespace

TEST_P (Latency, IsTheLimiterDelayPlusTheOversamplerLatency)
{
    const auto [sampleRate, latencyAtX1] = GetParam();
    EXPECT_EQ (prepared (sampleRate, 0, false)->getLatencySamples(), latencyAtX1);

    for (bool minimumPhase : { false, true })
        for (int q = 1; q <= maxQualityIndex; ++q)
        {
            SCOPED_TRACE (describe (q, minimumPhase));
            const int oversamplerLatency = prepared (sampleRate, q, minimumPhase)->getLatencySamples() - latencyAtX1;
            if (minimumPhase)
            {
                EXPECT_GT (oversamplerLatency, 0);
                EXPECT_LE (oversamplerLatency, 10);
            }
            else
            {
                EXPECT_EQ (oversamplerLatency, firLatency[q - 1]);
            }
        }
}

TEST_P (Latency, LinearPhaseImpulseComesOutExactlyAtTheReportedLatency)
{
    const double sampleRate = GetParam().sampleRate;
    constexpr int impulseAt = 100;

    for (int q = 0; q <= maxQualityIndex; ++q)
    {
        SCOPED_TRACE (describe (q, false));
        auto processor = prepared (sampleRate, q, false);
        const int latency = processor->getLatencySamples();

        std::vector<double> impulse (static_cast<size_t> (impulseAt + latency + 400), 0.0);
        impulse[impulseAt] = amplitude;
        const auto output = run (*processor, { impulse, impulse }, blockSize);

        for (const auto& channel : output)
        {
            const auto peak = std::max_element (channel.begin(), channel.end(),
                                                [] (double a, double b) { return std::abs (a) < std::abs (b); });
            EXPECT_EQ (peak - channel.begin(), impulseAt + latency);
        }
    }
}

// A sine well inside the pass band comes through every quality and phase at unity gain, delayed by
// what the host is told: exactly with linear phase, within a sample or two with minimum phase.
TEST_P (Latency, SineComesThroughAtUnityGainDelayedByTheReportedLatency)
{
    const double sampleRate = GetParam().sampleRate;
    constexpr int period = 240; // 200 Hz at 48 kHz
    constexpr int measuredPeriods = 8;

    for (bool minimumPhase : { false, true })
        for (int q = 0; q <= maxQualityIndex; ++q)
        {
            SCOPED_TRACE (describe (q, minimumPhase));
            auto processor = prepared (sampleRate, q, minimumPhase);
            const int latency = processor->getLatencySamples();

            const int length = latency + 2048 + period * measuredPeriods;
            const auto input = sine (length, sampleRate / period, sampleRate, amplitude);
            const auto output = run (*processor, { input, input }, blockSize);

            for (const auto& channel : output)
            {
                const auto fit = fitSine (channel, period, measuredPeriods);
                EXPECT_NEAR (fit.amplitude / amplitude, 1.0, 1e-4);
                // The fit knows the delay only modulo one period; the latency picks the right one.
                const double delay = latency + std::remainder (fit.delay - latency, period);
                EXPECT_NEAR (delay, latency, minimumPhase ? 2.0 : 1e-3);
            }
        }
}

INSTANTIATE_TEST_SUITE_P (Rates, Latency,
                          ::testing::Values (RateCase { 44100.0, limiterlatency::at44100 }, RateCase { 48000.0, limiterlatency::at48000 },
                                             RateCase { 96000.0, limiterlatency::at96000 },
                                             RateCase { 192000.0, limiterlatency::at192000 }),
                          [] (const auto& instance) { return std::to_string (static_cast<int> (instance.param.sampleRate)); });
} // namespace vorn
