#include "dsp/ClipEngine.h"
#include "support/ClipCurveProbe.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The integer latencies JUCE's half-band FIR cascades give for our stage design, one per quality
// index x2 … x256, measured once with impulses and kept here as the reference.
constexpr int firLatency[] = { 65, 82, 92, 96, 98, 99, 100, 100 };
} // namespace

TEST (ClipEngine, X1HasNoOversamplerAndNoLatency)
{
    const auto engine = buildEngine (0, false, blockSize, rate);
    EXPECT_EQ (engine->oversampler, nullptr);
    EXPECT_EQ (engine->latency, 0);
    EXPECT_EQ (ClipCurveProbe::rampLength (engine->curve), 960);      // 20 ms
    EXPECT_EQ (ClipCurveProbe::crossfadeLength (engine->curve), 480); // 10 ms
}

// The factor-based constructor of juce::dsp::Oversampling stops at x16; stage by stage goes to x256.
TEST (ClipEngine, EveryQualityBuildsOneStagePerDoublingAndProcesses)
{
    for (bool minimumPhase : { false, true })
        for (int q = 1; q <= 8; ++q)
        {
            SCOPED_TRACE (testing::Message() << "x" << (1 << q) << (minimumPhase ? " minimum" : " linear"));
            const auto engine = buildEngine (q, minimumPhase, blockSize, rate);
            ASSERT_NE (engine->oversampler, nullptr);
            EXPECT_EQ (engine->oversampler->getOversamplingFactor(), static_cast<size_t> (1 << q));
            EXPECT_EQ (engine->qualityIndex, q);
            EXPECT_EQ (engine->minimumPhase, minimumPhase);
            EXPECT_EQ (ClipCurveProbe::rampLength (engine->curve), static_cast<int> (std::lround (0.02 * rate * (1 << q))));
            EXPECT_EQ (ClipCurveProbe::crossfadeLength (engine->curve), static_cast<int> (std::lround (0.01 * rate * (1 << q))));

            if (minimumPhase)
            {
                EXPECT_GT (engine->latency, 0);
                EXPECT_LE (engine->latency, 10);
            }
            else
            {
                EXPECT_EQ (engine->latency, firLatency[q - 1]);
            }

            // A whole prepared block at the highest factor must fit the stages' buffers.
            juce::AudioBuffer<double> buffer (2, blockSize);
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (0, i, 0.25), buffer.setSample (1, i, -0.25);
            CurveSettings settings;
            engine->curve.configure (settings);
            engine->process (juce::dsp::AudioBlock<double> (buffer));
            EXPECT_TRUE (std::isfinite (buffer.getSample (1, blockSize - 1)));
        }
}
} // namespace vorn
