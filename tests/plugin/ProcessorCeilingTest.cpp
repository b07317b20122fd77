#include "dsp/LoudMaterial.h"
#include "dsp/TruePeakReference.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vorn
{
using namespace loudmaterial;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr double driveDb = 12.0;
constexpr double ceilingsDb[] = { 0.0, -1.0, -6.0 };
constexpr int modeCount = 4;

// How long each material plays at each ceiling. The oversampler's cost doubles with every step
// of quality and is close to real time at x256, so the material halves with every step down
// to a quarter of a second: 24 seconds in all at x1, 3 seconds from x8 up.
double secondsPerMaterial (int qualityIndex)
{
    return std::max (0.25, 2.0 / (1 << qualityIndex));
}

// How far over the ceiling the output may go as this reference reads it. The reference reads
// content within a few hundred hertz of the Nyquist frequency 2 to 7 dB low, so it speaks for the
// audio band below; the ceiling as standard meters and a full-band reference read it is checked
// with bright material in MeteredCeilingTest. Here x1 comes out at most 0.08 dB over, every
// quality from x2 up at most 0.05 dB.
constexpr double toleranceDb = 0.1;

struct Engine
{
    int qualityIndex;
    bool minimumPhase;
};

std::string engineName (const Engine& engine)
{
    const auto quality = "x" + std::to_string (1 << engine.qualityIndex);
    if (engine.qualityIndex == 0)
        return quality;
    return quality + (engine.minimumPhase ? "_minimum" : "_linear");
}

void PrintTo (const Engine& engine, std::ostream* stream)
{
    *stream << engineName (engine);
}

std::vector<Engine> everyEngine()
{
    std::vector<Engine> engines { { 0, false } }; // x1 has no filters, so no phase either
    for (int quality = 1; quality <= maxQualityIndex; ++quality)
        for (const bool minimumPhase : { false, true })
            engines.push_back ({ quality, minimumPhase });
    return engines;
}

// One material at a time through a processor at the ceiling, in mode order shifted by
// modeShift, followed by silence until everything has come out. Returns the worst output true
// peak over both channels, in dB re ceiling, for each material.
std::vector<double> worstOverCeilingDb (const Engine& engine, double ceilingDb, int modeShift)
{
    VornAudioProcessor processor;
    ProcessorFixture::setParameter (processor, ParameterIds::quality, static_cast<float> (engine.qualityIndex));
    ProcessorFixture::setParameter (processor, ParameterIds::phase, engine.minimumPhase ? 1.0f : 0.0f);
    ProcessorFixture::setParameter (processor, ParameterIds::ceiling, static_cast<float> (ceilingDb));
    processor.prepareToPlay (rate, blockSize);

    const int length = static_cast<int> (secondsPerMaterial (engine.qualityIndex) * rate);
    const int tail = processor.getLatencySamples() + 2 * truepeakreference::halfWidth;
    std::vector<double> worst;
    for (size_t m = 0; m < std::size (loudMaterials); ++m)
    {
        const int mode = (static_cast<int> (m) + modeShift) % modeCount;
        ProcessorFixture::setParameter (processor, ParameterIds::mode, static_cast<float> (mode));
        auto input = stereoMaterial (loudMaterials[m], rate, length, fromDb (ceilingDb + driveDb));
        input.left.resize (static_cast<size_t> (length + tail), 0.0);
        input.right.resize (static_cast<size_t> (length + tail), 0.0);

        double worstDb = -100.0;
        for (const auto& channel : ProcessorFixture::run (processor, { input.left, input.right }, blockSize))
            worstDb = std::max (worstDb, truepeakreference::toDb (truepeakreference::truePeak (channel)) - ceilingDb);
        worst.push_back (worstDb);
    }
    return worst;
}

class ProcessorCeiling : public testing::TestWithParam<Engine>
{
};
} // namespace

TEST_P (ProcessorCeiling, LoudMaterialComesOutAtTheCeiling)
{
    // Driven 12 dB over, gain 0 dB, DELTA off, the output's true peak as the 64x reference
    // measures it. Every mode meets every ceiling across the materials.
    const auto engine = GetParam();
    for (size_t c = 0; c < std::size (ceilingsDb); ++c)
    {
        const auto worst = worstOverCeilingDb (engine, ceilingsDb[c], static_cast<int> (c));
        for (size_t m = 0; m < worst.size(); ++m)
        {
            std::printf ("%-12s ceiling %+2.0f dB, %-6s: output true peak %+.4f dB re ceiling\n", engineName (engine).c_str(),
                         ceilingsDb[c], loudMaterials[m].name, worst[m]);
            EXPECT_LT (worst[m], toleranceDb) << loudMaterials[m].name << " at " << ceilingsDb[c] << " dB";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryQuality, ProcessorCeiling, testing::ValuesIn (everyEngine()),
                          [] (const testing::TestParamInfo<Engine>& instance) { return engineName (instance.param); });

namespace
{
constexpr int glideBlockSize = 256;
constexpr int glideLength = 960; // the curve's 20 ms at 48 kHz
constexpr double glideToleranceDb = 0.2;
constexpr double glideStepsDb[] = { -12.0, -6.0, -1.0, 1.0, 6.0, 12.0 };
constexpr int settleBlocks = 20; // long enough for the limiter to settle at the first ceiling
constexpr int afterBlocks = 30;  // the glide, then well over the 50 ms release
constexpr int shortWindow = 48;  // 1 ms
constexpr int longWindow = 240;  // 5 ms

// A material through the processor at a ceiling moved at a block boundary; and the same blocks
// through an engine of the same quality alone, which shows the curve's own glide as it reaches
// the limiter.
struct GlideRun
{
    std::vector<std::vector<double>> output;
    std::vector<double> curveAlone;             // left, delayed by the limiter's delay: lined up with output
    int change = settleBlocks * glideBlockSize; // the first sample read with the new ceiling
    int latency = 0;
    int limiterDelay = 0;
};

GlideRun runGlide (const Engine& engine, double startDb, double endDb, const Stereo& input)
{
    VornAudioProcessor processor;
    ProcessorFixture::setParameter (processor, ParameterIds::quality, static_cast<float> (engine.qualityIndex));
    ProcessorFixture::setParameter (processor, ParameterIds::phase, engine.minimumPhase ? 1.0f : 0.0f);
    ProcessorFixture::setParameter (processor, ParameterIds::mode, static_cast<float> (ClipMode::hard));
    ProcessorFixture::setParameter (processor, ParameterIds::softness, 0.0f);
    ProcessorFixture::setParameter (processor, ParameterIds::ceiling, static_cast<float> (startDb));
    processor.prepareToPlay (rate, glideBlockSize);

    GlideRun run;
    run.latency = processor.getLatencySamples();
    const auto part = [&run] (const Signal& x, bool before) {
        return before ? Signal (x.begin(), x.begin() + run.change) : Signal (x.begin() + run.change, x.end());
    };
    run.output = ProcessorFixture::run (processor, { part (input.left, true), part (input.right, true) }, glideBlockSize);
    ProcessorFixture::setParameter (processor, ParameterIds::ceiling, static_cast<float> (endDb));
    const auto rest = ProcessorFixture::run (processor, { part (input.left, false), part (input.right, false) }, glideBlockSize);
    for (size_t ch = 0; ch < rest.size(); ++ch)
        run.output[ch].insert (run.output[ch].end(), rest[ch].begin(), rest[ch].end());

    auto alone = buildEngine (engine.qualityIndex, engine.minimumPhase, glideBlockSize, rate);
    run.limiterDelay = run.latency - alone->latency;
    run.curveAlone.assign (static_cast<size_t> (run.limiterDelay), 0.0);
    CurveSettings settings;
    settings.lowQuality = engine.qualityIndex < 2;
    juce::AudioBuffer<double> block (2, glideBlockSize);
    for (int start = 0; start < static_cast<int> (input.left.size()); start += glideBlockSize)
    {
        settings.ceilingDb = start < run.change ? startDb : endDb;
        alone->curve.configure (settings);
        block.copyFrom (0, 0, input.left.data() + start, glideBlockSize);
        block.copyFrom (1, 0, input.right.data() + start, glideBlockSize);
        alone->process (juce::dsp::AudioBlock<double> (block));
        run.curveAlone.insert (run.curveAlone.end(), block.getReadPointer (0), block.getReadPointer (0) + glideBlockSize);
    }
    run.curveAlone.resize (input.left.size());
    return run;
}

// The largest magnitude in each window of the given length from start on, in dB.
std::vector<double> windowPeaksDb (const Signal& signal, int start, int window)
{
    std::vector<double> peaks;
    for (int w = start; w + window <= static_cast<int> (signal.size()); w += window)
        peaks.push_back (truepeakreference::toDb (samplePeak (Signal (signal.begin() + w, signal.begin() + w + window))));
    return peaks;
}

std::string describeGlide (const Engine& engine, double startDb, double endDb, const GlideRun& run, int sample)
{
    char text[128];
    std::snprintf (text, sizeof (text), "%s, %+.0f to %+.0f dB, %.1f ms after the change", engineName (engine).c_str(), startDb,
                   endDb, 1000.0 * (sample - run.change) / rate);
    return text;
}

class ProcessorCeilingGlide : public testing::TestWithParam<Engine>
{
};
} // namespace

TEST_P (ProcessorCeilingGlide, OutputGlidesWithTheCurveWithoutDipping)
{
    // A 100 Hz tone 6 dB over both ceilings: its long flat tops trace the ceiling, and the limiter
    // has next to nothing to take from them at rest. While the curve glides, the limiter must not
    // pull the output below what the curve lets through (window by window, 1 ms), and the output
    // must sit at the new ceiling as soon as the glide has come through.
    const auto engine = GetParam();
    for (const double stepDb : glideStepsDb)
    {
        const double startDb = std::min (0.0, -stepDb);
        const double endDb = startDb + stepDb;
        const int length = (settleBlocks + afterBlocks) * glideBlockSize;
        const auto tone = ProcessorFixture::sine (length, 100.0, rate, fromDb (std::max (startDb, endDb) + 6.0));
        const auto run = runGlide (engine, startDb, endDb, { tone, tone });

        const int from = run.change - longWindow;
        const auto output = windowPeaksDb (run.output[0], from, shortWindow);
        const auto curve = windowPeaksDb (run.curveAlone, from, shortWindow);
        double worstDipDb = 0.0;
        for (size_t w = 0; w < output.size(); ++w)
        {
            worstDipDb = std::min (worstDipDb, output[w] - curve[w]);
            EXPECT_GT (output[w], curve[w] - glideToleranceDb)
                << describeGlide (engine, startDb, endDb, run, from + static_cast<int> (w) * shortWindow);
        }

        const int settled = run.change + run.latency + glideLength;
        const auto after = windowPeaksDb (run.output[0], settled, longWindow);
        for (size_t w = 0; w < after.size(); ++w)
            EXPECT_NEAR (after[w], endDb, glideToleranceDb)
                << describeGlide (engine, startDb, endDb, run, settled + static_cast<int> (w) * longWindow);

        std::printf ("%-12s %+3.0f dB: the limiter takes at most %.3f dB from the curve's output\n", engineName (engine).c_str(),
                     stepDb, -worstDipDb);
    }
}

TEST_P (ProcessorCeilingGlide, TruePeakStaysUnderTheGlidingCeiling)
{
    // Noise 12 dB over the higher ceiling, ceiling stepped 12 dB down and up. Wherever the glide
    // comes through (no sooner than the limiter's delay after the change, no later than the whole
    // latency), no 5 ms window's true peak may pass the highest ceiling the glide can hold in it
    // by more than the limiter allows at rest.
    const auto engine = GetParam();
    for (const double stepDb : { -12.0, 12.0 })
    {
        const double startDb = std::min (0.0, -stepDb);
        const double endDb = startDb + stepDb;
        const int length = (settleBlocks + afterBlocks) * glideBlockSize;
        const auto run = runGlide (engine, startDb, endDb,
                                   stereoMaterial (loudMaterials[0], rate, length, fromDb (std::max (startDb, endDb) + driveDb)));

        const auto glideDb = [&] (int samplesIn) { return startDb + stepDb * std::clamp (static_cast<double> (samplesIn) / glideLength, 0.0, 1.0); };
        const int earliest = run.change + run.limiterDelay, latest = run.change + run.latency;
        double worstDb = -100.0;
        for (int w = run.change; w < latest + glideLength + 2 * longWindow; w += longWindow)
        {
            const int last = w + longWindow - 1;
            const double highestDb = std::max ({ glideDb (w - earliest), glideDb (w - latest), glideDb (last - earliest),
                                                 glideDb (last - latest) });
            for (const auto& channel : run.output)
            {
                const double peakDb = truepeakreference::toDb (truepeakreference::truePeak (channel, static_cast<size_t> (w),
                                                                                            static_cast<size_t> (last)));
                worstDb = std::max (worstDb, peakDb - highestDb);
                EXPECT_LT (peakDb, highestDb + toleranceDb) << describeGlide (engine, startDb, endDb, run, w);
            }
        }
        std::printf ("%-12s %+3.0f dB: true peak at most %+.3f dB re the glide\n", engineName (engine).c_str(), stepDb, worstDb);
    }
}

TEST (ProcessorCeilingGlide, ComesOutTheSameWhateverTheBlockSize)
{
    // Glides in flight across block boundaries, some of them lowered again before they end: blocks
    // of 48 and of 256 samples, the ceiling moved at the same samples, give the same output.
    const double steps[][2] = { { 3840, -12.0 }, { 4608, -3.0 }, { 5376, -20.0 }, { 7680, 0.0 } };
    const int length = 10752;
    const auto tone = ProcessorFixture::sine (length, 100.0, rate, 2.0);
    const auto play = [&] (int blockSize) {
        VornAudioProcessor processor;
        processor.prepareToPlay (rate, blockSize);
        std::vector<double> output;
        int from = 0;
        for (const auto& [at, ceilingDb] : steps)
        {
            const int to = static_cast<int> (at);
            const Signal part (tone.begin() + from, tone.begin() + to);
            const auto played = ProcessorFixture::run (processor, { part, part }, blockSize)[0];
            output.insert (output.end(), played.begin(), played.end());
            ProcessorFixture::setParameter (processor, ParameterIds::ceiling, static_cast<float> (ceilingDb));
            from = to;
        }
        const Signal rest (tone.begin() + from, tone.end());
        const auto played = ProcessorFixture::run (processor, { rest, rest }, blockSize)[0];
        output.insert (output.end(), played.begin(), played.end());
        return output;
    };
    EXPECT_EQ (play (48), play (256));
}

INSTANTIATE_TEST_SUITE_P (SomeQualities, ProcessorCeilingGlide,
                          testing::Values (Engine { 0, false }, Engine { 2, false }, Engine { 2, true }, Engine { 4, false },
                                           Engine { 4, true }),
                          [] (const testing::TestParamInfo<Engine>& instance) { return engineName (instance.param); });

TEST (ProcessorDelta, OutputIsWhatTheCurveRemovedDelayedNeitherLimitedNorGained)
{
    // What is cut from material 12 dB over is itself far over the ceiling; the limiter must let
    // it through untouched, and the output gain must not apply.
    constexpr double ceilingDb = -6.0;
    VornAudioProcessor processor;
    ProcessorFixture::setParameter (processor, ParameterIds::quality, 0.0f);
    ProcessorFixture::setParameter (processor, ParameterIds::ceiling, static_cast<float> (ceilingDb));
    ProcessorFixture::setParameter (processor, ParameterIds::gain, 6.0f);
    ProcessorFixture::setParameter (processor, ParameterIds::delta, 1.0f);
    processor.prepareToPlay (rate, blockSize);

    const int length = static_cast<int> (0.2 * rate);
    const auto input = stereoMaterial (loudMaterials[1], rate, length, fromDb (ceilingDb + driveDb));
    const auto output = ProcessorFixture::run (processor, { input.left, input.right }, blockSize);

    // The curve alone, fed the same blocks, with the processor's settings.
    ClipCurve curve;
    curve.setRate (rate);
    CurveSettings settings;
    settings.ceilingDb = ceilingDb;
    settings.softness = ProcessorFixture::parameterValue (processor, ParameterIds::softness) / 100.0;
    settings.mode = ClipMode::hard;
    settings.lowQuality = true;
    settings.delta = true;
    auto removed = input;
    for (int start = 0; start < length; start += blockSize)
    {
        double* channels[] = { removed.left.data() + start, removed.right.data() + start };
        curve.configure (settings);
        curve.process (channels, 2, std::min (blockSize, length - start));
    }

    const int latency = processor.getLatencySamples();
    ASSERT_GT (samplePeak (removed.left), fromDb (ceilingDb));
    for (int n = latency; n < length; ++n)
    {
        ASSERT_EQ (output[0][static_cast<size_t> (n)], removed.left[static_cast<size_t> (n - latency)]) << n;
        ASSERT_EQ (output[1][static_cast<size_t> (n)], removed.right[static_cast<size_t> (n - latency)]) << n;
    }
}
} // namespace vorn
