#include "support/AllocationCounter.h"
#include "support/ProcessorFixture.h"

#include "dsp/Decibels.h"

#include <gtest/gtest.h>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
// Below anything the processor publishes: shows whether a block published at all.
constexpr float untouchedDb = -200.0f;

using Stereo = std::vector<std::vector<double>>;

// x1 keeps the latency short and the clipped output easy to predict.
std::unique_ptr<VornAudioProcessor> openEditorAtX1 (double sampleRate = rate)
{
    auto processor = std::make_unique<VornAudioProcessor>();
    setParameter (*processor, ParameterIds::quality, 0.0f);
    processor->prepareToPlay (sampleRate, blockSize);
    processor->displayFeed().setMeteringWanted (true);
    return processor;
}

Stereo constant (int length, double left, double right)
{
    return { std::vector<double> (static_cast<size_t> (length), left), std::vector<double> (static_cast<size_t> (length), right) };
}

Stereo silence (int length)
{
    return constant (length, 0.0, 0.0);
}

Stereo bothSides (const std::vector<double>& signal)
{
    return { signal, signal };
}

// What the interface does on its timer tick: takes every queued entry.
std::vector<PeakHistoryEntry> drain (VornAudioProcessor& processor)
{
    auto& feed = processor.displayFeed();
    std::vector<PeakHistoryEntry> entries (static_cast<size_t> (feed.historyEntriesReady()));
    entries.resize (static_cast<size_t> (feed.takeHistory (entries.data(), static_cast<int> (entries.size()))));
    return entries;
}

// Takes the meter values as the interface does; a meter no block published to since reads untouchedDb.
std::pair<float, float> takeMeters (VornAudioProcessor& processor)
{
    auto& feed = processor.displayFeed();
    return { feed.takeInputPeakDb().value_or (untouchedDb), feed.takeOutputPeakDb().value_or (untouchedDb) };
}

int samplesPerEntry (double sampleRate)
{
    return static_cast<int> (std::lround (0.0025 * sampleRate));
}
} // namespace

TEST (ProcessorMetering, HistoryGivesOneEntryPerPeriodOfTwoAndAHalfMilliseconds)
{
    // 400 entries a second at every rate; the period is rounded to whole samples.
    const std::pair<double, int> periods[] = { { 44100.0, 110 }, { 48000.0, 120 }, { 192000.0, 480 } };
    for (const auto& [sampleRate, period] : periods)
    {
        auto processor = openEditorAtX1 (sampleRate);
        run (*processor, silence (period - 1), blockSize);
        EXPECT_EQ (processor->displayFeed().historyEntriesReady(), 0) << sampleRate;
        run (*processor, silence (1), blockSize);
        EXPECT_EQ (processor->displayFeed().historyEntriesReady(), 1) << sampleRate;
        run (*processor, silence (static_cast<int> (sampleRate) - period), blockSize);
        EXPECT_EQ (processor->displayFeed().historyEntriesReady(), 400) << sampleRate;
    }
}

TEST (ProcessorMetering, HistoryEntriesPoolTheExtremesOfBothChannels)
{
    // Left is driven far over a -12 dB ceiling, right stays under it. Under DELTA the output
    // side shows the input less what was cut, which is the clipped signal again.
    constexpr double ceilingDb = -12.0;
    const double ceilingGain = std::pow (10.0, ceilingDb / 20.0);
    for (const bool delta : { false, true })
    {
        auto processor = openEditorAtX1();
        setParameter (*processor, ParameterIds::ceiling, static_cast<float> (ceilingDb));
        setParameter (*processor, ParameterIds::delta, delta ? 1.0f : 0.0f);
        processor->prepareToPlay (rate, blockSize);

        // Long enough for the limiter to release what the onset's step asked of it.
        run (*processor, constant (static_cast<int> (rate), 1.0, -0.1), blockSize);
        const auto last = drain (*processor).back();
        EXPECT_EQ (last.inMax, 1.0f) << delta;
        EXPECT_EQ (last.inMin, -0.1f) << delta;
        // The limiter holds the clipped left side where standard meters read it at the ceiling:
        // their interpolator reads a constant up to 0.008 dB high. Its gain is linked.
        const double limiterGain = last.outMax / ceilingGain;
        EXPECT_NEAR (limiterGain, delta ? 1.0 : 1.0 / 1.0009, 1.0e-5) << delta;
        EXPECT_NEAR (last.outMin, -0.1 * limiterGain, 1.0e-6) << delta;
    }
}

TEST (ProcessorMetering, NothingIsMeasuredOrQueuedWhileTheEditorIsClosed)
{
    auto processor = openEditorAtX1();
    processor->displayFeed().setMeteringWanted (false);
    takeMeters (*processor);
    run (*processor, bothSides (noise (static_cast<int> (0.5 * rate), 1.0, 1)), blockSize);
    EXPECT_EQ (processor->displayFeed().historyEntriesReady(), 0);
    EXPECT_EQ (takeMeters (*processor), std::make_pair (untouchedDb, untouchedDb));
    EXPECT_FALSE (processor->displayFeed().takeOverCeiling());

    processor->displayFeed().setMeteringWanted (true);
    run (*processor, silence (samplesPerEntry (rate)), blockSize);
    EXPECT_EQ (processor->displayFeed().historyEntriesReady(), 1);
}

TEST (ProcessorMetering, ReopenedEditorSeesNothingOfWhatPlayedBeforeItClosed)
{
    // The editor closes in the middle of loud material, half-way through a history period, and
    // opens again during silence: the meters and the first entry must show silence, not the
    // peaks left over from before.
    auto processor = openEditorAtX1();
    const int period = samplesPerEntry (rate);
    run (*processor, bothSides (noise (10 * period + period / 2, 1.0, 2)), blockSize);
    processor->displayFeed().setMeteringWanted (false);
    run (*processor, silence (static_cast<int> (0.5 * rate)), blockSize);
    drain (*processor);
    takeMeters (*processor);

    processor->displayFeed().setMeteringWanted (true);
    run (*processor, silence (period), blockSize);
    const auto entries = drain (*processor);
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].inMax, 0.0f);
    EXPECT_EQ (entries[0].inMin, 0.0f);
    EXPECT_EQ (entries[0].outMax, 0.0f);
    EXPECT_EQ (entries[0].outMin, 0.0f);
    EXPECT_EQ (takeMeters (*processor), std::make_pair (silenceDb, silenceDb));
}

TEST (ProcessorMetering, UnreadQueueKeepsTheOldest4095EntriesAndDropsTheRest)
{
    // A slow ramp makes every entry's input maximum tell which period it covers.
    auto processor = openEditorAtX1();
    const int period = samplesPerEntry (rate);
    const int latency = processor->getLatencySamples();
    constexpr int held = DisplayFeed::historySlots - 1;
    constexpr double step = 1.0 / (1 << 24); // every value exact in single precision
    // The input side reads the dry signal a whole latency late: silence comes first.
    const auto periodMaximum = [&] (int entry) { return static_cast<float> (std::max (0, (entry + 1) * period - 1 - latency) * step); };

    const int length = (held + 100) * period;
    std::vector<double> ramp (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
        ramp[static_cast<size_t> (n)] = n * step;
    run (*processor, bothSides (ramp), blockSize);

    const auto entries = drain (*processor);
    ASSERT_EQ (entries.size(), static_cast<size_t> (held));
    EXPECT_EQ (entries.front().inMax, periodMaximum (0));
    EXPECT_EQ (entries.back().inMax, periodMaximum (held - 1));

    // Once read, the queue takes new entries again; the last one here holds the new level alone.
    run (*processor, constant (2 * period + latency, 0.5, 0.5), blockSize);
    const auto next = drain (*processor);
    ASSERT_EQ (next.size(), static_cast<size_t> ((2 * period + latency) / period));
    EXPECT_EQ (next.back().inMax, 0.5f);
}

TEST (ProcessorMetering, InputMeterReadsTheTruePeakBetweenSamples)
{
    // A full-scale sine at a quarter of the rate, sampled 45 degrees off its crests: the
    // samples peak near -3 dB, the waveform at 0 dB. It stays under the 0 dB ceiling. The
    // meters read as standard loudness meters do, 0.03 dB low on this tone.
    constexpr double pi = juce::MathConstants<double>::pi;
    std::vector<double> sine (static_cast<size_t> (0.1 * rate));
    for (size_t n = 0; n < sine.size(); ++n)
        sine[n] = std::sin (pi / 2.0 * static_cast<double> (n) + pi / 4.0);
    ASSERT_NEAR (20.0 * std::log10 (*std::max_element (sine.begin(), sine.end())), -3.01, 0.01);

    // The first half starts the sine with a step; only the second half is read.
    auto processor = openEditorAtX1();
    run (*processor, bothSides (sine), blockSize);
    takeMeters (*processor);
    run (*processor, bothSides (sine), blockSize);
    const auto [inputDb, outputDb] = takeMeters (*processor);
    EXPECT_NEAR (inputDb, -0.033f, 0.005f);
    EXPECT_NEAR (outputDb, -0.033f, 0.005f);
    EXPECT_FALSE (processor->displayFeed().takeOverCeiling());
}

TEST (ProcessorMetering, MetersReadTheInputAndTheLimitedOutputBeforeTheGain)
{
    auto processor = openEditorAtX1();
    setParameter (*processor, ParameterIds::ceiling, -6.0f);
    setParameter (*processor, ParameterIds::gain, 6.0f);
    processor->reset(); // the ceiling from the start, rather than a glide from 0 dB
    takeMeters (*processor);
    run (*processor, bothSides (sine (static_cast<int> (0.2 * rate), 997.0, rate, 1.0)), blockSize);

    const auto [inputDb, outputDb] = takeMeters (*processor);
    EXPECT_NEAR (inputDb, 0.0f, 0.02f);
    EXPECT_NEAR (outputDb, -6.0f, 0.05f);
}

TEST (ProcessorMetering, SilenceReadsMinusOneHundredOnBothMeters)
{
    // Far below the floor, and exact zero, both read as the floor itself.
    for (const double level : { 0.0, 1.0e-9 })
    {
        auto processor = openEditorAtX1();
        takeMeters (*processor);
        run (*processor, constant (blockSize, level, -level), blockSize);
        EXPECT_EQ (takeMeters (*processor), std::make_pair (silenceDb, silenceDb)) << level;
    }
}

TEST (ProcessorMetering, OverCeilingFlagStaysDownWhileTheOutputGlidesToALowerCeiling)
{
    // Lowering the ceiling under loud material sends the audio out over the new ceiling while it
    // glides down with the curve: that is the ceiling moving, not the output going over it.
    // Under DELTA the output is what was cut and is never flagged.
    struct Case
    {
        const char* name;
        bool delta;
        bool lowerCeiling;
    };
    const Case cases[] = {
        { "limited", false, false },
        { "ceiling lowered", false, true },
        { "ceiling lowered under DELTA", true, true },
    };
    const int length = static_cast<int> (0.2 * rate);
    const auto loud = bothSides (sine (length, 997.0, rate, 4.0));

    for (const auto& c : cases)
    {
        auto processor = openEditorAtX1();
        setParameter (*processor, ParameterIds::gain, 12.0f); // the meters read before the gain
        setParameter (*processor, ParameterIds::delta, c.delta ? 1.0f : 0.0f);
        processor->prepareToPlay (rate, blockSize);
        run (*processor, loud, blockSize);
        EXPECT_FALSE (processor->displayFeed().takeOverCeiling()) << c.name;

        if (c.lowerCeiling)
            setParameter (*processor, ParameterIds::ceiling, -6.0f);
        takeMeters (*processor);
        run (*processor, loud, blockSize);
        EXPECT_FALSE (processor->displayFeed().takeOverCeiling()) << c.name;
        if (c.lowerCeiling)
        {
            EXPECT_GT (takeMeters (*processor).second, -6.0f + 0.05f) << c.name << ": the output meter saw the glide";
        }
    }
}

TEST (ProcessorMetering, ProcessBlockDoesNotAllocateWhileTheEditorIsOpen)
{
    // At the default x4, long enough to fill the history queue and drop entries, with the
    // editor closing and opening again on the way.
    VornAudioProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    processor.displayFeed().setMeteringWanted (true);
    juce::AudioBuffer<float> floats (2, blockSize);
    juce::AudioBuffer<double> doubles (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (11);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
        {
            floats.setSample (ch, i, 4.0f * random.nextFloat() - 2.0f);
            doubles.setSample (ch, i, 4.0 * random.nextDouble() - 2.0);
        }

    const int blocks = DisplayFeed::historySlots * samplesPerEntry (rate) / blockSize / 2 + 50;
    int allocations = 0, frees = 0;
    for (int block = 0; block < blocks; ++block)
    {
        processor.displayFeed().setMeteringWanted (block % 200 != 100);
        ScopedAllocationCounter counter;
        processor.processBlock (floats, midi);
        processor.processBlock (doubles, midi);
        allocations += counter.allocations();
        frees += counter.frees();
    }
    EXPECT_EQ (processor.displayFeed().historyEntriesReady(), DisplayFeed::historySlots - 1);
    EXPECT_GT (processor.displayFeed().takeOutputPeakDb().value_or (silenceDb), silenceDb);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
}
} // namespace vorn
