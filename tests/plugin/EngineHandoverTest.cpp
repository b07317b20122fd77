#include "support/ClipCurveProbe.h"
#include "support/EngineHandoverProbe.h"
#include "support/LimiterLatency.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
constexpr double rate = 48000.0;
constexpr int fadeLength = 240; // 5 ms at 48 kHz
constexpr int period = 48;      // 1 kHz
constexpr double amplitude = 0.5;

struct Settings
{
    int qualityIndex = 0;
    bool minimumPhase = false;
    bool delta = false;
};

void apply (VornAudioProcessor& processor, const Settings& settings)
{
    setParameter (processor, ParameterIds::quality, static_cast<float> (settings.qualityIndex));
    setParameter (processor, ParameterIds::phase, settings.minimumPhase ? 1.0f : 0.0f);
    setParameter (processor, ParameterIds::delta, settings.delta ? 1.0f : 0.0f);
}

// Plays a continuous stereo sine below the ceiling into a processor, block by block, and keeps what
// comes out, so that settings can change and the message thread can run between any two blocks.
class Playback
{
public:
    Playback (const Settings& settings, int blockLength) : blockSize (blockLength)
    {
        apply (processor, settings);
        processor.prepareToPlay (rate, blockSize);
    }

    // Every block is followed by the message thread's work unless told otherwise.
    void play (int numBlocks, bool messageThreadRuns = true)
    {
        juce::AudioBuffer<double> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            const int start = static_cast<int> (output[0].size());
            for (int i = 0; i < blockSize; ++i)
            {
                buffer.setSample (0, i, input (0, start + i));
                buffer.setSample (1, i, input (1, start + i));
            }
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    output[static_cast<size_t> (ch)].push_back (buffer.getSample (ch, i));
            if (messageThreadRuns)
                EngineHandoverProbe::runMessageThreadWork (processor);
        }
    }

    static double input (int channel, int i)
    {
        return amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * i / period + channel);
    }

    int played() const { return static_cast<int> (output[0].size()); }

    VornAudioProcessor processor;
    const int blockSize;
    std::array<std::vector<double>, 2> output;
};

double largestStep (const std::vector<double>& signal)
{
    double largest = 0.0;
    for (size_t i = 1; i < signal.size(); ++i)
        largest = std::max (largest, std::abs (signal[i] - signal[i - 1]));
    return largest;
}

struct SwitchCase
{
    const char* name;
    int blockSize;
    Settings before, after;
};

void PrintTo (const SwitchCase& switchCase, std::ostream* out)
{
    *out << switchCase.name;
}

class SwitchFade : public ::testing::TestWithParam<SwitchCase>
{
};
} // namespace

// The old engine fades out over 5 ms, the rest of that block is silent, and once the new chain has
// filled in the next block the output fades back in over 5 ms to exactly what an instance started
// with the new settings plays, without a click on the way.
TEST_P (SwitchFade, FadesOutSwitchesAtSilenceAndFadesBackIn)
{
    const auto& [name, blockSize, before, after] = GetParam();
    constexpr int warmUpBlocks = 4;
    const int totalBlocks = warmUpBlocks + 6 + 4 * 512 / blockSize;

    Playback switched (before, blockSize), unchanged (before, blockSize), fresh (after, blockSize);
    switched.play (warmUpBlocks);
    apply (switched.processor, after);
    switched.play (totalBlocks - warmUpBlocks);
    unchanged.play (totalBlocks);
    fresh.play (totalBlocks);
    const int newLatency = fresh.processor.getLatencySamples();
    EXPECT_EQ (switched.processor.getLatencySamples(), newLatency);

    std::vector<double> sine (static_cast<size_t> (switched.played()));
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = Playback::input (0, static_cast<int> (i));
    const double ownStep = largestStep (sine);
    const auto afterWarmUp = [&] (const std::vector<double>& signal) {
        return std::vector<double> (signal.begin() + warmUpBlocks * blockSize, signal.end());
    };
    for (size_t ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (testing::Message() << "channel " << ch);
        const auto& out = switched.output[ch];
        const auto& old = unchanged.output[ch];
        const auto& target = fresh.output[ch];

        EXPECT_LE (largestStep (afterWarmUp (out)), ownStep * 1.05);

        // The switch: the first sample of a silent run that lasts to the end of its block.
        int silentFrom = warmUpBlocks * blockSize;
        while (silentFrom < switched.played() && out[static_cast<size_t> (silentFrom)] != 0.0)
            ++silentFrom;
        const int blockEnd = (silentFrom / blockSize + 1) * blockSize;
        ASSERT_LT (blockEnd, switched.played());
        for (int i = silentFrom; i < blockEnd; ++i)
            ASSERT_EQ (out[static_cast<size_t> (i)], 0.0) << i;

        const bool audibleBefore = ! before.delta;
        if (audibleBefore)
        {
            // A straight 5 ms line down from the unchanged output.
            int fadeStart = warmUpBlocks * blockSize;
            while (out[static_cast<size_t> (fadeStart + 1)] == old[static_cast<size_t> (fadeStart + 1)])
                ++fadeStart;
            EXPECT_NEAR (silentFrom - fadeStart, fadeLength, 1);
            for (int i = fadeStart; i < silentFrom; ++i)
                ASSERT_NEAR (out[static_cast<size_t> (i)], old[static_cast<size_t> (i)] * (1.0 - double (i - fadeStart) / fadeLength), 1e-12) << i;
        }

        // Still silent while the new chain fills during the next block, then a straight 5 ms line up
        // to what the fresh instance plays. The first half of that line still carries the onset of
        // the new filters, and minimum-phase filters take a while to forget it: checked from the
        // second half on, to a tenth of what a ramp one sample late would be off.
        const int fadeInStart = blockEnd + newLatency;
        ASSERT_LT (fadeInStart + fadeLength, switched.played());
        for (int i = blockEnd; i <= fadeInStart; ++i)
            ASSERT_EQ (out[static_cast<size_t> (i)], 0.0) << i;
        for (int i = fadeInStart + fadeLength / 2; i < switched.played(); ++i)
        {
            const double fade = std::min (1.0, double (i - fadeInStart) / fadeLength);
            ASSERT_NEAR (out[static_cast<size_t> (i)], target[static_cast<size_t> (i)] * fade, 2e-4) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Changes, SwitchFade,
    ::testing::Values (SwitchCase { "QualityUp", 512, { 0, false, false }, { 2, false, false } },
                       SwitchCase { "QualityDown", 512, { 3, false, false }, { 0, false, false } },
                       SwitchCase { "PhaseToMinimum", 256, { 2, false, false }, { 2, true, false } },
                       SwitchCase { "PhaseToLinearInShortBlocks", 100, { 1, true, false }, { 1, false, false } },
                       SwitchCase { "DeltaOffLateInTheBlock", 256, { 0, false, true }, { 0, false, false } },
                       SwitchCase { "DeltaOffAtX4", 512, { 2, false, true }, { 2, false, false } }),
    [] (const auto& instance) { return std::string (instance.param.name); });

TEST (EngineHandover, HostHearsOfTheNewLatencyFromTheMessageThreadAfterTheSwitch)
{
    Playback playback ({ 0, false, false }, 512);
    auto& processor = playback.processor;
    playback.play (2);
    apply (processor, { 2, false, false });

    playback.play (1); // asks for the engine, which the message thread then builds
    ASSERT_NE (EngineHandoverProbe::pendingEngine (processor), nullptr);
    EXPECT_EQ (processor.getLatencySamples(), limiterlatency::at48000);

    playback.play (1, false); // switches at silence
    EXPECT_EQ (EngineHandoverProbe::pendingEngine (processor), nullptr);
    EXPECT_EQ (processor.getLatencySamples(), limiterlatency::at48000);

    EngineHandoverProbe::runMessageThreadWork (processor);
    EXPECT_EQ (processor.getLatencySamples(), limiterlatency::at48000 + 82);
    EXPECT_EQ (EngineHandoverProbe::retiredEngine (processor), nullptr);
}

// Quality and phase change every block while the message thread only gets to run every third one:
// engines built for settings already left are not switched in, the last setting is the one that
// ends up playing, and nothing is left behind in the slots.
TEST (EngineHandover, RapidChangesEndOnTheLastSetting)
{
    Playback playback ({ 0, false, false }, 256);
    auto& processor = playback.processor;
    const Settings changes[] = { { 5, false }, { 1, true }, { 0, false }, { 3, false }, { 3, true }, { 6, false }, { 2, false } };

    for (int round = 0; round < 21; ++round)
    {
        apply (processor, changes[round % 7]);
        playback.play (1, round % 3 == 2);
    }

    const Settings last { 4, true };
    apply (processor, last);
    playback.play (12);

    const auto& active = EngineHandoverProbe::activeEngine (processor);
    EXPECT_TRUE (active.matches (last.qualityIndex, last.minimumPhase));
    EXPECT_EQ (EngineHandoverProbe::pendingEngine (processor), nullptr);
    EXPECT_EQ (EngineHandoverProbe::retiredEngine (processor), nullptr);
    EXPECT_EQ (processor.getLatencySamples(), limiterlatency::at48000 + active.latency);

    // Playing again after the last switch: the output is back in full.
    const auto& out = playback.output[0];
    EXPECT_NEAR (*std::max_element (out.end() - period, out.end()), amplitude, 1e-3);
}

// Back to the engine in force before the one asked for was switched in: no fade, and the engine
// nobody wants any more is freed rather than kept waiting.
TEST (EngineHandover, ChangeUndoneBeforeItsSwitchLeavesNoEngineBehind)
{
    Playback playback ({ 2, false, false }, 512);
    auto& processor = playback.processor;
    playback.play (2);
    apply (processor, { 6, true, false });
    playback.play (1);
    ASSERT_NE (EngineHandoverProbe::pendingEngine (processor), nullptr);

    apply (processor, { 2, false, false });
    playback.play (2);
    EXPECT_EQ (EngineHandoverProbe::pendingEngine (processor), nullptr);
    EXPECT_EQ (EngineHandoverProbe::retiredEngine (processor), nullptr);

    Playback unchanged ({ 2, false, false }, 512);
    unchanged.play (5);
    EXPECT_EQ (playback.output, unchanged.output);
}

TEST (EngineHandover, PrepareBetweenRequestAndSwitchDiscardsTheEngineBuiltBefore)
{
    Playback playback ({ 0, false, false }, 256);
    auto& processor = playback.processor;
    apply (processor, { 2, false, false });
    playback.play (1);
    ASSERT_NE (EngineHandoverProbe::pendingEngine (processor), nullptr);

    processor.prepareToPlay (96000.0, 256);
    EXPECT_EQ (EngineHandoverProbe::pendingEngine (processor), nullptr);
    const auto& active = EngineHandoverProbe::activeEngine (processor);
    EXPECT_TRUE (active.matches (2, false));
    EXPECT_EQ (ClipCurveProbe::rampLength (active.curve), static_cast<int> (std::lround (0.02 * 96000.0 * 4)));
    EXPECT_EQ (processor.getLatencySamples(), limiterlatency::at96000 + 82);
}

// When the build on the message thread outlasts a preparation made on another thread, the engine
// arrives in the slot afterwards, sized for the old rate and block: it must go back unused.
TEST (EngineHandover, EngineFinishedAfterAPrepareIsNeverSwitchedIn)
{
    Playback playback ({ 0, false, false }, 256);
    auto& processor = playback.processor;
    apply (processor, { 2, false, false });
    playback.play (1);
    auto late = EngineHandoverProbe::takePendingEngine (processor);
    ASSERT_NE (late, nullptr);
    const auto* lateAddress = late.get();

    apply (processor, { 0, false, false });
    processor.prepareToPlay (96000.0, 256);
    EngineHandoverProbe::publishPendingEngine (processor, std::move (late));
    apply (processor, { 2, false, false });

    playback.play (1, false);
    EXPECT_EQ (EngineHandoverProbe::retiredEngine (processor), lateAddress);
    EXPECT_EQ (EngineHandoverProbe::pendingEngine (processor), nullptr);
    EXPECT_TRUE (EngineHandoverProbe::activeEngine (processor).matches (0, false));

    EngineHandoverProbe::runMessageThreadWork (processor);
    playback.play (3);
    const auto& active = EngineHandoverProbe::activeEngine (processor);
    EXPECT_TRUE (active.matches (2, false));
    EXPECT_EQ (ClipCurveProbe::rampLength (active.curve), static_cast<int> (std::lround (0.02 * 96000.0 * 4)));
}

// "calidad_render" replaces "calidad" only while the host renders offline, both when preparing and
// when the host switches to offline rendering between blocks.
TEST (EngineHandover, RenderQualityCountsOnlyWhileRenderingOffline)
{
    struct Case
    {
        bool offline;
        float renderChoice; // 0 "IGUAL", then x1 …
        int quality;
        int oversamplerLatency;
    };
    const Case cases[] = {
        { true, 1.0f, 8, 0 }, // x1 for rendering, x256 live
        { false, 1.0f, 8, 100 },
        { true, 0.0f, 8, 100 }, // IGUAL
        { true, 4.0f, 0, 92 },  // x8 for rendering, x1 live
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "offline " << c.offline << ", render " << c.renderChoice << ", quality " << c.quality);
        VornAudioProcessor processor;
        setParameter (processor, ParameterIds::quality, static_cast<float> (c.quality));
        setParameter (processor, ParameterIds::renderQuality, c.renderChoice);
        processor.setNonRealtime (c.offline);
        processor.prepareToPlay (rate, 512);
        EXPECT_EQ (processor.getLatencySamples(), limiterlatency::at48000 + c.oversamplerLatency);
    }

    Playback playback ({ 8, false, false }, 512);
    auto& processor = playback.processor;
    setParameter (processor, ParameterIds::renderQuality, 1.0f);
    playback.play (3);
    EXPECT_EQ (processor.getLatencySamples(), limiterlatency::at48000 + 100);

    processor.setNonRealtime (true);
    playback.play (3);
    EXPECT_TRUE (EngineHandoverProbe::activeEngine (processor).matches (0, false));
    EXPECT_EQ (EngineHandoverProbe::activeEngine (processor).oversampler, nullptr);
    EXPECT_EQ (processor.getLatencySamples(), limiterlatency::at48000);
}
} // namespace vorn
