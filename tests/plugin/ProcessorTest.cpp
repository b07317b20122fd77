/*
 * Exercises the plugin processor through the fixture's helpers: its defaults and accepted layouts,
 * its latency, pass-through before preparation, non-finite and huge input, independence from the
 * host's block size, bypass, the gain ramp, mono against stereo, and the absence of heap activity
 * in processBlock. Most tests take a processor from preparedAtX1, with quality index 0 set before
 * prepareToPlay. Others build their own and set quality, phase, mode and delta before preparing.
 * Audio goes in as vectors of double channels through run, in blocks of the size given, and comes
 * back the same way.
 */
#include "support/AllocationCounter.h"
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
constexpr int blockSize = 512;

// x1 keeps the latency to the limiter's look-ahead and detector delay, and makes outputs easy to predict.
std::unique_ptr<VornAudioProcessor> preparedAtX1 (int channels = 2)
{
    auto processor = std::make_unique<VornAudioProcessor>();
    // Only 1 switches the buses to mono. Any other value keeps the default layout, which the
    // defaults test shows has two channels in and out.
    if (channels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_TRUE (processor->setBusesLayout (mono));
    }
    // Quality index 0 is x1, as the "x" << (1 << quality) naming further down shows. It is set
    // before prepareToPlay so that preparation happens at that quality.
    setParameter (*processor, ParameterIds::quality, 0.0f);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}
} // namespace

TEST (Processor, FreshInstanceHasTheDefaultsOfTheParameterTable)
{
    VornAudioProcessor processor;
    // Every entry of the table is checked, not just the first mismatch, and the id is streamed so
    // a failure names the parameter.
    for (const auto& [id, value] : parameterDefaults)
        EXPECT_EQ (parameterValue (processor, id), value) << id;

    EXPECT_EQ (processor.getParameters().size(), parameterCount);
    EXPECT_EQ (processor.getName(), "Vorn");
    EXPECT_EQ (processor.getBypassParameter(), processor.parameters.getParameter (ParameterIds::bypass));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (ParameterIds::mode));
    ASSERT_NE (mode, nullptr);
    // The literal is split because a hex escape takes every hex digit after it, and B is a hex
    // digit. Without the split, the escape and the letters after it would run together into one
    // escape.
    EXPECT_EQ (mode->choices[3].toStdString(), "H\xc3\x8d"
                                               "BRIDO");
    auto* phase = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (ParameterIds::phase));
    // No split is needed here, since N is not a hex digit and so ends the escape.
    EXPECT_EQ (phase->choices.joinIntoString (",").toStdString(), "LINEAL,M\xc3\x8dNIMA");
    auto* render = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (ParameterIds::renderQuality));
    // Ten choices: one entry ahead of x1, then the powers of two from x1 to x256.
    EXPECT_EQ (render->choices.joinIntoString (",").toStdString(), "IGUAL,x1,x2,x4,x8,x16,x32,x64,x128,x256");
}

TEST (Processor, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Only matching mono/mono and stereo/stereo pairs are accepted. Mismatched widths, surround
    // and a disabled input bus are all rejected.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
    };
    VornAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, ReportsLatencyAtX1)
{
    // At x1 the reported latency must equal the LimiterLatency constant for 48 kHz, with nothing
    // added by oversampling filters.
    EXPECT_EQ (preparedAtX1()->getLatencySamples(), limiterlatency::at48000);
}

TEST (Processor, PassesAudioUntouchedBeforePrepare)
{
    VornAudioProcessor processor;
    const auto input = std::vector<std::vector<double>> { sine (256, 1000.0, rate, 2.0), sine (256, 500.0, rate, 2.0) };
    // The amplitude is 2.0, well over full scale, yet the output must equal the input exactly.
    // Before prepareToPlay nothing limits, clips or delays it.
    EXPECT_EQ (run (processor, input, 64), input);
}

TEST (Processor, NonFiniteSamplesComeOutAsSilence)
{
    auto processor = preparedAtX1();
    // Silence with one NaN and two infinities at scattered positions. Every output sample must be
    // exactly 0, so the bad values neither pass through nor spread into their neighbours.
    std::vector<std::vector<double>> input (2, std::vector<double> (4096, 0.0));
    input[0][100] = std::numeric_limits<double>::quiet_NaN();
    input[1][200] = std::numeric_limits<double>::infinity();
    input[0][300] = -std::numeric_limits<double>::infinity();
    for (const auto& channel : run (*processor, input, blockSize))
        for (double s : channel)
            ASSERT_EQ (s, 0.0);
}

TEST (Processor, HugeFiniteSamplesLeaveTheOutputFiniteAndTheEngineRecoversAtEveryQuality)
{
    // A double-precision host can send finite samples far beyond any real level, up to the top
    // of the double range. Every engine must keep the output finite through a burst of them, and
    // after 50 ms of silence play on exactly as if there had been none, with nothing to reset
    // it. The recovery is compared under DELTA, which is the engine's output unlimited: the
    // limiter's own 50 ms release after so loud a burst is no fault. Every mode at x1 and x2,
    // where HARD has a path of its own; above, one mode per quality in turn, which keeps the long
    // runs at the highest qualities few.
    const double top = std::numeric_limits<double>::max();
    // These eight values repeat over the 64 burst samples, so the burst runs through them eight
    // times.
    const double burst[] = { 1e154, -1e155, 1e200, -1e300, top, -top, 0.9 * top, -top };
    const int burstStart = 1200, burstLength = 64, silenceLength = 2400, toneLength = 3600, compared = 2400;
    // 1200 + 64 + 2400 + 3600 = 7264 samples. The silence and the compared stretch are each 50 ms
    // at 48 kHz, and the compared stretch lies inside the final tone.
    const int length = burstStart + burstLength + silenceLength + toneLength;

    std::vector<std::vector<double>> quiet (2, std::vector<double> (static_cast<size_t> (length), 0.0));
    const auto tone = sine (length, 997.0, rate, 0.5);
    for (auto& channel : quiet)
    {
        // The quiet input takes both tone stretches from one sine, so the tone after the gap
        // resumes in the phase it would have had.
        std::copy (tone.begin(), tone.begin() + burstStart, channel.begin());
        std::copy (tone.end() - toneLength, tone.end(), channel.end() - toneLength);
    }
    auto loud = quiet;
    for (int i = 0; i < burstLength; ++i)
    {
        loud[0][static_cast<size_t> (burstStart + i)] = burst[static_cast<size_t> (i) % std::size (burst)];
        // The right channel takes the negated entry three places on. At i = 0 it gets -burst[3] =
        // 1e300 while the left gets 1e154, so the channels differ.
        loud[1][static_cast<size_t> (burstStart + i)] = -burst[static_cast<size_t> (i + 3) % std::size (burst)];
    }
    const auto expectFinite = [] (const std::vector<std::vector<double>>& output, const char* what) {
        for (const auto& channel : output)
            EXPECT_EQ (std::count_if (channel.begin(), channel.end(), [] (double s) { return ! std::isfinite (s); }), 0) << what;
    };

    for (int quality = 0; quality <= maxQualityIndex; ++quality)
        for (const bool minimumPhase : { false, true })
        {
            if (quality == 0 && minimumPhase)
                continue; // x1 has no filters
            // Below x2 every mode is run. Above, only mode quality % clipModeCount is run; with
            // four modes, quality 5 would get mode 1.
            const int firstMode = quality < 2 ? 0 : quality % clipModeCount;
            const int lastMode = quality < 2 ? clipModeCount - 1 : firstMode;
            for (int mode = firstMode; mode <= lastMode; ++mode)
            {
                SCOPED_TRACE (::testing::Message() << "x" << (1 << quality) << (minimumPhase ? " minimum" : " linear") << ", mode " << mode);
                // Each call builds a fresh processor, so the runs with and without the burst start
                // from identical state. The only difference between them is the input.
                const auto play = [&] (const std::vector<std::vector<double>>& input, bool delta) {
                    VornAudioProcessor processor;
                    setParameter (processor, ParameterIds::quality, static_cast<float> (quality));
                    setParameter (processor, ParameterIds::phase, minimumPhase ? 1.0f : 0.0f);
                    setParameter (processor, ParameterIds::mode, static_cast<float> (mode));
                    setParameter (processor, ParameterIds::delta, delta ? 1.0f : 0.0f);
                    processor.prepareToPlay (rate, blockSize);
                    return run (processor, input, blockSize);
                };
                expectFinite (play (loud, false), "limited");
                const auto afterBurst = play (loud, true);
                const auto withoutBurst = play (quiet, true);
                expectFinite (afterBurst, "DELTA");
                for (size_t ch = 0; ch < 2; ++ch)
                {
                    double gap = 0.0;
                    // The gap is the largest absolute difference over the last 2400 samples. It
                    // must stay under 1e-9 for the engine to count as recovered.
                    for (int i = length - compared; i < length; ++i)
                        gap = std::max (gap, std::abs (afterBurst[ch][static_cast<size_t> (i)] - withoutBurst[ch][static_cast<size_t> (i)]));
                    EXPECT_LT (gap, 1e-9) << "channel " << ch << ": what the burst left in the engine";
                }
            }
        }
}

TEST (Processor, LargerHostBlocksMatchPreparedSizeBlocks)
{
    const std::vector<std::vector<double>> input { noise (20000, 1.5, 1), noise (20000, 1.5, 2) };
    auto chunked = preparedAtX1();
    auto whole = preparedAtX1();
    // 5000-sample host blocks against the prepared 512: the two outputs must be bit-identical over
    // all 20000 samples.
    EXPECT_EQ (run (*whole, input, 5000), run (*chunked, input, blockSize));
}

TEST (Processor, BypassGivesTheInputDelayedByTheLatency)
{
    auto processor = preparedAtX1();
    // A -12 dB ceiling would visibly change unit-level noise, so any limiting that leaked through
    // bypass would show.
    setParameter (*processor, ParameterIds::ceiling, -12.0f);
    setParameter (*processor, ParameterIds::bypass, 1.0f);
    const std::vector<std::vector<double>> input { noise (24000, 1.0, 3), noise (24000, 1.0, 4) };
    const auto output = run (*processor, input, blockSize);

    const int latency = processor->getLatencySamples();
    // The first 480 samples after the latency (10 ms at 48 kHz) are not compared. From there on,
    // each output sample must equal the input exactly one latency earlier.
    const int settled = static_cast<int> (0.01 * rate) + latency;
    for (size_t ch = 0; ch < 2; ++ch)
        for (int i = settled; i < 24000; ++i)
            ASSERT_EQ (output[ch][static_cast<size_t> (i)], input[ch][static_cast<size_t> (i - latency)]) << i;
}

TEST (Processor, GainChangeIsAStraightTwentyMillisecondRamp)
{
    auto processor = preparedAtX1();
    const int latency = processor->getLatencySamples();
    const double level = 0.25; // below the knee: the curve and the limiter leave it alone
    // The warm-up lasts longer than the latency, so by the end of it the output sits at 0.25
    // before the gain changes.
    const std::vector<std::vector<double>> warmUp (2, std::vector<double> (static_cast<size_t> (latency + 1000), level));
    run (*processor, warmUp, blockSize);

    setParameter (*processor, ParameterIds::gain, -12.0f);
    // 0.02 × 48000 = 960 samples.
    const int rampLength = static_cast<int> (0.02 * rate);
    const std::vector<std::vector<double>> constant (2, std::vector<double> (static_cast<size_t> (rampLength + 500), level));
    const auto output = run (*processor, constant, blockSize);

    const double target = level * std::pow (10.0, -12.0 / 20.0);
    for (int i = 0; i < rampLength; ++i)
    {
        // The input is constant, so the latency does not shift where the ramp appears. With target
        // 0.25 × 10^(-0.6) ≈ 0.06280, at i = 479 this gives 0.25 - 0.18720 × 480/960 ≈ 0.15640.
        const double expected = level + (target - level) * (i + 1) / rampLength;
        ASSERT_NEAR (output[0][static_cast<size_t> (i)], expected, 1e-9) << i;
    }
    // The 500 samples after the ramp leave the right channel settled on the target.
    EXPECT_NEAR (output[1].back(), target, 1e-12);
}

TEST (Processor, MonoBusMatchesStereoWithTheSameSignalOnBothSides)
{
    // The limiter sees the mono sample on both of its channels, so the result is the same.
    auto mono = preparedAtX1 (1);
    auto stereo = preparedAtX1 (2);
    for (auto* processor : { mono.get(), stereo.get() })
    {
        setParameter (*processor, ParameterIds::ceiling, -6.0f);
        processor->reset(); // the ceiling from the start, rather than a glide from 0 dB
    }
    const auto signal = sine (9600, 997.0, rate, 0.9);
    const auto monoOutput = run (*mono, { signal }, blockSize);
    const auto stereoOutput = run (*stereo, { signal, signal }, blockSize);
    // The left output of the stereo run must match the mono output sample for sample.
    EXPECT_EQ (monoOutput[0], stereoOutput[0]);

    double peak = 0.0;
    for (double s : monoOutput[0])
        peak = std::max (peak, std::abs (s));
    // The peak must lie between 10^(-6.5/20) ≈ 0.4732 and 10^(-6/20) ≈ 0.5012. The limiter has to
    // be active, yet stay under the ceiling.
    EXPECT_LE (peak, std::pow (10.0, -6.0 / 20.0));
    EXPECT_GT (peak, std::pow (10.0, -6.5 / 20.0));
}

TEST (Processor, ProcessBlockDoesNotAllocate)
{
    auto processor = preparedAtX1();
    juce::AudioBuffer<float> floats (2, blockSize);
    juce::AudioBuffer<double> doubles (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
        {
            floats.setSample (ch, i, 2.0f * random.nextFloat() - 1.0f);
            doubles.setSample (ch, i, 2.0 * random.nextDouble() - 1.0);
        }

    int allocations = 0, frees = 0;
    // 200 blocks through both the float and the double path, with a mode change at block 50 and a
    // ceiling change at block 100.
    for (int block = 0; block < 200; ++block)
    {
        if (block == 50)
            setParameter (*processor, ParameterIds::mode, 2.0f);
        if (block == 100)
            setParameter (*processor, ParameterIds::ceiling, -9.0f); // the curve and the limiter glide
        // The counter is created after the parameter changes, so only the two processBlock calls
        // are counted, not setParameter.
        ScopedAllocationCounter counter;
        processor->processBlock (floats, midi);
        processor->processBlock (doubles, midi);
        allocations += counter.allocations();
        frees += counter.frees();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
}

// Every quality and phase, each switched to while playing, on sound and on silence long enough for
// the stages to be skipped and taken up again: the audio thread's side never touches the heap.
TEST (Processor, ProcessBlockDoesNotAllocateAtAnyQualityOrAcrossSwitches)
{
    auto processor = preparedAtX1();
    juce::AudioBuffer<double> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (8);

    int allocations = 0, frees = 0;
    const auto play = [&] (bool sound) {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, sound ? 2.0 * random.nextDouble() - 1.0 : 0.0);
        // The block is filled before the counter exists, so only processBlock is measured.
        ScopedAllocationCounter counter;
        processor->processBlock (block, midi);
        allocations += counter.allocations();
        frees += counter.frees();
    };
    constexpr bool sound = true, silence = false;

    for (bool minimumPhase : { false, true })
        for (int q = 1; q <= maxQualityIndex; ++q)
        {
            setParameter (*processor, ParameterIds::quality, static_cast<float> (q));
            setParameter (*processor, ParameterIds::phase, minimumPhase ? 1.0f : 0.0f);
            play (sound);                                           // asks for the engine
            EngineHandoverProbe::runMessageThreadWork (*processor); // builds it
            play (sound);                                           // fades out and switches
            EXPECT_TRUE (EngineHandoverProbe::activeEngine (*processor).matches (q, minimumPhase));
            // One block of sound, then four of silence. After that the new engine's oversampler
            // must report itself silent.
            for (bool kind : { sound, silence, silence, silence, silence })
                play (kind);
            EXPECT_TRUE (EngineHandoverProbe::activeEngine (*processor).oversampler->isSilent()); // skipped from here
            play (silence);
            play (sound);
            EngineHandoverProbe::runMessageThreadWork (*processor); // frees the old engine
        }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
}
} // namespace vorn
