// The engine's half-band stages against juce::dsp::Oversampling<double> built from the same stage
// design: up, curve and down, at every quality and phase, in blocks of every kind of size, on a
// signal with a silent gap long enough for the engine to stop running its filters.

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

std::vector<int> blockPattern (int blockSize)
{
    std::vector<int> sizes;
    juce::Random random (blockSize + 1);
    for (int done = 0; done < signalLength;)
    {
        const int size = std::min (signalLength - done, blockSize > 0 ? blockSize : 1 + random.nextInt (700));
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

struct Outcome
{
    double largestDifference = 0.0;
    int skippedBlocks = 0;
};

Outcome compare (int qualityIndex, bool minimumPhase, int blockSize, const std::vector<std::vector<double>>& input)
{
    auto engine = buildEngine (qualityIndex, minimumPhase, largestBlock, rate);
    auto reference = referenceStages (qualityIndex, minimumPhase);
    ClipCurve referenceCurve;
    referenceCurve.setRate (rate * (1 << qualityIndex));

    Outcome outcome;
    juce::AudioBuffer<double> ours (2, largestBlock), theirs (2, largestBlock);
    int position = 0;
    for (int size : blockPattern (blockSize))
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
            {
                const double x = input[static_cast<size_t> (ch)][static_cast<size_t> (position + i)];
                ours.setSample (ch, i, x);
                theirs.setSample (ch, i, x);
            }
        const auto settings = settingsAt (position, qualityIndex);

        auto oursBlock = juce::dsp::AudioBlock<double> (ours).getSubBlock (0, static_cast<size_t> (size));
        if (engine->oversampler->isSilent() && isSilent (ours, size))
            ++outcome.skippedBlocks;
        engine->curve.configure (settings);
        engine->process (oursBlock);

        auto theirsBlock = juce::dsp::AudioBlock<double> (theirs).getSubBlock (0, static_cast<size_t> (size));
        auto up = reference->processSamplesUp (theirsBlock);
        double* channels[] = { up.getChannelPointer (0), up.getChannelPointer (1) };
        referenceCurve.configure (settings);
        referenceCurve.process (channels, 2, static_cast<int> (up.getNumSamples()));
        reference->processSamplesDown (theirsBlock);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                outcome.largestDifference = std::max (outcome.largestDifference, std::abs (ours.getSample (ch, i) - theirs.getSample (ch, i)));
        position += size;
    }
    return outcome;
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
            for (int blockSize : blockSizes)
            {
                SCOPED_TRACE (testing::Message() << "x" << (1 << q) << (minimumPhase ? " minimum" : " linear")
                                                 << ", blocks of " << (blockSize > 0 ? std::to_string (blockSize) : "random sizes"));
                const auto outcome = compare (q, minimumPhase, blockSize, input);
                EXPECT_LE (outcome.largestDifference, minimumPhase ? 1e-9 : 1e-12);
                // The gap has to be long enough for the stages to empty, or resuming goes untested.
                if (blockSize > 0 && blockSize <= largestBlockSureToSkip)
                {
                    EXPECT_GT (outcome.skippedBlocks, 0);
                }
            }
}
} // namespace vorn
