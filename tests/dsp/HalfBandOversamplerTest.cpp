// The engine's half-band stages against juce::dsp::Oversampling<double> built from the same stage
// design: up, curve and down, at every quality and phase, in blocks of every kind of size, on a
// signal with a silent gap long enough for the engine to stop running its filters; and the same
// output bit for bit however the blocks are cut.

#include "dsp/ClipEngine.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace vorn
{
namespace
{
constexpr double rate = 48000.0;
constexpr int largestBlock = 4096;
constexpr int blockSizes[] = { 1, 64, 512, largestBlock, 0 }; // 0: random sizes
constexpr int largestBlockSureToSkip = 64;                    // the gap is too short to hold enough larger ones

// Signal layout in host samples; silence runs from the sweep's end to the gap's, but for the impulse.
constexpr int noiseEnd = 400;
constexpr int sweepEnd = 1200;
constexpr int impulseAt = 1250;
constexpr int ceilingMovesAt = 2000; // a new ceiling glides on through the silence into the sound
constexpr int gapEnd = 2800;
constexpr int signalLength = 3000;

using Reference = juce::dsp::Oversampling<double>;

// Noise over the ceiling, an exponential sweep across the band, an impulse, silence, noise again;
// the right channel differs from the left so that lanes cannot be mixed up unnoticed.
std::vector<std::vector<double>> testSignal()
{
    std::vector<std::vector<double>> signal (2, std::vector<double> (signalLength, 0.0));
    juce::Random random (15);
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& x = signal[static_cast<size_t> (ch)];
        const double sign = ch == 0 ? 1.0 : -0.8;
        double phase = 0.0;
        for (int i = 0; i < signalLength; ++i)
        {
            if (i < noiseEnd || i >= gapEnd)
            {
                x[static_cast<size_t> (i)] = 1.3 * (2.0 * random.nextDouble() - 1.0);
            }
            else if (i < sweepEnd)
            {
                const double progress = static_cast<double> (i - noiseEnd) / (sweepEnd - noiseEnd);
                phase += juce::MathConstants<double>::twoPi * 20.0 * std::pow (1000.0, progress) / rate;
                x[static_cast<size_t> (i)] = sign * std::sin (phase);
            }
        }
        x[impulseAt] = sign * 0.9;
    }
    return signal;
}

std::unique_ptr<Reference> referenceStages (int qualityIndex, bool minimumPhase)
{
    auto reference = std::make_unique<Reference> (2);
    reference->clearOversamplingStages();
    addHalfBandStages (*reference, qualityIndex, minimumPhase);
    reference->setUsingIntegerLatency (true);
    reference->initProcessing (largestBlock);
    return reference;
}

CurveSettings settingsAt (int position, int qualityIndex)
{
    CurveSettings settings;
    settings.ceilingDb = position < ceilingMovesAt ? -3.0 : -9.0;
    settings.softness = 0.3;
    settings.mode = clipModeAt ((qualityIndex - 1) % clipModeCount); // x2 in HARD: the anti-aliased clip of low qualities
    settings.lowQuality = qualityIndex < 2;
    return settings;
}

// Every pattern has a block start where the ceiling moves, so that every pattern gives the same output.
std::vector<int> blockPattern (int blockSize)
{
    std::vector<int> sizes;
    juce::Random random (blockSize + 1);
    for (int done = 0; done < signalLength;)
    {
        const int end = done < ceilingMovesAt ? ceilingMovesAt : signalLength;
        const int size = std::min (end - done, blockSize > 0 ? blockSize : 1 + random.nextInt (700));
        sizes.push_back (size);
        done += size;
    }
    return sizes;
}

bool isSilent (const juce::AudioBuffer<double>& buffer, int size)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < size; ++i)
            if (buffer.getSample (ch, i) != 0.0)
                return false;
    return true;
}

using Channels = std::vector<std::vector<double>>;

struct Outcome
{
    Channels output;
    std::vector<int> blockStarts;
    int skippedBlocks = 0;
};

// The engine in the given blocks, each block's settings sent before it, as processBlock sends them.
Outcome runEngine (int qualityIndex, bool minimumPhase, int blockSize, const Channels& input)
{
    auto engine = buildEngine (qualityIndex, minimumPhase, largestBlock, rate);
    Outcome outcome;
    outcome.output.assign (2, std::vector<double> (signalLength, 0.0));
    juce::AudioBuffer<double> buffer (2, largestBlock);
    int position = 0;
    for (int size : blockPattern (blockSize))
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                buffer.setSample (ch, i, input[static_cast<size_t> (ch)][static_cast<size_t> (position + i)]);

        if (engine->oversampler->isSilent() && isSilent (buffer, size))
            ++outcome.skippedBlocks;
        outcome.blockStarts.push_back (position);
        engine->curve.configure (settingsAt (position, qualityIndex));
        engine->process (juce::dsp::AudioBlock<double> (buffer).getSubBlock (0, static_cast<size_t> (size)));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                outcome.output[static_cast<size_t> (ch)][static_cast<size_t> (position + i)] = buffer.getSample (ch, i);
        position += size;
    }
    return outcome;
}

// JUCE's stages clear their tiny states at the end of every block, the engine's every settling
// period of the stream: JUCE's run in blocks of that period, the curve between them configured
// where the engine's blocks start.
Channels runReference (int qualityIndex, bool minimumPhase, size_t settlingPeriod, const std::vector<int>& blockStarts, const Channels& input)
{
    auto reference = referenceStages (qualityIndex, minimumPhase);
    ClipCurve curve;
    curve.setRate (rate * (1 << qualityIndex));
    const int factor = 1 << qualityIndex;
    const auto period = static_cast<int> (settlingPeriod);

    Channels output (2, std::vector<double> (signalLength, 0.0));
    juce::AudioBuffer<double> buffer (2, period);
    auto nextStart = blockStarts.begin();
    for (int position = 0; position < signalLength; position += period)
    {
        const int size = std::min (period, signalLength - position);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                buffer.setSample (ch, i, input[static_cast<size_t> (ch)][static_cast<size_t> (position + i)]);

        auto block = juce::dsp::AudioBlock<double> (buffer).getSubBlock (0, static_cast<size_t> (size));
        auto up = reference->processSamplesUp (block);
        for (int done = 0; done < size;)
        {
            if (nextStart != blockStarts.end() && *nextStart == position + done)
                curve.configure (settingsAt (*nextStart++, qualityIndex));
            const int end = nextStart != blockStarts.end() ? std::min (size, *nextStart - position) : size;
            double* channels[] = { up.getChannelPointer (0) + done * factor, up.getChannelPointer (1) + done * factor };
            curve.process (channels, 2, (end - done) * factor);
            done = end;
        }
        reference->processSamplesDown (block);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                output[static_cast<size_t> (ch)][static_cast<size_t> (position + i)] = buffer.getSample (ch, i);
    }
    return output;
}

double largestDifference (const Channels& a, const Channels& b)
{
    double largest = 0.0;
    for (size_t ch = 0; ch < a.size(); ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
            largest = std::max (largest, std::abs (a[ch][i] - b[ch][i]));
    return largest;
}
} // namespace

TEST (HalfBandOversampler, HasTheLatencyOfJuceStagesAtEveryQualityAndPhase)
{
    for (bool minimumPhase : { false, true })
        for (int q = 1; q <= 8; ++q)
        {
            SCOPED_TRACE (testing::Message() << "x" << (1 << q) << (minimumPhase ? " minimum" : " linear"));
            EXPECT_EQ (buildEngine (q, minimumPhase, 64, rate)->latency,
                       static_cast<int> (referenceStages (q, minimumPhase)->getLatencyInSamples()));
        }
}

TEST (HalfBandOversampler, EngineMatchesJuceStagesThroughUpCurveAndDownInBlocksOfAnySize)
{
    juce::ScopedNoDenormals noDenormals; // as processBlock runs the engine
    const auto input = testSignal();

    for (bool minimumPhase : { false, true })
        for (int q = 1; q <= 8; ++q)
        {
            const auto settlingPeriod = buildEngine (q, minimumPhase, largestBlock, rate)->oversampler->getSettlingPeriod();
            Channels firstOutput;
            for (int blockSize : blockSizes)
            {
                SCOPED_TRACE (testing::Message() << "x" << (1 << q) << (minimumPhase ? " minimum" : " linear")
                                                 << ", blocks of " << (blockSize > 0 ? std::to_string (blockSize) : "random sizes"));
                const auto ours = runEngine (q, minimumPhase, blockSize, input);
                const auto theirs = runReference (q, minimumPhase, settlingPeriod, ours.blockStarts, input);
                EXPECT_LE (largestDifference (ours.output, theirs), minimumPhase ? 1e-9 : 1e-12);

                // However the blocks are cut, the same bits come out.
                if (firstOutput.empty())
                    firstOutput = ours.output;
                EXPECT_TRUE (ours.output == firstOutput);

                // The gap has to be long enough for the stages to empty, or resuming goes untested.
                if (blockSize > 0 && blockSize <= largestBlockSureToSkip)
                {
                    EXPECT_GT (ours.skippedBlocks, 0);
                }
            }
        }
}
} // namespace vorn
