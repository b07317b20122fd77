// The ceiling at every sample rate: standard meters change how finely they read between samples
// with the rate (4x below 96 kHz, 2x below 192 kHz, the samples alone from there), so the ceiling
// as they read it is checked at rates on both sides of each step, and at odd ones. Dense material
// 12 dB over, every quality and phase, the parameters set before the material starts; the
// output measured by libebur128 and by the interface's own meter. With VORN_FULL_BAND set in the
// environment the full-band reference reads it too, for the figures per rate in the README and
// bench/README.md; it needs transforms of millions of points per second of audio at the high
// rates, more than the test run can afford.
//
// A second test starts the material at full level on the very first sample after a preparation,
// with the settings sent along with the first block, and reads the output as hosts write it: from
// the reported latency on, so that the file starts with the input's first sample, out of silence.

#include "dsp/FullBandTruePeak.h"
#include "dsp/LoudMaterial.h"
#include "dsp/StandardTruePeak.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace vorn
{
using namespace loudmaterial;

namespace
{
constexpr double rates[] = { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
constexpr int blockSize = 512;
constexpr double ceilingDb = -1.0;
constexpr double driveDb = 12.0;
constexpr int modeCount = 4;

// Enough silence after the material for the filters' ringing to come out too.
constexpr int tailBeyondLatency = 2048;
// Silence before each material, longer than the 10 ms crossfade of a mode change.
constexpr double modeSettleSeconds = 0.02;

// A logarithmic sine sweep from 20 Hz to 20 kHz or, below 48 kHz, to the same share of the
// Nyquist frequency: a sweep past the Nyquist frequency would fold back through it.
Signal sweepWithinBand (double rate, int length, int variant)
{
    return sweepTo (rate, length, variant, std::min (20000.0, rate * 20000.0 / 48000.0));
}

const Material materials[] = {
    { "white noise", whiteNoise },
    { "sweep", sweepWithinBand },
    { "drums", drums },
};

// How far over the ceiling libebur128 may read the output. At x1 nothing band-limits the clipped
// harmonics, which fold back to just below the Nyquist frequency.
double standardToleranceDb (int qualityIndex)
{
    return qualityIndex == 0 ? 0.05 : 0.02;
}

// The interface's meter reads the points libebur128 reads, in single precision.
constexpr double meterAgreementDb = 0.01;

bool fullBandWanted()
{
    return std::getenv ("VORN_FULL_BAND") != nullptr;
}

// A second of material, less where it would cost more than a second at x8 and 48 kHz does: the
// oversampler's cost grows with the rate times the quality, and at x256 and 384 kHz a second
// would take about five seconds. Never under a tenth of a second: two drum hits, the whole sweep,
// and thousands of limited peaks of noise.
double secondsPerMaterial (double rate, int qualityIndex)
{
    constexpr double budget = 48000.0 * 8.0; // oversampled frames per material
    return std::clamp (budget / (rate * (1 << qualityIndex)), 0.1, 1.0);
}

struct Engine
{
    int qualityIndex;
    bool minimumPhase;
};

std::string engineName (const Engine& engine)
{
    const auto quality = "x" + std::to_string (1 << engine.qualityIndex);
    if (engine.qualityIndex == 0) // x1 has no filters, so no phase either
        return quality;
    return quality + (engine.minimumPhase ? "_minimum" : "_linear");
}

std::vector<Engine> everyEngine()
{
    std::vector<Engine> engines { { 0, false } };
    for (int quality = 1; quality <= maxQualityIndex; ++quality)
        for (const bool minimumPhase : { false, true })
            engines.push_back ({ quality, minimumPhase });
    return engines;
}

struct Reading
{
    double standardDb, fullBandDb, meterDb; // each re ceiling
};

// One engine at one rate: each material in turn through one processor (building one costs more
// than the material at the low rates), in its own mode, which is set while silence plays so that
// it has settled before the material starts; then silence until everything has come out. A reading
// for each material, in order.
std::vector<Reading> measureOutputs (double rate, const Engine& engine, int firstMode)
{
    VornAudioProcessor processor;
    ProcessorFixture::setParameter (processor, ParameterIds::quality, static_cast<float> (engine.qualityIndex));
    ProcessorFixture::setParameter (processor, ParameterIds::phase, engine.minimumPhase ? 1.0f : 0.0f);
    ProcessorFixture::setParameter (processor, ParameterIds::ceiling, static_cast<float> (ceilingDb));
    ProcessorFixture::setParameter (processor, ParameterIds::mode, static_cast<float> (firstMode));
    processor.displayFeed().setMeteringWanted (true);
    processor.prepareToPlay (rate, blockSize);

    const int length = static_cast<int> (secondsPerMaterial (rate, engine.qualityIndex) * rate);
    const auto settle = static_cast<size_t> (modeSettleSeconds * rate);
    const auto total = settle + static_cast<size_t> (length + processor.getLatencySamples() + tailBeyondLatency);
    std::vector<Reading> readings;
    for (size_t m = 0; m < std::size (materials); ++m)
    {
        ProcessorFixture::setParameter (processor, ParameterIds::mode, static_cast<float> ((firstMode + static_cast<int> (m)) % modeCount));
        const auto material = stereoMaterial (materials[m], rate, length, fromDb (ceilingDb + driveDb));
        std::vector<std::vector<double>> input (2, Signal (total, 0.0));
        std::copy (material.left.begin(), material.left.end(), input[0].begin() + static_cast<long> (settle));
        std::copy (material.right.begin(), material.right.end(), input[1].begin() + static_cast<long> (settle));
        const auto output = ProcessorFixture::run (processor, input, blockSize);

        double fullBand = 0.0;
        for (const auto& channel : output)
            fullBand = fullBandWanted() ? std::max (fullBand, fullbandtruepeak::truePeak (channel)) : 0.0;
        readings.push_back ({ truepeakreference::toDb (standardTruePeak (output, rate)) - ceilingDb,
                              truepeakreference::toDb (fullBand) - ceilingDb,
                              static_cast<double> (processor.displayFeed().takeOutputPeakDb().value_or (silenceDb)) - ceilingDb });
    }
    return readings;
}

struct Worst
{
    double db = -100.0;
    std::string where;

    void add (double value, const std::string& at)
    {
        if (value > db)
        {
            db = value;
            where = at;
        }
    }
};

// ", full band +0.123 (where)" when the full-band reference runs, nothing otherwise.
std::string fullBandText (double db, const std::string& where = {})
{
    if (! fullBandWanted())
        return {};
    char text[32];
    std::snprintf (text, sizeof (text), ", full band %+.3f", db);
    return text + (where.empty() ? "" : " (" + where + ")");
}

class CeilingAtEveryRate : public testing::TestWithParam<double>
{
};

std::string rateName (const testing::TestParamInfo<double>& instance)
{
    return std::to_string (static_cast<int> (instance.param)) + "Hz";
}
} // namespace

TEST_P (CeilingAtEveryRate, DenseMaterialDrivenOverStaysUnderTheCeiling)
{
    const double rate = GetParam();
    const auto engines = everyEngine();
    Worst standard, fullBand, meterDifference;
    for (size_t e = 0; e < engines.size(); ++e)
    {
        // The modes in turn, so that each meets every material across the qualities.
        const auto readings = measureOutputs (rate, engines[e], static_cast<int> (e) % modeCount);
        for (size_t m = 0; m < std::size (materials); ++m)
        {
            const int mode = static_cast<int> (e + m) % modeCount;
            const auto& reading = readings[m];
            const auto where = engineName (engines[e]) + ", " + materials[m].name + ", mode " + std::to_string (mode);
            std::printf ("%6.0f Hz %-12s mode %d %-11s: libebur128 %+.3f, meter %+.3f%s dB re ceiling\n", rate,
                         engineName (engines[e]).c_str(), mode, materials[m].name, reading.standardDb, reading.meterDb,
                         fullBandText (reading.fullBandDb).c_str());

            EXPECT_LE (reading.standardDb, standardToleranceDb (engines[e].qualityIndex)) << where;
            EXPECT_LE (std::abs (reading.meterDb - reading.standardDb), meterAgreementDb) << where;

            standard.add (reading.standardDb, where);
            fullBand.add (reading.fullBandDb, where);
            meterDifference.add (std::abs (reading.meterDb - reading.standardDb), where);
        }
    }
    std::printf ("WORST at %6.0f Hz: libebur128 %+.3f (%s), meter within %.3f dB of libebur128%s\n", rate, standard.db,
                 standard.where.c_str(), meterDifference.db, fullBandText (fullBand.db, fullBand.where).c_str());
}

namespace
{
// Every rate at which the meters change how finely they read, on both sides of each step.
constexpr double onsetRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 };
// Whatever goes wrong at an onset does so within its first milliseconds.
constexpr double onsetSeconds = 0.02;
// Enough for the end of the material to come out as well.
constexpr int onsetTailBeyondLatency = 256;

// Gaussian noise of 0.6 RMS clipped at full scale, as dense as a loud master gets.
Signal fullScaleNoise (double, int length, int variant)
{
    std::mt19937 random (static_cast<unsigned> (3000 + variant));
    std::normal_distribution<double> gaussian (0.0, 0.6);
    Signal x (static_cast<size_t> (length));
    for (auto& v : x)
        v = std::clamp (gaussian (random), -1.0, 1.0);
    return x;
}

struct Onset
{
    Material material;
    double peakDb; // the material's sample peak
};

const Onset onsets[] = {
    { { "full-scale noise", fullScaleNoise }, 0.0 },
    { { "white noise", whiteNoise }, ceilingDb + driveDb },
    { { "sweep", sweepWithinBand }, 0.0 },
};

// Which take of the material a cell gets: the noise's seed, the sweep's starting phase.
constexpr int variantDraws = 8;

// Random draws make each run try other modes and takes of the material; VORN_SEED repeats a run.
unsigned onsetSeed()
{
    const char* given = std::getenv ("VORN_SEED");
    return given != nullptr ? static_cast<unsigned> (std::strtoul (given, nullptr, 10)) : std::random_device {}();
}

// libebur128's reading in dB re ceiling of what the processor puts out from its reported latency
// on: the material starting on the first sample after a restart, with the ceiling and the mode
// sent with the first block.
double onsetReading (VornAudioProcessor& processor, double rate, const Onset& onset, int mode, int variant)
{
    processor.reset();
    ProcessorFixture::setParameter (processor, ParameterIds::ceiling, static_cast<float> (ceilingDb));
    ProcessorFixture::setParameter (processor, ParameterIds::mode, static_cast<float> (mode));

    const int length = static_cast<int> (onsetSeconds * rate);
    const int latency = processor.getLatencySamples();
    const auto peak = fromDb (onset.peakDb);
    std::vector<Signal> input { onset.material.make (rate, length, 2 * variant), onset.material.make (rate, length, 2 * variant + 1) };
    for (auto& channel : input)
    {
        scale (channel, peak / samplePeak (channel));
        channel.resize (static_cast<size_t> (length + latency + onsetTailBeyondLatency), 0.0);
    }

    auto output = ProcessorFixture::run (processor, input, blockSize);
    for (auto& channel : output)
        channel.erase (channel.begin(), channel.begin() + latency);
    return truepeakreference::toDb (standardTruePeak (output, rate)) - ceilingDb;
}

class CeilingFromTheFirstSample : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P (CeilingFromTheFirstSample, MaterialAtFullLevelFromTheStartStaysUnderTheCeiling)
{
    const double rate = GetParam();
    const unsigned seed = onsetSeed();
    // Each rate draws its own cells.
    std::mt19937 random (seed ^ static_cast<unsigned> (rate));
    Worst standard;
    for (const auto& engine : everyEngine())
    {
        VornAudioProcessor processor;
        ProcessorFixture::setParameter (processor, ParameterIds::quality, static_cast<float> (engine.qualityIndex));
        ProcessorFixture::setParameter (processor, ParameterIds::phase, engine.minimumPhase ? 1.0f : 0.0f);
        processor.prepareToPlay (rate, blockSize);

        for (const auto& onset : onsets)
        {
            const int mode = static_cast<int> (random() % modeCount);
            const int variant = static_cast<int> (random() % variantDraws);
            const double reading = onsetReading (processor, rate, onset, mode, variant);
            const auto where = engineName (engine) + ", " + onset.material.name + " " + std::to_string (variant) + ", mode "
                               + std::to_string (mode);
            EXPECT_LE (reading, standardToleranceDb (engine.qualityIndex)) << where << " (VORN_SEED=" << seed << " repeats it)";
            standard.add (reading, where);
        }
    }
    std::printf ("WORST onset at %6.0f Hz: libebur128 %+.3f dB re ceiling (%s), VORN_SEED=%u\n", rate, standard.db,
                 standard.where.c_str(), seed);
}

INSTANTIATE_TEST_SUITE_P (MetersSteps, CeilingFromTheFirstSample, testing::ValuesIn (onsetRates),
                          rateName);

INSTANTIATE_TEST_SUITE_P (StandardAndOddRates, CeilingAtEveryRate, testing::ValuesIn (rates),
                          rateName);
} // namespace vorn
