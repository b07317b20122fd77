#include "dsp/LoudMaterial.h"
#include "dsp/TruePeakReference.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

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
                          [] (const testing::TestParamInfo<Engine>& info) { return engineName (info.param); });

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
    settings.mode = hardMode;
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
