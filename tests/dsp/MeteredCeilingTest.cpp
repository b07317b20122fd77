// The ceiling as meters read it: dense, bright material driven 12 dB over, through the whole
// processor at every quality and phase, at 44.1 and 48 kHz, measured by libebur128 (what
// loudness tools and delivery checks show) and by a full-band reference that reads right up to
// the Nyquist frequency. The interface's own output meter must agree with libebur128.

#include "dsp/BrightMaterial.h"
#include "dsp/ClipMode.h"
#include "dsp/FullBandTruePeak.h"
#include "dsp/StandardTruePeak.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vorn
{
using namespace loudmaterial;

namespace
{
constexpr int blockSize = 512;
constexpr double driveDb = 12.0;
constexpr double ceilingsDb[] = { 0.0, -1.0, -6.0 };

// Enough silence after the material for the filters' ringing to come out too.
constexpr int tailBeyondLatency = 2048;

// How far over the ceiling libebur128 may read the output. At x1 nothing band-limits the clipped
// harmonics, which fold back to just below the Nyquist frequency.
double standardToleranceDb (int qualityIndex)
{
    return qualityIndex == 0 ? 0.05 : 0.02;
}

// How far the interface's output meter may read from libebur128: it reads the same points, in
// single precision.
constexpr double meterAgreementDb = 0.01;

// How far over the ceiling the full-band reference may read the output, at x1 and from x2 up, for
// each material in order: what the limiter reaches, rounded up to 0.05 dB. The rest lies between
// 0.97 of the Nyquist frequency and the Nyquist frequency itself, where no detector short enough
// for the look-ahead reads the waveform, and which standard meters do not read either.
struct FullBandBound
{
    double x1Db, fromX2Db;
};
constexpr FullBandBound fullBandBounds[] = {
    { 0.50, 0.45 }, // pink noise
    { 0.70, 0.60 }, // white noise
    { 1.15, 0.70 }, // sweep
    { 0.25, 0.10 }, // drums
    { 0.45, 0.30 }, // demo loop
};
static_assert (std::size (fullBandBounds) == std::size (brightmaterial::brightMaterials));

// The oversampler's cost doubles with every step of quality and is close to real time at x256,
// so the material shortens as the quality rises.
double secondsPerMaterial (int qualityIndex)
{
    return qualityIndex <= 3 ? 1.0 : qualityIndex <= 5 ? 0.5
                                                       : 0.25;
}

struct Setup
{
    int qualityIndex;
    bool minimumPhase;
    double rate;
};

std::string setupName (const Setup& setup)
{
    auto name = "x" + std::to_string (1 << setup.qualityIndex);
    if (setup.qualityIndex > 0) // x1 has no filters, so no phase either
        name += setup.minimumPhase ? "_minimum" : "_linear";
    return name + "_" + std::to_string (static_cast<int> (setup.rate)) + "Hz";
}

void PrintTo (const Setup& setup, std::ostream* stream)
{
    *stream << setupName (setup);
}

std::vector<Setup> everySetup()
{
    std::vector<Setup> setups;
    for (const double rate : { 44100.0, 48000.0 })
    {
        setups.push_back ({ 0, false, rate });
        for (int quality = 1; quality <= maxQualityIndex; ++quality)
            for (const bool minimumPhase : { false, true })
                setups.push_back ({ quality, minimumPhase, rate });
    }
    return setups;
}

struct Reading
{
    double standardDb, fullBandDb, meterDb; // each re ceiling
};

Reading measureOutput (const Setup& setup, const Material& material, double ceilingDb, int mode)
{
    VornAudioProcessor processor;
    ProcessorFixture::setParameter (processor, ParameterIds::quality, static_cast<float> (setup.qualityIndex));
    ProcessorFixture::setParameter (processor, ParameterIds::phase, setup.minimumPhase ? 1.0f : 0.0f);
    ProcessorFixture::setParameter (processor, ParameterIds::ceiling, static_cast<float> (ceilingDb));
    ProcessorFixture::setParameter (processor, ParameterIds::mode, static_cast<float> (mode));
    processor.displayFeed().setMeteringWanted (true);
    processor.prepareToPlay (setup.rate, blockSize);

    const int length = static_cast<int> (secondsPerMaterial (setup.qualityIndex) * setup.rate);
    auto input = stereoMaterial (material, setup.rate, length, fromDb (ceilingDb + driveDb));
    const auto total = static_cast<size_t> (length + processor.getLatencySamples() + tailBeyondLatency);
    input.left.resize (total, 0.0);
    input.right.resize (total, 0.0);
    const auto output = ProcessorFixture::run (processor, { input.left, input.right }, blockSize);

    double fullBand = 0.0;
    for (const auto& channel : output)
        fullBand = std::max (fullBand, fullbandtruepeak::truePeak (channel));
    return { truepeakreference::toDb (standardTruePeak (output, setup.rate)) - ceilingDb,
             truepeakreference::toDb (fullBand) - ceilingDb,
             static_cast<double> (processor.displayFeed().takeOutputPeakDb().value_or (silenceDb)) - ceilingDb };
}

class MeteredCeiling : public testing::TestWithParam<Setup>
{
};
} // namespace

TEST (FullBandTruePeak, ReadsSinesRightUpToTheNyquistFrequency)
{
    // Faded in and out over 2048 samples, so that the ends add nothing above the tone itself.
    constexpr double rate = 48000.0;
    constexpr int length = 24000;
    constexpr int fade = 2048;
    constexpr double amplitude = 0.5;
    for (const double frequency : { 997.0, 10000.0, 20000.0, 22000.0, 23000.0, 23500.0, 23760.0 })
    {
        auto tone = ProcessorFixture::sine (length, frequency, rate, amplitude);
        for (int n = 0; n < fade; ++n)
        {
            const double rise = 0.5 - 0.5 * std::cos (pi * n / fade);
            tone[static_cast<size_t> (n)] *= rise;
            tone[static_cast<size_t> (length - 1 - n)] *= rise;
        }
        EXPECT_NEAR (truepeakreference::toDb (fullbandtruepeak::truePeak (tone) / amplitude), 0.0, 0.005) << frequency << " Hz";
    }
}

TEST (StandardTruePeak, ReadsAnInterSamplePeak)
{
    // A quarter of the rate at 45°, faded in: the samples are 3 dB below the wave's crests,
    // which the meter's short interpolator reads 0.03 dB low.
    constexpr double rate = 48000.0;
    constexpr int fade = 480;
    std::vector<double> tone (4800);
    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = std::sin (pi / 2.0 * static_cast<double> (n) + pi / 4.0) * std::min (1.0, static_cast<double> (n) / fade);
    EXPECT_NEAR (truepeakreference::toDb (standardTruePeak ({ tone }, rate)), -0.033, 0.005);
}

TEST_P (MeteredCeiling, BrightMaterialDrivenOverStaysUnderTheCeiling)
{
    // The modes take turns over the materials and ceilings: every mode gets at least one turn.
    static_assert (static_cast<int> (std::size (brightmaterial::brightMaterials) + std::size (ceilingsDb)) - 1 >= clipModeCount);
    const auto setup = GetParam();
    for (size_t m = 0; m < std::size (brightmaterial::brightMaterials); ++m)
    {
        const auto& material = brightmaterial::brightMaterials[m];
        ASSERT_FALSE (material.make (setup.rate, 1, 0).empty()) << material.name << " could not be made";
        Reading worst { -100.0, -100.0, -100.0 };
        double worstMeterDifference = 0.0;
        for (size_t c = 0; c < std::size (ceilingsDb); ++c)
        {
            const int mode = static_cast<int> (m + c) % clipModeCount;
            const auto reading = measureOutput (setup, material, ceilingsDb[c], mode);
            const double meterDifference = reading.meterDb - reading.standardDb;
            std::printf ("%-22s ceiling %+2.0f dB, mode %d, %-11s: libebur128 %+.3f, full band %+.3f, meter %+.3f dB re ceiling\n",
                         setupName (setup).c_str(), ceilingsDb[c], mode, material.name, reading.standardDb, reading.fullBandDb,
                         reading.meterDb);

            const auto& fullBandBound = fullBandBounds[m];
            EXPECT_LE (reading.standardDb, standardToleranceDb (setup.qualityIndex)) << material.name << " at " << ceilingsDb[c] << " dB";
            EXPECT_LE (reading.fullBandDb, setup.qualityIndex == 0 ? fullBandBound.x1Db : fullBandBound.fromX2Db)
                << material.name << " at " << ceilingsDb[c] << " dB";
            EXPECT_LE (std::abs (meterDifference), meterAgreementDb) << material.name << " at " << ceilingsDb[c] << " dB";

            worst.standardDb = std::max (worst.standardDb, reading.standardDb);
            worst.fullBandDb = std::max (worst.fullBandDb, reading.fullBandDb);
            worstMeterDifference = std::max (worstMeterDifference, std::abs (meterDifference));
        }
        std::printf ("WORST %-22s %-11s: libebur128 %+.3f, full band %+.3f, meter within %.3f dB\n", setupName (setup).c_str(),
                     material.name, worst.standardDb, worst.fullBandDb, worstMeterDifference);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryQualityAndRate, MeteredCeiling, testing::ValuesIn (everySetup()),
                          [] (const testing::TestParamInfo<Setup>& instance) { return setupName (instance.param); });
} // namespace vorn
